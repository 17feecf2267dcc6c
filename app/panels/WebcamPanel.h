#pragma once

#include "app/panels/CommandPanel.h"

// `webcam`: resolution, image compression and image update frequency.
class WebcamPanel : public CommandPanel {
    Q_OBJECT
public:
    // `rows` is the panel's control table; a control the panel needs that
    // the table lacks makes construction throw std::logic_error.
    WebcamPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows = controlRows());

    // The panel's control table, as the form lays it out.
    static std::span<const panels::ControlRow> controlRows();
};
