#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

// One line per command-line option, as the programs' usage texts show them:
// two spaces, the names with their dashes ("-h, --help"; one letter takes
// one dash) and the value's name, then the description, the descriptions
// lined up two spaces after the widest. Lines end with '\n' but the last.
QString optionHelp(const QList<QCommandLineOption>& options);
