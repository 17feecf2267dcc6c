// The console as its main() runs it, with one press of the connect button
// once the window shows: a separate process for the tests that end the
// console by a signal. Writes "open <lock file>" or "failed <description>"
// on stdout after the press, and "quit" when the application is about to quit.
#include "app/FontListPreload.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "widgets/QtPrompts.h"
#include "devices/DeviceLock.h"
#include "serial/MSComm1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

// The font list is read on a second thread from within the application's
// constructor, as soon as the display is connected.
Q_COREAPP_STARTUP_FUNCTION(readFontListEarly)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const FontListPreload fontList;
    prepareApplication(app);
    QtPrompts prompts(nullptr);
    Console console(prompts);
    frmTerminal window(console);
    prompts.setParent(&window);
    const TerminationSignals endOnSignal([&console] { console.comm().setPortOpen(false); });
    window.show();

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        std::printf("quit\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(0, &window, [&window, &console] {
        window.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
        MSComm1& comm = console.comm();
        if (comm.PortOpen())
            std::printf("open %s\n", qPrintable(DeviceLock::path(comm.devicePath())));
        else
            std::printf("failed %s\n", qPrintable(comm.errorDescription()));
        std::fflush(stdout);
    });
    return app.exec();
}
