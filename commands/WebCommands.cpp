/*
 * Builds the web-panel commands and the server settings upload. Hours and minutes are parsed as
 * whole numbers and sent as single characters: raw to the controller and offset by 48 in the SMS,
 * which is why their range stops at 207. serverSettingsUpload turns each IP octet into one
 * character and assembles an ordered list of blocks, each a server text with a fill count.
 * operatorChange and the upload share the operator digit and differ only in how WindBiz is coded.
 */
#include "commands/WebCommands.h"

#include "commands/TextPieces.h"

namespace commands {

namespace {

// Hours and minutes travel with offset 48 in the SMS text, so the largest
// value that still gives a character is 255 - 48.
constexpr int kMaxOffset48Value = 207;

std::string operatorDigit(Operator selected, bool windBizHasDigit)
{
    // None, and any value not listed, falls through to "1".
    switch (selected) {
    case Operator::Tim:
        return "1";
    case Operator::Vodafone:
        return "2";
    case Operator::Wind:
        return "3";
    case Operator::WindBiz:
        // operatorChange passes true and gets "4"; the upload passes false and gets "1", the same
        // digit as Tim.
        return windBizHasDigit ? "4" : "1";
    case Operator::None:
        break;
    }
    return "1";
}

// A server text followed by its CR fill up to `width`.
UploadBlock filledBlock(std::string_view prefix, const std::string& field, int width)
{
    const int length = static_cast<int>(field.size());
    // The fill is width + 1 - length: a 10-character user name in width 29 gets 20, one of exactly
    // 29 characters gets 1, and a longer one gets 0.
    return {std::string(prefix) + field, length > width ? 0 : width + 1 - length};
}

std::string ordinal(int n)
{
    // The degree sign is written in UTF-8, like the rest of the Refusal messages.
    return std::to_string(n) + "\xC2\xB0"; // "1°"
}

} // namespace

const std::vector<std::string>& windThresholds()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> entries;
        for (int i = 0; i <= 9; ++i)
            entries.push_back(std::to_string(i) + " nodi");
        return entries;
    }();
    return texts;
}

const std::vector<std::string>& sendingHours()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> entries;
        for (int h = 0; h <= 23; ++h)
            entries.push_back(std::to_string(h));
        return entries;
    }();
    return texts;
}

const std::vector<std::string>& updateFrequencies()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> entries{"1 minuto"};
        // The list grows in uneven steps after 10 minutes, up to 60; updateFrequency reads only
        // the first two characters of each entry.
        for (int m : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 45, 60})
            entries.push_back(std::to_string(m) + " minuti");
        return entries;
    }();
    return texts;
}

Command windThreshold(const std::string& combo2)
{
    // "5 nodi" gives "5", and so "P##5K9".
    const std::string digit = TextPieces::at(combo2, 1);
    return {"P##" + digit + "K9", "C#" + digit + "K9"};
}

Outcome sendingWindow(const std::string& combo3, const std::string& combo4)
{
    // The start is checked first, so when both are invalid only the start message is returned.
    const auto start = TextPieces::wholeNumber(combo3, kMaxOffset48Value);
    if (!start)
        return Refusal{"Orario inizio: inserire un numero intero da 0 a 207."};
    const auto end = TextPieces::wholeNumber(combo4, kMaxOffset48Value);
    if (!end)
        return Refusal{"Orario fine: inserire un numero intero da 0 a 207."};

    // A start of 8 and an end of 20 give codes 8 and 20 to the controller and codes 56 and 68 in
    // the SMS.
    return Command{"PU" + TextPieces::coded(*start) + TextPieces::coded(*end) + "1",
                   "U" + TextPieces::coded(*start + 48) + TextPieces::coded(*end + 48) + "#########"};
}

Outcome updateFrequency(const std::string& combo5)
{
    // Two characters hold at most 99, well within the offset-48 range.
    const auto minutes = TextPieces::wholeNumber(TextPieces::span(combo5, 1, 2), kMaxOffset48Value);
    if (!minutes)
        return Refusal{"Frequenza aggiornamento: i primi due caratteri devono formare un numero "
                       "intero da 0 a 99."};
    const std::string c = TextPieces::coded(*minutes + 48);
    return Command{"P##" + c + "M3", "C#" + c + "M3"};
}

Command operatorChange(Operator selected)
{
    const std::string digit = operatorDigit(selected, true);
    return {"PC#" + digit + "N9", "C#" + digit + "N9"};
}

std::variant<ServerUpload, Refusal> serverSettingsUpload(const ServerSettings& settings)
{
    std::string address;
    // The first octet that is not 0 to 255 refuses the whole upload and names its place, for
    // example "il 3° numero".
    for (std::size_t i = 0; i < settings.octets.size(); ++i) {
        const auto octet = TextPieces::wholeNumber(settings.octets[i], 255);
        if (!octet)
            return Refusal{"Indirizzo IP del server: il " + ordinal(static_cast<int>(i) + 1) +
                           " numero deve essere un intero da 0 a 255."};
        address += TextPieces::coded(*octet);
    }

    ServerUpload upload;
    // The blocks are listed in send order; the first two carry no fill.
    upload.blocks = {
        {"PJ", 0},
        {"G1" + operatorDigit(settings.selected, false) + address + "Pa", 0},
        filledBlock("G2", settings.userName, 29),
        filledBlock(kPasswordBlockHead, settings.password, 18),
        filledBlock("G4", settings.siteUrl, 29),
        filledBlock("G5", settings.phpFile, 5),
        filledBlock("G6", settings.directory, 29),
    };
    // The upload's SMS text is ten spaces.
    upload.sms = std::string(10, ' ');
    return upload;
}

} // namespace commands
