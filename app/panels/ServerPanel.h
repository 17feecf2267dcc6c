#pragma once

#include "app/panels/CommandPanel.h"

class QLineEdit;

// `internet`: the web server's connection parameters, the operator group,
// the operator change and the server settings upload.
class ServerPanel : public CommandPanel {
    Q_OBJECT
public:
    // `rows` is the panel's control table; a control the panel needs that
    // the table lacks makes construction throw std::logic_error.
    ServerPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows = controlRows());

    // The panel's control table, as the form lays it out.
    static std::span<const panels::ControlRow> controlRows();

private:
    QLineEdit* password_; // Text3: hidden while typed
};
