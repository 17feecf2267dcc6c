#pragma once

#include <QLine>
#include <QWidget>

// The forms' plain shapes: a rectangle outline or a straight line, one pixel
// wide, in the container's text colour. They take no clicks.
class OutlineShape : public QWidget {
    Q_OBJECT
public:
    // An outline filling `rect` (in the parent's pixels).
    static OutlineShape* rectangle(const QRect& rect, QWidget* parent);
    // A line from `from` to `to` (in the parent's pixels).
    static OutlineShape* line(QPoint from, QPoint to, QWidget* parent);

    bool isLine() const { return isLine_; }
    // The line's end points in the parent's pixels.
    QLine lineInParent() const { return QLine(from_, to_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OutlineShape(QWidget* parent, bool isLine);
    bool isLine_;
    QPoint from_;
    QPoint to_;
};
