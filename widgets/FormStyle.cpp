#include "widgets/FormStyle.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>

namespace widgets {

namespace {

// Windows system colour indices the forms use, taken from the desktop
// palette so that a dark or high-contrast theme is followed:
//   0  COLOR_SCROLLBAR      -> QPalette::Button, text ButtonText (Qt's
//                              styles paint a scroll bar's trough in the
//                              button colour)
//  10  COLOR_ACTIVEBORDER   -> QPalette::Window a shade darker (darker(112)),
//                              text WindowText
//  11  COLOR_INACTIVEBORDER -> QPalette::Window a shade lighter (lighter(104)),
//                              text WindowText
// Any other index falls back on Window / WindowText.
ColourPair systemPair(int index, const QPalette& desktop)
{
    switch (index) {
    case 0:
        return {desktop.color(QPalette::Button), desktop.color(QPalette::ButtonText)};
    case 10:
        return {desktop.color(QPalette::Window).darker(112), desktop.color(QPalette::WindowText)};
    case 11:
        return {desktop.color(QPalette::Window).lighter(104), desktop.color(QPalette::WindowText)};
    default:
        return {desktop.color(QPalette::Window), desktop.color(QPalette::WindowText)};
    }
}

} // namespace

ColourPair resolveColour(const Colour& colour, const QPalette& desktop)
{
    switch (colour.source) {
    case Colour::Source::Rgb: {
        const QColor background(colour.red, colour.green, colour.blue);
        // Every colour the forms give is light: black text reads on all of
        // them, whatever the desktop theme.
        return {background, background.lightness() >= 110 ? QColor(Qt::black) : QColor(Qt::white)};
    }
    case Colour::Source::System:
        return systemPair(colour.systemIndex, desktop);
    case Colour::Source::None:
        break;
    }
    return {desktop.color(QPalette::Window), desktop.color(QPalette::WindowText)};
}

QFont formFont(const char* family, double points, bool bold)
{
    // Where the form sets no font the control gets "MS Sans Serif" (mapped to
    // an installed sans serif by the application's font substitution), at
    // 9.75 pt unless the table gives a size.
    QFont font(QString::fromUtf8(family ? family : kMsSansSerif));
    font.setPointSizeF(points > 0 ? points : 9.75);
    font.setBold(bold);
    return font;
}

QFont fittedFont(QFont font, const QSize& area, int flags, const QString& text)
{
    const auto fits = [&](const QFont& candidate) {
        const QFontMetrics metrics(candidate);
        if (!(flags & Qt::TextWordWrap))
            return metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height();
        const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), QSize(area.width(), 1 << 20)), flags, text);
        return needed.width() <= area.width() && needed.height() <= area.height();
    };
    for (int stretch = 100; stretch >= 70; stretch -= 2) {
        font.setStretch(stretch);
        if (fits(font))
            return font;
    }
    font.setStretch(QFont::AnyStretch);
    return font;
}

} // namespace widgets
