#pragma once

// The console's window with port 1 leading to a pty, as the window tests use
// it: the store ties Com1 to the pty's far end, the window is built on a
// console with scripted prompts, and the port can be opened.

#include "support/PtyPair.h"
#include "support/ScriptedPrompts.h"
#include "support/StoreEntries.h"
#include "support/WindowParts.h"

#include "app/Console.h"
#include "app/frmTerminal.h"
#include "app/panels/PanelCommand.h"
#include "app/panels/Panels.h"
#include "serial/MSComm1.h"
#include "sessionlog/SessionLogOptions.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>

template <typename Base = ::testing::Test>
class ConsoleOnPtyOf : public Base {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
        store_entries::mapCom1(pty.slavePath());
        if (windowAtStart)
            makeWindow();
    }

    // A fresh console and window, the session log as `log` says.
    void makeWindow(const SessionLogOptions& log = {})
    {
        window.reset();
        console = std::make_unique<Console>(prompts, log);
        window = std::make_unique<frmTerminal>(*console);
    }

    // Presses "Connetti/Disconnetti Seriale": the port opens.
    void open()
    {
        window->TogglePort();
        ASSERT_TRUE(console->comm().PortOpen()) << console->comm().errorDescription().toStdString();
    }

    // Clicks a panel's command button as the operator does.
    void press(const char* panel, const char* button)
    {
        Panels& panels = panelsOf(*window);
        panels.ShowPanel(QString::fromLatin1(panel));
        const PanelCommand* command = panels.command(QString::fromLatin1(panel), QString::fromLatin1(button));
        ASSERT_TRUE(command) << panel << " " << button;
        command->button->click();
    }

    // False in a fixture whose tests make the window themselves.
    bool windowAtStart = true;
    PtyPair pty;
    ScriptedPrompts prompts;
    std::unique_ptr<Console> console;
    std::unique_ptr<frmTerminal> window;
};

using ConsoleOnPty = ConsoleOnPtyOf<>;
