#pragma once

#include <string>
#include <variant>

namespace commands {

// The two texts of one press: the bytes written to the controller and the SMS
// text (or hint) shown to the operator. Both are strings of 8-bit characters
// in the PC's character set (Windows-1252).
struct Command {
    std::string text;
    std::string sms;
    bool operator==(const Command&) const = default;
};

// A press the console refuses because a field that must be a number is not
// one, or is out of range: nothing is written, the SMS box keeps its content
// and `message` (UTF-8, Italian; names the field and the accepted range) is
// shown in a warning box.
struct Refusal {
    std::string message;
    bool operator==(const Refusal&) const = default;
};

// What a builder that can decline gives back: no command (std::monostate:
// nothing written, SMS box unchanged, no message), a command, or a refusal.
using Outcome = std::variant<std::monostate, Command, Refusal>;

// A command built from the shared option code, with the code's new value.
struct OptionCommand {
    Command command;
    std::string optionCode;
    bool operator==(const OptionCommand&) const = default;
};

} // namespace commands
