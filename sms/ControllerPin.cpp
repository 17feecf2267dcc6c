/*
 * Checks a controller PIN in order: present, digits only, then exactly kDigits long, so "12a" gets
 * the digits message, not the length one.
 */
#include "sms/ControllerPin.h"

QString ControllerPin::problem(const QString& pin)
{
    if (pin.isEmpty())
        return QStringLiteral("Manca il PIN della centralina.");
    for (QChar c : pin) {
        if (c < u'0' || c > u'9')
            return QStringLiteral("Il PIN della centralina è fatto solo di cifre.");
    }
    if (pin.size() != kDigits)
        return QStringLiteral("Il PIN della centralina ha %1 cifre, non %2.").arg(kDigits).arg(pin.size());
    return {};
}
