#pragma once

#include "app/panels/CommandPanel.h"

// `webcam`: resolution, image compression and image update frequency.
class WebcamPanel : public CommandPanel {
    Q_OBJECT
public:
    WebcamPanel(PanelContext& context, QWidget* area);
};
