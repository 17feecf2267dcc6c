#include "app/FontListPreload.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "widgets/QtPrompts.h"
#include "serial/MSComm1.h"
#include "sessionlog/SessionLogOptions.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

// The font list is read on a second thread from within the application's
// constructor, as soon as the display is connected.
Q_COREAPP_STARTUP_FUNCTION(readFontListEarly)

int main(int argc, char** argv)
{
    if (!displayAvailable())
        return 1;
    skipUnreachableSessionBus();
    QApplication app(argc, argv);
    // Joins the thread reading the font list before the application goes.
    const FontListPreload fontList;
    prepareApplication(app);
    // The session log: --log-dir DIR writes it there, --no-log not at all.
    QString error;
    const auto log = SessionLogOptions::fromArguments(QCoreApplication::arguments(), &error);
    if (!log) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error), qPrintable(SessionLogOptions::usage()));
        return 2;
    }
    QtPrompts prompts(nullptr);
    Console console(prompts, *log);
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
