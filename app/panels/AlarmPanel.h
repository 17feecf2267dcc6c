#pragma once

#include "app/panels/CommandPanel.h"

// `allarmi`: wind speed thresholds, direction quadrants and the alarm hours.
class AlarmPanel : public CommandPanel {
    Q_OBJECT
public:
    AlarmPanel(PanelContext& context, QWidget* area);
};
