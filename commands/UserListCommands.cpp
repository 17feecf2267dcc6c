/*
 * Builds the user-list commands. listDigit picks the list, and the add, remove, insert and delete
 * builders join a letter prefix to the list digit and Text11, or to the first four characters of
 * Text12.
 */
#include "commands/UserListCommands.h"

#include "commands/TextPieces.h"

namespace commands {

char listDigit(bool option12, bool option13, bool option14)
{
    // Later options override earlier ones: option12 and option14 both true give '4', and none
    // ticked gives '1'.
    char digit = '1';
    if (option12)
        digit = '2';
    if (option13)
        digit = '3';
    if (option14)
        digit = '4';
    return digit;
}

Command addNumber(char listDigit, const std::string& text11)
{
    // A char plus a std::string gives a string: '2' and Text11 "123" give "PW2123" and "W2123".
    const std::string tail = listDigit + text11;
    return {"PW" + tail, "W" + tail};
}

Command removeNumber(char listDigit, const std::string& text11)
{
    const std::string tail = listDigit + text11;
    return {"PR" + tail, "R" + tail};
}

Command insertUserCode(const std::string& text12)
{
    // At most four characters, or fewer when Text12 is shorter.
    const std::string code = TextPieces::span(text12, 1, 4);
    return {"PS" + code, "S" + code};
}

Command deleteUserCode(const std::string& text12)
{
    const std::string code = TextPieces::span(text12, 1, 4);
    return {"PC" + code, "C" + code};
}

} // namespace commands
