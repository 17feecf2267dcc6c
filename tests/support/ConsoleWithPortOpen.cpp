// The console as its main() runs it, with one press of the connect button
// once the window shows: a separate process for the tests that end the
// console by a signal. Writes "open <lock file>" or "failed <description>"
// on stdout after the press, and "quit" when the application is about to quit.

#include "app/Console.h"
#include "app/ConsoleStart.h"
#include "app/frmTerminal.h"
#include "serial/DeviceLock.h"
#include "serial/MSComm1.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    ConsoleStart start;
    // These tests end it within seconds; the SMS side is not theirs.
    start.listenForSms = false;
    start.shown = [](frmTerminal& window, Console& console) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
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
    };
    return start.run(argc, argv);
}
