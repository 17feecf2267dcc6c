/*
 * Builds the alarm-panel commands and lists the entries of the combo boxes they read. Each builder
 * takes fixed positions out of a combo text with TextPieces and puts them between the controller
 * prefix "P##" and the SMS prefix "C#". Both texts end with the same code character. The list
 * functions build their entries once, on first call.
 */
#include "commands/AlarmCommands.h"

#include "commands/TextPieces.h"

namespace commands {

const std::vector<std::string>& thresholdSpeeds()
{
    // Built once by the lambda on first call; later calls return the same vector.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> entries;
        for (int i = 0; i <= 9; ++i)
            entries.push_back(std::to_string(i) + " m/s");
        return entries;
    }();
    return texts;
}

const std::vector<std::string>& alarmHours()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> entries;
        for (int h = 0; h <= 23; ++h)
            entries.push_back(std::string(h < 10 ? "0" : "") + std::to_string(h));
        return entries;
    }();
    return texts;
}

Command speedThresholds(const std::string& soglia1, const std::string& soglia2)
{
    // Only the first character of each text is kept: "3 m/s" and "7 m/s" give "37", sent as
    // "P##376".
    const std::string speeds = TextPieces::at(soglia1, 1) + TextPieces::at(soglia2, 1);
    return {"P##" + speeds + "6", "C#" + speeds + "6"};
}

Command directionQuadrants(bool check6, bool check7, bool check11, bool check14)
{
    // Example: check6 and check14 ticked give 1 + 8 = 9, sent as "09"; all four ticked give 15,
    // sent as "15"; masks 10 to 15 take '1' followed by the last decimal digit.
    const int mask = (check6 ? 1 : 0) + (check7 ? 2 : 0) + (check11 ? 4 : 0) + (check14 ? 8 : 0);
    std::string digits;
    if (mask <= 9)
        digits = {'0', static_cast<char>('0' + mask)};
    else
        digits = {'1', static_cast<char>('0' + mask % 10)};
    return {"P##" + digits + "7", "C#" + digits + "7"};
}

Command alarmStartHour(const std::string& orario0)
{
    // "08" gives "08"; a one-character text gives a one-character piece, and an empty text an
    // empty one.
    const std::string hour = TextPieces::span(orario0, 1, 2);
    return {"P##" + hour + "5", "C#" + hour + "5"};
}

Command alarmEndHour(const std::string& orario1)
{
    const std::string hour = TextPieces::span(orario1, 1, 2);
    return {"P##" + hour + "2", "C#" + hour + "2"};
}

} // namespace commands
