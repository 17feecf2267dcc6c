/*
 * Builds the web page panel from the panel model's "pagina_web" table and combo lists. The model
 * attaches the commands, each of the four combos is named by its label, and the tab order puts
 * each combo before the button that sends it.
 */
#include "app/panels/WebPagePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/WebCommands.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {


// A null description leaves the label's text as the accessible name.
constexpr panels::InputLabel kWebPageInputLabels[] = {
    {"Combo2", -1, "Label12", -1, nullptr},
    {"Combo3", -1, "Label14", -1, nullptr},
    {"Combo4", -1, "Label15", -1, nullptr},
    {"Combo5", -1, "Label17", -1, nullptr},
};

// Combo3 and Combo4 both come before Command27, which sends them together.
constexpr panels::TabStop kWebPageTabStops[] = {
    {"Combo2", -1}, {"Command37", -1}, {"Combo3", -1}, {"Combo4", -1},
    {"Command27", -1}, {"Combo5", -1}, {"Command1", -1},
};

} // namespace

std::span<const panels::ControlRow> WebPagePanel::controlRows()
{
    return panelmodel::panelTable("pagina_web")->rows;
}

WebPagePanel::WebPagePanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("pagina_web")->look, rows, panelmodel::comboLists(QStringLiteral("pagina_web")))
{
    // The model's commands are attached first, then the names and tab order are applied to the
    // laid-out widgets.
    addModelCommands();
    nameInputs(kWebPageInputLabels);
    setTabStops(kWebPageTabStops);
}
