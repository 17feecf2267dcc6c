// centralina-sim: a stand-in for the weather-station controller on a
// pseudo-terminal. Prints the device path on the first line of stdout, then
// answers every command the console writes with one line "OK <command>" (CR LF
// ended, bytes outside 32..126 shown as <XX>). Stops on SIGINT or SIGTERM.
//
//   centralina-sim [--gap MS] [--verbose]

#include "PseudoTerminal.h"
#include "Simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "uso: centralina-sim [--gap MS] [--verbose]\n"
                 "  --gap MS    silenzio che chiude un comando (default 50 ms)\n"
                 "  --verbose   mostra comandi e risposte su stderr\n");
}

} // namespace

int main(int argc, char** argv)
{
    Simulator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--verbose" || arg == "-v") {
            options.verbose = true;
        } else if (arg == "--gap" && i + 1 < argc) {
            options.gapMs = std::atoi(argv[++i]);
            if (options.gapMs <= 0) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }

    // The stop signals arrive through a signalfd, polled with the line.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &stops, nullptr) != 0) {
        std::perror("centralina-sim: sigprocmask");
        return 1;
    }
    const int signalFd = signalfd(-1, &stops, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("centralina-sim: signalfd");
        return 1;
    }

    PseudoTerminal line;
    if (!line.open()) {
        std::fprintf(stderr, "centralina-sim: %s\n", line.errorText().c_str());
        return 1;
    }
    std::printf("%s\n", line.devicePath().c_str());
    std::fflush(stdout);

    Simulator simulator(line, options);
    const int code = simulator.run(signalFd);
    ::close(signalFd);
    return code;
}
