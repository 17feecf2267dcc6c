#pragma once

#include "app/panels/CommandPanel.h"

// `sdcard`: SD card operations and the daily automatic transfer.
class SdCardPanel : public CommandPanel {
    Q_OBJECT
public:
    SdCardPanel(PanelContext& context, QWidget* area);
};
