#pragma once

#include "app/panels/CommandPanel.h"

// `utenti`: the four phone number lists and the voice service user codes.
class UserListPanel : public CommandPanel {
    Q_OBJECT
public:
    UserListPanel(PanelContext& context, QWidget* area);

private:
    char listDigit() const;
};
