#include "app/ConsoleStart.h"

#include "app/Console.h"
#include "app/FontListPreload.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QTimer>

int ConsoleStart::run(int argc, char** argv) const
{
    const auto mark = [this](const char* name) {
        if (step)
            step(name);
    };
    if (!displayAvailable())
        return 1;
    // From within the application's constructor, as soon as the display is
    // connected: the font list read on a second thread. Added here, not at
    // load time, so that only a program that starts the console does it.
    qAddPreRoutine(startWithinApplication);
    QApplication app(argc, argv);
    mark("application");
    // Joins the thread begun in the constructor before the application goes.
    const FontListPreload fontList;
    prepareApplication(app);
    // Before any widget: installed later, every widget would be told of it.
    loadQtTranslations(app);
    mark("prepare");
    QtPrompts prompts(nullptr);
    Console console(prompts, log);
    frmTerminal window(console);
    prompts.setParent(&window);
    mark("window");
    // Ctrl+C, kill or a closed terminal end the program as a window close
    // does, the port (and its lock file) closed first.
    const TerminationSignals endOnSignal([&console] { console.comm().setPortOpen(false); });
    window.show();
    mark("show");
    if (listenForSms)
        QTimer::singleShot(2000, &window, [&window] { window.startSms(); });
    if (shown)
        shown(window, console);
    return app.exec();
}
