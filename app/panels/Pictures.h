#pragma once

#include <QPixmap>
#include <QSize>

// The two decorative pictures of the panels, drawn at run time.
class Pictures {
public:
    // Both are drawn at `devicePixelRatio` device pixels per logical pixel,
    // so that they stay sharp on a high-density screen.
    // The start picture: the controller's front panel, 430 x 254 pixels.
    static QPixmap controllerFrontPanel(qreal devicePixelRatio = 1.0);
    // An SD card filling `size`, for the SD card panel.
    static QPixmap sdCard(QSize size, qreal devicePixelRatio = 1.0);

    static constexpr QSize kFrontPanelSize{430, 254};
};
