#pragma once

#include "sessionlog/SessionLogOptions.h"

#include <functional>

class Console;
class frmTerminal;

// The console's start, as its program runs it and as the start benchmark
// and the tests' console process run it: the display looked for, the
// application made (the font list and the session bus begun on threads of
// their own from within its constructor), the window built and shown, the
// answers by SMS listened for once it runs, then the event loop.
struct ConsoleStart {
    SessionLogOptions log;
    // Listen for the stations' answers by SMS two seconds after the window shows.
    bool listenForSms = true;
    // Told as each step ends: "application", "prepare", "window", "show".
    std::function<void(const char* step)> step;
    // Runs once the window is shown, before the event loop.
    std::function<void(frmTerminal& window, Console& console)> shown;

    // Runs the console; its exit status (1 without a display).
    int run(int argc, char** argv) const;
};
