#include "app/ConsoleStyle.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Two chevrons pointing right, 16 x 16 logical pixels.
QPixmap overflowArrow(qreal ratio, const QColor& colour)
{
    QPixmap pixmap(qRound(16 * ratio), qRound(16 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const qreal x : {4.0, 8.5}) {
        QPainterPath chevron;
        chevron.moveTo(x, 4.5);
        chevron.lineTo(x + 3.5, 8);
        chevron.lineTo(x, 11.5);
        p.drawPath(chevron);
    }
    return pixmap;
}

} // namespace

ConsoleStyle::ConsoleStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon ConsoleStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const QColor colour = (widget ? widget->palette() : standardPalette()).color(QPalette::ButtonText);
    QIcon arrow;
    for (const qreal ratio : {1.0, 2.0})
        arrow.addPixmap(overflowArrow(ratio, colour));
    return arrow;
}
