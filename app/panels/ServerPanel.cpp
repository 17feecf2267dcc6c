/*
 * Builds the server connection panel from the `internet` control table, hides the password as it
 * is typed, and registers the panel's commands, input names and Tab order.
 */
#include "app/panels/ServerPanel.h"

#include "app/panels/PanelContext.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

namespace {


// The four address boxes share one label: each is named by its place.
constexpr panels::InputLabel kServerInputLabels[] = {
    {"Text1", 4, nullptr, 0, panels::kDescribed},
    {"Text1", 1, nullptr, 0, panels::kDescribed},
    {"Text1", 2, nullptr, 0, panels::kDescribed},
    {"Text1", 3, nullptr, 0, panels::kDescribed},
    {"Text4", 1, "Label5", 1, nullptr},
    {"Text2", 1, "Label16", -1, nullptr},
    {"Text3", 1, "Label3", 1, nullptr},
    {"Text5", 1, "Label10", 1, nullptr},
    {"Text7", 1, "Label23", -1, nullptr},
};

// The four address boxes come first, in the same 4, 1, 2, 3 order as the label table, then the
// other text boxes, two command buttons, the four option buttons, and Command99 last.
constexpr panels::TabStop kServerTabStops[] = {
    {"Text1", 4},       {"Text1", 1},       {"Text1", 2},      {"Text1", 3},     {"Text4", 1},
    {"Text2", 1},       {"Text3", 1},       {"Text5", 1},      {"Text7", 1},     {"Command100", 1},
    {"Command105", 1},  {"Option1", -1},    {"Option2", -1},   {"Option3", -1},  {"Option7", -1},
    {"Command99", 0},
};

} // namespace

std::span<const panels::ControlRow> ServerPanel::controlRows()
{
    // The same table name the constructor passes for the look, so rows and look come from one
    // entry.
    return panelmodel::panelTable("internet")->rows;
}

// password_ is fetched only after the base constructor has made the controls from `rows`, so Text3
// index 1 already exists or require fails.
ServerPanel::ServerPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("internet")->look, rows),
      password_(require<QLineEdit>("Text3", 1))
{
    // The password is hidden while typed; what is sent is the text itself.
    password_->setEchoMode(QLineEdit::Password);
    addModelCommands();
    nameInputs(kServerInputLabels);
    setTabStops(kServerTabStops);
}
