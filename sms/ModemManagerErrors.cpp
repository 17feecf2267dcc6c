/*
 * Turns a D-Bus error name and its message into a short Italian phrase for the operator.
 * ModemManager's own errors are looked up in a table keyed by the name without its common prefix.
 * A few standard D-Bus errors are matched by fixed checks, and anything else becomes a generic
 * phrase that keeps both the message and the name.
 */
#include "sms/ModemManagerErrors.h"

#include <QHash>

namespace {

// Built on first use and kept for the life of the process; its keys are error names after the
// ModemManager prefix.
const QHash<QString, QString>& known()
{
    static const QHash<QString, QString> table{
        // ModemManager's own.
        {QStringLiteral("Core.Unauthorized"),
         QStringLiteral("l'utente non ha il permesso di inviare SMS con il modem (autorizzazione di sistema negata)")},
        {QStringLiteral("Core.WrongState"), QStringLiteral("il modem non è in uno stato in cui possa inviare")},
        {QStringLiteral("Core.Retry"), QStringLiteral("il modem è occupato: riprovare fra qualche istante")},
        {QStringLiteral("Core.InProgress"), QStringLiteral("il modem sta già eseguendo un'altra operazione")},
        {QStringLiteral("Core.InvalidArgs"), QStringLiteral("il modem ha rifiutato il numero o il testo del messaggio")},
        {QStringLiteral("Core.Unsupported"), QStringLiteral("il modem non permette di inviare SMS")},
        {QStringLiteral("Core.Cancelled"), QStringLiteral("l'invio è stato annullato")},
        {QStringLiteral("Core.Aborted"), QStringLiteral("l'invio è stato interrotto")},
        {QStringLiteral("Core.Failed"), QStringLiteral("il modem non è riuscito a inviare")},
        {QStringLiteral("MobileEquipment.SimNotInserted"), QStringLiteral("nel modem non c'è la SIM")},
        {QStringLiteral("MobileEquipment.SimPin"), QStringLiteral("la SIM del modem chiede il suo PIN")},
        {QStringLiteral("MobileEquipment.SimPuk"), QStringLiteral("la SIM del modem è bloccata e chiede il PUK")},
        {QStringLiteral("MobileEquipment.SimFailure"), QStringLiteral("la SIM del modem non funziona")},
        {QStringLiteral("MobileEquipment.NoNetwork"), QStringLiteral("il modem non è collegato alla rete cellulare")},
        {QStringLiteral("MobileEquipment.NetworkTimeout"), QStringLiteral("la rete cellulare non ha risposto in tempo")},
        {QStringLiteral("MobileEquipment.NetworkNotAllowed"),
         QStringLiteral("la rete cellulare non accetta la SIM del modem")},
        {QStringLiteral("Message.SmscAddressUnknown"),
         QStringLiteral("sulla SIM del modem manca il numero del centro servizi SMS")},
        {QStringLiteral("Message.NetworkTimeout"), QStringLiteral("la rete cellulare non ha confermato il messaggio in tempo")},
        {QStringLiteral("Message.NetworkFailure"), QStringLiteral("la rete cellulare ha rifiutato il messaggio")},
        {QStringLiteral("Message.InvalidPduParameter"), QStringLiteral("il modem ha rifiutato il messaggio come malformato")},
        {QStringLiteral("Message.MemoryFull"), QStringLiteral("la memoria dei messaggi del modem è piena")},
    };
    return table;
}

} // namespace

QString ModemManagerErrors::describe(const QString& name, const QString& message)
{
    static const QString prefix = QStringLiteral("org.freedesktop.ModemManager1.Error.");
    if (name.startsWith(prefix)) {
        // For example "org.freedesktop.ModemManager1.Error.Core.Retry" loses the prefix, leaving
        // "Core.Retry", which finds the busy-modem text; a ModemManager name missing from the
        // table falls through to the generic phrase.
        const auto found = known().constFind(name.mid(prefix.size()));
        if (found != known().constEnd())
            return *found;
    }
    // Both timeout names read the same, as the modem not answering in time.
    if (name == QStringLiteral("org.freedesktop.DBus.Error.NoReply")
        || name == QStringLiteral("org.freedesktop.DBus.Error.Timeout"))
        return QStringLiteral("il modem non ha risposto in tempo");
    // ServiceUnknown and NameHasNoOwner both mean that nobody holds ModemManager's name on the
    // bus.
    if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return QStringLiteral("ModemManager non è in esecuzione");
    // An object or method that is no longer there is described as the modem having been unplugged.
    if (name == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject")
        || name == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
        return QStringLiteral("il modem non c'è più (scollegato?)");
    if (name == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"))
        return QStringLiteral("il sistema non permette alla console di usare il modem");
    // Disconnected and NoServer both mean the bus itself is out of reach.
    if (name == QStringLiteral("org.freedesktop.DBus.Error.Disconnected")
        || name == QStringLiteral("org.freedesktop.DBus.Error.NoServer"))
        return QStringLiteral("il bus di sistema non è raggiungibile");
    // The message is trimmed and a blank one is replaced; e.g. name "x.Y" with message " busy "
    // gives "errore del modem: busy (x.Y)", while an empty name drops the parentheses.
    const QString what = message.trimmed().isEmpty() ? QStringLiteral("errore senza descrizione") : message.trimmed();
    return name.isEmpty() ? QStringLiteral("errore del modem: %1").arg(what)
                          : QStringLiteral("errore del modem: %1 (%2)").arg(what, name);
}
