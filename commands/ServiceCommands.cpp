/*
 * Builds the service-panel commands. Three of them turn a combo text into an option code through
 * small text-to-code tables and return that code with the command so the caller can keep it. The
 * same tables supply the combo entries, so the listed texts and the accepted texts come from one
 * place. QNH-QFE and memory clearing build their texts directly from their inputs.
 */
#include "commands/ServiceCommands.h"

#include <string_view>
#include <utility>

namespace commands {

namespace {

// One combo entry and the code sent for it.
struct Entry {
    std::string_view text;
    std::string_view code;
};

constexpr Entry kAnemometerTypes[] = {{"Peet Bross", "0"}, {"La Crosse", "1"}, {"Davis", "2"}, {"Seriale", "3"}};
constexpr Entry kBaseFunctions[] = {{"VK2010", "1"}, {"Datalogger", "2"}};
constexpr Entry kPhpFileLocations[] = {{"File php in root", "1"}, {"File php in directory", "2"}};

// The code of the entry that equals `text` exactly; else `current` unchanged.
template <std::size_t N>
std::string selectCode(const Entry (&entries)[N], const std::string& text, const std::string& current)
{
    // Example: "Davis" gives "2", while "davis" or an empty text matches nothing and returns
    // current, which may itself be empty.
    for (const Entry& entry : entries) {
        if (text == entry.text)
            return std::string(entry.code);
    }
    return current;
}

template <std::size_t N>
std::vector<std::string> textsOf(const Entry (&entries)[N])
{
    std::vector<std::string> texts;
    for (const Entry& entry : entries)
        texts.emplace_back(entry.text);
    return texts;
}

} // namespace

const std::vector<std::string>& anemometerTypes()
{
    // Built once from the table on first call.
    static const std::vector<std::string> texts = textsOf(kAnemometerTypes);
    return texts;
}

const std::vector<std::string>& baseFunctions()
{
    static const std::vector<std::string> texts = textsOf(kBaseFunctions);
    return texts;
}

const std::vector<std::string>& phpFileLocations()
{
    static const std::vector<std::string> texts = textsOf(kPhpFileLocations);
    return texts;
}

OptionCommand anemometerType(const std::string& combo8, const std::string& optionCode)
{
    const std::string code = selectCode(kAnemometerTypes, combo8, optionCode);
    return {{"P##" + code + "A9", "C#" + code + "A9"}, code};
}

OptionCommand baseFunction(const std::string& combo9, const std::string& optionCode)
{
    const std::string code = selectCode(kBaseFunctions, combo9, optionCode);
    // Unlike the other two, the SMS text here starts with "?" and is padded with ten '#'.
    return {{"P##" + code + "E3", "?" + code + "##########"}, code};
}

OptionCommand phpFileLocation(const std::string& combo10, const std::string& optionCode)
{
    const std::string code = selectCode(kPhpFileLocations, combo10, optionCode);
    return {{"P##" + code + "L9", "C#" + code + "L9"}, code};
}

Command qnhQfe(const std::string& text6)
{
    // Text6 is inserted unchanged, with no check of its length or content.
    return {"PPQ" + text6 + "########", "PQ" + text6 + "#########"};
}

Command memoryClearing(bool option8, bool option9, bool option15, bool option19, bool option18)
{
    // Each ticked option overwrites the code, so the last ticked one in the order 8, 9, 15, 19, 18
    // wins: option9 and option19 give "3", and option18 gives the default "4".
    std::string code = "4";
    if (option8)
        code = "0";
    if (option9)
        code = "1";
    if (option15)
        code = "2";
    if (option19)
        code = "3";
    if (option18)
        code = "4";
    return {"P###" + code + "4", "C##" + code + "4"};
}

} // namespace commands
