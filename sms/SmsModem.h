#pragma once

#include "sms/ReceivedSms.h"

#include <QObject>
#include <QString>

// Whether SMS can be sent now, and why not.
struct ModemStatus {
    enum class State {
        Checking,    // the first look has not answered yet
        Ready,
        NoBus,       // the system bus cannot be reached
        NoService,   // ModemManager is not running
        NoModem,     // no modem is plugged in
        NoMessaging, // the modem cannot handle SMS
        NotReady,    // the modem is locked, disabled or failed
        Failed,      // ModemManager's answer was an error
    };
    State state = State::Checking;
    // "Huawei E3372" once one is found, with its number where the SIM tells
    // it ("Huawei E3372, +393331234567").
    QString modem;
    // Italian: what is missing and what to do, empty when Ready.
    QString reason;

    bool ready() const { return state == State::Ready; }
    bool operator==(const ModemStatus&) const = default;
};

// How one send ended.
struct SendOutcome {
    bool sent = false;
    // A sentence to show (Italian, "SMS non inviato: ..."), empty when sent.
    QString reason;
    // Neither sent nor refused for sure: the modem or ModemManager stopped
    // answering while the message may have gone.
    bool unconfirmed = false;
};

// The modem the console sends and receives SMS with, behind which the
// system's ModemManager stands (or a fake in tests). Nothing here waits: all
// answers come by signal.
class SmsModem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual ModemStatus status() const = 0;
    // Looks again for the modem; statusChanged() follows when it changed.
    virtual void refresh() = 0;
    // Sends one SMS; sendFinished() follows once with the returned number.
    virtual quint64 send(const QString& number, const QString& text) = 0;

signals:
    void statusChanged(const ModemStatus& status);
    void sendFinished(quint64 id, const SendOutcome& outcome);
    // A message the modem holds: new ones as they come, and those it held
    // already when first looked at (marked stored). These follow the first
    // look at once: connect before the event loop runs again.
    void received(const ReceivedSms& message);
    // A message the modem holds that could not be read, after the retries:
    // its object and why (Italian). Never dropped without this.
    void receiveFailed(const QString& path, const QString& reason);
};
