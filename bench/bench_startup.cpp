// Startup time of the console against an empty Qt window started the same way.
//
// Runs bench_startup_console (the console as its main() starts it) and
// bench_empty_window (an empty window of the same size) N times each,
// alternating (and, for reference, the empty window holding one label, which
// loads the font system as any window with text does), each in a fresh process with the same environment. Each program
// ends right after its window is first exposed and painted and prints the time
// since the driver spawned it. Reported: medians, spread and the ratio of the
// medians (goal: the console within 1.6 x the empty window).
//
// Under the X display in DISPLAY when set (e.g. xvfb-run), else offscreen.
//
//   bench_startup [N, default 20]

#include "BenchSupport.h"

#include <QString>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr double kRatioGoal = 1.6;

struct Run {
    bool ok = false;
    std::vector<std::pair<std::string, double>> steps; // "step_<name>_ms" lines, in order
    double shownMs = 0; // spawn -> window exposed and painted (reported by the child)
    double exitMs = 0;  // spawn -> process ended (seen here)
};

std::string programDir()
{
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string dir(path, n > 0 ? size_t(n) : 0);
    const size_t slash = dir.rfind('/');
    return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

Run runOnce(const std::string& program, const char* argument = nullptr)
{
    Run run;
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
    timespec t0{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const double start = double(t0.tv_sec) * 1e9 + double(t0.tv_nsec);
    setenv("BENCH_SPAWN_NS", std::to_string(static_cast<long long>(start)).c_str(), 1);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (err != 0) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), std::strerror(err));
        ::close(out[0]);
        return run;
    }

    std::string text;
    const double deadline = bench::monotonicSeconds() + 30;
    for (;;) {
        const int left = int((deadline - bench::monotonicSeconds()) * 1000);
        if (left <= 0) {
            std::fprintf(stderr, "%s: no window within 30 s, stopped\n", program.c_str());
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitMs = (bench::monotonicSeconds() * 1e9 - start) / 1e6;
    const size_t at = text.find("shown_ms=");
    if (at != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.shownMs = std::strtod(text.c_str() + at + 9, nullptr);
        run.ok = true;
        for (size_t p = text.find("step_"); p != std::string::npos; p = text.find("step_", p + 1)) {
            const size_t eq = text.find("_ms=", p);
            if (eq == std::string::npos)
                break;
            run.steps.push_back({text.substr(p + 5, eq - p - 5), std::strtod(text.c_str() + eq + 4, nullptr)});
        }
    } else {
        std::fprintf(stderr, "%s: failed (status %d): %s\n", program.c_str(), status, text.c_str());
    }
    return run;
}

struct Series {
    std::vector<double> shown;
    std::vector<double> exit;
    std::vector<std::string> stepNames;
    std::vector<std::vector<double>> steps;
    int failures = 0;
    void add(const Run& r)
    {
        if (!r.ok) {
            ++failures;
            return;
        }
        shown.push_back(r.shownMs);
        exit.push_back(r.exitMs);
        if (stepNames.empty())
            for (const auto& step : r.steps)
                stepNames.push_back(step.first);
        steps.resize(stepNames.size());
        for (size_t i = 0; i < r.steps.size() && i < steps.size(); ++i)
            steps[i].push_back(r.steps[i].second);
    }
};

void printSeries(const char* name, const Series& s)
{
    std::printf("  %-20s %8.1f %8.1f %8.1f %8.1f %10.1f %6d\n", name, bench::median(s.shown),
                bench::quantile(s.shown, 0), bench::quantile(s.shown, 0.9), bench::quantile(s.shown, 1),
                bench::median(s.exit), s.failures);
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    bench::chooseDisplay();
    bench::privateSettingsFolder();

    const std::string dir = programDir();
    const std::string console = dir + "/bench_startup_console";
    const std::string empty = dir + "/bench_empty_window";
    for (const std::string& p : {console, empty}) {
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "missing %s (build it first)\n", p.c_str());
            return 1;
        }
    }

    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::printf("bench_startup: %d runs each, platform %s%s%s, load average %s\n", n,
                platform.isEmpty() ? "xcb" : platform.constData(),
                qEnvironmentVariableIsEmpty("DISPLAY") ? "" : ", DISPLAY=", qgetenv("DISPLAY").constData(),
                bench::loadAverage().c_str());

    // One run of each first, not counted: disk cache, font cache.
    runOnce(console);
    runOnce(empty);
    runOnce(empty, "label");

    Series consoleRuns;
    Series emptyRuns;
    Series labelRuns;
    for (int i = 0; i < n; ++i) {
        // Alternating order, so that neither program always runs right after
        // the other.
        if (i % 2 == 0) {
            consoleRuns.add(runOnce(console));
            emptyRuns.add(runOnce(empty));
            labelRuns.add(runOnce(empty, "label"));
        } else {
            labelRuns.add(runOnce(empty, "label"));
            emptyRuns.add(runOnce(empty));
            consoleRuns.add(runOnce(console));
        }
    }

    std::printf("\n  %-20s %8s %8s %8s %8s %10s %6s\n", "spawn -> shown (ms)", "median", "min", "p90", "max",
                "to exit", "failed");
    printSeries("console", consoleRuns);
    printSeries("empty window", emptyRuns);
    printSeries("window + one label", labelRuns);
    const double ratio = bench::median(emptyRuns.shown) > 0
                             ? bench::median(consoleRuns.shown) / bench::median(emptyRuns.shown)
                             : 0;
    std::printf("\n  ratio of medians, console / empty window: %.2f (goal <= %.1f)%s\n", ratio, kRatioGoal,
                ratio <= kRatioGoal ? "" : "  ABOVE GOAL");
    if (bench::median(labelRuns.shown) > 0)
        std::printf("  for reference, console / window with one label (fonts loaded): %.2f\n",
                    bench::median(consoleRuns.shown) / bench::median(labelRuns.shown));
    std::printf("  extra time of the console (median difference): %.1f ms\n",
                bench::median(consoleRuns.shown) - bench::median(emptyRuns.shown));

    std::printf("\n  console startup steps (median ms since spawn, and the step's own share):\n");
    double before = 0;
    for (size_t i = 0; i < consoleRuns.stepNames.size(); ++i) {
        const double at = bench::median(consoleRuns.steps[i]);
        std::printf("    %-34s %8.1f  +%.1f\n", consoleRuns.stepNames[i].c_str(), at, at - before);
        before = at;
    }
    std::printf("    %-34s %8.1f  +%.1f\n", "first expose and paint", bench::median(consoleRuns.shown),
                bench::median(consoleRuns.shown) - before);
    std::printf("\n  load average at the end %s\n", bench::loadAverage().c_str());
    return consoleRuns.failures || emptyRuns.failures ? 1 : 0;
}
