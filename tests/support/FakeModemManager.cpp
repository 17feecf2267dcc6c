/*
 * A fake ModemManager served from one virtual D-Bus object: start registers it under the manager
 * path with SubPath, so calls to any modem or SMS path below reach handleMessage, and then claims
 * the service name. Modems and SMS objects live in two maps keyed by object path; addModem,
 * receive, setModemState and complete change them and send the matching signals. handleMessage
 * routes each call by path, interface and member, and records Create, Send and Delete calls in the
 * public lists. The refusal and hold settings decide only how Send answers.
 */
#include "FakeModemManager.h"

#include "sms/ModemManagerApi.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>

using Api = ModemManagerApi;

FakeModemManager::FakeModemManager(QDBusConnection bus) : bus_(bus)
{
    Api::registerTypes();
}

FakeModemManager::~FakeModemManager()
{
    // stop returns early unless start succeeded, so destroying a fake that never started touches
    // nothing on the bus.
    stop();
}

bool FakeModemManager::start()
{
    if (!bus_.registerVirtualObject(Api::managerPath(), this, QDBusConnection::SubPath))
        return false;
    started_ = bus_.registerService(Api::service());
    return started_;
}

void FakeModemManager::stop()
{
    if (!started_)
        return;
    bus_.unregisterService(Api::service());
    bus_.unregisterObject(Api::managerPath(), QDBusConnection::UnregisterTree);
    started_ = false;
}

QString FakeModemManager::addModem(const Modem& modem)
{
    // Paths are numbered by the count of modems so far: the first is .../Modem/0, the second
    // .../Modem/1.
    const QString path = QStringLiteral("%1/Modem/%2").arg(Api::managerPath()).arg(modems_.size());
    modems_.insert(path, modem);
    // Before start no InterfacesAdded is sent; a client learns of such a modem only through
    // GetManagedObjects.
    if (started_) {
        Api::Interfaces interfaces{{Api::modem(), modemProperties(path)}};
        if (modem.messaging)
            interfaces.insert(Api::messaging(), QVariantMap());
        QDBusMessage added = QDBusMessage::createSignal(Api::managerPath(), Api::objectManager(),
                                                        QStringLiteral("InterfacesAdded"));
        added << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
        bus_.send(added);
    }
    return path;
}

void FakeModemManager::setModemState(const QString& modem, int state)
{
    // operator[] inserts a default Modem for an unknown path, and the signal is sent whether or
    // not the fake has started.
    modems_[modem].state = state;
    signalProperties(modem, Api::modem(), {{QStringLiteral("State"), state}});
}

QString FakeModemManager::receive(const QString& modem, const QString& number, const QString& text,
                                  const QString& timestamp, bool announce, uint state)
{
    // The SMS counter is shared with Create, so paths never repeat: receive gives SMS/0, then
    // Create gives SMS/1.
    const QString path = QStringLiteral("%1/SMS/%2").arg(Api::managerPath()).arg(nextSms_++);
    sms_.insert(path, Sms{modem, number, text, timestamp, state, Api::PduDeliver});
    if (announce) {
        QDBusMessage added = QDBusMessage::createSignal(modem, Api::messaging(), QStringLiteral("Added"));
        // The second argument is the received flag; Create sends false.
        added << QVariant::fromValue(QDBusObjectPath(path)) << true;
        bus_.send(added);
    }
    return path;
}

void FakeModemManager::complete(const QString& sms)
{
    // As in setModemState, an unknown path gains a default entry.
    sms_[sms].state = Api::SmsReceived;
    signalProperties(sms, Api::sms(), {{QStringLiteral("State"), uint(Api::SmsReceived)}});
}

void FakeModemManager::refuseSend(const QString& errorName, const QString& errorMessage)
{
    refusalName_ = errorName;
    refusalMessage_ = errorMessage;
}

void FakeModemManager::signalProperties(const QString& path, const QString& interface, const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, Api::properties(), QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface, the changed values and an empty list of invalidated
    // names.
    signal << interface << changed << QStringList();
    bus_.send(signal);
}

QVariantMap FakeModemManager::modemProperties(const QString& path) const
{
    // value() gives a default-constructed Modem for an unknown path, so its default properties
    // come back.
    const Modem& modem = modems_.value(path);
    return {{QStringLiteral("Manufacturer"), modem.manufacturer},
            {QStringLiteral("Model"), modem.model},
            {QStringLiteral("State"), modem.state}};
}

QVariantMap FakeModemManager::smsProperties(const QString& path) const
{
    const Sms& sms = sms_.value(path);
    return {{QStringLiteral("Number"), sms.number},    {QStringLiteral("Text"), sms.text},
            {QStringLiteral("Timestamp"), sms.timestamp}, {QStringLiteral("State"), sms.state},
            {QStringLiteral("PduType"), sms.pduType}};
}

QString FakeModemManager::introspect(const QString&) const
{
    return {};
}

bool FakeModemManager::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString path = message.path();
    const QString interface = message.interface();
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    // Both helpers return true so that each branch can return them directly, telling Qt the
    // message was handled.
    auto reply = [&](const QVariantList& values) {
        connection.send(message.createReply(values));
        return true;
    };
    auto refuse = [&](const QString& name, const QString& text) {
        connection.send(message.createErrorReply(name, text));
        return true;
    };

    // Only modems are listed; SMS objects are found through Messaging.List.
    if (path == Api::managerPath() && interface == Api::objectManager() && member == QStringLiteral("GetManagedObjects")) {
        Api::ManagedObjects objects;
        for (auto it = modems_.constBegin(); it != modems_.constEnd(); ++it) {
            Api::Interfaces interfaces{{Api::modem(), modemProperties(it.key())}};
            if (it->messaging)
                interfaces.insert(Api::messaging(), QVariantMap());
            objects.insert(QDBusObjectPath(it.key()), interfaces);
        }
        return reply({QVariant::fromValue(objects)});
    }
    // Messaging calls on a modem without messaging fall through to UnknownMethod.
    if (modems_.contains(path) && modems_.value(path).messaging && interface == Api::messaging()) {
        if (member == QStringLiteral("Create") && arguments.size() == 1) {
            const QVariantMap properties = qdbus_cast<QVariantMap>(arguments.at(0));
            created.append(properties);
            const QString sms = QStringLiteral("%1/SMS/%2").arg(Api::managerPath()).arg(nextSms_++);
            sms_.insert(sms, Sms{path, properties.value(QStringLiteral("number")).toString(),
                                 properties.value(QStringLiteral("text")).toString(), QString(), Api::SmsUnknown,
                                 Api::PduSubmit});
            QDBusMessage added = QDBusMessage::createSignal(path, Api::messaging(), QStringLiteral("Added"));
            added << QVariant::fromValue(QDBusObjectPath(sms)) << false;
            // Added goes out before the reply on the same connection, so the client sees the
            // signal before Create returns.
            connection.send(added);
            return reply({QVariant::fromValue(QDBusObjectPath(sms))});
        }
        if (member == QStringLiteral("Delete") && arguments.size() == 1) {
            const QString sms = qdbus_cast<QDBusObjectPath>(arguments.at(0)).path();
            // A message that belongs to another modem is NotFound, just like one that never
            // existed.
            if (!sms_.contains(sms) || sms_.value(sms).modem != path)
                return refuse(QStringLiteral("org.freedesktop.ModemManager1.Error.Core.NotFound"),
                              QStringLiteral("No SMS %1").arg(sms));
            sms_.remove(sms);
            deleted.append(sms);
            QDBusMessage gone = QDBusMessage::createSignal(path, Api::messaging(), QStringLiteral("Deleted"));
            gone << QVariant::fromValue(QDBusObjectPath(sms));
            connection.send(gone);
            return reply({});
        }
        // Paths come in QMap key order, which is string order: SMS/10 comes before SMS/2.
        if (member == QStringLiteral("List")) {
            QList<QDBusObjectPath> paths;
            for (auto it = sms_.constBegin(); it != sms_.constEnd(); ++it) {
                if (it->modem == path)
                    paths.append(QDBusObjectPath(it.key()));
            }
            return reply({QVariant::fromValue(paths)});
        }
    }
    if (sms_.contains(path) && interface == Api::sms() && member == QStringLiteral("Send")) {
        // Send is recorded before the hold and refusal checks, so held and refused sends also
        // appear in sent.
        sent.append(path);
        // The call gets no reply, so the caller waits until its own timeout.
        if (holdSend_)
            return true; // taken, never answered
        if (!refusalName_.isEmpty())
            return refuse(refusalName_, refusalMessage_);
        sms_[path].state = Api::SmsSent;
        return reply({});
    }
    // Only GetAll is served; Get and Set fall through to UnknownMethod.
    if (interface == Api::properties() && member == QStringLiteral("GetAll") && arguments.size() == 1) {
        const QString wanted = arguments.at(0).toString();
        if (sms_.contains(path) && wanted == Api::sms())
            return reply({smsProperties(path)});
        if (modems_.contains(path) && wanted == Api::modem())
            return reply({modemProperties(path)});
    }
    return refuse(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                  QStringLiteral("No such method %1.%2 on %3").arg(interface, member, path));
}
