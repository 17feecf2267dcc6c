#pragma once

#include <QRect>
#include <QtMath>

// Form positions and sizes are given in twips; at 96 dpi 15 twips make one
// pixel (Qt scales logical pixels on HiDPI screens).
constexpr int kTwipsPerPixel = 15;

inline int twips(int t)
{
    return qRound(double(t) / kTwipsPerPixel);
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
