/*
 * Builds the voice message panel from the panel model's "messag" table: check boxes choosing what
 * is spoken and one button, with commands from the model and a fixed tab order.
 */
#include "app/panels/VoiceMessagePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/MediaCommands.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace {


// Check boxes in screen order, then the button that sends them.
constexpr panels::TabStop kVoiceMessageTabStops[] = {
    {"Check2", -1},  {"Check1", -1},  {"Check19", -1}, {"Check3", -1},    {"Check4", -1},
    {"Check15", -1}, {"Check18", -1}, {"Check17", -1}, {"Command44", -1},
};

} // namespace

std::span<const panels::ControlRow> VoiceMessagePanel::controlRows()
{
    return panelmodel::panelTable("messag")->rows;
}

VoiceMessagePanel::VoiceMessagePanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("messag")->look, rows)
{
    // Only check boxes and a button: each is named by its caption.
    addModelCommands();
    // The empty list means that no input needs a name beyond its own caption.
    nameInputs({});
    setTabStops(kVoiceMessageTabStops);
}
