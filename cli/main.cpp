// zarno-cli: the station profiles of the console sent from a terminal, one
// station or a batch, without a window. Qt Core and SerialPort only.

#include "Version.h"
#include "cli/CliCommands.h"
#include "core/ApplicationName.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// Usage text printed by main's help paths: to standard output when help is asked for, and to
// standard error when no command is given. Each command's own options come from that command's
// --help, which main passes on with the other arguments.
const char kUsage[] =
    "Uso: zarno-cli COMANDO [opzioni]\n"
    "\n"
    "Comandi (zarno-cli COMANDO --help per le opzioni di ciascuno):\n"
    "  ports [--json]                 elenca i dispositivi seriali\n"
    "  show PROFILO                   mostra i comandi che il profilo invia\n"
    "  template [PANNELLO...]         scrive un profilo con ogni campo, da compilare\n"
    "  send PROFILO --port PORTA      invia il profilo a una centralina\n"
    "       [--set Pannello.Controllo=valore ...] [--only pannello,...] [--pause MS]\n"
    "       [--dry-run] [--no-clock] [--settings 9600,n,8,1] [--report FILE.json]\n"
    "       [--log-dir CARTELLA | --no-log]\n"
    "  batch STAZIONI.csv [--profile PROFILO] [--port PORTA] [--jobs N]\n"
    "       [--keep-going] [--only pannello,...] [--pause MS] [--no-clock] [--dry-run]\n"
    "       [--wait-device] [--resume RESOCONTO] [--settings ...] [--report FILE.json]\n"
    "       [--log-dir CARTELLA | --no-log]\n"
    "  stations [--where Pannello.Campo=VALORE] [--json]\n"
    "                                 ogni stazione del registro con il suo ultimo invio\n"
    "  history STAZIONE [--json]      ogni invio a una stazione\n"
    "  diff PROFILO STAZIONE          dove il profilo differisce dall'ultimo inviato (uscita 1)\n"
    "  diff PROFILO --all [--json]    ogni stazione del registro contro il profilo\n"
    "  export [--json]                tutto il registro, in CSV o JSON\n"
    "  registro prepara postgresql://PROPRIETARIO@HOST/DATABASE [--ruolo RUOLO]\n"
    "                                 prepara il registro condiviso di un gruppo\n"
    "  (send, batch e i comandi del registro: --book FILE|postgresql://... ; senza,\n"
    "   il registro delle impostazioni della console; --no-book non registra)\n"
    "\n"
    "Opzioni generali:\n"
    "  -h, --help                     questo aiuto (anche dopo un comando)\n"
    "  -v, --version                  la versione\n"
    "\n"
    "Codici di uscita: 0 tutto inviato, 1 una stazione o un comando non riuscito,\n"
    "2 dati rifiutati (nulla inviato), 3 porta non disponibile.\n";

// The handler that was installed before quietDrivers, kept so that messages quietDrivers lets
// through still reach it.
QtMessageHandler qtHandler = nullptr;

// Drops non-fatal messages whose text starts with one of three prefixes and passes every other
// message on; fatal messages are passed on whatever their text.
void quietDrivers(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt's PostgreSQL driver, by its own prefixes and the one warning it
    // gives without one (a statement left on a connection that died).
    if (type != QtFatalMsg
        && (message.startsWith(QLatin1String("QPSQL")) || message.startsWith(QLatin1String("QSql"))
            || message.startsWith(QLatin1String("Unable to free statement"))))
        return;
    // Forwards only when a previous handler was returned, so the filter adds no output of its own.
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

// Dispatches on the first argument to one command function and returns that function's exit code.
// Version and help are answered here; an unknown or missing command returns cli::kRefused.
int main(int argc, char** argv)
{
    // The version needs nothing of Qt: answered before the application is made.
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("zarno-cli %s\n", zarno::kVersion);
        return 0;
    }
    // Qt's database drivers speak English on standard error when a team's
    // server goes ("QPSQLDriver::rollbackTransaction: Database not open"):
    // the register says what happened, in Italian, once.
    qtHandler = qInstallMessageHandler(quietDrivers);
    // The message handler is installed before this line, so anything logged while the application
    // object is built also passes through quietDrivers.
    QCoreApplication app(argc, argv);
    // The console's name: the same settings store and log folder.
    QCoreApplication::setApplicationName(applicationTitle());
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zarno::kVersion));

    // Drops the program path, so index 0 is the command; value(0) gives an empty string when no
    // arguments were given, which is the missing-command case below.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.value(0);
    // Reached when --version or -v comes with more arguments: "zarno-cli -v send" prints the
    // version here, because the argc == 2 test above did not match.
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        std::printf("zarno-cli %s\n", zarno::kVersion);
        return 0;
    }
    // The plain word "help" is accepted as well as the two flags.
    if (command.isEmpty() || command == QLatin1String("--help") || command == QLatin1String("-h")
        || command == QLatin1String("help")) {
        std::fputs(kUsage, command.isEmpty() ? stderr : stdout);
        return command.isEmpty() ? cli::kRefused : 0;
    }
    // Each command function gets its own list: the fixed program name "zarno-cli", then the
    // command, then the remaining arguments in their original order. For example, "send P.ini
    // --port COM3" becomes zarno-cli, send, P.ini, --port, COM3.
    QStringList own = arguments;
    own.prepend(QStringLiteral("zarno-cli"));
    own.removeAt(1);
    own.insert(1, command);
    // The comparisons are exact and case-sensitive, so "Send" falls through to the unknown-command
    // message.
    if (command == QLatin1String("ports"))
        return cli::ports(own);
    if (command == QLatin1String("show"))
        return cli::show(own);
    if (command == QLatin1String("send"))
        return cli::send(own);
    if (command == QLatin1String("batch"))
        return cli::batch(own);
    if (command == QLatin1String("template"))
        return cli::profileTemplate(own);
    if (command == QLatin1String("stations"))
        return cli::stations(own);
    if (command == QLatin1String("history"))
        return cli::history(own);
    if (command == QLatin1String("diff"))
        return cli::diff(own);
    if (command == QLatin1String("registro"))
        return cli::registerSetup(own);
    if (command == QLatin1String("export"))
        return cli::exportBook(own);
    // The command is converted to the local 8-bit encoding for printing, and the exit code is the
    // same as for a missing command.
    std::fprintf(stderr, "Comando sconosciuto: %s. Vedere zarno-cli --help.\n", command.toLocal8Bit().constData());
    return cli::kRefused;
}
