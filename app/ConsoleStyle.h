#pragma once

#include <QProxyStyle>

// Fusion, as everywhere in the console, except for the menu bar's overflow
// arrow: Fusion reads that from an image file, and reading an image file
// whose format is not named makes Qt load every image format plug-in to
// recognise it. The menu bar is built before the window first shows, so the
// arrow is drawn instead, and only once it is shown (OverflowArrowEngine).
class ConsoleStyle : public QProxyStyle {
public:
    ConsoleStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
