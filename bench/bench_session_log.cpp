// What the session log costs.
//
// 1. CPU to absorb 1 MiB of replies, with and without the log. Two consoles
//    share one pty standing in for the controller's port, one writing its
//    log to a temporary folder and one without any log; they take turns
//    (port opened, 1 MiB fed, port closed) so that both meet the same machine.
//    A process forked at the start plays the controller (so RUSAGE_SELF is
//    the console alone), writing reply-like lines in 4 KiB writes at full
//    speed; a feed counts as absorbed when its marker line has reached the
//    response pane.
//    The log's writer thread is inside the process and is counted, as is the
//    final flush of the feed's lines to the file.
// 2. The log's own work for the same 1 MiB, without any window.
// 3. The transcript window with 100,000 lines: opening it (built, shown and
//    painted), scrolling (a jump to the middle and a page down, each
//    painted) and a search that must look at every line.
//
//   bench_session_log [rounds per console, default 10]

#include "BenchSupport.h"

#include "app/Startup.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "dialogs/SessionTranscriptWindow.h"
#include "dialogs/TranscriptListModel.h"
#include "serial/MSComm1.h"
#include "sessionlog/SessionLog.h"
#include "core/Windows1252.h"
#include "widgets/ResponsePane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>

#include <csignal>
#include <sys/wait.h>

namespace {

constexpr size_t kMiB = 1 << 20;
constexpr double kCpuShareGoal = 1.25;
constexpr double kWindowGoalMs = 100;

// The controller: a process forked before the console is built (so that
// the console's memory is not shared with it while it works). For each
// number read from `commands` it writes `data` in 4 KiB writes, then the
// marker line of that number; 0 ends it.
[[noreturn]] void controller(int fd, const std::string& data, int commands)
{
    auto put = [&](const char* p, size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd, p, std::min<size_t>(n, 4096));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                _exit(3);
            }
            p += w;
            n -= size_t(w);
        }
    };
    for (;;) {
        int serial = 0;
        if (::read(commands, &serial, sizeof serial) != sizeof serial || serial == 0)
            _exit(0);
        const std::string marker = "\r\n#END-" + std::to_string(serial) + "#\r\n";
        put(data.data(), data.size());
        put(marker.data(), marker.size());
    }
}

// CPU (ms) the console spent from the order to write to the marker in the
// pane (the log's lines of the feed flushed to the file); negative when the
// marker did not come.
double feed(Console& console, frmTerminal& window, int commands)
{
    static int serial = 0;
    ++serial;
    const QString marker = QStringLiteral("#END-%1#").arg(serial);
    const bench::CpuTime cpu0 = bench::cpuTime();
    if (::write(commands, &serial, sizeof serial) != sizeof serial)
        return -1;
    QElapsedTimer wall;
    wall.start();
    bool seen = false;
    while (!seen && wall.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        seen = QStringView(paneOf(window).modelText()).right(marker.size() + 8).contains(marker);
    }
    if (SessionLog* log = console.sessionLog())
        log->flush();
    const bench::CpuTime cpu = bench::cpuTime() - cpu0;
    return seen ? cpu.total() * 1e3 : -1;
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The log's own work for 1 MiB of replies, without any window: the same
// text in 4 KiB receives, into the transcript only and into transcript and
// file. Median of `rounds` rounds after one warm-up.
void logAlone(int rounds, const QString& folder)
{
    const std::string text = bench::replyText(kMiB);
    QList<QString> pieces;
    for (size_t at = 0; at < text.size(); at += 4096)
        pieces.append(Windows1252::decode(QByteArray(text.data() + at, qsizetype(std::min<size_t>(4096, text.size() - at)))));
    std::printf("\nThe log alone, 1 MiB in 4 KiB receives (median of %d rounds):\n", rounds);
    for (const bool toFile : {false, true}) {
        SessionLog log;
        if (toFile && !log.start(folder))
            return;
        std::vector<double> ms;
        for (int round = 0; round <= rounds; ++round) {
            const bench::CpuTime cpu0 = bench::cpuTime();
            for (const QString& piece : std::as_const(pieces))
                log.received(piece);
            log.flush();
            if (round > 0)
                ms.push_back((bench::cpuTime() - cpu0).total() * 1e3);
        }
        std::printf("  %-44s %8.1f ms\n", toFile ? "transcript and file" : "transcript only", bench::median(ms));
    }
}

void transcriptWindow()
{
    constexpr int kLines = 100000;
    SessionLog log;
    QString text;
    for (int i = 0; i < kLines / 2; ++i)
        text += QStringLiteral("%1 T+12.%2C U045% P1013.2hPa V12.4kn D270 R000.0mm OK\r\n").arg(i, 6, 10, QLatin1Char('0')).arg(i % 10);
    log.received(text);
    for (int i = 0; log.transcript().size() < kLines; ++i)
        log.commandDelivered("PK####", "Solo da PC");
    std::printf("\nTranscript window, %lld lines:\n", (long long)log.transcript().size());

    QElapsedTimer t;
    t.start();
    SessionTranscriptWindow window(&log.transcript(), QStringLiteral("File: (nessuno)"));
    window.show();
    window.view().viewport()->repaint();
    QCoreApplication::processEvents();
    const double open = msSince(t);

    t.restart();
    QScrollBar* bar = window.view().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    window.view().viewport()->repaint();
    const double jump = msSince(t);
    t.restart();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    window.view().viewport()->repaint();
    const double page = msSince(t);

    window.findChild<QLineEdit*>(QStringLiteral("transcriptSearch"))->setText(QStringLiteral("parola assente"));
    t.restart();
    const bool found = window.findNext();
    window.view().viewport()->repaint();
    const double missing = msSince(t);
    window.findChild<QLineEdit*>(QStringLiteral("transcriptSearch"))->setText(QStringLiteral("049999 t+12"));
    window.view().setCurrentIndex(window.model().index(0));
    t.restart();
    const bool middle = window.findNext();
    window.view().viewport()->repaint();
    const double hit = msSince(t);

    t.restart();
    window.findChild<QRadioButton*>(QStringLiteral("transcriptHex"))->click();
    window.view().viewport()->repaint();
    const double hex = msSince(t);

    std::printf("  %-44s %8.1f ms   <= %.0f ms\n", "open (built, shown, painted)", open, kWindowGoalMs);
    std::printf("  %-44s %8.1f ms   <= %.0f ms\n", "scroll: jump to the middle, painted", jump, kWindowGoalMs);
    std::printf("  %-44s %8.1f ms   <= %.0f ms\n", "scroll: page down, painted", page, kWindowGoalMs);
    std::printf("  %-44s %8.1f ms   <= %.0f ms%s\n", "search, no line holds it (every line read)", missing,
                kWindowGoalMs, found ? "  (FOUND?)" : "");
    std::printf("  %-44s %8.1f ms   <= %.0f ms%s\n", "search, found halfway down", hit, kWindowGoalMs,
                middle ? "" : "  (NOT FOUND)");
    std::printf("  %-44s %8.1f ms\n", "switch to hexadecimal, painted", hex);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    bench::chooseDisplay();
    bench::privateSettingsFolder();
    PtyPair pty;
    pty.setBlocking(true);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        ::close(pipeFds[1]);
        controller(pty.masterFd(), bench::replyText(kMiB), pipeFds[0]);
    }
    ::close(pipeFds[0]);
    const int commands = pipeFds[1];
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);
    QTemporaryDir logDir(QDir::tempPath() + "/zarno-bench-log-XXXXXX");

    QApplication app(argc, argv);
    prepareApplication(app);
    ScriptedPrompts prompts;
    Console plainConsole(prompts, SessionLogOptions{false, {}});
    frmTerminal plain(plainConsole);
    Console loggedConsole(prompts, SessionLogOptions{true, logDir.path()});
    frmTerminal logged(loggedConsole);
    plain.show();
    logged.show();
    bench::settle(300);
    if (!loggedConsole.sessionLog() || !loggedConsole.sessionLog()->writing()) {
        std::fprintf(stderr, "the console did not start its log in %s\n", qPrintable(logDir.path()));
        return 1;
    }
    std::printf("bench_session_log: platform %s, device %s, load average %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(pty.slavePath()),
                bench::loadAverage().c_str());
    std::vector<double> without;
    std::vector<double> with;
    bool ok = true;
    for (int round = 0; round <= rounds; ++round) {
        for (auto [console, window] : {std::pair{&plainConsole, &plain}, std::pair{&loggedConsole, &logged}}) {
            window->TogglePort();
            if (!console->comm().PortOpen()) {
                std::fprintf(stderr, "the console did not open %s\n", qPrintable(pty.slavePath()));
                return 1;
            }
            const double ms = feed(*console, *window, commands);
            window->TogglePort();
            ok = ok && ms >= 0;
            if (round == 0)
                continue; // warm-up
            (window == &plain ? without : with).push_back(ms);
        }
        if (round > 0)
            std::printf("  round %2d: without log %6.1f ms, with log %6.1f ms\n", round, without.back(), with.back());
    }
    const double medianWithout = bench::median(without);
    const double medianWith = bench::median(with);
    loggedConsole.sessionLog()->flush();
    const qint64 logBytes = QFileInfo(loggedConsole.sessionLog()->filePath()).size();

    std::printf("\nCPU to absorb 1 MiB of replies, 4 KiB writes (median of %d rounds each):\n", rounds);
    std::printf("  %-44s %8.1f ms\n", "without the log", medianWithout);
    std::printf("  %-44s %8.1f ms\n", "with the log", medianWith);
    std::printf("  %-44s %8.1f %%   <= %.0f %%\n", "added by the log", 100 * (medianWith / medianWithout - 1),
                100 * (kCpuShareGoal - 1));
    std::printf("  %-44s %8.1f MiB (%lld lines in the transcript)\n", "log file written",
                double(logBytes) / double(kMiB), (long long)loggedConsole.sessionLog()->transcript().size());

    const int stop = 0;
    if (::write(commands, &stop, sizeof stop) != sizeof stop)
        ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    logAlone(rounds, logDir.path());
    transcriptWindow();
    std::printf("\nload average at the end %s\n", bench::loadAverage().c_str());
    return ok ? 0 : 1;
}
