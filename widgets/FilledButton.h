#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several lines when it is wider than
// the button, as on the controller's forms. A button given a fill is drawn
// flat in exactly that colour with a raised 3D edge (sunken while pressed),
// whatever the style; one without keeps the style's look. Either shows the
// focus with a dotted frame.
class FilledButton : public QPushButton {
    Q_OBJECT
public:
    explicit FilledButton(const QString& caption, QWidget* parent = nullptr);

    // Fills the button with `background` and writes its caption in `text`.
    void setFill(const QColor& background, const QColor& text);
    bool hasFill() const { return filled_; }

    // Where the caption is drawn and in which font: the button's font, set
    // narrower where the caption would not fit otherwise.
    QRect captionArea() const;
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Enter and Return press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Caption {
        QRect area;
        QFont font;
    };
    Caption caption() const;
    void paintFilled(QPainter& painter);
    // The focus mark: a dotted frame in the caption's colour inside the edge,
    // drawn whenever the button has the focus, whatever the style.
    void paintFocus(QPainter& painter, const QColor& colour);

    bool filled_ = false;
};
