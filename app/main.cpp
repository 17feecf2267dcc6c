#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (!displayAvailable())
        return 1;
    QApplication app(argc, argv);
    prepareApplication(app);
    frmTerminal window;
    // Ctrl+C, kill or a closed terminal end the program as a window close
    // does, the port (and its lock file) closed first.
    const TerminationSignals endOnSignal([&window] { window.comm().setPortOpen(false); });
    window.show();
    return app.exec();
}
