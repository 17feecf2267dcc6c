#pragma once

#include "sms/SmsModem.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QDBusError;
class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// The modem through the system's ModemManager on D-Bus. Of the modems it
// manages, the first (by object path) that handles SMS is used. Sending is
// Messaging.Create with the number and the text, then Sms.Send; received
// messages come from Messaging.Added (and, once, Messaging.List). Every call
// is asynchronous and has a time limit; the modem is looked for again when
// ModemManager comes or goes, a modem is plugged or pulled, or its state
// changes.
class ModemManagerClient : public SmsModem {
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 10000;
    // Sending waits for the network's answer.
    static constexpr int kSendTimeoutMs = 60000;
    // Received messages are read a few at a time: the system bus answers
    // LimitsExceeded past 128 replies awaited by one connection.
    static constexpr int kReadsInFlight = 8;
    // A read refused for a passing reason is tried again, waiting twice as
    // long each time from the first delay.
    static constexpr int kReadAttempts = 6;
    static constexpr int kFirstRetryMs = 100;

    // Looks for the modem at once.
    explicit ModemManagerClient(const QDBusConnection& bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~ModemManagerClient() override;

    ModemStatus status() const override { return status_; }
    void refresh() override;
    quint64 send(const QString& number, const QString& text) override;

private slots:
    void onObjectsChanged(const QDBusMessage& message);
    void onModemPropertiesChanged(const QDBusMessage& message);
    void onAdded(const QDBusMessage& message);
    void onSmsPropertiesChanged(const QDBusMessage& message);

private:
    void objectsArrived(QDBusPendingCallWatcher* call);
    void setStatus(const ModemStatus& status, const QString& modemPath);
    void watchModem(const QString& path);
    void readSms(const QString& path, bool stored);
    void readNext();
    void listStored(int attempt);
    void smsArrived(const QString& path, bool stored, const QVariantMap& properties);
    void watchReceiving(const QString& path, bool watch);
    void sendCreated(quint64 id, const QString& smsPath);
    void finishSend(quint64 id, const QDBusError& error);
    void finishSend(quint64 id, const SendOutcome& outcome);
    void serviceGone();
    void deleteSms(const QString& modemPath, const QString& smsPath);
    QDBusPendingCallWatcher* call(const QString& path, const QString& interface, const QString& method,
                                  const QVariantList& arguments = {}, int timeoutMs = kCallTimeoutMs);

    QDBusConnection bus_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    ModemStatus status_;
    QString modemPath_;
    bool looking_ = false;
    bool lookAgain_ = false;
    quint64 lastId_ = 0;
    QSet<QString> reported_;
    QSet<QString> receiving_;
    // Messages waiting to be read, and how many reads are awaited.
    struct Read {
        QString path;
        bool stored = false;
        int attempt = 0;
    };
    QList<Read> toRead_;
    QSet<QString> reading_;
    int readsInFlight_ = 0;
    // Sends begun and not yet finished: their message's object once created.
    QHash<quint64, QString> sending_;
};
