#pragma once

#include "commands/Command.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace commands {

// The entries of Combo2 in list order: "0 nodi" to "9 nodi".
const std::vector<std::string>& windThresholds();
// The entries of Combo3 and Combo4 in list order: "0" to "23".
const std::vector<std::string>& sendingHours();
// The entries of Combo5 in list order: "1 minuto", then "2 minuti" to "60 minuti".
const std::vector<std::string>& updateFrequencies();

// Wind threshold (Command37): first character of Combo2.
Command windThreshold(const std::string& combo2);

// Sending time window (Command27): the hours of Combo3 and Combo4, whole
// numbers 0 to 207 (blanks around them ignored); anything else is refused.
Outcome sendingWindow(const std::string& combo3, const std::string& combo4);

// Web page update frequency (Command1): the first two characters of Combo5
// as a number; refused when they form none.
Outcome updateFrequency(const std::string& combo5);

// The mobile operator option group of the internet panel.
enum class Operator { None, Tim, Vodafone, Wind, WindBiz };

// Operator change (Command99).
Command operatorChange(Operator selected);

// The server settings upload (Command105).
struct ServerSettings {
    Operator selected = Operator::None;
    // Text1 index 4, 1, 2, 3: the address octets from left to right.
    std::array<std::string, 4> octets;
    std::string userName;  // Text2
    std::string password;  // Text3
    std::string siteUrl;   // Text4
    std::string phpFile;   // Text5
    std::string directory; // Text7
};

// One write of the upload, followed by its CR fill, each CR a write of its own.
struct UploadBlock {
    std::string text;
    int carriageReturns = 0;
    bool operator==(const UploadBlock&) const = default;
};

// The head of the one upload block that carries the FTP password: a block
// that starts with it is never shown or recorded as it is.
inline constexpr std::string_view kPasswordBlockHead = "G3";
inline bool carriesPassword(const UploadBlock& block)
{
    return std::string_view(block.text).starts_with(kPasswordBlockHead);
}

// "PJ" and the blocks G1 to G6, in order, and the SMS text (ten spaces).
struct ServerUpload {
    std::vector<UploadBlock> blocks;
    std::string sms;
};

// Refused as a whole, before anything is written, when an octet is no whole
// number from 0 to 255.
std::variant<ServerUpload, Refusal> serverSettingsUpload(const ServerSettings& settings);

} // namespace commands
