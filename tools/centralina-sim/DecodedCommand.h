#pragma once

#include "CivilTime.h"
#include "CommandKind.h"

#include <string>

// One decoded command: its kind, its values and a line in Italian that says
// what was understood, with those values. Texts typed by the operator are kept
// as they came; the meaning shows them in printable form.
struct DecodedCommand {
    CommandKind kind = CommandKind::Unknown;
    std::string meaning;
    int first = 0;
    int second = 0;
    std::string text;
    CivilTime clock;
};
