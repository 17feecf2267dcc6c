/*
 * Builds the settings-panel commands by reading fixed character positions or by summing checkbox
 * weights; doubleAlarm also returns the option code it sent.
 */
#include "commands/SettingsCommands.h"

#include "commands/TextPieces.h"

namespace commands {

OptionCommand doubleAlarm(bool check5)
{
    const std::string code = check5 ? "1" : "0";
    return {{"P##D" + code + "9", "C#D" + code + "9"}, code};
}

Command pinChange(const std::string& text9)
{
    // Characters 1 to 3 of Text9; a shorter text gives a shorter PIN, while the SMS is still
    // padded with seven spaces.
    const std::string pin = TextPieces::at(text9, 1) + TextPieces::at(text9, 2) + TextPieces::at(text9, 3);
    return {"PIN" + pin, "IN" + pin + "       "};
}

Command functionFlags(const FunctionFlags& flags)
{
    // The sum is sent as the one character with that code: the defaults check8 and check10 give
    // 41, and all boxes ticked give 63.
    int value = 32;
    if (flags.check8)
        value += 1;
    if (flags.check12)
        value += 2;
    if (flags.check9)
        value += 4;
    if (flags.check10)
        value += 8;
    if (flags.check13)
        value += 16;
    const std::string c = TextPieces::coded(value);
    return {"P###" + c + "9", "C##" + c + "9"};
}

Command clockSetting(const std::string& time, const std::string& date)
{
    std::string h1 = TextPieces::at(time, 1);
    std::string h2 = TextPieces::at(time, 2);
    std::string m1 = TextPieces::at(time, 4);
    std::string m2 = TextPieces::at(time, 5);
    // "9.05.30" has '.' at position 2, so every reading shifts left by one: h1 "0", h2 "9",
    // minutes "05", giving "0905".
    if (h2 == ".") {
        // One-digit hour: H.MM.SS.
        h1 = "0";
        h2 = TextPieces::at(time, 1);
        m1 = TextPieces::at(time, 3);
        m2 = TextPieces::at(time, 4);
    }
    const std::string day = TextPieces::at(date, 1) + TextPieces::at(date, 2);
    const std::string month = TextPieces::at(date, 4) + TextPieces::at(date, 5);
    // Positions 9 and 10 are the last two digits of the year in DD/MM/YYYY.
    const std::string year = TextPieces::at(date, 9) + TextPieces::at(date, 10);
    const std::string digits = h1 + h2 + m1 + m2 + day + month + year;
    return {"PO" + digits, "O" + digits + "#"};
}

} // namespace commands
