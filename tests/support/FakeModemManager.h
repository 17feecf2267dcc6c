#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

// ModemManager as the console sees it, on a test's private bus: the object
// manager, modems with or without the Messaging interface, and SMS objects.
// It records what Create, Send and Delete were given, can refuse Send with a chosen
// D-Bus error, and can let messages arrive.
class FakeModemManager : public QDBusVirtualObject {
    Q_OBJECT
public:
    struct Modem {
        QString manufacturer = QStringLiteral("Huawei");
        QString model = QStringLiteral("E3372");
        int state = 8; // registered
        bool messaging = true;
    };
    struct Sms {
        QString modem;
        QString number;
        QString text;
        QString timestamp;
        uint state = 0;
        uint pduType = 0;
    };

    // Serves on `bus` (a connection of its own).
    explicit FakeModemManager(QDBusConnection bus);
    ~FakeModemManager() override;

    // Takes the name org.freedesktop.ModemManager1 and the object paths.
    bool start();
    // Gives the name up, as ModemManager stopping.
    void stop();

    // "/org/freedesktop/ModemManager1/Modem/<n>".
    QString addModem(const Modem& modem);
    QString addModem() { return addModem(Modem()); }
    // Changes a modem's state and says so with PropertiesChanged.
    void setModemState(const QString& modem, int state);
    // A message the modem received: Added(path, true) is signalled unless
    // `announce` is false (a message already held).
    QString receive(const QString& modem, const QString& number, const QString& text,
                    const QString& timestamp = QStringLiteral("2025-03-12T10:15:02+01:00"), bool announce = true,
                    uint state = 3);
    // A message still arriving becomes complete: its State changes to
    // received, said with PropertiesChanged.
    void complete(const QString& sms);

    // Send answers with this error from now on; an empty name sends.
    void refuseSend(const QString& errorName, const QString& errorMessage = QString());
    // Send is never answered from now on (a modem waiting on the network).
    void holdSend(bool hold) { holdSend_ = hold; }

    // What Create was given, in order, the SMS objects Send was called on,
    // and those Delete removed.
    QList<QVariantMap> created;
    QStringList sent;
    QStringList deleted;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void signalProperties(const QString& path, const QString& interface, const QVariantMap& changed);
    QVariantMap modemProperties(const QString& path) const;
    QVariantMap smsProperties(const QString& path) const;

    QDBusConnection bus_;
    QMap<QString, Modem> modems_;
    QMap<QString, Sms> sms_;
    int nextSms_ = 0;
    QString refusalName_;
    QString refusalMessage_;
    bool started_ = false;
    bool holdSend_ = false;
};
