#pragma once

#include "app/panels/CommandPanel.h"

// `pagina_web`: wind filter threshold, sending time window, update frequency.
class WebPagePanel : public CommandPanel {
    Q_OBJECT
public:
    WebPagePanel(PanelContext& context, QWidget* area);
};
