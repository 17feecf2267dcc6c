/*
 * Builds the service settings panel from the panel model's "setting" table. The CommandPanel base
 * lays out the given rows with that table's look and its combo lists. The constructor then
 * attaches the model's commands, names the three unlabelled combos and the text box for
 * accessibility, and sets the keyboard order.
 */
#include "app/panels/ServicePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/ServiceCommands.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {


// The three combos have no label: each is named by what its button sets.
constexpr panels::InputLabel kServiceInputLabels[] = {
    {"Combo8", -1, nullptr, 0, panels::kDescribed},
    {"Combo9", -1, nullptr, 0, panels::kDescribed},
    {"Combo10", -1, nullptr, 0, panels::kDescribed},
    {"Text6", -1, "Label25", -1, panels::kDescribed},
};

// Each combo comes just before the button that acts on it, so Tab goes from a value to its
// command.
constexpr panels::TabStop kServiceTabStops[] = {
    {"Combo8", -1},    {"Command48", -1}, {"Combo9", -1},   {"Command49", -1}, {"Combo10", -1},
    {"Command38", -1}, {"Text6", -1},     {"Command83", 1}, {"Command88", 1},  {"Command56", -1},
    {"Option8", -1},   {"Option9", -1},   {"Option15", -1}, {"Option19", -1},  {"Option18", -1},
    {"Command89", 0},
};

} // namespace

std::span<const panels::ControlRow> ServicePanel::controlRows()
{
    return panelmodel::panelTable("setting")->rows;
}

ServicePanel::ServicePanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("setting")->look, rows, panelmodel::comboLists(QStringLiteral("setting")))
{
    // The buttons get their commands from the model table, not from lambdas written here.
    addModelCommands();
    nameInputs(kServiceInputLabels);
    setTabStops(kServiceTabStops);
}
