#pragma once

#include "commands/Command.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

// One of the buttons that always send the same command.
struct FixedCommand {
    std::string_view button;  // objectName of the button, e.g. "Command29"
    std::string_view caption;  // UTF-8
    std::string_view text;
    std::string_view sms;
    // Erases or resets something on the controller.
    bool erases = false;
};

// The nineteen single-command buttons.
const std::vector<FixedCommand>& fixedCommands();
// The command of one of them, by button name.
std::optional<Command> fixedCommand(std::string_view button);

// Unit of measure (Command30): the first selected of Option4 "Nodi",
// Option5 "m/s", Option6 "KM/h"; none selected gives no command.
std::optional<Command> unitOfMeasure(bool option4, bool option5, bool option6);

// Webcam resolution (Command11) from the exact text of Combo6; any text other
// than the three entries gives no command.
std::optional<Command> webcamResolution(const std::string& combo6);

} // namespace commands
