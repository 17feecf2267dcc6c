/*
 * Builds the webcam and image commands and supplies the entry lists of their combo boxes. Most
 * builders read a fixed position of the combo text. imageCompression parses a number and can
 * refuse. dailyTransfer also reports a text to write back into its box.
 */
#include "commands/MediaCommands.h"

#include "commands/TextPieces.h"

namespace commands {

const std::vector<std::string>& webcamResolutions()
{
    static const std::vector<std::string> texts{"OFF", "640x480", "1280x960"};
    return texts;
}

const std::vector<std::string>& imageCompressions()
{
    static const std::vector<std::string> texts{"x1", "x9", "x18", "x27", "x36", "x44"};
    return texts;
}

const std::vector<std::string>& imageFrequencies()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> entries;
        for (int i = 1; i <= 9; ++i)
            entries.push_back("ogni " + std::to_string(i) + " connessioni");
        return entries;
    }();
    return texts;
}

Command imageFrequency(const std::string& combo7)
{
    // Position 6 holds the digit: "ogni 3 connessioni" gives "3", and so "P##3M9".
    const std::string digit = TextPieces::at(combo7, 6);
    return {"P##" + digit + "M9", "C#" + digit + "M9"};
}

Outcome imageCompression(const std::string& combo1)
{
    // The number after the 'x' is read from characters 2 and 3; the code
    // 35 + number must stay a character (at most 255).
    const auto number = TextPieces::wholeNumber(TextPieces::span(combo1, 2, 2), 255 - 35);
    if (!number)
        return Refusal{"Compressione immagine: i due caratteri dopo la \"x\" devono formare un "
                       "numero intero da 0 a 99."};
    const std::string c = TextPieces::coded(*number + 35);
    return Command{"P##" + c + "C9", "C#" + c + "C9"};
}

DailyTransfer dailyTransfer(bool check16, const std::string& text8)
{
    DailyTransfer result;
    // When unticked, text8 becomes "0" and the command uses it whatever Text8 holds; when ticked,
    // Text8 is used unchanged and text8 stays empty.
    if (!check16)
        result.text8 = "0";
    const std::string& value = result.text8 ? *result.text8 : text8;
    result.command = {"P##" + value + "Q3", "C#" + value + "Q3"};
    return result;
}

Command voiceMessage(const VoiceFlags& flags)
{
    // The flags follow the VoiceFlags order; with every box unticked the result is "00100000",
    // because the third flag is inverted, so the command is "PZ00100000###".
    const auto flag = [](bool on) { return on ? '1' : '0'; };
    const std::string bits{
        flag(flags.check19),
        flag(flags.check2),
        flag(!flags.check18), // quadrants while the direction is not in degrees
        flag(flags.check15),
        flag(flags.check3),
        flag(flags.check1),
        flag(flags.check4),
        flag(flags.check17),
    };
    return {"PZ" + bits + "###", "Z" + bits + "###"};
}

} // namespace commands
