#pragma once

#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// What ModemManager says on the system bus, as far as the console uses it:
// names, the shapes of its replies and the values of its states.
class ModemManagerApi {
public:
    static QString service() { return QStringLiteral("org.freedesktop.ModemManager1"); }
    static QString managerPath() { return QStringLiteral("/org/freedesktop/ModemManager1"); }
    static QString objectManager() { return QStringLiteral("org.freedesktop.DBus.ObjectManager"); }
    static QString properties() { return QStringLiteral("org.freedesktop.DBus.Properties"); }
    static QString modem() { return QStringLiteral("org.freedesktop.ModemManager1.Modem"); }
    static QString messaging() { return QStringLiteral("org.freedesktop.ModemManager1.Modem.Messaging"); }
    static QString sms() { return QStringLiteral("org.freedesktop.ModemManager1.Sms"); }

    // a{sa{sv}}: an object's interfaces and their properties.
    using Interfaces = QMap<QString, QVariantMap>;
    // a{oa{sa{sv}}}: GetManagedObjects' reply.
    using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

    // MMModemState (the Modem's "State").
    enum ModemState {
        ModemFailed = -1,
        ModemUnknown = 0,
        ModemInitializing = 1,
        ModemLocked = 2,
        ModemDisabled = 3,
        ModemDisabling = 4,
        ModemEnabling = 5,
        ModemEnabled = 6,
        ModemSearching = 7,
        ModemRegistered = 8,
    };
    // MMSmsState (the Sms' "State").
    enum SmsState { SmsUnknown = 0, SmsStored = 1, SmsReceiving = 2, SmsReceived = 3, SmsSending = 4, SmsSent = 5 };
    // MMSmsPduType (the Sms' "PduType"): what a phone sent is a Deliver.
    enum SmsPduType { PduUnknown = 0, PduDeliver = 1, PduSubmit = 2, PduStatusReport = 3 };

    // Makes the reply shapes known to QtDBus; call before the first call.
    static void registerTypes();
};

Q_DECLARE_METATYPE(ModemManagerApi::Interfaces)
Q_DECLARE_METATYPE(ModemManagerApi::ManagedObjects)
