// The console started as its own program starts it, ending as soon as the main
// window has been shown; run by bench_startup. Besides "shown_ms" it prints
// when each startup step ended ("step_<name>_ms"), for the breakdown.

#include "StartupProbe.h"
#include "app/ConsoleStart.h"
#include "app/frmTerminal.h"

#include <cstdio>

namespace {

void mark(const char* step)
{
    std::printf("step_%s_ms=%.3f\n", step, bench::msSinceStart());
}

} // namespace

int main(int argc, char** argv)
{
    mark("main");
    ConsoleStart start;
    start.step = mark;
    start.shown = [](frmTerminal& window, Console&) { bench::reportFirstExpose(window); };
    return start.run(argc, argv);
}
