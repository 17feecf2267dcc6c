#pragma once

#include "app/panels/CommandPanel.h"

// `impostazioni`: unit of measure, double alarm, clock, PIN and function flags.
class StationPanel : public CommandPanel {
    Q_OBJECT
public:
    StationPanel(PanelContext& context, QWidget* area);
};
