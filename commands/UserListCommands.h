#pragma once

#include "commands/Command.h"

#include <string>

namespace commands {

// The list digit: '1', then Option12 gives '2', Option13 '3', Option14 '4'
// (tested in this order; Option11 is never tested).
char listDigit(bool option12, bool option13, bool option14);

// Add (Command32) or remove (Command36) the number of Text11 in the given list.
Command addNumber(char listDigit, const std::string& text11);
Command removeNumber(char listDigit, const std::string& text11);

// Insert (Command35) or delete (Command34) the user code of Text12.
Command insertUserCode(const std::string& text12);
Command deleteUserCode(const std::string& text12);

} // namespace commands
