/*
 * Draws a lamp as a shaded disc with a highlight, on a transparent pixmap at the requested
 * density. All coordinates are 16 x 16 logical pixels, and a non-positive ratio counts as 1.
 */
#include "widgets/LampIcon.h"

#include <QPainter>
#include <QRadialGradient>

QPixmap LampIcon::draw(const QColor& colour, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(qRound(16 * ratio), qRound(16 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The gradient is centred up and to the left of the disc's middle, so the disc goes from light
    // there to dark at its far edge.
    QRadialGradient body(QPointF(6, 6), 9);
    body.setColorAt(0.0, colour.lighter(140));
    body.setColorAt(1.0, colour.darker(130));
    p.setPen(QPen(colour.darker(180), 1));
    p.setBrush(body);
    p.drawEllipse(QRectF(1, 1, 14, 14));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QRectF(4, 3.5, 4.5, 3.5));
    return pixmap;
}
