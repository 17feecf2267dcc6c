#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Whether and where the console writes its session log, from the command
// line: nothing (the user's data folder), "--log-dir DIR", or "--no-log".
struct SessionLogOptions {
    bool enabled = false;
    QString folder; // empty: LogFolder::defaultPath()
    // The size past which a session goes on in a new file, and the folder's
    // limit; 0 for the usual ones (SessionLog::Limits). Tests make them small.
    qint64 maxFileBytes = 0;
    qint64 maxFolderBytes = 0;

    // The options of the command line `arguments` (the program's name first,
    // as QCoreApplication::arguments() gives it). An argument it does not know,
    // or "--log-dir" without its folder, gives no options and an Italian
    // message in `error`.
    static std::optional<SessionLogOptions> fromArguments(const QStringList& arguments, QString* error);
    // The same with the program's own options already added to `parser`:
    // adds the log options, parses `arguments` once, and leaves the parser
    // for the caller to ask about its own. Any argument neither knows is
    // refused as fromArguments() refuses it.
    static std::optional<SessionLogOptions> fromArguments(QCommandLineParser& parser, const QStringList& arguments,
                                                          QString* error);
    // "--log-dir CARTELLA" and "--no-log", each with its one-line description.
    static QList<QCommandLineOption> commandLineOptions();
    // The usage text shown with such an error.
    static QString usage();
};
