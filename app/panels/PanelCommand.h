#pragma once

#include "panelmodel/BuiltCommand.h"

#include <QString>

#include <functional>

class QAbstractButton;

// One command button of a panel, as its panel registers it. A click on the
// button is PanelContext::send(command): deliver(build()). Building reads the
// controls (and, for the clock, the clock) at the moment it is called; it
// sends nothing. It may write back into the panel what a press shows there
// (Command47 resets Text8 to "0" when Check16 is not ticked).
struct PanelCommand {
    QAbstractButton* button = nullptr; // lives as long as the panel
    QString objectName;                // e.g. "Command32_1"
    QString caption;                   // the button's caption, UTF-8 as shown
    QString panel;                     // objectName of its panel, e.g. "utenti"
    // Erases or resets something on the controller: SD card format, counters
    // reset, numbers, users or memory deleted, diversions cancelled.
    bool destructive = false;
    // The server settings upload: build() gives commands::ServerSettings.
    bool serverUpload = false;
    std::function<BuiltCommand()> build;
};
