#pragma once

#include "commands/Command.h"
#include "commands/WebCommands.h"

#include <variant>

// What building one panel command gives, from the panel's inputs as they
// are at that moment:
//  - commands::Outcome: a command to send (or a refusal, or nothing at all);
//  - commands::OptionCommand: a command built from the window's OptionCode,
//    with the code's new value (stored when it is delivered);
//  - commands::ServerSettings: the fields of the server settings upload,
//    which is paced and runs on its own.
using BuiltCommand = std::variant<commands::Outcome, commands::OptionCommand, commands::ServerSettings>;
