#pragma once

#include <QColor>
#include <QPixmap>

// The 16 x 16 connection lamps: a coloured disc with a white highlight.
class LampIcon {
public:
    static QPixmap draw(const QColor& colour);
};
