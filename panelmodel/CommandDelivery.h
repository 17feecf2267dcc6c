#pragma once

#include "commands/Command.h"
#include "sessionlog/SessionLog.h"
#include "panelmodel/BuiltCommand.h"

#include <QStringList>

#include <functional>
#include <string>

namespace panelmodel {

// Where a built command goes: the window's sink (the port and the SMS box)
// and its upload window, or zarno-cli's port.
class DeliveryTarget {
public:
    virtual ~DeliveryTarget() = default;
    // False while nothing may be sent (the window's upload running).
    virtual bool mayPress() { return true; }
    // Hands over a command, a refusal or nothing; true when a command went.
    virtual bool write(const commands::Outcome& outcome) = 0;
    // The paced server settings upload; true when it went whole.
    virtual bool upload(const commands::ServerSettings& settings) = 0;
};

// The one way a built command reaches the controller, for the window's
// buttons, its profile send and zarno-cli: the press logged with its button,
// the command built at that moment, the option code kept, then handed over.
class CommandDelivery {
public:
    CommandDelivery(DeliveryTarget& target, std::string& optionCode) : target_(target), optionCode_(optionCode) {}

    // The session log that records each press (none: null).
    void setSessionLog(SessionLog* log) { log_ = log; }
    // The withheld values (the PIN, the password) the command just built
    // carries: masked in what the session log records of it.
    void setSecrets(std::function<QStringList()> secrets) { secrets_ = std::move(secrets); }
    const std::string& optionCode() const { return optionCode_; }
    bool mayPress() const { return target_.mayPress(); }

    // A press of `origin`'s button: `build` runs now, its command is
    // delivered. True when a command (or the whole upload) went.
    bool press(const SessionLog::Origin& origin, const std::function<BuiltCommand()>& build);
    // Delivers what was built, without a press around it.
    bool deliver(const BuiltCommand& built);

private:
    void record(const commands::Command& command) const;

    DeliveryTarget& target_;
    std::string& optionCode_;
    SessionLog* log_ = nullptr;
    std::function<QStringList()> secrets_;
};

} // namespace panelmodel
