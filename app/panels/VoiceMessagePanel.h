#pragma once

#include "app/panels/CommandPanel.h"

// `messag`: the items the controller speaks in its voice message.
class VoiceMessagePanel : public CommandPanel {
    Q_OBJECT
public:
    VoiceMessagePanel(PanelContext& context, QWidget* area);
};
