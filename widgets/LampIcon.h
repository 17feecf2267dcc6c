#pragma once

#include <QColor>
#include <QPixmap>

// The 16 x 16 connection lamps: a coloured disc with a white highlight,
// drawn at `devicePixelRatio` device pixels per logical pixel so that it stays
// sharp on a high-density screen.
class LampIcon {
public:
    static QPixmap draw(const QColor& colour, qreal devicePixelRatio = 1.0);
};
