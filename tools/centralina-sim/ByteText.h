#pragma once

#include <string>
#include <string_view>

// How the simulator shows received bytes in its replies and log: always as
// plain ASCII, so that a reply never carries a control character of its own.
namespace byte_text {

// `bytes` with every byte outside 32..126 shown as <XX> (two upper-case hex
// digits): "P##1\r" gives "P##1<0D>".
std::string printable(std::string_view bytes);

// Every byte as two upper-case hex digits, separated by single spaces:
// "P#\r" gives "50 23 0D".
std::string hex(std::string_view bytes);

} // namespace byte_text
