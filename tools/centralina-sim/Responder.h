#pragma once

#include <string>
#include <string_view>

// Turns one command received from the console into the controller's reply.
// For now every command is acknowledged with "OK " and the command shown in
// printable form; the per-command answers grow here.
class Responder {
public:
    // The bytes to write back for `command` (line end included).
    std::string reply(std::string_view command) const;

    // `bytes` with every byte outside 32..126 shown as <XX> (two upper-case
    // hex digits): "P##1\r" gives "P##1<0D>".
    static std::string printable(std::string_view bytes);
};
