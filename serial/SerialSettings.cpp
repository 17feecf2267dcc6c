/*
 * Reads and writes the four-field line settings text, and judges whether a serial line can run
 * settings that already parsed. parse checks the fields in order (speed, parity, data bits, stop
 * bits), stops at the first bad one and hands its reason out through refuse. toString writes the
 * same form back, so any text parse accepts comes out equal apart from the case of the parity
 * letter.
 */
#include "serial/SerialSettings.h"

#include "core/TextExcerpt.h"

#include <QStringList>

#include <limits>

namespace {

bool allAsciiDigits(const QString& text)
{
    // An empty field is refused here, so "9600,,8,1" fails rather than slipping through the loop
    // with nothing to check.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<SerialSettings> refuse(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

} // namespace

std::optional<SerialSettings> SerialSettings::parse(const QString& text, QString* reason)
{
    // Splitting keeps empty parts, so "9600,n,8" gives three fields and "9600,n,8,1," gives five;
    // both are refused.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) {
        return refuse(reason, QStringLiteral("servono quattro campi separati da virgole: velocità, "
                                             "parità, bit di dati, bit di stop (per esempio 9600,n,8,1)"));
    }

    SerialSettings settings;

    const QString& speed = fields[0];
    bool ok = false;
    const qlonglong speedValue = speed.toLongLong(&ok);
    // The digit check refuses a sign or blanks that toLongLong alone would accept, such as
    // "+9600". The upper bound keeps the cast below lossless: "3000000000" is refused, "115200"
    // passes.
    if (!allAsciiDigits(speed) || !ok || speedValue < 1
        || speedValue > std::numeric_limits<qint32>::max()) {
        return refuse(reason, QStringLiteral("la velocità \"%1\" non è un numero intero positivo").arg(textExcerpt(speed)));
    }
    settings.speed_ = static_cast<qint32>(speedValue);

    const QString& parity = fields[1];
    static const QString parityLetters = QStringLiteral("eonms");
    // Lower-casing before the lookup lets "N" through, while a field of two letters such as "nn"
    // fails the size check.
    if (parity.size() != 1 || !parityLetters.contains(parity[0].toLower())) {
        return refuse(reason, QStringLiteral("la parità \"%1\" non è una di e, o, n, m, s "
                                             "(pari, dispari, nessuna, mark, space)").arg(textExcerpt(parity)));
    }
    settings.parity_ = parity[0].toLower().toLatin1();

    const QString& dataBits = fields[2];
    // Compares a single character by code point: "8" passes, while "9" or "08" are refused.
    if (dataBits.size() != 1 || dataBits[0] < QLatin1Char('4') || dataBits[0] > QLatin1Char('8')) {
        return refuse(reason, QStringLiteral("i bit di dati \"%1\" non sono un numero da 4 a 8").arg(textExcerpt(dataBits)));
    }
    settings.dataBits_ = dataBits[0].digitValue();

    const QString& stopBits = fields[3];
    // Only the exact texts are taken, so "1.0" or "2 " are refused.
    if (stopBits == QLatin1String("1")) {
        settings.stopBits_ = StopBits::One;
    } else if (stopBits == QLatin1String("1.5")) {
        settings.stopBits_ = StopBits::OneAndHalf;
    } else if (stopBits == QLatin1String("2")) {
        settings.stopBits_ = StopBits::Two;
    } else {
        return refuse(reason, QStringLiteral("i bit di stop \"%1\" non sono 1, 1.5 o 2").arg(textExcerpt(stopBits)));
    }

    return settings;
}

QString SerialSettings::toString() const
{
    QString stop;
    switch (stopBits_) {
    case StopBits::One: stop = QStringLiteral("1"); break;
    case StopBits::OneAndHalf: stop = QStringLiteral("1.5"); break;
    case StopBits::Two: stop = QStringLiteral("2"); break;
    }
    // Parity is stored in lower case, so "9600,N,8,1" read and written back gives "9600,n,8,1".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(speed_)
        .arg(QLatin1Char(parity_))
        .arg(dataBits_)
        .arg(stop);
}

QString SerialSettings::unsupportedReason() const
{
    // The order of the tests decides which reason wins: 4 data bits is reported whatever the stop
    // bits. For example, 5 data bits with 1.5 stop bits pass, while 7 with 1.5 fail on the second
    // test.
    if (dataBits_ == 4)
        return QStringLiteral("la linea seriale non gestisce parole di 4 bit di dati");
    if (stopBits_ == StopBits::OneAndHalf && dataBits_ != 5)
        return QStringLiteral("la linea seriale gestisce 1.5 bit di stop solo con 5 bit di dati");
    if (stopBits_ == StopBits::Two && dataBits_ == 5)
        return QStringLiteral("la linea seriale non gestisce 2 bit di stop con 5 bit di dati");
    return {};
}

QString SerialSettings::flowName(int handshaking)
{
    switch (handshaking) {
    case 0: return QStringLiteral("nessuno");
    case 1: return QStringLiteral("XON/XOFF");
    case 2: return QStringLiteral("RTS/CTS");
    case 3: return QStringLiteral("XON/XOFF e RTS/CTS");
    // A value outside 0 to 3 is shown as its number, so 7 gives "7".
    default: return QString::number(handshaking);
    }
}
