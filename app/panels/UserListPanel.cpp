/*
 * Builds the user list panel from the panel model's "utenti" table. The model attaches the
 * commands, the two text boxes are named after their labels, and the tab order is set, with
 * indexed controls such as Text11, Option11 to Option14 and Command32 taking index 1.
 */
#include "app/panels/UserListPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/UserListCommands.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

namespace {


// Unlike the other panels' entries, these carry two more fields, repeating each label's name with
// an index.
constexpr panels::InputLabel kUserListInputLabels[] = {
    {"Text11", 1, "Labe10", 1, nullptr, "Labe10", 0},
    {"Text12", -1, "Label24", -1, panels::kDescribed, "Label24", -1},
};

// Command15 at index 1 is still a tab stop, even though it carries no command.
constexpr panels::TabStop kUserListTabStops[] = {
    {"Command9", -1},  {"Command10", -1}, {"Command14", -1}, {"Command17", -1}, {"Command21", -1},
    {"Command15", 1},  {"Command24", -1}, {"Command16", -1}, {"Text11", 1},     {"Option11", 1},
    {"Option12", 1},   {"Option13", 1},   {"Option14", 1},   {"Command32", 1},  {"Command36", -1},
    {"Text12", -1},    {"Command35", 0},  {"Command34", -1},
};

} // namespace

std::span<const panels::ControlRow> UserListPanel::controlRows()
{
    return panelmodel::panelTable("utenti")->rows;
}

UserListPanel::UserListPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("utenti")->look, rows)
{
    // Command15 index 1 has no action: it is no command button.
    addModelCommands();
    // Text11 index 1 is named from Labe10 index 1.
    nameInputs(kUserListInputLabels);
    setTabStops(kUserListTabStops);
}
