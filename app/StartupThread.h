#pragma once

#include <thread>

// A piece of start-up work done on a second thread while the main window is
// being built, for work the main thread would otherwise wait for when it
// first needs the result (the list of fonts, the session bus). It can begin
// from within the application's constructor, through a function registered
// with Q_COREAPP_STARTUP_FUNCTION that calls startEarly(); an object made
// right after the application takes that thread over (or starts one, where
// none was begun) and joins it when it goes, before the application does.
class StartupThread
{
public:
    using Job = void (*)();

    explicit StartupThread(Job job);
    ~StartupThread();

    StartupThread(const StartupThread&) = delete;
    StartupThread& operator=(const StartupThread&) = delete;

    // Whether the thread was started (where none could be, the work is done
    // on first use, as without this).
    bool started() const { return thread_.joinable(); }

    // Starts `job` now, once: a second call for the same job while the
    // first thread waits to be taken over starts nothing. Only where the
    // application has windows, the only programs these jobs serve.
    static void startEarly(Job job);

private:
    std::thread thread_;
};
