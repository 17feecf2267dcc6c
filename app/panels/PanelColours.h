#pragma once

#include "app/panels/ControlTable.h"

#include <QColor>
#include <QPalette>

namespace panels {

// A background colour and the text colour that stays readable on it.
struct ColourPair {
    QColor background;
    QColor text;
};

// Resolves a form colour against the desktop palette `desktop`.
ColourPair resolveColour(const Colour& colour, const QPalette& desktop);

// Fonts as the form names them; nullptr family means "not set on the form".
QFont formFont(const char* family, double points, bool bold);

} // namespace panels
