/*
 * Replaces QGroupBox's painting entirely with an etched two-line frame and a caption over the
 * window colour. Children and layout stay with QGroupBox.
 */
#include "widgets/PanelBox.h"

#include <QPainter>

PanelBox::PanelBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
}

void PanelBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    const QFontMetrics metrics(font());
    // The frame's top edge runs through the middle of the caption's height, so the caption sits on
    // the line.
    const int middle = metrics.height() / 2;

    // Etched frame: a shadow line with a light line inside and below it.
    const QRect frame = rect().adjusted(0, middle, -2, -2);
    painter.setPen(background.darker(160));
    painter.drawRect(frame);
    painter.setPen(background.lighter(150));
    painter.drawRect(frame.translated(1, 1));

    const QString caption = title();
    if (caption.isEmpty())
        return;
    // The caption box is filled first to blank out the frame behind it, leaving 2 spare pixels on
    // each side of the text.
    const QRect captionRect(8, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    painter.fillRect(captionRect, background);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(captionRect, Qt::AlignCenter, caption);
}
