// The console started as its own program starts it, ending as soon as the main
// window has been shown; run by bench_startup. Besides "shown_ms" it prints
// when each startup step ended ("step_<name>_ms"), for the breakdown.

#include "StartupProbe.h"

#include "app/FontListPreload.h"
#include "app/SessionBusPreload.h"
#include "app/Startup.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "widgets/QtPrompts.h"

#include <QApplication>

namespace {

void mark(const char* step)
{
    std::printf("step_%s_ms=%.3f\n", step, bench::msSinceStart());
}

} // namespace

// As the program does it.
Q_COREAPP_STARTUP_FUNCTION(startWithinApplication)

int main(int argc, char** argv)
{
    mark("main");
    if (!displayAvailable())
        return 1;
    skipUnreachableSessionBus();
    startBeforeApplication();
    QApplication app(argc, argv);
    mark("application");
    const FontListPreload fontList;
    const SessionBusPreload sessionBus;
    prepareApplication(app);
    mark("prepare");
    QtPrompts prompts(nullptr);
    Console console(prompts);
    frmTerminal window(console);
    prompts.setParent(&window);
    mark("window");
    window.show();
    mark("show");
    bench::reportFirstExpose(window);
    return app.exec();
}
