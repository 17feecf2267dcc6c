#pragma once

#include "app/panels/CommandPanel.h"

// `impostazioni`: unit of measure, double alarm, clock, PIN and function flags.
class SettingsPanel : public CommandPanel {
    Q_OBJECT
public:
    // `rows` is the panel's control table; a control the panel needs that
    // the table lacks makes construction throw std::logic_error.
    SettingsPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows = controlRows());

    // The panel's control table, as the form lays it out.
    static std::span<const panels::ControlRow> controlRows();
};
