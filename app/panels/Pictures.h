#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

// The two decorative pictures of the panels, drawn at run time.
class Pictures {
public:
    // Both are drawn at `devicePixelRatio` device pixels per logical pixel,
    // so that they stay sharp on a high-density screen.
    // The start picture: the controller's front panel, 430 x 254 pixels.
    // At ratio 1 it is the copy drawn when the program was built (drawing it
    // loads three fonts and would hold up the window's first showing); at
    // any other ratio it is drawn the first time and then read from the
    // user's cache (StartPictureCache).
    static QPixmap controllerFrontPanel(qreal devicePixelRatio = 1.0);
    // The start picture drawn now, whatever the ratio.
    static QPixmap drawControllerFrontPanel(qreal devicePixelRatio = 1.0);
    // An SD card filling `size`, for the SD card panel.
    static QPixmap sdCard(QSize size, qreal devicePixelRatio = 1.0);

    static constexpr QSize kFrontPanelSize{430, 254};
    // The copy drawn at build time, among the resources: the bare pixels in
    // this format, rows top to bottom, no header.
    static constexpr const char* kBuiltFrontPanel = ":/pictures/start-picture.rgb32";
    static constexpr QImage::Format kBuiltFrontPanelFormat = QImage::Format_RGB32;
};
