#pragma once

#include <QImage>
#include <QString>

// The message as a QR code a phone's camera turns into a ready SMS: the text
// "SMSTO:<number>:<message>" in 8-bit mode (UTF-8, so accented letters
// survive), error correction level M, drawn black on white with the four
// modules of quiet zone around it, large enough to be read off a laptop's
// screen.
class SmsQrCode {
public:
    // The side of the drawn image is at least this many pixels (at whole
    // pixels per module).
    static constexpr int kMinimumSide = 360;

    static QString payload(const QString& number, const QString& message);

    // The code of `payload`; a null image with the Italian reason in
    // `problem` when it cannot be made.
    static QImage image(const QString& payload, QString* problem = nullptr);
};
