#pragma once

// How the form gives colours and fonts, as plain data: the control tables of
// the panels hold them without any widget code.
namespace form {

// A colour as the form gives it: red/green/blue, or a Windows system colour
// index that follows the desktop palette (widgets/FormStyle.cpp maps it).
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

// The form's two font families, by the names the form gives them (the
// application maps them to installed fonts).
inline constexpr const char* kTimesNewRoman = "Times New Roman";
inline constexpr const char* kMsSansSerif = "MS Sans Serif";

} // namespace form
