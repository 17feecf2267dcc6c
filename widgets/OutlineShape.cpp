#include "widgets/OutlineShape.h"

#include <QPainter>

OutlineShape::OutlineShape(QWidget* parent, bool isLine) : QWidget(parent), isLine_(isLine)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

OutlineShape* OutlineShape::rectangle(const QRect& rect, QWidget* parent)
{
    auto* shape = new OutlineShape(parent, false);
    shape->setGeometry(rect);
    return shape;
}

OutlineShape* OutlineShape::line(QPoint from, QPoint to, QWidget* parent)
{
    auto* shape = new OutlineShape(parent, true);
    shape->from_ = from;
    shape->to_ = to;
    // The bounding box of the two ends, one pixel wider and higher so that a
    // horizontal or vertical line has room.
    const QRect box = QRect(from, to).normalized().adjusted(0, 0, 1, 1);
    shape->setGeometry(box);
    return shape;
}

void OutlineShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    if (isLine_)
        painter.drawLine(from_ - pos(), to_ - pos());
    else
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
