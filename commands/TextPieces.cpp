/*
 * Position-based text helpers shared by the builders, with positions counted from 1 and missing
 * characters giving shorter pieces instead of errors.
 */
#include "commands/TextPieces.h"

namespace commands {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::string TextPieces::at(std::string_view text, std::size_t position)
{
    return span(text, position, 1);
}

std::string TextPieces::span(std::string_view text, std::size_t first, std::size_t count)
{
    // Position 0 or a position past the end gives an empty piece; substr clamps count, so
    // span("x9", 2, 2) gives "9".
    if (first == 0 || first > text.size())
        return {};
    return std::string(text.substr(first - 1, count));
}

std::optional<int> TextPieces::wholeNumber(std::string_view text, int max)
{
    // Only spaces and tabs are trimmed; "12\n" is refused by the digit test.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after every digit, so "256" with max 255 is refused at the third digit, and
        // value never grows past max * 10 + 9.
        if (value > max)
            return std::nullopt;
    }
    return value;
}

std::string TextPieces::coded(int value)
{
    // Going through unsigned char keeps only the low eight bits of value.
    return std::string(1, static_cast<char>(static_cast<unsigned char>(value)));
}

} // namespace commands
