#pragma once

#include "app/panels/CommandPanel.h"

// `utenti`: the four phone number lists and the voice service user codes.
class UserListPanel : public CommandPanel {
    Q_OBJECT
public:
    // `rows` is the panel's control table; a control the panel needs that
    // the table lacks makes construction throw std::logic_error.
    UserListPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows = controlRows());

    // The panel's control table, as the form lays it out.
    static std::span<const panels::ControlRow> controlRows();
};
