#pragma once

#include <QString>

// The text of the console's SMS box after a press: either the SMS text of the
// command, to be sent as it is (blanks and '#' at its end included), or a hint
// that the command has no SMS form ("Solo da PC", "Comando non in SMS" ...),
// or the box's text before any press.
class CommandBoxText {
public:
    // Why the box's text cannot follow the PIN in an SMS, in Italian; empty
    // when it is a command's SMS text.
    static QString problem(const QString& boxText);
};
