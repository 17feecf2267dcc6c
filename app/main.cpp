#include "app/CommandLine.h"
#include "app/ConsoleStart.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // --help and --version answer without a display; the session log:
    // --log-dir DIR writes it there, --no-log not at all.
    const CommandLine line = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (line.action != CommandLine::Action::Run) {
        std::fprintf(line.action == CommandLine::Action::Refuse ? stderr : stdout, "%s\n", qPrintable(line.text));
        return line.exitCode();
    }
    ConsoleStart start;
    start.log = line.log;
    return start.run(argc, argv);
}
