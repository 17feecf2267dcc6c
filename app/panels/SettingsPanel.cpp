/*
 * Builds the station settings panel from the panel model's "impostazioni" table. The base lays out
 * the rows, the model attaches the commands, the PIN box gets a description, and the tab order
 * follows the same list that StationPanel gives these controls.
 */
#include "app/panels/SettingsPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/FixedCommands.h"
#include "commands/SettingsCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>

namespace {


// Text9 has no label: it holds the new PIN that Command22 sends.
constexpr panels::InputLabel kStationInputLabels[] = {
    {"Text9", -1, nullptr, 0, panels::kDescribed},
};

// Command25 is listed with index 1, as its row carries it. Labels and frames are absent because
// only focusable controls take part.
constexpr panels::TabStop kStationTabStops[] = {
    {"Option4", -1},   {"Option5", -1},   {"Option6", -1},   {"Command30", -1}, {"Check5", -1},
    {"Command23", -1}, {"Command25", 1},  {"Command29", -1}, {"Command20", -1}, {"Text9", -1},
    {"Command22", -1}, {"Check13", -1},   {"Check12", -1},   {"Check9", -1},    {"Check8", -1},
    {"Check10", -1},   {"Command4", -1},  {"Command31", -1}, {"Command26", -1},
};

} // namespace

std::span<const panels::ControlRow> SettingsPanel::controlRows()
{
    // This is the constructor's default `rows`, so the panel normally lays out the model's own
    // table.
    return panelmodel::panelTable("impostazioni")->rows;
}

SettingsPanel::SettingsPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("impostazioni")->look, rows)
{
    addModelCommands();
    nameInputs(kStationInputLabels);
    setTabStops(kStationTabStops);
}
