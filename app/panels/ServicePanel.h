#pragma once

#include "app/panels/CommandPanel.h"

// `setting`: the installer's service settings.
class ServicePanel : public CommandPanel {
    Q_OBJECT
public:
    ServicePanel(PanelContext& context, QWidget* area);
};
