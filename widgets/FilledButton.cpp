/*
 * Paints a push button in one of two ways: through the style with its own wrapped caption, or,
 * once setFill has been called, flat in the palette's Button colour with a hand-drawn raised or
 * pressed edge. Both ways take the caption's rectangle and font from caption(), which captionArea
 * and captionFont also return, so what is painted and what those report agree. The caption is
 * drawn by hand in both cases, centred and word-wrapped, and paintFocus adds the dotted focus
 * frame. Enter and Return with no modifier click the button.
 */
#include "widgets/FilledButton.h"

#include "widgets/FormStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

FilledButton::FilledButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
}

void FilledButton::setFill(const QColor& background, const QColor& text)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, background);
    pal.setColor(QPalette::ButtonText, text);
    setPalette(pal);
    // From here on paintEvent takes the flat path. Nothing in this class clears the flag, so a
    // fill stays once it is set.
    filled_ = true;
    update();
}

namespace {

// Every caption is measured and drawn with these same flags, so the measured size is the drawn
// size.
constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

bool captionFits(const QFont& font, const QRect& area, const QString& caption)
{
    // The caption is measured in a box as wide as the area and 2^20 pixels tall, so only the width
    // decides where lines wrap. The caption fits when the wrapped block is no wider and no taller
    // than the area.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, area.width(), 1 << 20), kCaptionFlags, caption);
    return needed.width() <= area.width() && needed.height() <= area.height();
}

} // namespace

FilledButton::Caption FilledButton::caption() const
{
    // An unfilled button puts its caption in the style's contents rectangle, where the style would
    // put its own text, and always passes the font through fittedFont.
    if (!filled_) {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        return {area, widgets::fittedFont(font(), area.size(), kCaptionFlags, text())};
    }
    // Inside the raised edge; a caption that needs it may reach closer to
    // the edge before its font is set narrower.
    const QRect inside = rect().adjusted(3, 2, -3, -2);
    // Example: a 100 x 30 button gives inside as 94 x 26 at (3, 2) and closer as 96 x 28 at (2,
    // 1).
    const QRect closer = rect().adjusted(2, 1, -2, -1);
    // The button's own font is kept if the caption fits inside, or failing that closer. The font
    // is narrowed, against closer, only when neither fits.
    for (const QRect& area : {inside, closer})
        if (captionFits(font(), area, text()))
            return {area, font()};
    return {closer, widgets::fittedFont(font(), closer.size(), kCaptionFlags, text())};
}

QRect FilledButton::captionArea() const
{
    return caption().area;
}

QFont FilledButton::captionFont() const
{
    return caption().font;
}

void FilledButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (filled_) {
        paintFilled(painter);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the bevel and background with empty text, so its single-line text never
    // overlaps the wrapped caption drawn below.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const Caption drawn = this->caption();
    QRect area = drawn.area;
    // A pressed caption moves by the style's own shift, so it follows the bevel as the style's
    // text would.
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setPen(option.palette.color(QPalette::ButtonText));
    painter.setFont(drawn.font);
    painter.drawText(area, kCaptionFlags, caption);
    if (hasFocus())
        paintFocus(painter, option.palette.color(QPalette::ButtonText));
}

void FilledButton::keyPressEvent(QKeyEvent* event)
{
    // Only a press that is not auto-repeated clicks, and only with no modifier besides the keypad
    // flag. Holding Enter therefore clicks once, and Shift+Enter goes on to QPushButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void FilledButton::paintFocus(QPainter& painter, const QColor& colour)
{
    painter.save();
    QPen pen(colour, 1, Qt::DotLine);
    pen.setCosmetic(false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The half-pixel insets put the one-pixel dotted line on pixel centres. It lies in the third
    // pixel from each side, just inside the two-pixel edge.
    painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    painter.restore();
}

void FilledButton::paintFilled(QPainter& painter)
{
    const QColor fill = palette().color(QPalette::Button);
    const QRect r = rect();
    // A checked button is drawn pressed as well, so a checkable filled button shows its state.
    const bool down = isDown() || isChecked();
    painter.fillRect(r, fill);

    // Classic raised edge: light top-left, black outer and shadow inner
    // bottom-right; a pressed button shows a plain dark outline.
    const QColor light = fill.lighter(150);
    const QColor shadow = fill.darker(160);
    // QRect's right() and bottom() are the last pixel inside, so lines drawn at x1 and y1 fall on
    // the outermost column and row.
    const int x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    if (down) {
        painter.setPen(Qt::black);
        // The rect is shrunk by one because drawRect with a one-pixel pen covers the rect's size
        // plus the pen width.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(shadow);
        painter.drawRect(r.adjusted(1, 1, -2, -2));
    } else {
        painter.setPen(light);
        // The light lines stop one pixel short of the far corners, so the black outer lines own
        // those corners.
        painter.drawLine(x0, y0, x1 - 1, y0);
        painter.drawLine(x0, y0, x0, y1 - 1);
        painter.setPen(Qt::black);
        painter.drawLine(x0, y1, x1, y1);
        painter.drawLine(x1, y0, x1, y1);
        painter.setPen(shadow);
        // The shadow lines run one pixel inside the black ones.
        painter.drawLine(x0 + 1, y1 - 1, x1 - 1, y1 - 1);
        painter.drawLine(x1 - 1, y0 + 1, x1 - 1, y1 - 1);
    }

    const Caption drawn = caption();
    QRect area = drawn.area;
    // The pressed caption moves one pixel right and down, together with the sunken edge.
    if (down)
        area.translate(1, 1);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(drawn.font);
    painter.drawText(area, kCaptionFlags, text());

    if (hasFocus())
        paintFocus(painter, palette().color(QPalette::ButtonText));
}
