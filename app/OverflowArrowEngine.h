#pragma once

#include <QColor>
#include <QIconEngine>

// The menu bar's overflow arrow: two chevrons pointing right, designed on
// 16 x 16 and drawn at whatever size is asked, only when it is asked for.
// The menu bar asks for its extension button's icon when it is made, before
// the window first shows, and shows that button only when its menus do not
// fit; so nothing is drawn at start.
class OverflowArrowEngine : public QIconEngine {
public:
    explicit OverflowArrowEngine(const QColor& colour);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    // The sizes it is designed for: 16 x 16 and that at ratio 2.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QColor colour_;
};
