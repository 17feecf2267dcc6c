#pragma once

#include <QPixmap>
#include <QSize>

// The two decorative pictures of the panels, drawn at run time.
class Pictures {
public:
    // The start picture: the controller's front panel, 430 x 254 pixels.
    static QPixmap controllerFrontPanel();
    // An SD card filling `size`, for the SD card panel.
    static QPixmap sdCard(QSize size);

    static constexpr QSize kFrontPanelSize{430, 254};
};
