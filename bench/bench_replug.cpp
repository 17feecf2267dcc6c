// Idle cost and reaction of the watch for a pulled USB-serial adapter.
//
// The whole window, Com1 tied to a link in a temporary folder (standing for a
// /dev/serial/by-id name) that leads to a pty (standing for the adapter).
// 1. Idle CPU over N seconds with the port closed (for reference) and open
//    (the line monitor polls the device every 150 ms).
// 2. Idle CPU over N seconds while waiting for the lost adapter.
// 3. Time from the adapter's return (the link made again, to a new pty) to
//    the green lamp, R times, with folder events (inotify) and with the look
//    once a second alone (what a /dev name gets where udev does not run).
#include "BenchSupport.h"

#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "devices/ReplugWatcher.h"
#include "devices/UdevMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Runs the event loop for `seconds`, doing nothing else.
void idle(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Pred>
bool runUntil(Pred done, double timeoutSeconds)
{
    const double end = bench::monotonicSeconds() + timeoutSeconds;
    while (!done()) {
        if (bench::monotonicSeconds() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

long voluntarySwitches()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_nvcsw + ru.ru_nivcsw;
}

// CPU share of one core and wake-ups per second while idle for `seconds`.
void measureIdle(const char* what, double seconds)
{
    const bench::CpuTime before = bench::cpuTime();
    const long switchesBefore = voluntarySwitches();
    const double start = bench::monotonicSeconds();
    idle(seconds);
    const double wall = bench::monotonicSeconds() - start;
    const bench::CpuTime used = bench::cpuTime() - before;
    const double share = 100.0 * used.total() / wall;
    std::printf("%-34s %6.3f %% of one core (user %.1f ms, system %.1f ms over %.1f s), %.1f wake-ups/s   "
                "goal < 0.1 %%\n",
                what, share, used.user * 1e3, used.system * 1e3, wall,
                double(voluntarySwitches() - switchesBefore) / wall);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const int returns = argc > 2 ? std::atoi(argv[2]) : 10;
    bench::chooseDisplay();
    bench::privateSettingsFolder();
    QApplication app(argc, argv);

    QTemporaryDir folder;
    const QString link = folder.filePath("usb-Zarno_Adapter_B1-if00-port0");
    auto adapter = std::make_unique<PtyPair>();
    QFile::link(adapter->slavePath(), link);
    store_entries::mapCom1(link, /*clearStoreFirst=*/false);

    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    window.show();
    ReplugWatcher& watcher = console.replugWatcher();
    std::printf("load average %s; udev %s\n", bench::loadAverage().c_str(),
                UdevMonitor::available() ? "built in (used only where udev runs)" : "not built in");

    idle(1.0); // settle: first paints
    measureIdle("idle, port closed (reference):", seconds);

    window.TogglePort();
    if (!console.comm().PortOpen()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    idle(1.0); // settle: first paints, timers started
    measureIdle("idle, port open:", seconds);

    // Pull: the pty hangs up, the link goes.
    adapter.reset();
    if (!runUntil([&] { return watcher.isWaiting(); }, 5)) {
        std::fprintf(stderr, "the loss was not seen\n");
        return 1;
    }
    QFile::remove(link);
    idle(0.5);
    std::printf("waiting with udev events: %s\n", watcher.usesUdev() ? "yes" : "no (a look each second)");
    measureIdle("idle, waiting for the adapter:", seconds);

    for (const bool folderEvents : {true, false}) {
        watcher.setFolderEvents(folderEvents);
        std::vector<double> delays;
        for (int i = 0; i < returns; ++i) {
            // A fresh loss each round, so that the watch starts with this setting.
            if (console.comm().PortOpen()) {
                adapter.reset();
                if (!runUntil([&] { return watcher.isWaiting(); }, 5)) {
                    std::fprintf(stderr, "the loss was not seen\n");
                    return 1;
                }
                QFile::remove(link);
            }
            // Back at a varying point of the once-a-second look.
            idle(0.3 + 0.137 * i);
            adapter = std::make_unique<PtyPair>();
            const double back = bench::monotonicSeconds();
            QFile::link(adapter->slavePath(), link);
            if (!runUntil([&] { return window.connectedLampShown(); }, 5)) {
                std::fprintf(stderr, "the port was not reopened\n");
                return 1;
            }
            delays.push_back((bench::monotonicSeconds() - back) * 1e3);
        }
        std::printf("return to green lamp, %-22s median %7.1f ms, max %7.1f ms over %d returns   goal < 1500 ms\n",
                    folderEvents ? "folder events:" : "look each second only:", bench::median(delays),
                    bench::quantile(delays, 1.0), returns);
    }
    std::printf("boxes shown: %d (one per loss)\n", int(prompts.boxes.size()));
    return 0;
}
