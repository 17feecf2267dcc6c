/*
 * Turns the command line into SessionLogOptions. Both fromArguments overloads add "--log-dir" and
 * "--no-log" to a QCommandLineParser that reads single-dash words as long options, parse once, and
 * turn each failure into one Italian message. When parsing fails, an unknown option is reported as
 * it was typed; next comes any dashed argument with "=" that is not log-dir; otherwise the folder
 * after --log-dir is missing. Logging is on by default with an empty folder; --no-log turns it off
 * and may not be combined with --log-dir.
 */
#include "sessionlog/SessionLogOptions.h"

#include "core/OptionHelp.h"

#include <QCommandLineParser>

namespace {

const QString kLogDir = QStringLiteral("log-dir");
const QString kNoLog = QStringLiteral("no-log");

// The argument as it was typed that the parser knew no option for: `name`
// is what the parser gives back, without its dashes and any "=value".
QString typedArgument(const QStringList& arguments, const QString& name)
{
    // Starts at 1 to skip the program's name. For the name "bogus", "--bogus=1" has its dashes
    // stripped and its "=1" ignored, so it matches and is returned exactly as typed.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        QString bare = a;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (bare.section(QLatin1Char('='), 0, 0) == name)
            return a;
    }
    // When no argument matches, the name is shown with a single dash.
    return QStringLiteral("-") + name;
}

} // namespace

QList<QCommandLineOption> SessionLogOptions::commandLineOptions()
{
    return {QCommandLineOption(kLogDir, QStringLiteral("scrive il registro della sessione in CARTELLA"),
                               QStringLiteral("CARTELLA")),
            QCommandLineOption(kNoLog, QStringLiteral("non scrive alcun registro"))};
}

std::optional<SessionLogOptions> SessionLogOptions::fromArguments(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    return fromArguments(parser, arguments, error);
}

std::optional<SessionLogOptions> SessionLogOptions::fromArguments(QCommandLineParser& parser,
                                                                  const QStringList& arguments, QString* error)
{
    // "-no-log" is "--no-log", not the letters n, o, l, o, g.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(commandLineOptions());
    if (!parser.parse(arguments)) {
        // A known option fails when it lacks its value (only --log-dir has
        // one) or was given one it takes none for ("--no-log=x").
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            *error = QStringLiteral("Argomento sconosciuto: %1").arg(typedArgument(arguments, unknown.first()));
            return std::nullopt;
        }
        // No option was unknown, so a known one failed. An argument with "=" that does not mention
        // log-dir can only be "--no-log=x"; otherwise --log-dir lacked its folder. The scan stops
        // at "--" because what follows is positional.
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--"))
                break;
            if (arguments[i].startsWith(QLatin1Char('-')) && !arguments[i].contains(QLatin1String("log-dir"))
                && arguments[i].contains(QLatin1Char('='))) {
                *error = QStringLiteral("Argomento sconosciuto: %1").arg(arguments[i]);
                return std::nullopt;
            }
        }
        *error = QStringLiteral("Manca la cartella dopo --log-dir.");
        return std::nullopt;
    }
    // The console takes no positional arguments, so the first one is refused as unknown.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Argomento sconosciuto: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    SessionLogOptions options;
    options.enabled = true;
    const bool noLog = parser.isSet(kNoLog);
    const bool logDir = parser.isSet(kLogDir);
    if (logDir) {
        options.folder = parser.value(kLogDir);
        // "--log-dir=" parses but names no folder, so it gets the same message as a missing value.
        if (options.folder.isEmpty()) {
            *error = QStringLiteral("Manca la cartella dopo --log-dir.");
            return std::nullopt;
        }
    }
    if (noLog && logDir) {
        *error = QStringLiteral("--no-log e --log-dir non possono essere usati insieme.");
        return std::nullopt;
    }
    if (noLog) {
        options.enabled = false;
        options.folder.clear();
    }
    return options;
}

QString SessionLogOptions::usage()
{
    return QStringLiteral("Uso: zarno-console [--log-dir CARTELLA | --no-log]\n") + optionHelp(commandLineOptions());
}
