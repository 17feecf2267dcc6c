#pragma once

#include "commands/Command.h"

#include <string>
#include <vector>

namespace commands {

// The entries of soglia1 and soglia2 in list order: "0 m/s" to "9 m/s".
const std::vector<std::string>& thresholdSpeeds();
// The entries of orario (both indices) in list order: "00" to "23".
const std::vector<std::string>& alarmHours();

// Speed thresholds (Command8): first character of soglia1 and soglia2.
Command speedThresholds(const std::string& soglia1, const std::string& soglia2);

// Direction quadrants (Command6): weights 1, 2, 4, 8, sent as two digits.
Command directionQuadrants(bool check6, bool check7, bool check11, bool check14);

// Alarm start hour (Command18) and end hour (Command19): first two characters.
Command alarmStartHour(const std::string& orario0);
Command alarmEndHour(const std::string& orario1);

} // namespace commands
