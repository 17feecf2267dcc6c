#pragma once

#include "commands/Command.h"

#include <string>

namespace commands {

// Double SMS alarm (Command23): writes the option code "1" or "0".
OptionCommand doubleAlarm(bool check5);

// PIN change (Command22) from the text of Text9.
Command pinChange(const std::string& text9);

// Function flags (Command4): 32 plus the weights of the ticked boxes.
struct FunctionFlags {
    bool check8 = true;   // weight 1
    bool check12 = false; // weight 2
    bool check9 = false;  // weight 4
    bool check10 = true;  // weight 8
    bool check13 = false; // weight 16
};
Command functionFlags(const FunctionFlags& flags);

// Clock setting (Command25) from the time (HH.MM.SS, H.MM.SS or HH:MM:SS) and
// the date (DD/MM/YYYY), read by position.
Command clockSetting(const std::string& time, const std::string& date);

} // namespace commands
