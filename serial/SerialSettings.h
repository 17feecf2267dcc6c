#pragma once

#include <QString>

#include <optional>

// Line settings of a serial port in their text form "speed,parity,data,stop":
// the speed in decimal digits, the parity letter e, o, n, m or s (even, odd,
// none, mark, space), the data bits 4 to 8 and the stop bits 1, 1.5 or 2.
class SerialSettings {
public:
    enum class StopBits { One, OneAndHalf, Two };

    // 9600 baud, no parity, 8 data bits, 1 stop bit.
    SerialSettings() = default;

    // Flow control by its Handshaking value (0 to 3), in Italian.
    static QString flowName(int handshaking);

    // Reads a settings text. The parity letter may be in either case; no
    // blanks are allowed. On refusal gives nothing and, when `reason` is
    // given, puts there why (Italian, without a final full stop).
    static std::optional<SerialSettings> parse(const QString& text, QString* reason = nullptr);

    // The text form, parity letter in lower case.
    QString toString() const;

    // Empty when a serial line can run these settings, else why not (Italian,
    // without a final full stop): UARTs have no 4-bit words, and they time
    // 1.5 stop bits only with 5-bit words, which in turn cannot have 2.
    QString unsupportedReason() const;

    qint32 speed() const { return speed_; }
    // 'e', 'o', 'n', 'm' or 's'.
    char parity() const { return parity_; }
    int dataBits() const { return dataBits_; }
    StopBits stopBits() const { return stopBits_; }

    friend bool operator==(const SerialSettings&, const SerialSettings&) = default;

private:
    qint32 speed_ = 9600;
    char parity_ = 'n';
    int dataBits_ = 8;
    StopBits stopBits_ = StopBits::One;
};
