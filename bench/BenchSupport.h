#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <QProcess>
#include <QTemporaryDir>

// Shared pieces of the benchmark programs: reply-like text, a private
// settings folder, CPU and memory readings and simple statistics. Header
// only: each bench_*.cpp is its own program. The pty standing in for the
// controller, the prompts and the store helpers are the tests' own
// (tests/support).

#include "PtyPair.h"
#include "ScriptedPrompts.h"
#include "StoreEntries.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace bench {

// Reply-like text: numbered lines of about 60 printable characters ending in
// CR LF; every seventh line carries a typo followed by a backspace.
inline std::string replyText(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 128);
    for (unsigned line = 0; text.size() < bytes; ++line) {
        char buf[128];
        const int n = std::snprintf(buf, sizeof buf,
                                    "%06u T+%02u.%uC U%03u%% P10%02u.%uhPa V%02u.%ukn D%03u R%03u.%umm%s",
                                    line % 1000000u, line % 40u, line % 10u, line % 100u, line % 30u,
                                    line % 10u, line % 60u, line % 10u, line % 360u, line % 200u,
                                    line % 10u, line % 7u == 3 ? " Ox\bK" : " OK");
        text.append(buf, size_t(n));
        text += "\r\n";
    }
    text.resize(bytes);
    return text;
}

// Offscreen unless a display is there. Must run before the QApplication.
inline void chooseDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A settings folder of this run only, removed at exit. Must run before the
// first QSettings is made (QSettings fixes its paths at first use).
inline void privateSettingsFolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zarno-bench-XXXXXX");
    qputenv("XDG_CONFIG_HOME", dir->path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(dir->path()).mkdir("runtime");
        QFile::setPermissions(dir->path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (dir->path() + "/runtime").toLocal8Bit());
    }
}

// The first three fields of /proc/loadavg: other work on the machine skews
// every timing, so each benchmark prints it with its figures.
inline std::string loadAverage()
{
    char buf[128] = {};
    FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f)
        return "?";
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string all(buf, n);
    size_t end = 0;
    for (int i = 0; i < 3 && end != std::string::npos; ++i)
        end = all.find(' ', end + 1);
    return all.substr(0, end);
}

inline double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// User and system CPU time of this process (all its threads), in seconds.
struct CpuTime {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
    CpuTime operator-(const CpuTime& o) const { return {user - o.user, system - o.system}; }
};

inline CpuTime cpuTime()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return {double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) * 1e-6,
            double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) * 1e-6};
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 if missing.
inline long statusKb(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            value = std::strtol(line + len + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

// Runs the event loop for `ms` milliseconds.
inline void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The q-quantile (0..1) by nearest rank; 0 for no values.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::clamp(q, 0.0, 1.0) * double(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A program run to its end, its output dropped: how long it took and its
// peak resident memory. The memory is GNU time's count (/usr/bin/time, a
// small process between): a child of this benchmark would count the pages
// it shared with it before its exec. 0 without GNU time.
struct ChildRun {
    double ms = 0;
    long maxRssKiB = 0;
    int status = -1;
};
inline ChildRun runChild(const QString& program, const QStringList& arguments)
{
    const bool timed = QFile::exists(QStringLiteral("/usr/bin/time"));
    QTemporaryDir folder;
    const QString memory = folder.filePath(QStringLiteral("rss"));
    QStringList all = timed ? QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), memory, program}
                            : QStringList{};
    all += arguments;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    process.start(timed ? QStringLiteral("/usr/bin/time") : program, all);
    process.waitForFinished(-1);
    run.ms = clock.nsecsElapsed() / 1e6;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QFile rss(memory);
    if (timed && rss.open(QIODevice::ReadOnly))
        run.maxRssKiB = QString::fromLatin1(rss.readAll()).trimmed().split(QLatin1Char('\n')).last().toLong();
    return run;
}

} // namespace bench
