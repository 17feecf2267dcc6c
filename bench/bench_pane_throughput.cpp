// How fast the console window absorbs the controller's replies.
//
// The whole window runs on a pty standing in for the controller's port. A
// forked writer process plays the controller: it writes reply-like lines
// (about 60 printable characters, CR LF, now and then a typo erased by a
// backspace) at full speed, and ends each feed with a marker line. The feed
// counts as absorbed when the marker has reached the response pane's model.
// Since the writer is another process, RUSAGE_SELF is the console alone.
//
// Figures: CPU time per MiB absorbed (4 KiB writes), sustained throughput
// with 4 KiB writes and with 1-byte writes, the largest pane model seen, and
// the resident memory over the whole run. Goals are reported, not enforced.
//
//   bench_pane_throughput [seconds per sustained run, default 5]

#include "BenchSupport.h"

#include "app/Startup.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "widgets/ResponsePane.h"

#include <QApplication>
#include <QElapsedTimer>

#include <csignal>
#include <cstdint>
#include <sys/wait.h>

namespace {

constexpr qsizetype kPaneLimit = 16000;
constexpr qsizetype kPaneCut = 4096;
constexpr double kCpuGoalMsPerMiB = 60.0;
constexpr double kOneByteGoal = 100 * 5800.0; // bytes per second
constexpr size_t kMiB = 1 << 20;

// Follows the response pane: the largest model length seen and whether the
// current feed's marker has arrived.
class PaneWatch : public QObject {
public:
    PaneWatch(Console& console, frmTerminal& window) : window_(window)
    {
        // After the console's own receive handler, which was connected first.
        connect(&console.comm(), &MSComm1::OnComm, this, &PaneWatch::check);
        // In case the handler runs later than this slot.
        poll_.setInterval(2);
        connect(&poll_, &QTimer::timeout, this, &PaneWatch::check);
    }

    // Runs the event loop until `marker` reaches the pane or `timeoutMs` passes.
    bool waitFor(const QString& marker, int timeoutMs)
    {
        marker_ = marker;
        seen_ = false;
        feedMaxModel = 0;
        feedMaxGrowth = 0;
        QEventLoop loop;
        loop_ = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        poll_.start();
        loop.exec();
        poll_.stop();
        loop_ = nullptr;
        return seen_;
    }

    qsizetype maxModel = 0;
    qsizetype feedMaxModel = 0;  // during the latest feed
    qsizetype feedMaxGrowth = 0; // largest growth of the model between two looks
    double seenAt = 0;
    bench::CpuTime cpuAtSeen;
    long maxRssKb = 0;

private:
    void check()
    {
        const QString& text = paneOf(window_).modelText();
        maxModel = std::max(maxModel, text.size());
        feedMaxModel = std::max(feedMaxModel, text.size());
        feedMaxGrowth = std::max(feedMaxGrowth, text.size() - lastSize_);
        lastSize_ = text.size();
        if (++checks_ % 256 == 0)
            maxRssKb = std::max(maxRssKb, bench::statusKb("VmRSS"));
        if (seen_ || marker_.isEmpty())
            return;
        if (QStringView(text).right(marker_.size() + 8).contains(marker_)) {
            seenAt = bench::monotonicSeconds();
            cpuAtSeen = bench::cpuTime();
            seen_ = true;
            if (loop_)
                loop_->quit();
        }
    }

    frmTerminal& window_;
    QTimer poll_;
    QString marker_;
    bool seen_ = false;
    QEventLoop* loop_ = nullptr;
    quint64 checks_ = 0;
    qsizetype lastSize_ = 0;
};

struct Feed {
    uint64_t bytes = 0; // written by the controller side, marker included
    double wall = 0;    // seconds from the first write to the marker in the pane
    bench::CpuTime cpu; // console CPU over the same span
    bench::CpuTime cpuSettled; // ... and until the pane's widget is up to date
    bool ok = false;
    qsizetype maxModel = 0;
    qsizetype maxGrowth = 0;
    double bytesPerSecond() const { return wall > 0 ? double(bytes) / wall : 0; }
    double cpuMsPerMiB() const { return bytes ? cpu.total() * 1e3 * double(kMiB) / double(bytes) : 0; }
};

// Writes from a child process: `data` (cycled when `seconds` > 0, until that
// time has passed; else written once), in writes of `chunk` bytes, then
// `marker`. The child reports the byte count through `report`.
[[noreturn]] void writer(int fd, const std::string& data, size_t chunk, double seconds,
                         const std::string& marker, int report)
{
    const double end = bench::monotonicSeconds() + seconds;
    uint64_t total = 0;
    size_t at = 0;
    auto put = [&](const char* p, size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                _exit(3);
            }
            p += w;
            n -= size_t(w);
            total += uint64_t(w);
        }
    };
    for (unsigned i = 0;; ++i) {
        if (seconds > 0) {
            if (i % 64 == 0 && bench::monotonicSeconds() >= end)
                break;
            if (at >= data.size())
                at = 0;
        } else if (at >= data.size()) {
            break;
        }
        const size_t n = std::min(chunk, data.size() - at);
        put(data.data() + at, n);
        at += n;
    }
    for (size_t i = 0; i < marker.size(); i += chunk)
        put(marker.data() + i, std::min(chunk, marker.size() - i));
    if (::write(report, &total, sizeof total) != sizeof total)
        _exit(4);
    _exit(0);
}

Feed feed(frmTerminal& window, PaneWatch& watch, int master, const std::string& data, size_t chunk,
          double seconds)
{
    static int serial = 0;
    const QString marker = QStringLiteral("#END-%1#").arg(++serial);
    const std::string markerLine = "\r\n" + marker.toStdString() + "\r\n";

    int report[2];
    if (pipe(report) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    Feed result;
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        ::close(report[0]);
        writer(master, data, chunk, seconds, markerLine, report[1]);
    }
    const bench::CpuTime cpu0 = bench::cpuTime();
    const double t0 = bench::monotonicSeconds();
    ::close(report[1]);

    const int timeoutMs = int(seconds * 1000) + 60000;
    result.ok = watch.waitFor(marker, timeoutMs);
    result.maxModel = watch.feedMaxModel;
    result.maxGrowth = watch.feedMaxGrowth;
    if (result.ok) {
        result.wall = watch.seenAt - t0;
        result.cpu = watch.cpuAtSeen - cpu0;
        paneOf(window).flush();
        QCoreApplication::processEvents();
        result.cpuSettled = bench::cpuTime() - cpu0;
    } else {
        std::fprintf(stderr, "feed %d: marker not seen within %d ms\n", serial, timeoutMs);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (::read(report[0], &result.bytes, sizeof result.bytes) != sizeof result.bytes)
        result.bytes = 0;
    ::close(report[0]);
    return result;
}

void printFeed(const char* name, const Feed& f)
{
    std::printf("  %-34s %9.2f MiB  %8.1f ms wall  %8.1f ms CPU (user %.1f, sys %.1f; %.1f with repaint)"
                "  %10.0f B/s  %6.1f ms CPU/MiB  pane max %lld (+%lld)%s\n",
                name, double(f.bytes) / double(kMiB), f.wall * 1e3, f.cpu.total() * 1e3, f.cpu.user * 1e3,
                f.cpu.system * 1e3, f.cpuSettled.total() * 1e3, f.bytesPerSecond(), f.cpuMsPerMiB(),
                (long long)f.maxModel, (long long)f.maxGrowth, f.ok ? "" : "  (INCOMPLETE)");
}

} // namespace

int main(int argc, char** argv)
{
    const double sustainSeconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 5.0;

    bench::chooseDisplay();
    bench::privateSettingsFolder();
    PtyPair pty;
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);

    QApplication app(argc, argv);
    prepareApplication(app);
    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    window.show();
    bench::settle(300);

    window.TogglePort();
    if (!console.comm().PortOpen()) {
        std::fprintf(stderr, "the console did not open %s\n", qPrintable(pty.slavePath()));
        return 1;
    }
    // The writer child blocks when the console falls behind.
    pty.setBlocking(true);

    PaneWatch watch(console, window);
    const std::string mib = bench::replyText(kMiB);
    const std::string big = bench::replyText(4 * kMiB);

    std::printf("bench_pane_throughput: platform %s, device %s, load average %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(pty.slavePath()),
                bench::loadAverage().c_str());

    // Warm-up: caches, fonts, first layouts.
    feed(window, watch, pty.masterFd(), bench::replyText(64 * 1024), 4096, 0);
    const long rssStart = bench::statusKb("VmRSS");
    std::vector<long> rssAfter;
    uint64_t fed = 0;

    std::printf("\nAbsorbing 1 MiB in 4 KiB writes (10 rounds):\n");
    std::vector<double> cpuPerMiB;
    std::vector<double> rate4k;
    std::vector<Feed> rounds;
    bool allOk = true;
    for (int round = 1; round <= 10; ++round) {
        const Feed f = feed(window, watch, pty.masterFd(), mib, 4096, 0);
        char name[32];
        std::snprintf(name, sizeof name, "round %d", round);
        printFeed(name, f);
        rounds.push_back(f);
        cpuPerMiB.push_back(f.cpuMsPerMiB());
        rate4k.push_back(f.bytesPerSecond());
        fed += f.bytes;
        allOk = allOk && f.ok;
        rssAfter.push_back(bench::statusKb("VmRSS"));
    }

    // Each sustained feed starts from an empty pane, so that one feed's
    // backlog does not weigh on the next.
    std::printf("\nSustained feeds (%.1f s each, from an empty pane):\n", sustainSeconds);
    paneOf(window).clearPane();
    const Feed sustained4k = feed(window, watch, pty.masterFd(), big, 4096, sustainSeconds);
    printFeed("4 KiB writes", sustained4k);
    fed += sustained4k.bytes;
    rssAfter.push_back(bench::statusKb("VmRSS"));
    paneOf(window).clearPane();
    const Feed sustained1 = feed(window, watch, pty.masterFd(), big, 1, sustainSeconds);
    printFeed("1-byte writes", sustained1);
    fed += sustained1.bytes;
    rssAfter.push_back(bench::statusKb("VmRSS"));
    allOk = allOk && sustained4k.ok && sustained1.ok;

    const long rssEnd = bench::statusKb("VmRSS");
    const long rssMax = std::max(watch.maxRssKb, *std::max_element(rssAfter.begin(), rssAfter.end()));
    const qsizetype bound = kPaneLimit + kPaneCut + 4096;

    std::printf("\nSummary\n");
    std::printf("  %-44s %12s   %s\n", "figure", "measured", "goal");
    std::printf("  %-44s %9.1f ms   <= %.0f ms\n", "CPU to absorb 1 MiB, 4 KiB writes (median)", bench::median(cpuPerMiB),
                kCpuGoalMsPerMiB);
    std::printf("  %-44s %9.1f ms\n", "CPU to absorb 1 MiB, first round", cpuPerMiB.front());
    std::printf("  %-44s %9.1f ms\n", "CPU to absorb 1 MiB, worst round",
                *std::max_element(cpuPerMiB.begin(), cpuPerMiB.end()));
    std::printf("  %-44s %9.1f ms\n", "CPU per MiB, sustained 4 KiB writes", sustained4k.cpuMsPerMiB());
    std::printf("  %-44s %9.0f kB/s\n", "throughput, 1 MiB rounds (median)", bench::median(rate4k) / 1000);
    std::printf("  %-44s %9.0f kB/s (console CPU %.0f%%)\n", "throughput, sustained 4 KiB writes",
                sustained4k.bytesPerSecond() / 1000, 100 * sustained4k.cpu.total() / sustained4k.wall);
    std::printf("  %-44s %9.0f kB/s   >= %.0f kB/s (%.0f x 5.8 kB/s; console CPU %.0f%%)\n",
                "throughput, sustained 1-byte writes", sustained1.bytesPerSecond() / 1000, kOneByteGoal / 1000,
                sustained1.bytesPerSecond() / 5800.0, 100 * sustained1.cpu.total() / sustained1.wall);
    qsizetype roundsMax = 0;
    qsizetype roundsGrowth = 0;
    for (const Feed& f : rounds) {
        roundsMax = std::max(roundsMax, f.maxModel);
        roundsGrowth = std::max(roundsGrowth, f.maxGrowth);
    }
    auto paneLine = [&](const char* name, qsizetype most, qsizetype growth) {
        std::printf("  %-44s %9lld chars <= %lld%s (largest single growth %lld)\n", name, (long long)most,
                    (long long)bound, most <= bound ? "" : "  ABOVE", (long long)growth);
    };
    paneLine("pane model, 1 MiB rounds", roundsMax, roundsGrowth);
    paneLine("pane model, sustained 4 KiB writes", sustained4k.maxModel, sustained4k.maxGrowth);
    paneLine("pane model, sustained 1-byte writes", sustained1.maxModel, sustained1.maxGrowth);
    std::printf("  %-44s %9.1f MiB\n", "total fed (after warm-up)", double(fed) / double(kMiB));
    std::printf("  %-44s %9ld kB before, %ld kB after (10 MiB fed)\n", "VmRSS over the 1 MiB rounds", rssStart,
                rssAfter[9]);
    std::printf("  %-44s %9ld kB end, %ld kB max seen (VmHWM %ld kB)\n", "VmRSS after the sustained runs", rssEnd,
                rssMax, bench::statusKb("VmHWM"));
    std::printf("  %-44s", "VmRSS after each feed (kB)");
    for (long kb : rssAfter)
        std::printf(" %ld", kb);
    std::printf("\n  boxes shown: %d, beeps: %d; load average at the end %s\n", int(prompts.boxes.size()), prompts.beeps,
                bench::loadAverage().c_str());
    return allOk ? 0 : 1;
}
