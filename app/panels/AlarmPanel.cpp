#include "app/panels/AlarmPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/AlarmCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

namespace {


// The two hour combos have no label of their own: the heading above them
// and the buttons beside them say what they hold.
constexpr panels::InputLabel kAlarmInputLabels[] = {
    {"soglia1", -1, "Label1", 0, nullptr},
    {"soglia2", -1, "Label2", 0, nullptr},
    {"orario", 0, nullptr, 0, panels::kDescribed, "Label10", 0},
    {"orario", 1, nullptr, 0, panels::kDescribed, "Label10", 0},
};

constexpr panels::TabStop kAlarmTabStops[] = {
    {"soglia1", -1}, {"soglia2", -1}, {"Command8", -1}, {"Check6", -1},   {"Check7", -1},   {"Check11", -1},
    {"Check14", -1}, {"Command6", -1}, {"orario", 0},   {"Command18", -1}, {"orario", 1},   {"Command19", -1},
};

} // namespace

std::span<const panels::ControlRow> AlarmPanel::controlRows()
{
    return panelmodel::panelTable("allarmi")->rows;
}

AlarmPanel::AlarmPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("allarmi")->look, rows, panelmodel::comboLists(QStringLiteral("allarmi")))
{
    addModelCommands();
    nameInputs(kAlarmInputLabels);
    setTabStops(kAlarmTabStops);
}
