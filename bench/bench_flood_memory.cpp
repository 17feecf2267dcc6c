// The console's memory under floods, with the session log on. The whole
// window on a pty, port open, while a writer thread floods the line as fast
// as the pty takes it, for each of five floods: random bytes, bare CRs,
// printable lines ending in a CR, printable text without any line end, and
// text with backspaces (no line end). For each: VmRSS before, at its peak
// (read every 50 ms) and 3 s after the flood ended, the bytes flooded, and
// the bytes the log wrote for them (its files, some removed by the folder's
// limit meanwhile), with the folder's size. Goals: every figure within 50 MiB
// resident, memory back within 10 MiB of its start 3 s after, the logs on
// disk within twice the input or within the folder's limit.
// Then the bytes taken in one flood of bare CRs with the log on and with it
// off (two windows taking turns on the pty); goal: on at least half of off.
//
//   bench_flood_memory [seconds per flood, default 15]

#include "BenchSupport.h"

#include "app/Startup.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "sessionlog/LogFolder.h"
#include "sessionlog/SessionLog.h"

#include "tests/support/FloodWriter.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <random>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kPeakGoalMiB = 50;
constexpr double kBackGoalMiB = 10;
constexpr int kAfterMs = 3000;

struct Flood {
    const char* name;
    std::string chunk;
};

std::vector<Flood> floods()
{
    std::mt19937 random(7);
    std::string bytes(1 << 16, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    std::string lines;
    while (lines.size() < (1 << 16)) {
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i)
            lines += char(' ' + random() % 95);
        lines += '\r';
    }
    std::string text;
    while (text.size() < (1 << 16))
        text += char(' ' + random() % 95);
    std::string erased;
    while (erased.size() < (1 << 16)) {
        erased += char('a' + random() % 26);
        if (random() % 3 == 0)
            erased += '\b';
    }
    return {{"random bytes", bytes},
            {"bare CRs", std::string(1 << 16, '\r')},
            {"lines ending in a CR", lines},
            {"text without line ends", text},
            {"text with backspaces", erased}};
}

double rssMiB()
{
    return double(bench::statusKb("VmRSS")) / 1024.0;
}

qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

// Floods the open port for `seconds`; the bytes the console took.
qint64 flood(int master, const std::string& chunk, int seconds, double* peak)
{
    FloodWriter writer(master, chunk);
    QElapsedTimer clock;
    clock.start();
    qint64 nextLook = 0;
    while (clock.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (peak && clock.elapsed() >= nextLook) {
            *peak = std::max(*peak, rssMiB());
            nextLook = clock.elapsed() + 50;
        }
    }
    writer.stop();
    return writer.bytesWritten();
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    bench::chooseDisplay();
    bench::privateSettingsFolder();
    PtyPair pty;
    pty.setBlocking(false);
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);
    QTemporaryDir logDir(QDir::tempPath() + "/zarno-bench-flood-XXXXXX");
    const QString folder = logDir.path() + "/registri";

    QApplication app(argc, argv);
    prepareApplication(app);
    ScriptedPrompts prompts;
    Console console(prompts, SessionLogOptions{true, folder});
    frmTerminal window(console);
    window.show();
    bench::settle(500);
    window.TogglePort();
    if (!console.comm().PortOpen() || !console.sessionLog() || !console.sessionLog()->writing()) {
        std::fprintf(stderr, "the console did not open %s or start its log\n", qPrintable(pty.slavePath()));
        return 1;
    }
    bench::settle(500);
    std::printf("bench_flood_memory: platform %s, device %s, %d s per flood, load average %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(pty.slavePath()), seconds,
                bench::loadAverage().c_str());
    std::printf("  %-24s %9s %9s %9s %9s %10s %10s  %s\n", "flood (log on)", "RSS MiB", "RSS MiB", "RSS MiB",
                "flooded", "logged", "log/input", "goals");
    std::printf("  %-24s %9s %9s %9s %9s %10s %10s\n", "", "before", "peak", "after 3s", "MB", "MB", "");
    for (const Flood& f : floods()) {
        const double before = rssMiB();
        const qint64 logBefore = console.sessionLog()->loggedBytes();
        double peak = before;
        const qint64 in = flood(pty.masterFd(), f.chunk, seconds, &peak);
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < kAfterMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            peak = std::max(peak, rssMiB());
        }
        const double back = rssMiB();
        console.sessionLog()->flush();
        const qint64 logNow = folderBytes(folder);
        const qint64 grew = console.sessionLog()->loggedBytes() - logBefore;
        const bool ok = peak <= kPeakGoalMiB && back - before <= kBackGoalMiB
            && (grew <= 2 * in || logNow <= LogFolder::kMaxBytes);
        std::printf("  %-24s %9.1f %9.1f %9.1f %9.1f %10.1f %10.2f  %s (folder %.1f MB)\n", f.name, before, peak,
                    back, double(in) / 1e6, double(grew) / 1e6, in ? double(grew) / double(in) : 0.0,
                    ok ? "ok" : "MISSED", double(logNow) / 1e6);
    }
    std::printf("  log folder at the end: %.1f MB in %lld files (limit %.0f MB)\n", double(folderBytes(folder)) / 1e6,
                (long long)QDir(folder).entryList(QDir::Files).size(), double(LogFolder::kMaxBytes) / 1e6);

    // The bytes taken in one flood of bare CRs, log on and log off.
    window.TogglePort();
    Console plainConsole(prompts, SessionLogOptions{false, {}});
    frmTerminal plain(plainConsole);
    plain.show();
    bench::settle(300);
    const std::string crs(1 << 16, '\r');
    qint64 taken[2] = {0, 0};
    // Turns taken in alternating order: on, off, off, on.
    for (int round = 0; round < 2; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int logged = (round + turn + 1) % 2;
            frmTerminal& w = logged ? window : plain;
            Console& c = logged ? console : plainConsole;
            w.TogglePort();
            if (!c.comm().PortOpen()) {
                std::fprintf(stderr, "the console did not open %s\n", qPrintable(pty.slavePath()));
                return 1;
            }
            taken[logged] += flood(pty.masterFd(), crs, seconds, nullptr);
            bench::settle(300);
            w.TogglePort();
        }
    }
    std::printf("  bare CRs taken in %d s (mean of 2): log on %.1f MB, log off %.1f MB, on/off %.2f  %s\n",
                seconds, double(taken[1]) / 2e6, double(taken[0]) / 2e6,
                taken[0] ? double(taken[1]) / double(taken[0]) : 0.0,
                taken[1] * 2 >= taken[0] ? "ok (>= 0.5)" : "MISSED (< 0.5)");
    std::printf("  load average at the end %s\n", bench::loadAverage().c_str());
    return 0;
}
