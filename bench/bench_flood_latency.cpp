// Flood latency: the whole window on a pty, port open, while a writer thread
// floods the line as fast as the pty takes it with one of three floods
// (random bytes, lines ending in a bare CR, bare CRs). Every 100 ms a press of
// Command29 ("Leggi orologio interno") is due; its latency runs from the time
// it was due until its last byte is at the pty master, so a UI thread held up
// by the flood shows as a late press. Goal: median and 99th percentile under
// 200 ms for every flood. Also prints the bytes absorbed, the longest pane
// model seen and VmRSS at start and end of each flood.
//
//   bench_flood_latency [seconds per flood, default 10]

#include "BenchSupport.h"

#include "app/panels/Panels.h"
#include "app/Startup.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "core/TerminalModel.h"
#include "widgets/ResponsePane.h"

#include "tests/support/FloodWriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <poll.h>

namespace {

constexpr double kGoalMs = 200.0;
constexpr int kPressEveryMs = 100;

// What one press writes, read off the master with the flood stopped.
std::string pressBytes(QAbstractButton* button, int master)
{
    button->click();
    std::string got;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        pollfd p{master, POLLIN, 0};
        ::poll(&p, 1, 20);
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

void floodRun(frmTerminal& window, QAbstractButton* press, int master, FloodKind kind, int seconds,
              const std::string& expected)
{
    const long rssBefore = bench::statusKb("VmRSS");
    FloodWriter flood(master, kind, 42);
    std::vector<double> latencies;
    int wrong = 0;
    qsizetype longest = 0;

    QElapsedTimer clock;
    clock.start();
    qint64 due = kPressEveryMs;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longest = std::max(longest, paneOf(window).modelText().size());
        press->click();
        std::string got;
        while (got.size() < expected.size() && clock.elapsed() - due < 5000) {
            pollfd p{master, POLLIN, 0};
            ::poll(&p, 1, 20);
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
        }
        latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6 - static_cast<double>(due));
        wrong += got != expected;
        due = std::max(clock.elapsed(), due + kPressEveryMs);
        if (clock.elapsed() < seconds * 1000)
            timer.start(static_cast<int>(due - clock.elapsed()));
    });
    timer.start(kPressEveryMs);
    while (clock.elapsed() < seconds * 1000 || timer.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    flood.stop();
    const long rssAfter = bench::statusKb("VmRSS");
    // Let the pane take what is still waiting, then empty it for the next run.
    bench::settle(300);

    const double median = bench::quantile(latencies, 0.5);
    const double p99 = bench::quantile(latencies, 0.99);
    const double worst = bench::quantile(latencies, 1.0);
    std::printf("  %-26s %6zu %9.1f %9.1f %9.1f %8.1f MB %7lld %8ld %8ld  %s\n", floodName(kind), latencies.size(),
                median, p99, worst, static_cast<double>(flood.bytesWritten()) / 1e6, static_cast<long long>(longest),
                rssBefore, rssAfter, (median < kGoalMs && p99 < kGoalMs && wrong == 0) ? "ok" : "MISSED");
    if (wrong)
        std::printf("    %d presses arrived other than expected\n", wrong);
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    bench::chooseDisplay();
    bench::privateSettingsFolder();
    PtyPair pty;
    pty.setBlocking(false);
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);

    QApplication app(argc, argv);
    prepareApplication(app);
    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    window.show();
    panelsOf(window).ShowPanel(QStringLiteral("impostazioni"));
    auto* press = window.findChild<QAbstractButton*>(QStringLiteral("Command29"));
    window.TogglePort();
    if (!press || !console.comm().PortOpen()) {
        std::fprintf(stderr, "the console did not open %s\n", qPrintable(pty.slavePath()));
        return 1;
    }
    const std::string expected = pressBytes(press, pty.masterFd());
    std::printf("bench_flood_latency: platform %s, device %s, %d s per flood, a press due every %d ms, "
                "load average %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(pty.slavePath()), seconds, kPressEveryMs,
                bench::loadAverage().c_str());
    std::printf("  %-26s %6s %9s %9s %9s %11s %7s %8s %8s\n", "flood", "presses", "median", "p99", "worst",
                "flooded", "pane", "RSS kB", "RSS kB");
    std::printf("  %-26s %6s %9s %9s %9s %11s %7s %8s %8s\n", "", "", "ms", "ms", "ms", "", "max", "before",
                "after");
    for (const FloodKind kind : {FloodKind::RandomBytes, FloodKind::BareCrLines, FloodKind::BareCrs})
        floodRun(window, press, pty.masterFd(), kind, seconds, expected);
    std::printf("  goal: median and p99 under %.0f ms; pane bound %lld characters; boxes shown %d; "
                "load average at the end %s\n",
                kGoalMs, static_cast<long long>(TerminalModel::kBound), int(prompts.boxes.size()), bench::loadAverage().c_str());
    return 0;
}
