#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace commands {

// How the builders read their texts: single characters at fixed positions,
// whole numbers, and characters that carry a value as their code.
class TextPieces {
public:
    // The character at `position` (counted from 1) as a piece of one
    // character, or an empty piece where the text is shorter.
    static std::string at(std::string_view text, std::size_t position);

    // The characters at positions `first` to `first + count - 1` (counted
    // from 1), as many of them as the text holds.
    static std::string span(std::string_view text, std::size_t first, std::size_t count);

    // A whole decimal number from 0 to `max`: digits only, with blanks
    // (spaces, tabs) before and after ignored. Anything else gives nothing.
    static std::optional<int> wholeNumber(std::string_view text, int max);

    // The one character whose code is `value` (0 to 255).
    static std::string coded(int value);
};

} // namespace commands
