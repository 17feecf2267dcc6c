#pragma once

#include "commands/Command.h"

#include <string>

namespace commands {

// Where a press delivers its texts; the main window implements it.
class CommandSink {
public:
    virtual ~CommandSink() = default;
    // Writes the command text in one piece while the port is open; else nothing.
    virtual void SendToController(const std::string& text) = 0;
    // Replaces the SMS box's whole content, port open or not.
    virtual void ShowSmsText(const std::string& sms) = 0;
    // Shows why a press was refused (warning box).
    virtual void ShowRefusal(const std::string& message) = 0;
};

// The handler's last two steps: send, then show the SMS text. No command
// does nothing; a refusal only shows its message.
void deliver(CommandSink& sink, const Command& command);
void deliver(CommandSink& sink, const Outcome& outcome);

} // namespace commands
