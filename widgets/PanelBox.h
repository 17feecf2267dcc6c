#pragma once

#include <QGroupBox>

// A panel with a caption: an etched frame with the caption set into its top
// edge, drawn over the panel's own background colour without any shading of
// the style.
class PanelBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PanelBox(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
