/*
 * Turns raw bytes into plain ASCII. printable keeps bytes 32 to 126 and writes every other byte as
 * <XX>. hex writes every byte as two hex digits, with single spaces between them. Both write their
 * digits through appendHex.
 */
#include "ByteText.h"

namespace byte_text {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHex(std::string& out, unsigned char b)
{
    // The high nibble goes first: 0x0D gives '0' and then 'D'.
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
}

} // namespace

std::string printable(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        // Converting to unsigned char makes bytes above 127 compare as 128 to 255 rather than as
        // negative values.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b <= 126) {
            shown += c;
        } else {
            shown += '<';
            appendHex(shown, b);
            shown += '>';
        }
    }
    return shown;
}

std::string hex(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // A space goes before every byte except the first, so "P#\r" gives "50 23 0D" with no
        // trailing space.
        if (!shown.empty())
            shown += ' ';
        appendHex(shown, static_cast<unsigned char>(c));
    }
    return shown;
}

} // namespace byte_text
