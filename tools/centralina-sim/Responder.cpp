/*
 * Acknowledges a command with "OK ", its bytes in printable form and CR LF; printable keeps bytes
 * 32 to 126 and writes any other as <XX>, e.g. byte 10 as <0A>.
 */
#include "Responder.h"

std::string Responder::reply(std::string_view command) const
{
    return "OK " + printable(command) + "\r\n";
}

std::string Responder::printable(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b <= 126) {
            shown += c;
        } else {
            shown += '<';
            shown += hex[b >> 4];
            shown += hex[b & 0x0F];
            shown += '>';
        }
    }
    return shown;
}
