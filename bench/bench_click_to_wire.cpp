// From a button press to the bytes on the line, with the whole window on a pty.
//
// 1. Click to wire: clicks the "Leggi orologio interno" button (Command29, on
//    the impostazioni panel) many times and times each click from just before
//    click() to the arrival of the command's last byte at the pty master, as a
//    reader thread sees it (CLOCK_MONOTONIC). Goal: median under 2 ms.
// 2. Upload pacing: clicks the server settings upload (Command105_1, on the
//    internet panel) with real pauses, and timestamps each block as it arrives
//    at the master: the six gaps PJ->G1, G1->G2, ..., G5->G6. Goal: each
//    1000 +- 15 ms.
//
//   bench_click_to_wire [clicks, default 500] [uploads, default 3]

#include "BenchSupport.h"

#include "app/panels/Panels.h"
#include "app/Startup.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

#include <atomic>
#include <mutex>
#include <poll.h>
#include <thread>

namespace {

constexpr double kClickGoalMs = 2.0;
constexpr double kGapGoalMs = 1000.0;
constexpr double kGapToleranceMs = 15.0;
// Quiet time that separates two upload blocks on the line.
constexpr double kBurstQuietS = 0.2;

// Reads everything the console writes, with the time each read returned.
class MasterReader {
public:
    struct Chunk {
        double at;
        std::string bytes;
    };

    // The thread starts in the initializer list and runs loop() at once. That works only because
    // thread_ is declared last, so fd_, stop_, total_, mutex_ and chunks_ already exist by then;
    // moving thread_ higher would let loop() touch unbuilt members.
    explicit MasterReader(int fd) : fd_(fd), thread_([this] { loop(); }) {}
    // Sets stop_ and then joins. loop() sees the flag within one 20 ms poll timeout, so
    // destruction blocks for at most about that long.
    ~MasterReader()
    {
        stop_ = true;
        thread_.join();
    }

    // Resets total_ along with the chunks, so a caller that clears right before a click counts
    // only that click's bytes.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        chunks_.clear();
        total_ = 0;
    }
    // Reads the atomic without the mutex, which keeps it cheap enough to serve as a spinUntil
    // predicate polled in a tight loop.
    size_t total() const { return total_; }
    // Returns a copy taken under the lock, so the caller can walk it while the reader thread keeps
    // appending.
    std::vector<Chunk> chunks() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return chunks_;
    }

private:
    // The 20 ms poll timeout bounds how long a stop request waits. The timestamp is taken right
    // after read() returns, before the lock is taken, so lock contention does not delay it.
    void loop()
    {
        char buf[4096];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            const double at = bench::monotonicSeconds();
            // A read of zero bytes or an error (such as EAGAIN on the non-blocking master) is
            // dropped, and the loop polls again.
            if (n <= 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            chunks_.push_back({at, std::string(buf, size_t(n))});
            total_ += size_t(n);
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> total_{0};
    mutable std::mutex mutex_;
    std::vector<Chunk> chunks_;
    std::thread thread_;
};

// Runs the event loop until `done()` or `timeoutMs`.
template <typename Pred>
bool spinUntil(Pred done, int timeoutMs)
{
    // done() is tested before the clock, so a predicate that is already true returns true even
    // with a timeout of 0. On timeout it returns false without running the predicate again.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Keeps bytes 32 to 126 as they are and writes every other byte as two hex digits in angle
// brackets; a CR becomes "<0D>". The 8-byte buffer holds those four characters plus the
// terminator.
std::string printable(const std::string& bytes)
{
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 32 && c <= 126) {
            shown += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            shown += hex;
        }
    }
    return shown;
}

// Finds the button by its object name. When it is missing it prints a skip notice and returns
// null, and the callers then return early.
QAbstractButton* button(frmTerminal& window, const char* name)
{
    auto* b = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!b)
        std::printf("  button %s not found: skipped\n", name);
    return b;
}

void clickToWire(frmTerminal& window, MasterReader& reader, int clicks)
{
    std::printf("\nClick to wire: Command29 (\"Leggi orologio interno\"), %d clicks\n", clicks);
    panelsOf(window).ShowPanel(QStringLiteral("impostazioni"));
    bench::settle(100);
    QAbstractButton* command29 = button(window, "Command29");
    if (!command29)
        return;

    // The first click tells how long the command is.
    reader.clear();
    // This first click is not timed. The 100 ms settle after the first byte arrives gathers the
    // rest of the command, and that reference string is compared against every timed click.
    command29->click();
    spinUntil([&] { return reader.total() > 0; }, 2000);
    bench::settle(100);
    std::string expected;
    for (const auto& c : reader.chunks())
        expected += c.bytes;
    if (expected.empty()) {
        std::printf("  nothing reached the line\n");
        return;
    }
    std::printf("  each click writes \"%s\" (%zu bytes)\n", printable(expected).c_str(), expected.size());

    std::vector<double> toWire;
    std::vector<double> inHandler;
    int wrong = 0;
    int lost = 0;
    for (int i = 0; i < clicks; ++i) {
        // The short settle lets stray output land before clear(), so it is not counted against the
        // next click.
        bench::settle(2);
        reader.clear();
        const double t0 = bench::monotonicSeconds();
        command29->click();
        // Measures only how long click() ran on the UI thread, apart from the wait for the wire.
        inHandler.push_back((bench::monotonicSeconds() - t0) * 1e3);
        // Waits until at least the reference length has arrived. A 2 s timeout counts the click as
        // lost and records no latency for it.
        if (!spinUntil([&] { return reader.total() >= expected.size(); }, 2000)) {
            ++lost;
            continue;
        }
        const auto chunks = reader.chunks();
        std::string got;
        for (const auto& c : chunks)
            got += c.bytes;
        // Extra or different bytes count as wrong, but the latency is still recorded.
        if (got != expected)
            ++wrong;
        // chunks is never empty here, because total reached expected.size(), which is above zero.
        // Latency runs to the arrival of the last chunk.
        toWire.push_back((chunks.back().at - t0) * 1e3);
    }

    std::printf("  %-36s %8s %8s %8s %8s\n", "ms", "median", "p95", "min", "max");
    std::printf("  %-36s %8.3f %8.3f %8.3f %8.3f   goal: median < %.1f ms\n", "click -> last byte at the master",
                bench::median(toWire), bench::quantile(toWire, 0.95), bench::quantile(toWire, 0),
                bench::quantile(toWire, 1), kClickGoalMs);
    std::printf("  %-36s %8.3f %8.3f %8.3f %8.3f\n", "click() returned", bench::median(inHandler),
                bench::quantile(inHandler, 0.95), bench::quantile(inHandler, 0), bench::quantile(inHandler, 1));
    std::printf("  clicks measured %zu, with other bytes %d, incomplete %d\n", toWire.size(), wrong, lost);
}

void uploadPacing(frmTerminal& window, MasterReader& reader, int uploads)
{
    std::printf("\nUpload pacing: Command105_1 (server settings upload), %d uploads, real pauses\n", uploads);
    panelsOf(window).ShowPanel(QStringLiteral("internet"));
    bench::settle(100);
    QAbstractButton* upload = button(window, "Command105_1");
    if (!upload)
        return;

    static const char* const names[] = {"PJ->G1", "G1->G2", "G2->G3", "G3->G4", "G4->G5", "G5->G6"};
    std::vector<double> all;
    std::vector<std::vector<double>> perGap(6);
    for (int run = 1; run <= uploads; ++run) {
        bench::settle(300);
        reader.clear();
        const double t0 = bench::monotonicSeconds();
        upload->click(); // returns when the upload has ended
        const double clickEnd = bench::monotonicSeconds();
        // Leaves 500 ms after click() returns to collect any trailing bytes before the chunks are
        // grouped.
        bench::settle(500);
        const auto chunks = reader.chunks();

        // Blocks are bursts separated by the pauses.
        std::vector<std::pair<double, std::string>> blocks;
        // A new block starts when a chunk arrives more than 0.2 s after the previous one, and a
        // block is dated by its first chunk. Chunks at 0.000, 0.004 and 1.001 s make two blocks,
        // dated 0.000 and 1.001.
        double last = -1;
        for (const auto& c : chunks) {
            if (blocks.empty() || c.at - last > kBurstQuietS)
                blocks.push_back({c.at, std::string()});
            blocks.back().second += c.bytes;
            last = c.at;
        }
        std::printf("  run %d: click held %.0f ms; first block %.2f ms after the click; %zu blocks:", run,
                    (clickEnd - t0) * 1e3, blocks.empty() ? 0.0 : (blocks.front().first - t0) * 1e3,
                    blocks.size());
        for (const auto& b : blocks)
            std::printf(" %s(%zu)", printable(b.second.substr(0, 2)).c_str(), b.second.size());
        std::printf("\n");
        // Only exactly 7 blocks give the 6 gaps that line up with names; any other count skips the
        // run.
        if (blocks.size() != 7) {
            std::printf("    expected 7 blocks (PJ, G1..G6): run not counted\n");
            continue;
        }
        std::printf("    gaps ms:");
        for (size_t k = 0; k + 1 < blocks.size(); ++k) {
            const double gap = (blocks[k + 1].first - blocks[k].first) * 1e3;
            all.push_back(gap);
            perGap[k].push_back(gap);
            std::printf(" %s %.2f", names[k], gap);
        }
        std::printf("\n");
    }
    if (all.empty())
        return;
    std::printf("  %-10s %9s %9s %9s\n", "gap", "median", "min", "max");
    for (size_t k = 0; k < 6; ++k)
        if (!perGap[k].empty())
            std::printf("  %-10s %9.2f %9.2f %9.2f\n", names[k], bench::median(perGap[k]),
                        bench::quantile(perGap[k], 0), bench::quantile(perGap[k], 1));
    const double lo = bench::quantile(all, 0);
    const double hi = bench::quantile(all, 1);
    double worst = 0;
    // The worst deviation is the largest distance from 1000 ms in either direction. A gap of
    // 1012.4 ms deviates by 12.4 ms, which is inside the 15 ms tolerance.
    for (double g : all)
        worst = std::max(worst, std::abs(g - kGapGoalMs));
    std::printf("  all %zu gaps: min %.2f ms, max %.2f ms, spread %.2f ms, worst deviation %.2f ms"
                " (goal %.0f +- %.0f ms)%s\n",
                all.size(), lo, hi, hi - lo, worst, kGapGoalMs, kGapToleranceMs,
                worst <= kGapToleranceMs ? "" : "  OUTSIDE GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    // Non-numeric or non-positive arguments clamp to 1 click and 0 uploads; with 0 uploads the
    // pacing loop never runs and nothing is printed for it.
    const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int uploads = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;

    bench::chooseDisplay();
    bench::privateSettingsFolder();
    PtyPair pty;
    pty.setBlocking(false);
    // The pty's slave is mapped as COM1 before the console and window are built; TogglePort later
    // opens that device.
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);

    QApplication app(argc, argv);
    prepareApplication(app);
    ScriptedPrompts prompts;
    // The upload blocks are separated by the real pauses that this setting lets through, which the
    // 1000 ms gap goal depends on.
    prompts.realPauses = true;
    Console console(prompts);
    frmTerminal window(console);
    window.show();
    bench::settle(300);

    window.TogglePort();
    if (!console.comm().PortOpen()) {
        std::fprintf(stderr, "the console did not open %s\n", qPrintable(pty.slavePath()));
        return 1;
    }
    std::printf("bench_click_to_wire: platform %s, device %s, load average %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(pty.slavePath()),
                bench::loadAverage().c_str());

    // The reader starts only after the port is open and has settled, so bytes from opening are not
    // kept. Both measurements share it and each one clears it before use.
    MasterReader reader(pty.masterFd());
    bench::settle(100);
    clickToWire(window, reader, clicks);
    uploadPacing(window, reader, uploads);
    std::printf("\n  boxes shown: %d, pauses: %d; load average at the end %s\n", int(prompts.boxes.size()), int(prompts.pauses.size()),
                bench::loadAverage().c_str());
    return 0;
}
