#pragma once

#include "panelmodel/BuiltCommand.h"
#include "panelmodel/PanelValues.h"

#include <QDateTime>
#include <QString>

#include <span>
#include <string>
#include <vector>

namespace panelmodel {

// What a build reads besides its panel's inputs.
struct BuildContext {
    std::string optionCode; // the window's OptionCode at that moment
    QDateTime now;          // the PC's clock at that moment (the clock setting)
};

// One command button of a panel that reads the panel's inputs, without its
// widget: which button it is and how its command is built from the values of
// its panel. The window's panels and zarno-cli build through the same entry.
// (The fixed tests and queries that read no input are commands::fixedCommands.)
struct InputCommand {
    const char* panel; // objectName of its panel, e.g. "utenti"
    const char* name;  // control name in the panel's table
    int index;         // member index in the table, or -1
    // Erases or resets something on the controller: never part of a profile.
    bool destructive = false;
    // The server settings upload: build() gives commands::ServerSettings.
    bool serverUpload = false;
    BuiltCommand (*build)(PanelValues& values, const BuildContext& context) = nullptr;

    // e.g. "Command32_1"
    QString objectName() const;
    // The button's caption, as the panel's table gives it.
    QString caption() const;
};

// Every such command, panel by panel in profile order, each panel's in the
// order of its table.
std::span<const InputCommand> inputCommands();
// The commands of panel `panel`, in table order.
std::vector<const InputCommand*> commandsOf(const QString& panel);
// The command `objectName` of panel `panel`; null for none.
const InputCommand* findCommand(const QString& panel, const QString& objectName);

} // namespace panelmodel
