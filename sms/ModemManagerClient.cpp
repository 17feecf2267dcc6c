/*
 * Drives ModemManager over D-Bus, every call asynchronous. A change of the service, its object
 * list or the chosen modem's state leads to refresh, whose GetManagedObjects reply picks the modem
 * and feeds setStatus. setStatus moves the signal watches to that modem and, when the modem is
 * new, lists the messages it already holds. Received messages pass through a deduplicated read
 * queue (readSms, readNext) that fetches their properties a few at a time and hands them to
 * smsArrived. A send is Create then Send, tracked by id in sending_ so that each id is finished at
 * most once.
 */
#include "sms/ModemManagerClient.h"

#include "sms/ModemManagerApi.h"
#include "sms/ModemManagerErrors.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

using Api = ModemManagerApi;

namespace {

// The modem as the operator knows it: maker and model, and the SIM's number
// where ModemManager knows it; never its object path.
QString modemName(const QVariantMap& modem, const QString& path)
{
    // When both are empty the result is " ", which simplified makes empty; when one is empty only
    // the other is left, e.g. maker "X" with no model gives "X".
    QString name = QStringLiteral("%1 %2")
                       .arg(modem.value(QStringLiteral("Manufacturer")).toString(),
                            modem.value(QStringLiteral("Model")).toString())
                       .simplified();
    if (name.isEmpty()) {
        const QString index = path.section(QLatin1Char('/'), -1);
        name = QStringLiteral("modem %1").arg(index);
    }
    const QStringList numbers = modem.value(QStringLiteral("OwnNumbers")).toStringList();
    // Only the first own number is shown, and only when it is not blank.
    if (!numbers.isEmpty() && !numbers.first().trimmed().isEmpty())
        name += QStringLiteral(", ") + numbers.first().trimmed();
    return name;
}

// A refusal that passes: the bus's limit of replies awaited, a busy modem,
// no answer in time. Worth trying again.
bool passing(const QDBusError& error)
{
    // Only these names count as passing: listStored and readNext retry on them, while any other
    // error ends the read at once.
    const QString name = error.name();
    return name == QLatin1String("org.freedesktop.DBus.Error.LimitsExceeded")
           || name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
           || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")
           || name == QLatin1String("org.freedesktop.ModemManager1.Error.Core.Retry")
           || name == QLatin1String("org.freedesktop.ModemManager1.Error.Core.InProgress");
}

// Why a modem in `state` cannot send, empty when it can.
QString stateProblem(int state)
{
    // States not listed here (Enabled, Searching, Registered, and any value outside the enum)
    // count as able to send.
    switch (state) {
    case Api::ModemFailed:
        return QStringLiteral("il modem è in errore (spesso manca la SIM o non è leggibile)");
    case Api::ModemUnknown:
    case Api::ModemInitializing:
        return QStringLiteral("il modem si sta ancora avviando: attendere qualche secondo");
    case Api::ModemLocked:
        return QStringLiteral("la SIM del modem è bloccata dal suo PIN: sbloccarla (per esempio con "
                              "mmcli -i 0 --pin=...) e riprovare");
    case Api::ModemDisabled:
    case Api::ModemDisabling:
        return QStringLiteral("il modem è spento: accenderlo (per esempio con mmcli -m 0 -e) e riprovare");
    case Api::ModemEnabling:
        return QStringLiteral("il modem si sta accendendo: attendere qualche secondo");
    default:
        return {};
    }
}

} // namespace

ModemManagerClient::ModemManagerClient(const QDBusConnection& bus, QObject* parent) : SmsModem(parent), bus_(bus)
{
    // Must come before the first call, so that GetManagedObjects' reply can be demarshalled into
    // ManagedObjects.
    Api::registerTypes();
    // Without a connection no watch or signal is set up, and the refresh below only reports NoBus.
    if (bus_.isConnected()) {
        serviceWatcher_ = new QDBusServiceWatcher(Api::service(), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(serviceWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    // The service leaving fails every send in flight before the refresh finds that
                    // no service is there.
                    if (newOwner.isEmpty())
                        serviceGone();
                    refresh();
                });
        // A modem plugged in or pulled out shows up as interfaces added to or removed from the
        // manager's object, and each of these triggers a full refresh.
        for (const char* name : {"InterfacesAdded", "InterfacesRemoved"}) {
            bus_.connect(Api::service(), Api::managerPath(), Api::objectManager(), QLatin1String(name), this,
                         SLOT(onObjectsChanged(QDBusMessage)));
        }
    }
    refresh();
}

ModemManagerClient::~ModemManagerClient()
{
    if (!bus_.isConnected())
        return;
    // Drops each bus subscription this object made: the manager's signals, the chosen modem's
    // through watchModem with an empty path, and those of each message still arriving.
    for (const char* name : {"InterfacesAdded", "InterfacesRemoved"}) {
        bus_.disconnect(Api::service(), Api::managerPath(), Api::objectManager(), QLatin1String(name), this,
                        SLOT(onObjectsChanged(QDBusMessage)));
    }
    watchModem(QString());
    // Iterates over a copy, because watchReceiving removes the path from receiving_.
    for (const QString& path : QSet<QString>(receiving_))
        watchReceiving(path, false);
}

QDBusPendingCallWatcher* ModemManagerClient::call(const QString& path, const QString& interface, const QString& method,
                                                  const QVariantList& arguments, int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Api::service(), path, interface, method);
    message.setArguments(arguments);
    // The watcher is parented to this client and deletes itself once finished; deleteLater is
    // deferred, so the finished handlers that callers connect afterwards still run.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    return watcher;
}

void ModemManagerClient::refresh()
{
    if (!bus_.isConnected()) {
        // D-Bus's own words are English and technical: the installer reads
        // what it means.
        setStatus({ModemStatus::State::NoBus, {},
                   QStringLiteral("Il bus di sistema (D-Bus) non è raggiungibile: senza di esso la console non "
                                  "vede il modem.")},
                  {});
        return;
    }
    // At most one GetManagedObjects is in flight; a refresh asked for meanwhile only marks that
    // the answer will be out of date.
    if (looking_) {
        lookAgain_ = true;
        return;
    }
    looking_ = true;
    connect(call(Api::managerPath(), Api::objectManager(), QStringLiteral("GetManagedObjects")),
            &QDBusPendingCallWatcher::finished, this, &ModemManagerClient::objectsArrived);
}

void ModemManagerClient::objectsArrived(QDBusPendingCallWatcher* watcher)
{
    looking_ = false;
    // A refresh came in while this reply was awaited, so the reply may predate the change: it is
    // dropped and the list is asked for again.
    if (lookAgain_) {
        lookAgain_ = false;
        refresh();
        return;
    }
    const QDBusPendingReply<Api::ManagedObjects> reply = *watcher;
    if (reply.isError()) {
        const QString name = reply.error().name();
        // These two names mean nobody owns ModemManager's name; any other error is reported with
        // its description.
        if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")
            || name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
            setStatus({ModemStatus::State::NoService, {},
                       QStringLiteral("ModemManager non è in esecuzione su questo computer: installarlo e avviarlo "
                                      "(pacchetto modemmanager), poi collegare il modem GSM.")},
                      {});
        else
            setStatus({ModemStatus::State::Failed, {},
                       QStringLiteral("ModemManager non ha elencato i modem: %1.").arg(ModemManagerErrors::describe(reply.error()))},
                      {});
        return;
    }
    const Api::ManagedObjects objects = reply.value();
    QString firstModem;
    QString firstModemName;
    // ManagedObjects is a QMap, so objects come in key order. The first one with the Modem
    // interface is kept for naming, and the first that also has Messaging is used, even when its
    // state stops it sending, so its state changes are still watched.
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const Api::Interfaces& interfaces = it.value();
        if (!interfaces.contains(Api::modem()))
            continue;
        const QString path = it.key().path();
        const QVariantMap modem = interfaces.value(Api::modem());
        if (firstModem.isEmpty()) {
            firstModem = path;
            firstModemName = modemName(modem, path);
        }
        if (!interfaces.contains(Api::messaging()))
            continue;
        const QString name = modemName(modem, path);
        // A modem without a State property is taken as ready; State 3 (Disabled), for example,
        // gives NotReady with the power-on hint.
        const QString problem = modem.contains(QStringLiteral("State"))
            ? stateProblem(modem.value(QStringLiteral("State")).toInt())
            : QString();
        if (problem.isEmpty())
            setStatus({ModemStatus::State::Ready, name, {}}, path);
        else
            setStatus({ModemStatus::State::NotReady, name,
                       QStringLiteral("Il modem %1 non può inviare SMS: %2.").arg(name, problem)},
                      path);
        return;
    }
    // Reached only when no modem has Messaging. Both statuses pass an empty path, which drops any
    // earlier modem's watches.
    if (firstModem.isEmpty())
        setStatus({ModemStatus::State::NoModem, {},
                   QStringLiteral("ModemManager non vede nessun modem: collegare il modem GSM (o la chiavetta) e "
                                  "attendere qualche secondo.")},
                  {});
    else
        setStatus({ModemStatus::State::NoMessaging, firstModemName,
                   QStringLiteral("Il modem %1 non gestisce gli SMS.").arg(firstModemName)},
                  {});
}

void ModemManagerClient::setStatus(const ModemStatus& status, const QString& modemPath)
{
    // The watches move and the reported set is cleared only when the chosen modem changes, so a
    // refresh on the same modem neither lists nor reports its messages again.
    const bool newModem = modemPath != modemPath_;
    if (newModem) {
        watchModem(modemPath);
        reported_.clear();
    }
    // The messages already held by a newly chosen modem are listed once, starting from the first
    // attempt.
    if (newModem && !modemPath.isEmpty())
        listStored(0);
    // Listeners hear statusChanged only when the new status compares unequal to the last one.
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged(status_);
}

void ModemManagerClient::watchModem(const QString& path)
{
    // The old modem's signals are disconnected first, so the Added and PropertiesChanged signals
    // of at most one modem reach this object.
    if (!modemPath_.isEmpty()) {
        bus_.disconnect(Api::service(), modemPath_, Api::messaging(), QStringLiteral("Added"), this,
                        SLOT(onAdded(QDBusMessage)));
        bus_.disconnect(Api::service(), modemPath_, Api::properties(), QStringLiteral("PropertiesChanged"), this,
                        SLOT(onModemPropertiesChanged(QDBusMessage)));
    }
    modemPath_ = path;
    if (!modemPath_.isEmpty()) {
        bus_.connect(Api::service(), modemPath_, Api::messaging(), QStringLiteral("Added"), this,
                     SLOT(onAdded(QDBusMessage)));
        bus_.connect(Api::service(), modemPath_, Api::properties(), QStringLiteral("PropertiesChanged"), this,
                     SLOT(onModemPropertiesChanged(QDBusMessage)));
    }
}

void ModemManagerClient::onObjectsChanged(const QDBusMessage&)
{
    refresh();
}

void ModemManagerClient::onModemPropertiesChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // PropertiesChanged carries the interface name and then the changed properties; only a change
    // of the Modem interface's State prompts a refresh.
    if (arguments.size() < 2 || arguments.at(0).toString() != Api::modem())
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    if (changed.contains(QStringLiteral("State")))
        refresh();
}

void ModemManagerClient::listStored(int attempt)
{
    // The path is captured so that replies and retries belonging to a modem no longer chosen are
    // dropped.
    const QString modem = modemPath_;
    connect(call(modem, Api::messaging(), QStringLiteral("List")), &QDBusPendingCallWatcher::finished, this,
            [this, modem, attempt](QDBusPendingCallWatcher* watcher) {
                const QDBusPendingReply<QList<QDBusObjectPath>> reply = *watcher;
                if (modem != modemPath_)
                    return;
                if (reply.isError()) {
                    // New messages still come; those already held are asked for again.
                    if (passing(reply.error()) && attempt + 1 < kReadAttempts)
                        QTimer::singleShot(kFirstRetryMs << attempt, this, [this, modem, attempt] {
                            if (modem == modemPath_)
                                listStored(attempt + 1);
                        });
                    else
                        emit receiveFailed(modem, QStringLiteral("i messaggi già nel modem non sono stati letti: %1.")
                                                      .arg(ModemManagerErrors::describe(reply.error())));
                    return;
                }
                // Each listed message is read as stored, through the same deduplicated queue as
                // new ones.
                for (const QDBusObjectPath& path : reply.value())
                    readSms(path.path(), true);
            });
}

void ModemManagerClient::onAdded(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // The first argument is the message's object path; the second tells whether it was received.
    if (arguments.size() < 2 || !arguments.at(1).toBool())
        return; // one of the console's own
    readSms(qvariant_cast<QDBusObjectPath>(arguments.at(0)).path(), false);
}

void ModemManagerClient::onSmsPropertiesChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // Only changes on the Sms interface matter, and then the whole message is read again from the
    // signal's own path.
    if (arguments.isEmpty() || arguments.at(0).toString() != Api::sms())
        return;
    readSms(message.path(), false);
}

void ModemManagerClient::readSms(const QString& path, bool stored)
{
    // reported_ holds messages already emitted; reading_ holds those queued, in flight or waiting
    // for a retry. Together they make repeated signals for the same message queue it only once.
    if (reported_.contains(path) || reading_.contains(path))
        return;
    reading_.insert(path);
    toRead_.append({path, stored, 0});
    readNext();
}

void ModemManagerClient::readNext()
{
    // Keeps at most kReadsInFlight GetAll calls awaited; each finished call runs readNext again to
    // start the next queued read.
    while (readsInFlight_ < kReadsInFlight && !toRead_.isEmpty()) {
        const Read read = toRead_.takeFirst();
        ++readsInFlight_;
        connect(call(read.path, Api::properties(), QStringLiteral("GetAll"), {Api::sms()}),
                &QDBusPendingCallWatcher::finished, this, [this, read](QDBusPendingCallWatcher* watcher) {
                    --readsInFlight_;
                    const QDBusPendingReply<QVariantMap> reply = *watcher;
                    if (!reply.isError()) {
                        // The path leaves reading_ before smsArrived, so that watchReceiving's
                        // re-read of a message still arriving is not skipped as a duplicate.
                        reading_.remove(read.path);
                        smsArrived(read.path, read.stored, reply.value());
                    } else if (passing(reply.error()) && read.attempt + 1 < kReadAttempts) {
                        // Tried again later, behind the others.
                        QTimer::singleShot(kFirstRetryMs << read.attempt, this, [this, read] {
                            // The path stays in reading_ through the wait, so signals in the
                            // meantime cannot queue it a second time; the delay doubles with each
                            // attempt, as in listStored.
                            toRead_.append({read.path, read.stored, read.attempt + 1});
                            readNext();
                        });
                    } else {
                        // A final failure stops watching the message and frees its path, so a
                        // later signal can try it again from the start.
                        reading_.remove(read.path);
                        watchReceiving(read.path, false);
                        // A message gone meanwhile (deleted on the phone's
                        // side, the modem pulled) is no loss to tell of.
                        const QString name = reply.error().name();
                        if (name != QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
                            && name != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                            emit receiveFailed(read.path, QStringLiteral("un messaggio ricevuto non è stato letto: %1.")
                                                              .arg(ModemManagerErrors::describe(reply.error())));
                    }
                    // Runs on every outcome (success, retry or failure), since each of them frees
                    // a slot.
                    readNext();
                });
    }
}

void ModemManagerClient::smsArrived(const QString& path, bool stored, const QVariantMap& properties)
{
    if (reported_.contains(path))
        return;
    // A missing State reads as 0, so such a message is dropped without being marked as reported.
    const uint state = properties.value(QStringLiteral("State")).toUInt();
    const uint pduType = properties.value(QStringLiteral("PduType")).toUInt();
    if (state == Api::SmsReceiving) {
        // The parts of a long message are still arriving.
        watchReceiving(path, true);
        return;
    }
    watchReceiving(path, false);
    // Only received messages are reported, never Submit or Status-report PDUs; a PDU type of 0
    // still passes.
    if (state != Api::SmsReceived || pduType == Api::PduSubmit || pduType == Api::PduStatusReport)
        return;
    // Marked before the emit, so that any later signal for the same path is ignored.
    reported_.insert(path);
    ReceivedSms sms;
    sms.path = path;
    sms.stored = stored;
    sms.number = properties.value(QStringLiteral("Number")).toString();
    sms.text = properties.value(QStringLiteral("Text")).toString();
    sms.time = QDateTime::fromString(properties.value(QStringLiteral("Timestamp")).toString(), Qt::ISODate);
    // A missing or unparsable timestamp falls back to the time of reading.
    sms.time = sms.time.isValid() ? sms.time.toLocalTime() : QDateTime::currentDateTime();
    emit received(sms);
}

void ModemManagerClient::watchReceiving(const QString& path, bool watch)
{
    // Does nothing when the path is already in the wanted state, so smsArrived can call it on
    // every read.
    if (watch == receiving_.contains(path))
        return;
    if (watch) {
        receiving_.insert(path);
        bus_.connect(Api::service(), path, Api::properties(), QStringLiteral("PropertiesChanged"), this,
                     SLOT(onSmsPropertiesChanged(QDBusMessage)));
        // The last part may have come before the watch began.
        readSms(path, false);
    } else {
        receiving_.remove(path);
        bus_.disconnect(Api::service(), path, Api::properties(), QStringLiteral("PropertiesChanged"), this,
                        SLOT(onSmsPropertiesChanged(QDBusMessage)));
    }
}

quint64 ModemManagerClient::send(const QString& number, const QString& text)
{
    // Ids start at 1 and grow with each call, refused sends included.
    const quint64 id = ++lastId_;
    if (!status_.ready()) {
        const QString reason = status_.state == ModemStatus::State::Checking
            ? QStringLiteral("SMS non inviato: la ricerca del modem non è ancora finita.")
            : QStringLiteral("SMS non inviato. %1").arg(status_.reason);
        // Deferred to the event loop, so the caller holds the id before sendFinished reports it;
        // sending_ never holds this id.
        QTimer::singleShot(0, this, [this, id, reason] { emit sendFinished(id, {false, reason}); });
        return id;
    }
    // An empty path marks a send whose message has not been created yet.
    sending_.insert(id, QString());
    const QVariantMap properties{{QStringLiteral("number"), number}, {QStringLiteral("text"), text}};
    connect(call(modemPath_, Api::messaging(), QStringLiteral("Create"), {properties}),
            &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* watcher) {
                const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
                if (!sending_.contains(id))
                    return; // already told (ModemManager went)
                if (reply.isError())
                    finishSend(id, reply.error());
                else
                    sendCreated(id, reply.value().path());
            });
    return id;
}

void ModemManagerClient::sendCreated(quint64 id, const QString& smsPath)
{
    // The modem is captured now, so the message is deleted on the modem that holds it even if
    // another modem is chosen before Send answers.
    const QString modemPath = modemPath_;
    sending_.insert(id, smsPath);
    // Only Send waits kSendTimeoutMs; every other call waits kCallTimeoutMs.
    connect(call(smsPath, Api::sms(), QStringLiteral("Send"), {}, kSendTimeoutMs), &QDBusPendingCallWatcher::finished,
            this, [this, id, modemPath, smsPath](QDBusPendingCallWatcher* watcher) {
                const QDBusPendingReply<> reply = *watcher;
                // Whatever happened, the message (the PIN in its text) is
                // not left in the modem's list: it would take storage, and a
                // failed one could be sent later by another program.
                deleteSms(modemPath, smsPath);
                if (!sending_.contains(id))
                    return;
                // An invalid error here means that Send succeeded.
                finishSend(id, reply.error());
            });
}

void ModemManagerClient::deleteSms(const QString& modemPath, const QString& smsPath)
{
    // Its reply is not awaited; the watcher still deletes itself when the call finishes.
    call(modemPath, Api::messaging(), QStringLiteral("Delete"), {QVariant::fromValue(QDBusObjectPath(smsPath))});
}

void ModemManagerClient::serviceGone()
{
    // Every send in flight is told now, not at its time limit.
    const QList<quint64> ids = sending_.keys();
    // Iterates over a copy, because finishSend removes each id; the Create or Send replies that
    // arrive later then find their id gone and return.
    for (quint64 id : ids)
        finishSend(id, SendOutcome{false,
                                   QStringLiteral("SMS non confermato: ModemManager si è fermato durante l'invio. "
                                                  "Controllare sul telefono della stazione prima di inviarlo di nuovo."),
                                   true});
}

void ModemManagerClient::finishSend(quint64 id, const SendOutcome& outcome)
{
    // The removal doubles as the check that the id was still open, so an id never gets
    // sendFinished from here twice.
    if (!sending_.remove(id))
        return;
    emit sendFinished(id, outcome);
}

void ModemManagerClient::finishSend(quint64 id, const QDBusError& error)
{
    if (!error.isValid()) {
        finishSend(id, SendOutcome{true, {}});
        return;
    }
    const QString name = error.name();
    // Only timeouts get the unconfirmed outcome with its third field set, as serviceGone does;
    // every other error is a plain failure with its Italian description.
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        // The network may have taken it all the same.
        finishSend(id, SendOutcome{false,
                                   QStringLiteral("SMS non confermato: il modem non ha risposto in tempo. Controllare "
                                                  "sul telefono della stazione prima di inviarlo di nuovo."),
                                   true});
        return;
    }
    finishSend(id, SendOutcome{false, QStringLiteral("SMS non inviato: %1.").arg(ModemManagerErrors::describe(error))});
}
