#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>
#include <QString>

namespace widgets {

// A colour as the form gives it: red/green/blue, or a Windows system colour
// index that follows the desktop palette (see FormStyle.cpp for the map).
struct Colour {
    enum class Source { None, Rgb, System };
    Source source = Source::None;
    int red = 0;
    int green = 0;
    int blue = 0;
    int systemIndex = 0;
};
constexpr Colour rgb(int r, int g, int b) { return {Colour::Source::Rgb, r, g, b, 0}; }
constexpr Colour systemColour(int index) { return {Colour::Source::System, 0, 0, 0, index}; }

// A background colour and the text colour that stays readable on it.
struct ColourPair {
    QColor background;
    QColor text;
};

// Resolves a form colour against the desktop palette `desktop`.
ColourPair resolveColour(const Colour& colour, const QPalette& desktop);

// The form's two font families, by the names the form gives them (the
// application maps them to installed fonts).
inline constexpr const char* kTimesNewRoman = "Times New Roman";
inline constexpr const char* kMsSansSerif = "MS Sans Serif";

// Fonts as the form names them; nullptr family means "not set on the form".
QFont formFont(const char* family, double points, bool bold);

// `font`, set narrower (down to 70 % of its width, in small steps) until
// `text` drawn with `flags` (alignment, Qt::TextWordWrap) fits `area`: the
// free fonts that stand in for the form fonts run wider than the originals,
// and a caption must not lose its last line. The font as it is when it fits.
QFont fittedFont(QFont font, const QSize& area, int flags, const QString& text);

} // namespace widgets
