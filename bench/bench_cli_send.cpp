// What zarno-cli's send adds of its own to the pauses, measured inside the
// process: the station sender runs a profile to a pty whose far end answers
// every command with a reply line, and the time between one command's start
// and the next one's, less the pause between them, is the sender's own work
// (building, logging, writing, collecting replies, waking from the pause).
//
//   bench_cli_send [rounds] [pause ms]      (default 5 rounds of 100 ms)

#include "BenchSupport.h"

#include "cli/PortOpening.h"
#include "cli/ProfileLoad.h"
#include "cli/SendJob.h"
#include "cli/TerminalPrompts.h"
#include "devices/DevicePortLocator.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "sessionlog/SessionLog.h"
#include "sessionlog/LoggingPrompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The controller's side: takes what comes and answers each burst with a line.
class Answerer {
public:
    explicit Answerer(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Answerer()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void run()
    {
        char buffer[4096];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                static const char reply[] = "OK\r\n";
                [[maybe_unused]] const ssize_t w = ::write(fd_, reply, sizeof reply - 1);
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 100;

    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", (work.path() + QStringLiteral("/config")).toLocal8Bit());
    const QString profile = work.path() + QStringLiteral("/p.zarno");
    QFile file(profile);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("[profilo]\nformato = 1.0\nconsole = 6.4\nstazione = \"Banco\"\n[impostazioni]\nText9 = \"321\"\n") < 0)
        return 1;
    file.close();
    const ProfileLoad load = ProfileLoad::fromFile(profile);
    if (!load.ok) {
        std::fprintf(stderr, "profile refused: %s\n", qPrintable(load.errors.join(QLatin1Char(' '))));
        return 1;
    }

    PtyPair pty;
    if (!pty.isValid()) {
        std::fprintf(stderr, "no pty: %s\n", qPrintable(pty.failure()));
        return 1;
    }
    pty.setBlocking(false);
    Answerer answerer(pty.masterFd());

    // The panels without the server upload, whose blocks keep pauses of their own.
    SendJob::Options options;
    options.pauseMs = pauseMs;
    options.withClock = false;
    options.only = {QStringLiteral("impostazioni"), QStringLiteral("allarmi"), QStringLiteral("webcam")};

    std::vector<double> own;
    std::vector<double> perRound;
    int commands = 0;
    int replies = 0;
    for (int round = 0; round < rounds; ++round) {
        // The port, the log and the connection as zarno-cli makes them.
        TerminalPrompts terminal;
        MSComm1 comm;
        SessionLog log;
        log.watchPort(comm);
        LoggingPrompts logged(terminal, &log);
        log.start(work.path() + QStringLiteral("/registri"));
        SerialConnection connection(comm, logged);
        log.watchConnection(connection);
        comm.setLocator(&DevicePortLocator::system());
        QString message;
        if (PortOpening::open(comm, pty.slavePath(), QStringLiteral("9600,n,8,1"), &message)
            != PortOpening::Result::Open) {
            std::fprintf(stderr, "open: %s\n", qPrintable(message));
            return 1;
        }
        log.portStateMaybeChanged();

        SendJob sender(load.values, options);
        QElapsedTimer clock;
        std::vector<double> starts;
        clock.start();
        SendRecord record = sender.planned(QStringLiteral("Banco"), QString());
        sender.send(connection, logged, &log, {}, record,
                    [&](int, int, const SendJob::Record&) { starts.push_back(clock.nsecsElapsed() / 1e6); });
        for (size_t i = 1; i < starts.size(); ++i) {
            own.push_back(starts[i] - starts[i - 1] - pauseMs);
            perRound.push_back(own.back());
        }
        commands += int(starts.size());
        for (const SendJob::Record& command : record.commands)
            replies += int(command.replies.size());
        comm.setPortOpen(false);
    }
    std::printf("commands %d (%d rounds), pause %d ms, reply lines collected %d\n", commands, rounds, pauseMs,
                replies);
    std::printf("own time per command beyond the pause: median %.3f ms, max %.3f ms\n", bench::median(own),
                own.empty() ? 0 : *std::max_element(own.begin(), own.end()));
    return 0;
}
