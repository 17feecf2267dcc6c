#include "app/CommandLine.h"
#include "app/FontListPreload.h"
#include "app/SessionBusPreload.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "widgets/QtPrompts.h"
#include "serial/MSComm1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

// From within the application's constructor, as soon as the display is
// connected: the session bus found by the search begun before the application
// is handed on, then the session bus is connected on a second thread and the
// font list read on a third.
Q_COREAPP_STARTUP_FUNCTION(startWithinApplication)

int main(int argc, char** argv)
{
    // --help and --version answer without a display; the session log:
    // --log-dir DIR writes it there, --no-log not at all.
    const CommandLine line = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (line.action != CommandLine::Action::Run) {
        std::fprintf(line.action == CommandLine::Action::Refuse ? stderr : stdout, "%s\n", qPrintable(line.text));
        return line.exitCode();
    }
    if (!displayAvailable())
        return 1;
    skipUnreachableSessionBus();
    // Meanwhile the application connects to the display.
    startBeforeApplication();
    QApplication app(argc, argv);
    // Joins the thread reading the font list before the application goes.
    const FontListPreload fontList;
    const SessionBusPreload sessionBus;
    prepareApplication(app);
    QtPrompts prompts(nullptr);
    Console console(prompts, line.log);
    frmTerminal window(console);
    prompts.setParent(&window);
    // Ctrl+C, kill or a closed terminal end the program as a window close
    // does, the port (and its lock file) closed first.
    const TerminationSignals endOnSignal([&console] { console.comm().setPortOpen(false); });
    window.show();
    // The stations' answers by SMS are listened for once the window runs.
    QTimer::singleShot(2000, &window, [&window] { window.startSms(); });
    return app.exec();
}
