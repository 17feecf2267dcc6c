#pragma once

#include "DecodedCommand.h"

#include <cstddef>
#include <string_view>

// Reads one command text of the console, as the controller does: the fixed
// commands, the settings with their parameters and the blocks of the server
// settings upload. Keeps nothing between commands.
class Decoder {
public:
    // The lengths of the server settings upload's texts: "PJ" and the blocks
    // "G1" to "G6" (each with its carriage-return fill).
    static constexpr std::size_t kUploadStartLength = 2;
    static std::size_t uploadBlockLength(char blockDigit); // '1' to '6'; 0 for any other

    DecodedCommand decode(std::string_view command) const;
};
