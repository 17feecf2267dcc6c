/*
 * Draws the overflow arrow as antialiased strokes, scaled from a 16-unit design square to any size
 * asked. The pixmap method paints through paint, then lets the application's style mark the result
 * for a non-Normal mode.
 */
#include "app/OverflowArrowEngine.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// Design units per side: a 32 x 32 rect scales by 2, so the 1.5 pen becomes 3 pixels wide.
constexpr qreal kDesignSize = 16;

} // namespace

OverflowArrowEngine::OverflowArrowEngine(const QColor& colour) : colour_(colour) {}

void OverflowArrowEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / kDesignSize, rect.height() / kDesignSize);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour_, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // Two chevrons, each 3.5 wide and 7 tall. With starts at 4 and 8.5 they span x 4 to 12 and y
    // 4.5 to 11.5, centred in the 16 square.
    for (const qreal x : {4.0, 8.5}) {
        QPainterPath chevron;
        chevron.moveTo(x, 4.5);
        chevron.lineTo(x + 3.5, 8);
        chevron.lineTo(x, 11.5);
        painter->drawPath(chevron);
    }
    painter->restore();
}

QPixmap OverflowArrowEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    if (size.isEmpty())
        return {};
    QPixmap drawn(size);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    // Normal mode needs no marking, and without an application there is no style to ask.
    if (mode == QIcon::Normal || !qApp)
        return drawn;
    // Greyed (or otherwise marked) as the style marks any icon in that mode.
    QStyleOption option;
    option.palette = QApplication::palette();
    const QPixmap marked = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    // A null pixmap from the style falls back to the plain drawing.
    return marked.isNull() ? drawn : marked;
}

// Drawn from strokes, so every requested size is met exactly.
QSize OverflowArrowEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    return size;
}

QList<QSize> OverflowArrowEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {QSize(16, 16), QSize(32, 32)};
}

QIconEngine* OverflowArrowEngine::clone() const
{
    return new OverflowArrowEngine(colour_);
}
