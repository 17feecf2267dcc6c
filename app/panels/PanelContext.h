#pragma once

#include "app/panels/PanelCommand.h"
#include "commands/Command.h"

#include <QString>

#include <string>

class ServerSettingsUpload;
class SessionLog;
namespace commands { class CommandSink; }

// What the command buttons of every panel work with: the one delivery point
// of every press, the window's OptionCode, and the server settings upload,
// while which nothing else is sent.
class PanelContext {
public:
    PanelContext(commands::CommandSink& sink, std::string& optionCode, ServerSettingsUpload& upload);

    // The window's OptionCode, as the builders read it.
    const std::string& optionCode() const { return optionCode_; }

    // False while the server settings upload runs: a press then does nothing.
    bool mayPress() const;

    // The handler's delivery steps (send, then show the SMS text), only
    // while a press may be made.
    void deliver(const commands::Outcome& outcome);
    // Stores the new option code, then delivers.
    void deliver(const commands::OptionCommand& command);
    // Delivers what a panel command built; server settings start the upload.
    void deliver(const BuiltCommand& built);

    // A press of a panel's command button: deliver(command.build()).
    void send(const PanelCommand& command);

    // The session log that records each press's commands (none: null).
    void setSessionLog(SessionLog* log) { log_ = log; }

private:
    commands::CommandSink& sink_;
    std::string& optionCode_;
    ServerSettingsUpload& upload_;
    SessionLog* log_ = nullptr;

    void record(const commands::Command& command) const;
};

// Widget text as the bytes a builder takes (Windows-1252), and back.
std::string toBytes(const QString& text);
QString fromBytes(const std::string& bytes);
