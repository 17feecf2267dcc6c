// centralina-sim: a stand-in for the weather-station controller on a
// pseudo-terminal. Prints the device path on the first line of stdout, then
// decodes every command the console writes and answers each with one line in
// Italian, ended by CR LF, that says what it understood. Stops on SIGINT or
// SIGTERM.
//
//   centralina-sim [--gap MS] [--reply-delay MS] [--silent] [--close-after S]
//                  [--log FILE] [--verbose] | --help | --version

#include "ControllerState.h"
#include "PseudoTerminal.h"
#include "Simulator.h"
#include "Version.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// The usage and one line per option: on stdout for --help, on stderr after
// a refused option.
void usage(std::FILE* to)
{
    std::fprintf(to,
                 "uso: centralina-sim [--gap MS] [--reply-delay MS] [--silent] [--close-after S]\n"
                 "                    [--log FILE] [--verbose]\n"
                 "     centralina-sim --help | --version\n"
                 "  --gap MS          silenzio che chiude un comando (default 50 ms)\n"
                 "  --reply-delay MS  attesa prima di ogni risposta (default 0)\n"
                 "  --silent          decodifica e registra i comandi senza rispondere\n"
                 "  --close-after S   chiude la linea e termina dopo S secondi\n"
                 "  --log FILE        scrive in FILE una riga per ogni comando decodificato\n"
                 "  --verbose         mostra le righe decodificate su stderr\n"
                 "  -h, --help        mostra questo aiuto ed esce\n"
                 "  --version         mostra la versione ed esce\n");
}

// A whole decimal number from `min` to `max`; false for anything else.
bool parseNumber(const char* text, long min, long max, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < min || n > max)
        return false;
    value = static_cast<int>(n);
    return true;
}

// The PC's local time to the minute: where the controller's clock starts.
CivilTime localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CivilTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    Simulator::Options options;
    for (int i = 1; i < argc; ++i) {
        const int at = i;
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("centralina-sim %s\n", zarno::kVersion);
            return 0;
        } else if (arg == "--verbose" || arg == "-v") {
            options.verbose = true;
        } else if (arg == "--silent") {
            options.silent = true;
        } else if (arg == "--gap" && hasValue) {
            ok = parseNumber(argv[++i], 1, 60000, options.gapMs);
        } else if (arg == "--reply-delay" && hasValue) {
            ok = parseNumber(argv[++i], 0, 600000, options.replyDelayMs);
        } else if (arg == "--close-after" && hasValue) {
            ok = parseNumber(argv[++i], 0, 86400, options.closeAfterSeconds);
        } else if (arg == "--log" && hasValue) {
            options.logPath = argv[++i];
            ok = !options.logPath.empty();
        } else {
            ok = false;
        }
        if (!ok) {
            // The option, with the value it was refused for.
            std::fprintf(stderr, "centralina-sim: opzione non valida: %s%s%s\n", argv[at], i > at ? " " : "",
                         i > at ? argv[i] : "");
            usage(stderr);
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

    ControllerState::Start start;
    start.clock = localNow();
    Simulator simulator(line, options, start);
    const int code = simulator.run(signalFd);
    ::close(signalFd);
    return code;
}
