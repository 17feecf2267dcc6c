#pragma once

#include "commands/Command.h"

#include <optional>
#include <string>
#include <vector>

namespace commands {

// The entries of Combo6 in list order: the texts webcamResolution (see
// FixedCommands.h) maps to a resolution, "OFF" first.
const std::vector<std::string>& webcamResolutions();
// The entries of Combo1 in list order: "x1" to "x44", read by imageCompression.
const std::vector<std::string>& imageCompressions();
// The entries of Combo7 in list order: "ogni 1 connessioni" to "ogni 9
// connessioni", whose character 6 imageFrequency reads.
const std::vector<std::string>& imageFrequencies();

// Image update frequency (Command28): character 6 of Combo7.
Command imageFrequency(const std::string& combo7);

// Image compression (Command39): the number after the 'x' of Combo1 plus 35;
// refused when it is no number or the code would pass 255.
Outcome imageCompression(const std::string& combo1);

// Daily transfer (Command47). With Check16 not ticked Text8 is reset to "0"
// first: `text8` then holds the text to write back into the box.
struct DailyTransfer {
    Command command;
    std::optional<std::string> text8;
};
DailyTransfer dailyTransfer(bool check16, const std::string& text8);

// Voice message contents (Command44): one flag per item, in flag order.
struct VoiceFlags {
    bool check19 = false; // 1 humidity
    bool check2 = false;  // 2 advertising spot
    bool check18 = false; // 3 direction in degrees (flag "1" when NOT ticked)
    bool check15 = false; // 4 pressure
    bool check3 = false;  // 5 daily rain
    bool check1 = false;  // 6 system voltage
    bool check4 = false;  // 7 max and min temperature
    bool check17 = false; // 8 solar radiation
};
Command voiceMessage(const VoiceFlags& flags);

} // namespace commands
