#pragma once

#include "app/panels/CommandPanel.h"

// `pagina_web`: wind filter threshold, sending time window, update frequency.
class WebPagePanel : public CommandPanel {
    Q_OBJECT
public:
    // `rows` is the panel's control table; a control the panel needs that
    // the table lacks makes construction throw std::logic_error.
    WebPagePanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows = controlRows());

    // The panel's control table, as the form lays it out.
    static std::span<const panels::ControlRow> controlRows();
};
