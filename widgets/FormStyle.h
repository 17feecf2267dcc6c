#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>
#include <QString>

#include "core/FormColour.h"

namespace widgets {

using form::Colour;
using form::rgb;
using form::systemColour;

// A background colour and the text colour that stays readable on it.
struct ColourPair {
    QColor background;
    QColor text;
};

// Resolves a form colour against the desktop palette `desktop`.
ColourPair resolveColour(const Colour& colour, const QPalette& desktop);

using form::kTimesNewRoman;
using form::kMsSansSerif;

// Fonts as the form names them; nullptr family means "not set on the form".
QFont formFont(const char* family, double points, bool bold);

// `font`, set narrower (down to 70 % of its width, in small steps) until
// `text` drawn with `flags` (alignment, Qt::TextWordWrap) fits `area`: the
// free fonts that stand in for the form fonts run wider than the originals,
// and a caption must not lose its last line. The font as it is when it fits.
QFont fittedFont(QFont font, const QSize& area, int flags, const QString& text);

} // namespace widgets
