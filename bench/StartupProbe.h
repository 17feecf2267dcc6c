#pragma once

// For the startup benchmark's programs: prints, once the window has been
// exposed and painted for the first time, how long the program took to get
// there, then ends the program.
//
// "shown_ms=<ms>" counts from the moment the driver started the process (its
// CLOCK_MONOTONIC nanoseconds in BENCH_SPAWN_NS); run by hand, without that
// variable, it counts from the process start in /proc/self/stat (10 ms steps).

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bench {

inline double msSinceStart()
{
    timespec now{};
    if (const char* spawn = std::getenv("BENCH_SPAWN_NS")) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
        return (nowNs - std::strtod(spawn, nullptr)) / 1e6;
    }
    // Field 22 of /proc/self/stat: start time in clock ticks since boot.
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    unsigned long long start = 0;
    std::string rest = close == std::string::npos ? std::string() : all.substr(close + 2);
    // rest begins at field 3; field 22 is the 20th token from here.
    size_t pos = 0;
    for (int field = 3; field < 22 && pos != std::string::npos; ++field)
        pos = rest.find(' ', pos) + 1;
    if (pos != std::string::npos)
        start = std::strtoull(rest.c_str() + pos, nullptr, 10);
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    return nowMs - double(start) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

class FirstExposeProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!reported_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                reported_ = true;
                // The widget paints while this expose is handled; report once
                // that is done.
                QTimer::singleShot(0, [] {
                    std::printf("shown_ms=%.3f\n", msSinceStart());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            }
        }
        return false;
    }

private:
    bool reported_ = false;
};

// Call right after window.show().
inline void reportFirstExpose(QWidget& window)
{
    if (QWindow* handle = window.windowHandle())
        handle->installEventFilter(new FirstExposeProbe(handle));
}

} // namespace bench
