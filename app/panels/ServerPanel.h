#pragma once

#include "app/panels/CommandPanel.h"

#include "commands/WebCommands.h"

// `internet`: the web server's connection parameters, the operator group,
// the operator change and the server settings upload.
class ServerPanel : public CommandPanel {
    Q_OBJECT
public:
    ServerPanel(PanelContext& context, QWidget* area);

private:
    commands::Operator selectedOperator() const;
    commands::ServerSettings serverSettings() const;
};
