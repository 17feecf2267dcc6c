#pragma once

#include "commands/Command.h"

#include <string>
#include <vector>

namespace commands {

// Anemometer type (Command48), base function (Command49) and PHP file
// location (Command38): an exact match of the combo text sets the option
// code; no match keeps `optionCode` as it is (empty gives an empty piece).
// The entries of Combo8, Combo9 and Combo10 in list order: exactly the texts
// the three builders below map to a code, first to last.
const std::vector<std::string>& anemometerTypes();
const std::vector<std::string>& baseFunctions();
const std::vector<std::string>& phpFileLocations();

OptionCommand anemometerType(const std::string& combo8, const std::string& optionCode);
OptionCommand baseFunction(const std::string& combo9, const std::string& optionCode);
OptionCommand phpFileLocation(const std::string& combo10, const std::string& optionCode);

// QNH-QFE value (Command83) from the text of Text6.
Command qnhQfe(const std::string& text6);

// Memory clearing (Command89): "4" unless Option8..Option19 selects 0..3.
Command memoryClearing(bool option8, bool option9, bool option15, bool option19, bool option18);

} // namespace commands
