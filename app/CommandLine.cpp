/*
 * Turns main()'s arguments into a CommandLine that says what main() does next. The help and
 * version options go onto a parser, and SessionLogOptions::fromArguments reads the arguments with
 * that parser. If it fails, the line is refused with its error followed by the usage. Otherwise
 * --help comes before --version, and with neither the console runs with the log options that were
 * read.
 */
#include "app/CommandLine.h"

#include "Version.h"
#include "core/OptionHelp.h"

#include <QCommandLineParser>

namespace {

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("mostra questo aiuto ed esce"));
}

QCommandLineOption versionOption()
{
    return QCommandLineOption(QStringLiteral("version"), QStringLiteral("mostra la versione ed esce"));
}

} // namespace

QStringList CommandLine::arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

QString CommandLine::help()
{
    return QStringLiteral("Uso: zarno-console [--log-dir CARTELLA | --no-log]\n"
                          "     zarno-console --help | --version\n"
                          "Console di configurazione della centralina meteo GSM sulla porta seriale.\n\n")
           + optionHelp(SessionLogOptions::commandLineOptions() + QList{helpOption(), versionOption()});
}

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    QCommandLineParser parser;
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    QString error;
    // The parser is handed over with help and version already added, so both count as known
    // options, and its isSet answers below reflect these same arguments.
    const auto log = SessionLogOptions::fromArguments(parser, arguments, &error);
    if (!log) {
        line.action = Action::Refuse;
        line.text = error + QLatin1Char('\n') + help();
    } else if (parser.isSet(helpOption())) {
        line.action = Action::Help;
        line.text = help();
    } else if (parser.isSet(versionOption())) {
        line.action = Action::Version;
        line.text = QStringLiteral("zarno-console ") + QLatin1String(zarno::kVersion);
    } else {
        line.log = *log;
    }
    return line;
}
