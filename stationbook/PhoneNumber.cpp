/*
 * Cleans, checks and compares phone numbers as plain strings. `cleaned` strips the separators and
 * turns a leading "00" into "+", and both `problem` and `same` work on its output, so "0039
 * 347-123" is judged as "+39347123".
 */
#include "stationbook/PhoneNumber.h"

namespace {

bool separator(QChar c)
{
    return c.isSpace() || c == u'.' || c == u'-' || c == u'/' || c == u'(' || c == u')';
}

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // An empty run fails, so a bare "+" gets the message about only digits rather than the count
    // message.
    return !text.isEmpty();
}

} // namespace

QString PhoneNumber::cleaned(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!separator(c))
            out += c;
    }
    // This runs after the separators are gone, so "00 39…" still becomes "+39…".
    if (out.startsWith(QStringLiteral("00")))
        out.replace(0, 2, QStringLiteral("+"));
    return out;
}

QString PhoneNumber::problem(const QString& text)
{
    const QString number = cleaned(text);
    if (number.isEmpty())
        return QStringLiteral("Manca il numero di telefono della SIM della stazione.");
    if (!number.startsWith(u'+'))
        return QStringLiteral("Il numero «%1» va scritto in forma internazionale, con il prefisso del paese: "
                              "per esempio +393471234567.").arg(text);
    const QStringView digits = QStringView(number).mid(1);
    if (!allDigits(digits))
        return QStringLiteral("Il numero «%1» può contenere solo il segno + iniziale e cifre.").arg(text);
    // This counts the digits after the "+": "+39347123" has 8, the fewest accepted.
    if (digits.size() < kMinDigits || digits.size() > kMaxDigits)
        return QStringLiteral("Il numero «%1» ha %2 cifre: un numero internazionale ne ha da %3 a %4.")
            .arg(text)
            .arg(digits.size())
            .arg(kMinDigits)
            .arg(kMaxDigits);
    return {};
}

bool PhoneNumber::same(const QString& a, const QString& b)
{
    const QString x = cleaned(a);
    const QString y = cleaned(b);
    if (x.isEmpty() || y.isEmpty())
        return false;
    if (x == y)
        return true;
    const bool xInternational = x.startsWith(u'+');
    const bool yInternational = y.startsWith(u'+');
    // Both numbers are international or both national, and they differ, so neither can be the
    // other without its country code.
    if (xInternational == yInternational)
        return false;
    const QString& international = xInternational ? x : y;
    const QString& national = xInternational ? y : x;
    // "+393471234567" against "3471234567" matches: the national one is all digits, has 10 digits
    // (at least 6), is shorter, and is the other's tail.
    return allDigits(national) && national.size() >= kMinDigits - 2 && international.size() > national.size()
        && international.endsWith(national);
}
