#pragma once

#include "sessionlog/SessionLogOptions.h"

#include <QString>
#include <QStringList>

// The console's command line, read before the application (and any display)
// exists: --help and --version answer at once, anything unknown is refused,
// otherwise the console runs with the session log options given.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };

    Action action = Action::Run;
    SessionLogOptions log;
    // What to print: the help or the version on stdout, the refusal with the
    // help on stderr.
    QString text;

    static CommandLine parse(const QStringList& arguments);
    // The arguments of main() as text, the program's name first.
    static QStringList arguments(int argc, char** argv);
    // The usage, a line on the program and one line per option.
    static QString help();

    // What main() returns when it does not run: 0 for the help and the
    // version, 2 for a refused command line.
    int exitCode() const { return action == Action::Refuse ? 2 : 0; }
};
