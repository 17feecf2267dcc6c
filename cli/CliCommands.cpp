/*
 * Implements the command-line commands: listing serial ports, showing a profile's plan, writing a
 * profile template, sending one profile, sending a CSV batch, and reading the station register
 * (stations, history, diff, export). Each command parses its own options through parse(), which
 * gives an Italian help page and Italian errors. Send and batch gather every problem into one
 * refusal list before any port or register is used, so nothing is sent unless all checks pass. A
 * single send is then handed to JobRun and a batch to BatchRun, and both write a SendReport. Data
 * a command prints goes through out() to standard output; messages, refusals and notices go
 * through err(), so the data can be piped apart from them.
 */
#include "cli/CliCommands.h"

#include "cli/BatchRun.h"
#include "cli/PortOpening.h"
#include "cli/SendReport.h"
#include "cli/ProfileLoad.h"
#include "cli/JobRun.h"
#include "cli/SendJob.h"
#include "cli/StationsCsv.h"
#include "cli/StopSignals.h"
#include "cli/TerminalPrompts.h"
#include "devices/SystemDeviceList.h"
#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"
#include "panelmodel/ProfilePlan.h"
#include "profile/StationProfile.h"
#include "stationbook/StationRegister.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace cli {

namespace {

// Writes one line to standard output in the local 8-bit encoding. This is the data a command
// produces, such as plans, tables and templates, kept apart from messages so it can be redirected.
void out(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

// Messages, refusals and notices go through TerminalPrompts::line rather than standard output, so
// piping a command's data never mixes in its warnings.
void err(const QString& text)
{
    TerminalPrompts::line(text);
}

// One command's usage, what it does, and its options, in Italian.
struct CommandText {
    QString usage;   // after "zarno-cli "
    QString summary; // one or two lines
};

// Builds one help entry. One-letter names get a single dash and longer names two, and the value
// name is upper-cased after them. For example, the port option with value name "porta" gives "
// --port PORTA", followed by its description on the next line, indented six spaces.
QString optionLine(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString head = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        head += QLatin1Char(' ') + option.valueName().toUpper();
    return QStringLiteral("  %1\n      %2").arg(head, option.description());
}

// Qt's parser in Italian: its own texts are English, so each fault is told
// here from what it found.
QString italianError(const QCommandLineParser& parser)
{
    // Unknown options are checked before the error text, and every unknown one is named together:
    // "-x" and "--foo" give "Opzione sconosciuta: -x, --foo.".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList named;
        for (const QString& name : unknown)
            named.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        return QStringLiteral("Opzione sconosciuta: %1.").arg(named.join(QStringLiteral(", ")));
    }
    const QString text = parser.errorText();
    // Built once and matched against Qt's English error text to recover the option it names. Any
    // other text falls back to the generic "Argomenti non validi.".
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    if (const auto m = missing.match(text); m.hasMatch())
        return QStringLiteral("Manca il valore dopo %1.").arg(m.captured(1));
    if (const auto m = unexpected.match(text); m.hasMatch())
        return QStringLiteral("L'opzione %1 non prende un valore.").arg(m.captured(1));
    return QStringLiteral("Argomenti non validi.");
}

// Parses a command's own options; false (message shown) on a wrong one.
// --help prints the command's own help and ends the program.
bool parse(QCommandLineParser& parser, const QStringList& arguments, const QList<QCommandLineOption>& options,
           const CommandText& text)
{
    // Makes a single-dash word such as "-port" read as "--port" rather than as the letters p, o,
    // r, t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Added after the command's own options, so it appears last on the help page and in the list
    // the parser knows.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Questo aiuto."));
    parser.addOptions(options);
    parser.addOption(help);
    // parse(), unlike process(), does not act on --help itself, so help is handled just below.
    const bool parsed = parser.parse(arguments);
    // Help is honoured only when parsing succeeded. With a wrong option alongside --help, the
    // error is shown instead.
    if (parsed && parser.isSet(help)) {
        QString page = QStringLiteral("Uso: zarno-cli %1\n\n%2\n").arg(text.usage, text.summary);
        if (!options.isEmpty()) {
            page += QStringLiteral("\nOpzioni:\n");
            for (const QCommandLineOption& option : options)
                page += optionLine(option) + QLatin1Char('\n');
        }
        page += optionLine(help) + QLatin1Char('\n');
        std::fputs(page.toLocal8Bit().constData(), stdout);
        // Ends the process here, so the caller never gets a return value for a help request.
        std::exit(0);
    }
    if (!parsed) {
        err(italianError(parser));
        // The parser skips the first argument as the program name, so value(1) is the command
        // word, and the hint names the same command. value() gives an empty string when it is
        // absent.
        err(QStringLiteral("Uso: zarno-cli %1 (zarno-cli %2 --help per le opzioni)")
                .arg(text.usage, arguments.value(1)));
        return false;
    }
    return true;
}

// Leaves *pauseMs untouched when --pause is absent, so the default in the options struct stays. A
// non-number or an out-of-range value only adds a refusal, and callers act on the refusal list,
// not on the returned bool.
bool readPause(const QCommandLineParser& parser, int* pauseMs, QStringList* refusals)
{
    if (!parser.isSet(QStringLiteral("pause")))
        return true;
    bool number = false;
    const int value = parser.value(QStringLiteral("pause")).toInt(&number);
    if (!number || value < panelmodel::kMinPauseMs || value > panelmodel::kMaxPauseMs) {
        refusals->append(QStringLiteral("--pause: la pausa va da %1 a %2 ms.")
                             .arg(panelmodel::kMinPauseMs)
                             .arg(panelmodel::kMaxPauseMs));
        return false;
    }
    *pauseMs = value;
    return true;
}

// The panels --only names, each one the profile knows.
QStringList readOnly(const QCommandLineParser& parser, QStringList* refusals)
{
    QStringList known;
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        known.append(panel.name);
    QStringList only;
    // Names are split on commas with empty pieces skipped, and each is trimmed. "internet,
    // utenti," gives internet and utenti. Unknown names are refused one by one, and the known ones
    // are still kept.
    for (const QString& panel : parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = panel.trimmed();
        if (!known.contains(name))
            refusals->append(QStringLiteral("--only: \"%1\" non è un pannello; i pannelli sono: %2.")
                                 .arg(name, known.join(QStringLiteral(", "))));
        else
            only.append(name);
    }
    // Covers --only given with nothing usable, such as "--only ,". The message is suppressed when
    // the shared list already holds any refusal, whether from this option or an earlier check, so
    // the same fault is not told twice.
    if (parser.isSet(QStringLiteral("only")) && only.isEmpty() && refusals->isEmpty())
        refusals->append(QStringLiteral("--only: nessun pannello indicato; i pannelli sono: %1.")
                             .arg(known.join(QStringLiteral(", "))));
    return only;
}

// Prints the sends in chosen order. A panel header is printed each time the panel title changes
// from the previous item, then come the notSent lines, then the fields that build no command.
void printPlan(const SendJob& sender, const QString& station = {})
{
    QString panel;
    if (!station.isEmpty())
        out(QStringLiteral("== %1").arg(station));
    // chosen() holds indices into items(), and only those items are printed.
    for (int index : sender.chosen()) {
        const panelmodel::ProfileSend::Item& item = sender.items().at(index);
        if (item.panelTitle != panel) {
            panel = item.panelTitle;
            out(QStringLiteral("[%1]").arg(panel));
        }
        out(QStringLiteral("  %1\t%2\t%3").arg(item.caption, item.bytes, item.sms));
    }
    for (const QString& line : sender.notSent())
        out(line);
    if (!sender.left().isEmpty())
        out(QStringLiteral("Con i valori attuali non costruiscono alcun comando: ")
            + sender.left().join(QStringLiteral("; ")));
}

// With no file name it succeeds without touching the report. Each write stamps ended afresh, so
// the last write decides the end time. A failure is said and gives false, and the callers here
// keep their exit status either way.
bool writeReport(SendReport& report, const QString& fileName)
{
    if (fileName.isEmpty())
        return true;
    report.ended = QDateTime::currentDateTime();
    const QString why = report.write(fileName);
    if (!why.isEmpty())
        err(QStringLiteral("Il resoconto non è stato scritto in \"%1\": %2").arg(fileName, why));
    return why.isEmpty();
}

// Options used by more than one command are declared once, so their names and help text match
// wherever they appear.
const QCommandLineOption kPortOption({QStringLiteral("port")}, QStringLiteral("Porta: percorso del dispositivo o COMn."),
                                     QStringLiteral("porta"));
const QCommandLineOption kReportOption({QStringLiteral("report")},
                                       QStringLiteral("Resoconto JSON in questo file (leggibile dal solo proprietario)."),
                                       QStringLiteral("file"));
const QCommandLineOption kSettingsOption({QStringLiteral("settings")},
                                         QStringLiteral("Impostazioni della linea, per esempio 9600,n,8,1 "
                                                        "(predefinite: quelle salvate dalla console)."),
                                         QStringLiteral("impostazioni"));
const QCommandLineOption kPauseOption({QStringLiteral("pause")},
                                      QStringLiteral("Pausa tra un comando e il successivo, da 200 a 10000 ms "
                                                     "(predefinita 1000)."),
                                      QStringLiteral("ms"));
const QCommandLineOption kLogDirOption({QStringLiteral("log-dir")},
                                       QStringLiteral("Cartella del registro di sessione (predefinita: quella della console)."),
                                       QStringLiteral("cartella"));
// logFolderOf turns this into the folder value "-".
const QCommandLineOption kNoLogOption({QStringLiteral("no-log")}, QStringLiteral("Nessun registro di sessione."));
const QCommandLineOption kOnlyOption({QStringLiteral("only")},
                                     QStringLiteral("Solo questi pannelli, separati da virgola (impostazioni, internet, "
                                                    "utenti, sdcard, messag, pagina_web, allarmi, webcam, setting)."),
                                     QStringLiteral("pannelli"));
const QCommandLineOption kNoClockOption({QStringLiteral("no-clock")},
                                        QStringLiteral("Senza l'impostazione dell'orologio."));
const QCommandLineOption kDryRunOption({QStringLiteral("dry-run")},
                                       QStringLiteral("Controlla, costruisce e mostra; non apre la porta."));

const QCommandLineOption kBookOption({QStringLiteral("book")},
                                     QStringLiteral("Il registro delle stazioni: un file (predefinito: quello della "
                                                    "console) o un server, postgresql://utente@host:porta/database."),
                                     QStringLiteral("registro"));
const QCommandLineOption kNoBookOption({QStringLiteral("no-book")},
                                       QStringLiteral("Non registra gli invii nel registro delle stazioni."));
const QCommandLineOption kJsonOption({QStringLiteral("json")}, QStringLiteral("In JSON."));

// The register the options name: --book, else the console's; empty with --no-book.
QString bookOf(const QCommandLineParser& parser)
{
    // --no-book wins over --book, and the empty result means sends are not recorded.
    if (parser.isSet(kNoBookOption))
        return {};
    return parser.isSet(kBookOption) ? parser.value(kBookOption) : StationRegister::defaultPath();
}

// Opens the register for reading; null (the reason said) when it cannot.
std::unique_ptr<StationRegister> openBook(const QCommandLineParser& parser)
{
    // Unlike bookOf, this never consults --no-book. The commands that use it (stations, history,
    // diff, export) register only --json and --book.
    auto book = std::make_unique<StationRegister>(
        parser.isSet(kBookOption) ? parser.value(kBookOption) : StationRegister::defaultPath(), StationRegister::defaultPath());
    if (!book->open()) {
        err(book->error());
        return nullptr;
    }
    // A notice from opening is passed on and does not stop the command.
    if (const QString notice = book->takeNotice(); !notice.isEmpty())
        err(notice);
    return book;
}

// The register a send records into, opened and checked before the first
// byte; null with --no-book. A register that cannot be used is a refusal.
std::unique_ptr<StationRegister> registerFor(const QCommandLineParser& parser, QStringList* refusals)
{
    // An empty name from --no-book means no register at all. This is not a refusal.
    const QString book = bookOf(parser);
    if (book.isEmpty())
        return nullptr;
    auto reg = std::make_unique<StationRegister>(book, StationRegister::defaultPath());
    if (!reg->open()) {
        // An unusable register is refused with the hint to add --no-book, so a send never goes
        // unrecorded without being asked for.
        refusals->append(reg->error() + QStringLiteral(" Per inviare senza registrare: --no-book."));
        return nullptr;
    }
    if (const QString notice = reg->takeNotice(); !notice.isEmpty())
        err(notice);
    return reg;
}

// What each step of a send tells the register; a failure said once.
std::function<void(const SendRecord&)> recorder(StationRegister* reg, std::function<void(const QString&)> say)
{
    if (!reg)
        return {};
    // Shared by every copy of the returned function, so a record failure or a missing station name
    // is said once for the whole send, not once per step.
    auto failed = std::make_shared<bool>(false);
    return [reg, say = std::move(say), failed](const SendRecord& record) {
        // The register knows a station by its name: without one, nothing is
        // recorded, and that is said once.
        if (record.station.isEmpty()) {
            // Only the first unnamed step is said. The flag then also silences any later record
            // failure.
            if (!*failed)
                say(panelmodel::ProfileSend::unnamedStation());
            *failed = true;
            return;
        }
        // A local copy is handed to record(), leaving the caller's record as given.
        SendRecord step = record;
        // Later steps are still tried after a failure, but their failures are not said again.
        if (!reg->record(step) && !*failed) {
            *failed = true;
            say(reg->error());
        }
        // Notices are passed on on every step, even after a failure.
        if (const QString notice = reg->takeNotice(); !notice.isEmpty())
            say(notice);
    };
}

QString logFolderOf(const QCommandLineParser& parser)
{
    // "-" is the folder value for no session log. Without --log-dir or --no-log the value is
    // empty.
    if (parser.isSet(kNoLogOption))
        return QStringLiteral("-");
    return parser.value(kLogDirOption);
}

bool onTerminal()
{
    // Standard error being a terminal decides whether progress is drawn in place. Prompts check
    // standard input instead.
    return ::isatty(STDERR_FILENO) == 1;
}

// The server settings upload needs the FTP password, which a profile never
// holds: on a terminal, when nothing else gave it, it is asked (not shown
// while typed). Without one the upload is left out and said so.
void askServerPassword(ProfileLoad& load, const QStringList& only)
{
    const QString panel = QStringLiteral("internet");
    const QString key = QStringLiteral("Text3_1");
    // Asks only when the internet panel is part of the send (no --only, or --only naming it) and
    // the password field still holds its start value, so a value from the profile or from --set is
    // never asked again.
    if ((!only.isEmpty() && !only.contains(panel)) || load.values.origin(panel, key) != panelmodel::Origin::Start)
        return;
    // Without a terminal on standard input nothing is asked here, and the upload stays unsendable.
    if (::isatty(STDIN_FILENO) != 1)
        return;
    const panelmodel::InputCommand* upload = panelmodel::findCommand(panel, QStringLiteral("Command105_1"));
    // Asks only when the upload command lacks exactly one field. With none missing or with
    // several, nothing is asked.
    if (!upload || load.values.missing(*upload).size() != 1)
        return;
    const std::optional<QString> password = TerminalPrompts::secret(
        QStringLiteral("Password del server FTP per l'invio dei dati del server (Invio per non inviarli): "));
    // Enter alone or a failed prompt leaves the field unset, so the upload is not sent.
    if (!password || password->isEmpty())
        return;
    // The password is given as "internet.Text3_1", the same form --set takes.
    load.override(panel + QLatin1Char('.') + key, *password);
}

// Every refusal is said, then a closing line that nothing was sent.
void refuse(const QStringList& refusals)
{
    for (const QString& line : refusals)
        err(line);
    err(QStringLiteral("Non è stato inviato nulla."));
}

} // namespace

// Lists serial devices with their use. It always returns kDone once parsing succeeds, even when no
// device is found.
int ports(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json({QStringLiteral("json")}, QStringLiteral("Elenco in JSON."));
    if (!parse(parser, arguments, {json},
               {QStringLiteral("ports [--json]"),
                QStringLiteral("Elenca i dispositivi seriali collegati: percorso, percorso stabile, descrizione, "
                               "se sono in uso e da chi.")}))
        return kRefused;
    const QList<SerialDevice> devices = SystemDeviceList::instance().devices(DeviceList::Detail::WithUse);
    if (parser.isSet(json)) {
        QJsonArray list;
        for (const SerialDevice& device : devices)
            list.append(QJsonObject{
                {QStringLiteral("percorso"), device.path},
                {QStringLiteral("percorso_stabile"), device.stablePath},
                {QStringLiteral("descrizione"), device.summary()},
                {QStringLiteral("numero_serie"), device.serialNumber},
                {QStringLiteral("in_uso"), device.busy},
                {QStringLiteral("usato_da"), device.holder},
            });
        // JSON keys are in Italian, and each device always carries every key, with empty strings
        // where nothing is known.
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    // The empty case is told on standard output, so text output is never blank.
    if (devices.isEmpty())
        out(QStringLiteral("Nessun dispositivo seriale trovato."));
    for (const SerialDevice& device : devices) {
        QString line = device.path;
        if (!device.stablePath.isEmpty())
            line += QStringLiteral("\t") + device.stablePath;
        if (!device.summary().isEmpty())
            line += QStringLiteral("\t") + device.summary();
        // The holder is added only when known, for example "\tin uso da " followed by the holder.
        if (device.busy)
            line += QStringLiteral("\tin uso") + (device.holder.isEmpty() ? QString() : QStringLiteral(" da ") + device.holder);
        out(line);
    }
    return kDone;
}

int show(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("show PROFILO"),
                           QStringLiteral("Mostra, pannello per pannello, i comandi che il profilo invia (didascalia, "
                                          "byte, testo SMS) e quelli che non invia, con il perché.")};
    if (!parse(parser, arguments, {}, text))
        return kRefused;
    // Two positionals are needed: the command word and the profile.
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    ProfileLoad load = ProfileLoad::fromFile(parser.positionalArguments().at(1));
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        return kRefused;
    }
    // Built with default options, so the plan shows what a send would do without --only, --pause
    // or --no-clock.
    SendJob sender(load.values, {});
    printPlan(sender);
    // A profile that sends nothing is said, but show still ends with kDone.
    if (const QString why = sender.nothingToSend(); !why.isEmpty())
        err(why);
    return kDone;
}

int profileTemplate(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("template [PANNELLO...]"),
                           QStringLiteral("Scrive un profilo con ogni campo dei pannelli indicati (tutti, senza "
                                          "nomi): la descrizione di ciascuno in una nota, i valori che accetta e il "
                                          "valore con cui la console parte. Da modificare e togliere ciò che non si "
                                          "vuole inviare: un profilo invia solo i comandi di cui dà tutti i campi.")};
    if (!parse(parser, arguments, {}, text))
        return kRefused;
    // mid(1) drops the command word. No names means every panel.
    const QStringList wanted = parser.positionalArguments().mid(1);
    QStringList known;
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        known.append(panel.name);
    // One unknown name refuses the whole template, so no partial profile is written.
    for (const QString& name : wanted) {
        if (!known.contains(name)) {
            err(QStringLiteral("\"%1\" non è un pannello; i pannelli sono: %2.").arg(name, known.join(QStringLiteral(", "))));
            return kRefused;
        }
    }
    out(QStringLiteral("; Profilo di stazione per zarno-cli e per la console (Profilo > Carica profilo...)."));
    out(QStringLiteral("; Le righe che iniziano con ; sono note. Un campo tolto non viene inviato."));
    out(QStringLiteral("[profilo]"));
    // The format line comes from StationProfile, so the template matches what the loader expects.
    out(QStringLiteral("formato = %1.%2").arg(StationProfile::kFormatMajor).arg(StationProfile::kFormatMinor));
    out(QStringLiteral("stazione = \"\""));
    out(QStringLiteral("nota = \"\""));
    // Panels are written in schema order, not in the order they were named.
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema()) {
        if (!wanted.isEmpty() && !wanted.contains(panel.name))
            continue;
        out(QString());
        out(QStringLiteral("; %1").arg(panel.title));
        if (!panel.optionGroup.isEmpty())
            out(QStringLiteral("; Le opzioni (Option...) scelgono: %1; una sola vale 1.").arg(panel.optionGroup));
        out(QStringLiteral("[%1]").arg(panel.name));
        const panelmodel::PanelValues start = panelmodel::InputSchema::startValues(panel.name);
        for (const ProfileField& field : panel.fields) {
            // The first description that applies is used: flag, then allowed values, then digits,
            // then an upper bound, else a text length that falls back to 255 when maxLength is not
            // positive. A field with digits 4 gives "4 cifre".
            QString takes;
            if (field.kind == ProfileField::Kind::Flag)
                takes = QStringLiteral("1 (scelta) o 0");
            else if (!field.allowed.isEmpty())
                takes = QStringLiteral("uno di: ") + field.allowed.join(QStringLiteral(" | "));
            else if (field.digits > 0)
                takes = QStringLiteral("%1 cifre").arg(field.digits);
            else if (field.numberMax >= 0)
                takes = QStringLiteral("un numero intero da 0 a %1").arg(field.numberMax);
            else
                takes = QStringLiteral("un testo di al massimo %1 caratteri").arg(field.maxLength > 0 ? field.maxLength : 255);
            out(QStringLiteral("; %1: %2").arg(field.description, takes));
            // Secret fields get only the note, with no key line, so a template never carries the
            // value and points to --set or the CSV column instead.
            if (field.secret) {
                out(QStringLiteral("; %1 non si scrive nel profilo: darla con --set %2.%1=... o nella colonna del CSV.")
                        .arg(field.key, panel.name));
                continue;
            }
            // Flags are written bare. Text is quoted with inner quotes escaped, so a start value
            // a"b becomes "a\"b".
            const QString value = start.all().value(field.key);
            out(field.kind == ProfileField::Kind::Flag
                    ? QStringLiteral("%1 = %2").arg(field.key, value)
                    : QStringLiteral("%1 = \"%2\"").arg(field.key, QString(value).replace(QLatin1Char('"'), QStringLiteral("\\\""))));
        }
    }
    return kDone;
}

int send(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption set({QStringLiteral("set")}, QStringLiteral("Cambia un campo: Pannello.Controllo=valore "
                                                                         "(anche più volte)."),
                                 QStringLiteral("assegnazione"));
    const CommandText text{QStringLiteral("send PROFILO --port PORTA [opzioni]"),
                           QStringLiteral("Invia a una centralina i comandi di cui il profilo (con --set) dà tutti i "
                                          "campi, con una pausa tra l'uno e l'altro; gli altri sono nominati e non "
                                          "inviati. Mai i comandi che cancellano o azzerano.")};
    if (!parse(parser, arguments,
               {kPortOption, set, kOnlyOption, kPauseOption, kDryRunOption, kNoClockOption, kSettingsOption,
                kReportOption, kLogDirOption, kNoLogOption, kBookOption, kNoBookOption},
               text))
        return kRefused;
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    const QString profile = parser.positionalArguments().at(1);
    QStringList refusals;
    SendJob::Options options;
    // The return value is not needed: a bad pause lands in refusals and stops the send below.
    readPause(parser, &options.pauseMs, &refusals);
    options.withClock = !parser.isSet(kNoClockOption);
    options.only = readOnly(parser, &refusals);
    const QString reportFile = parser.value(kReportOption);
    // The report file is checked before anything is opened, so a send is never made whose report
    // could not be written.
    if (!reportFile.isEmpty())
        if (const QString why = SendReport::checkWritable(reportFile); !why.isEmpty())
            refusals.append(QStringLiteral("--report \"%1\": %2.").arg(reportFile, why));
    // A port is required unless --dry-run is given.
    if (!parser.isSet(kDryRunOption) && !parser.isSet(kPortOption))
        refusals.append(PortOpening::missingPort(false));
    QString message;
    bool portUnavailable = false;
    // Checked whenever either option is given. Under --dry-run, "-" replaces the port, so only the
    // line settings are judged.
    if (parser.isSet(kPortOption) || parser.isSet(kSettingsOption)) {
        // The line settings always; the port itself only when it will be opened.
        const PortOpening::Result checked = PortOpening::check(
            parser.isSet(kDryRunOption) ? QStringLiteral("-") : parser.value(kPortOption),
            parser.value(kSettingsOption), &message);
        if (checked == PortOpening::Result::BadInput)
            refusals.append(message);
        // An unavailable port is not a refusal. It is kept to be recorded in the report and given
        // its own exit status below.
        portUnavailable = checked == PortOpening::Result::Unavailable && !parser.isSet(kDryRunOption);
    }

    // --set values are applied in order and only when the profile loaded. A failing assignment
    // adds to load.errors, which is joined with the other refusals.
    ProfileLoad load = ProfileLoad::fromFile(profile);
    if (load.ok)
        for (const QString& assignment : parser.values(set))
            load.override(assignment);
    refusals += load.errors;
    // Every fault found so far is said together before anything is sent.
    if (!refusals.isEmpty()) {
        refuse(refusals);
        return kRefused;
    }
    // Asked only after all checks have passed and never in a dry run, so a refused send never
    // prompts.
    if (!parser.isSet(kDryRunOption))
        askServerPassword(load, options.only);
    SendJob sender(load.values, options);
    // Refusals from building the plan stop the whole send, and none of its commands go out.
    if (const QStringList refused = sender.refusals(); !refused.isEmpty()) {
        err(QStringLiteral("Il profilo non è stato inviato: nessun comando è partito."));
        refuse(refused);
        return kRefused;
    }
    // A plan with nothing to send is refused after naming each left-out command, so the reason is
    // visible.
    if (const QString why = sender.nothingToSend(); !why.isEmpty()) {
        for (const QString& line : sender.notSent())
            err(line);
        err(why);
        return kRefused;
    }

    // The register is opened only for a real send. A dry run records nothing.
    std::unique_ptr<StationRegister> reg;
    if (!parser.isSet(kDryRunOption)) {
        QStringList unusable;
        reg = registerFor(parser, &unusable);
        if (!unusable.isEmpty()) {
            refuse(unusable);
            return kRefused;
        }
    }

    SendReport report;
    report.profile = profile;
    report.port = parser.value(kPortOption);
    report.started = QDateTime::currentDateTime();
    SendReport::Entry station;
    station.port = report.port;
    station.profile = profile;
    // The planned record carries the station name from the profile, and JobRun fills in the
    // outcome as it sends.
    station.record = sender.planned(load.station, profile);
    // A dry run prints the plan and writes the report with its message, without opening the port.
    if (parser.isSet(kDryRunOption)) {
        printPlan(sender);
        station.message = QStringLiteral("prova (--dry-run): nulla inviato");
        report.stations.append(station);
        writeReport(report, reportFile);
        return kDone;
    }
    for (const QString& line : sender.notSent())
        err(line);
    // The station is marked failed with portUnavailable set, so the report and the exit status
    // tell it apart from a send that failed midway.
    if (portUnavailable) {
        station.record.outcome = SendRecord::Outcome::Failed;
        station.portUnavailable = true;
        station.message = QStringLiteral("porta non disponibile: ") + message;
        report.stations.append(station);
        err(message);
        err(QStringLiteral("Non è stato inviato nulla."));
        writeReport(report, reportFile);
        return kPortUnavailable;
    }

    StopSignals stopSignals;
    JobRun run;
    run.port = parser.value(kPortOption);
    run.settings = parser.value(kSettingsOption);
    run.logFolder = logFolderOf(parser);
    run.stopSignals = &stopSignals;
    run.progressLine = onTerminal();
    // The recorder says failures through err and is empty when there is no register.
    run.recorded = recorder(reg.get(), [](const QString& said) { err(said); });
    // Asked twice to stop: the report as it stands and no lock file left.
    stopSignals.setLastWords([&] {
        report.stations = {station};
        writeReport(report, reportFile);
        PortOpening::dropLocks({run.port});
    });
    run.run(station, sender);
    stopSignals.setLastWords({});
    // The station is appended only after the run has filled it in.
    report.stations.append(station);
    err(SendReport::summary(station));
    writeReport(report, reportFile);
    // The exit status comes from the report's stations.
    return report.exitStatus();
}

// Reads the CSV, builds and checks every row, then hands the sendable rows to BatchRun, which
// sends the rows of each port in turn and different ports together.
int batch(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption profileOption({QStringLiteral("profile")},
                                           QStringLiteral("Il profilo .zarno delle righe senza la colonna \"profilo\"."),
                                           QStringLiteral("profilo"));
    const QCommandLineOption portOption({QStringLiteral("port")},
                                        QStringLiteral("La porta delle righe senza la colonna \"porta\": percorso del "
                                                       "dispositivo o COMn."),
                                        QStringLiteral("porta"));
    const QCommandLineOption jobs({QStringLiteral("jobs")},
                                  QStringLiteral("Quante porte inviano insieme (predefinito: tutte quelle diverse)."),
                                  QStringLiteral("n"));
    const QCommandLineOption keepGoing({QStringLiteral("keep-going")},
                                       QStringLiteral("Prosegue con le stazioni seguenti quando una non riesce."));
    const QCommandLineOption waitDevice({QStringLiteral("wait-device")},
                                        QStringLiteral("Tra due stazioni della stessa porta attende che l'adattatore "
                                                       "sia scollegato e ricollegato (anche senza terminale)."));
    const QCommandLineOption resume({QStringLiteral("resume")},
                                    QStringLiteral("Salta le stazioni che questo resoconto dà per inviate."),
                                    QStringLiteral("resoconto"));
    const CommandText text{
        QStringLiteral("batch STAZIONI.csv [--profile PROFILO] [--port PORTA] [opzioni]"),
        QStringLiteral("Invia a molte centraline: una riga del CSV per stazione (colonne \"stazione\", \"porta\", "
                       "\"profilo\" e Pannello.Controllo). Tutto è controllato prima del primo byte; le porte diverse "
                       "inviano insieme, le righe di una stessa porta una dopo l'altra, con il cambio di centralina "
                       "tra l'una e l'altra (Invio sul terminale, o --wait-device).")};
    if (!parse(parser, arguments,
               {profileOption, portOption, jobs, keepGoing, kOnlyOption, kPauseOption, kNoClockOption, kDryRunOption,
                waitDevice, resume, kSettingsOption, kReportOption, kLogDirOption, kNoLogOption, kBookOption,
                kNoBookOption},
               text))
        return kRefused;
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    const bool dryRun = parser.isSet(kDryRunOption);
    QStringList refusals;
    SendJob::Options options;
    readPause(parser, &options.pauseMs, &refusals);
    options.withClock = !parser.isSet(kNoClockOption);
    options.only = readOnly(parser, &refusals);
    int jobCount = 0;
    if (parser.isSet(jobs)) {
        bool number = false;
        jobCount = parser.value(jobs).toInt(&number);
        // A value from 1 to 256 is accepted. Left unset, 0 is passed on, meaning one job per port.
        if (!number || jobCount < 1 || jobCount > 256)
            refusals.append(QStringLiteral("--jobs: serve un numero da 1 a 256."));
    }
    const QString reportFile = parser.value(kReportOption);
    if (!reportFile.isEmpty())
        if (const QString why = SendReport::checkWritable(reportFile); !why.isEmpty())
            refusals.append(QStringLiteral("--report \"%1\": %2.").arg(reportFile, why));
    // Station names the earlier report gives as sent. An unreadable report is a refusal, never a
    // silent full run.
    QSet<QString> alreadySent;
    if (parser.isSet(resume)) {
        QString why;
        if (const auto sent = SendReport::sentIn(parser.value(resume), &why))
            alreadySent = *sent;
        else
            refusals.append(QStringLiteral("--resume: ") + why);
    }
    // Only the line settings are checked here ("-" as port). Each row's port is checked later,
    // once per distinct port.
    if (parser.isSet(kSettingsOption)) {
        QString message;
        if (PortOpening::check(QStringLiteral("-"), parser.value(kSettingsOption), &message)
            == PortOpening::Result::BadInput)
            refusals.append(QStringLiteral("--settings: ") + message);
    }

    QStringList csvFaults;
    // Without a readable CSV no row can be checked, so the refusals so far and the CSV faults are
    // said together at once.
    const std::optional<StationsCsv> csv = StationsCsv::read(parser.positionalArguments().at(1), &csvFaults);
    if (!csv) {
        refuse(refusals + csvFaults);
        return kRefused;
    }

    // Every row built now: its profile, its values, its port.
    SendReport report;
    // The report keeps the command-line defaults. Each station entry keeps its own profile and
    // port.
    report.profile = parser.value(profileOption);
    report.port = parser.value(portOption);
    report.started = QDateTime::currentDateTime();
    std::vector<BatchRun::Entry> entries;
    // Each profile file is loaded once. Rows take a copy before applying their columns, so one
    // row's values never reach another.
    QHash<QString, ProfileLoad> profiles;
    // Each distinct port text is checked once and mapped to the device it opens.
    QHash<QString, QString> deviceOf;   // port as given -> device
    QHash<QString, int> rowsOnDevice;
    for (const StationsCsv::Row& row : csv->rows) {
        // Prefix for this row's faults, for example "riga 5 ("Nord")".
        const QString where = QStringLiteral("riga %1 (\"%2\")").arg(row.line).arg(row.station);
        SendReport::Entry station;
        station.record.station = row.station;
        station.record.way = QStringLiteral("zarno-cli");
        station.line = row.line;
        // A profile named in the file is found beside it, as a spreadsheet's links are.
        station.profile = row.profile.isEmpty()
                              ? parser.value(profileOption)
                              : QFileInfo(row.profile).isAbsolute()
                                    ? row.profile
                                    : QFileInfo(parser.positionalArguments().at(1)).dir().filePath(row.profile);
        // The row's port column, else --port.
        station.port = row.port.isEmpty() ? parser.value(portOption) : row.port;
        // A row already sent is recorded as skipped, with no checks and no entry to run.
        if (alreadySent.contains(row.station)) {
            station.record.outcome = SendRecord::Outcome::Skipped;
            station.message = QStringLiteral("inviata in un'esecuzione precedente (--resume)");
            report.stations.append(station);
            continue;
        }
        // Refusals present before this row. Comparing against it tells whether this row added any.
        const int before = int(refusals.size());
        if (station.profile.isEmpty()) {
            refusals.append(where + QStringLiteral(", colonna \"profilo\": manca il profilo (la colonna o --profile)."));
        } else {
            // A profile that failed to load repeats its errors on every row using it, each with
            // that row's prefix.
            if (!profiles.contains(station.profile))
                profiles.insert(station.profile, ProfileLoad::fromFile(station.profile));
            const ProfileLoad& common = profiles[station.profile];
            for (const QString& error : common.errors)
                refusals.append(where + QStringLiteral(": ") + error);
        }
        if (station.port.isEmpty())
            refusals.append(where + QStringLiteral(", colonna \"porta\": ") + PortOpening::missingPort(true));
        // A refused row still goes into the report but gets no entry. The loop goes on, so every
        // row's faults are found in one pass.
        if (refusals.size() > before) {
            report.stations.append(station);
            continue;
        }
        ProfileLoad load = profiles.value(station.profile);
        for (const auto& [target, value] : row.overrides) {
            // A failing column moves the error just added to the copy's errors into the refusals,
            // named with its column.
            if (!load.override(target, value))
                refusals.append(where + QStringLiteral(", colonna \"%1\": ").arg(target) + load.errors.takeLast());
        }
        if (refusals.size() > before) {
            report.stations.append(station);
            continue;
        }
        // The send is built now so its refusals and empty plans are found before anything goes
        // out.
        auto sender = std::make_unique<SendJob>(load.values, options);
        for (const QString& line : sender->refusals())
            refusals.append(where + QStringLiteral(": ") + line);
        if (const QString why = sender->nothingToSend(); !why.isEmpty())
            refusals.append(where + QStringLiteral(": ") + why);
        station.record = sender->planned(row.station, station.profile);
        // Ports are checked only on a real run and only for rows with no fault. The device is
        // stored even when the check fails, so the same port is not checked and refused again for
        // later rows.
        if (!dryRun && refusals.size() == before) {
            if (!deviceOf.contains(station.port)) {
                QString message;
                QString device;
                if (PortOpening::check(station.port, parser.value(kSettingsOption), &message, &device)
                    != PortOpening::Result::Open)
                    refusals.append(QStringLiteral("porta %1: %2").arg(station.port, message));
                deviceOf.insert(station.port, device);
            }
            // Counted by device, falling back to the port text when no device is known. Two port
            // names that open the same device count together.
            rowsOnDevice[deviceOf.value(station.port, station.port)] += 1;
        }
        report.stations.append(station);
        BatchRun::Entry entry;
        // Index of the entry just appended. report.stations is only appended to, so the index
        // stays valid.
        entry.station = int(report.stations.size() - 1);
        entry.port = station.port;
        entry.device = deviceOf.value(station.port);
        entry.sender = std::move(sender);
        entries.push_back(std::move(entry));
    }

    // Two rows on one line need the controller swapped between them: never
    // guessed without someone or something to say it was.
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    // Without --wait-device and with no terminal to confirm the swap, a device with two or more
    // rows is refused. Three rows on one device give "3 stazioni sulla porta ...".
    if (!dryRun && !parser.isSet(waitDevice) && !terminal) {
        for (auto it = rowsOnDevice.cbegin(); it != rowsOnDevice.cend(); ++it)
            if (it.value() > 1)
                refusals.append(QStringLiteral("%1 stazioni sulla porta %2: tra l'una e l'altra va cambiata la "
                                               "centralina, e l'ingresso non è un terminale per confermarlo. Usare "
                                               "--wait-device (attende che l'adattatore sia scollegato e "
                                               "ricollegato) o una porta per stazione.")
                                    .arg(it.value())
                                    .arg(it.key()));
    }
    // The register too, before the first byte.
    std::unique_ptr<StationRegister> reg;
    // Opened only when nothing else was refused, to prove before the first byte that it can be
    // used.
    if (!dryRun && refusals.isEmpty())
        reg = registerFor(parser, &refusals);
    if (!refusals.isEmpty()) {
        refuse(refusals);
        return kRefused;
    }
    // Closed right after the check, because BatchRun's threads open their own connection from
    // runOptions.book.
    reg.reset(); // each port's thread opens its own connection

    // Prints each sendable row's plan, then gives the dry-run message to every station that is
    // still unsent, refused rows included.
    if (dryRun) {
        for (const BatchRun::Entry& entry : std::as_const(entries)) {
            const SendReport::Entry& station = report.stations.at(entry.station);
            printPlan(*entry.sender, QStringLiteral("%1 (riga %2, porta %3)").arg(station.name()).arg(station.line).arg(station.port));
        }
        for (SendReport::Entry& station : report.stations)
            if (station.state() == SendReport::State::NotSent)
                station.message = QStringLiteral("prova (--dry-run): nulla inviato");
        writeReport(report, reportFile);
        return kDone;
    }

    // What each station leaves out, named before anything goes.
    for (const BatchRun::Entry& entry : std::as_const(entries))
        for (const QString& line : entry.sender->notSent())
            err(QStringLiteral("stazione \"%1\": %2").arg(report.stations.at(entry.station).name(), line));

    // Options handed to BatchRun.
    StopSignals stopSignals;
    BatchRun::Options runOptions;
    runOptions.settings = parser.value(kSettingsOption);
    runOptions.logFolder = logFolderOf(parser);
    runOptions.reportFile = reportFile;
    runOptions.jobs = jobCount;
    runOptions.keepGoing = parser.isSet(keepGoing);
    runOptions.waitDevice = parser.isSet(waitDevice);
    runOptions.terminal = onTerminal();
    runOptions.book = bookOf(parser);
    runOptions.bookLocal = StationRegister::defaultPath();
    // Taken after all checks, so the closing time covers the run itself.
    const QDateTime began = QDateTime::currentDateTime();
    // Blocks until every entry is done or stopped, and writes each station's outcome into the
    // report.
    BatchRun(report, stopSignals, runOptions).run(entries);
    report.ended = QDateTime::currentDateTime();

    // The end: one line per station, then the status.
    out(QStringLiteral("stazione\tporta\tesito\tcomandi\tesclusi\ttempo"));
    // Total commands left out across all stations, said once after the table.
    int leftOut = 0;
    for (const SendReport::Entry& station : std::as_const(report.stations)) {
        const SendRecord& record = station.record;
        // Elapsed seconds from the record's start to its end, or 0 when either is invalid, as for
        // skipped or refused rows. 12345 ms prints as "12.3 s".
        const double seconds = record.at.isValid() && record.ended.isValid() ? record.at.msecsTo(record.ended) / 1000.0
                                                                             : 0.0;
        leftOut += record.leftOut();
        out(QStringLiteral("%1\t%2\t%3\t%4 di %5\t%6\t%7 s")
                .arg(station.name(), station.port, SendRecord::word(record.outcome))
                .arg(record.sent())
                .arg(record.chosen())
                .arg(record.leftOut())
                .arg(seconds, 0, 'f', 1));
    }
    // The count of left-out commands is said only when there are any, since the report gives each
    // reason.
    if (leftOut > 0)
        err(QStringLiteral("Comandi non inviati perché il profilo non ne dà i valori: %1 (nel resoconto, con il motivo).")
                .arg(leftOut));
    writeReport(report, reportFile);
    // A stop request turns a success status into kFailed, so an interrupted batch never reports
    // success.
    int status = report.exitStatus();
    if (stopSignals.stopAsked() && status == kDone)
        status = kFailed;
    // Duration since the checks ended, in seconds with one decimal, followed by the status.
    err(QStringLiteral("Lotto finito in %1 s: stato %2.").arg(began.msecsTo(report.ended) / 1000.0, 0, 'f', 1).arg(status));
    return status;
}

int stations(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Lists each station with its last send. It reads only, so --no-book is not among its options.
    if (!parse(parser, arguments, {kJsonOption, kBookOption},
               {QStringLiteral("stations [--json] [--book REGISTRO]"),
                QStringLiteral("Ogni stazione del registro con il suo ultimo invio: quando, come, l'esito, quanti invii.")}))
        return kRefused;
    const auto book = openBook(parser);
    // A register that cannot be opened ends with kFailed. Its reason was already said by openBook.
    if (!book)
        return kFailed;
    const QList<StationRegister::LastSend> all = book->stations();
    if (parser.isSet(kJsonOption)) {
        QJsonArray list;
        for (const StationRegister::LastSend& station : all)
            list.append(QJsonObject{{QStringLiteral("stazione"), station.name},
                                    {QStringLiteral("ultimo_invio"), station.at.toString(Qt::ISODate)},
                                    {QStringLiteral("via"), station.way},
                                    {QStringLiteral("esito"), station.outcome},
                                    {QStringLiteral("invii"), station.sends}});
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    if (all.isEmpty())
        out(QStringLiteral("Il registro non ha ancora invii."));
    for (const StationRegister::LastSend& station : all)
        out(QStringLiteral("%1\t%2\t%3\t%4\t%5 invii")
                .arg(station.name, station.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")), station.way, station.outcome)
                .arg(station.sends));
    return kDone;
}

int history(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("history STAZIONE [--json] [--book REGISTRO]"),
                           QStringLiteral("Ogni invio alla stazione, dal più recente: quando, come, il profilo, "
                                          "l'esito e ogni comando con il suo testo e le risposte.")};
    // Every send to one station, newest first, as text or JSON.
    if (!parse(parser, arguments, {kJsonOption, kBookOption}, text))
        return kRefused;
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    const auto book = openBook(parser);
    if (!book)
        return kFailed;
    const QString name = parser.positionalArguments().at(1);
    const QList<StationRegister::Send> sends = book->history(name);
    if (parser.isSet(kJsonOption)) {
        QJsonArray list;
        for (const StationRegister::Send& send : sends) {
            QJsonArray commands;
            for (const StationRegister::Command& c : send.commands) {
                QJsonArray values;
                for (const StationRegister::Value& v : c.values)
                    values.append(QJsonObject{{QStringLiteral("pannello"), v.panel},
                                              {QStringLiteral("chiave"), v.key},
                                              {QStringLiteral("valore"), v.value}});
                commands.append(QJsonObject{{QStringLiteral("didascalia"), c.caption},
                                            {QStringLiteral("testo"), c.text},
                                            {QStringLiteral("esito"), SendRecord::word(c.outcome)},
                                            {QStringLiteral("nota"), c.note},
                                            {QStringLiteral("risposte"), QJsonArray::fromStringList(c.replies)},
                                            {QStringLiteral("valori"), values}});
            }
            // Converted to its own UTC offset, so the ISO string carries that offset.
            list.append(QJsonObject{{QStringLiteral("quando"), send.at.toOffsetFromUtc(send.at.offsetFromUtc()).toString(Qt::ISODate)},
                                    {QStringLiteral("via"), send.way},
                                    {QStringLiteral("profilo"), send.profileFile},
                                    {QStringLiteral("impronta"), send.profileHash},
                                    {QStringLiteral("esito"), SendRecord::word(send.outcome)},
                                    {QStringLiteral("comandi"), commands}});
        }
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    // In text mode an unknown station is a failure. JSON prints an empty list with kDone.
    if (sends.isEmpty()) {
        err(QStringLiteral("Nessun invio registrato alla stazione \"%1\".").arg(name));
        return kFailed;
    }
    for (const StationRegister::Send& send : sends) {
        // An empty profile file prints as "-" so the columns stay aligned.
        out(QStringLiteral("%1\t%2\t%3\t%4").arg(send.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), send.way,
                                                  send.profileFile.isEmpty() ? QStringLiteral("-") : send.profileFile,
                                                  SendRecord::word(send.outcome)));
        for (const StationRegister::Command& c : send.commands)
            out(QStringLiteral("  %1\t%2\t%3%4").arg(c.caption, c.text, SendRecord::word(c.outcome),
                                                     c.replies.isEmpty() ? QString()
                                                                         : QStringLiteral("\t") + c.replies.join(QStringLiteral(" | "))));
    }
    return kDone;
}

// Compares a profile with what the register holds as the station's last values. The exit status
// tells whether they differ.
int diff(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("diff PROFILO STAZIONE [--book REGISTRO]"),
                           QStringLiteral("Elenca, campo per campo, dove il profilo differisce da ciò che la stazione "
                                          "ha ricevuto per ultimo, e ciò che non le è mai stato inviato. Uscita 0 "
                                          "quando non c'è differenza, 1 quando c'è.")};
    if (!parse(parser, arguments, {kBookOption}, text))
        return kRefused;
    // Three positionals are needed: the command word, the profile and the station.
    if (parser.positionalArguments().size() != 3) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    const ProfileLoad load = ProfileLoad::fromFile(parser.positionalArguments().at(1));
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        return kRefused;
    }
    const auto book = openBook(parser);
    // Here an unopenable register gives kRefused, unlike the other register commands, which give
    // kFailed.
    if (!book)
        return kRefused;
    const QString station = parser.positionalArguments().at(2);
    const QList<panelmodel::ProfileDifference> differences =
        panelmodel::ProfileDifferences::between(load.values, book->lastValues(station));
    for (const panelmodel::ProfileDifference& d : differences)
        out(panelmodel::ProfileDifferences::line(d));
    if (differences.isEmpty())
        err(QStringLiteral("Nessuna differenza: la stazione \"%1\" ha ricevuto ogni valore del profilo.").arg(station));
    // kDone when nothing differs, kFailed when something does, as the help text promises.
    return differences.isEmpty() ? kDone : kFailed;
}

int exportBook(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Writes the whole register to standard output, as CSV or as JSON.
    if (!parse(parser, arguments, {kJsonOption, kBookOption},
               {QStringLiteral("export [--json] [--book REGISTRO]"),
                QStringLiteral("Scrive tutto il registro sull'uscita standard: in CSV (una riga per comando, "
                               "separato da punto e virgola) o in JSON.")}))
        return kRefused;
    const auto book = openBook(parser);
    if (!book)
        return kFailed;
    // JSON is written as the bytes toJson gives. CSV is encoded as UTF-8 rather than the local
    // encoding out() uses.
    if (parser.isSet(kJsonOption))
        std::fputs(book->toJson().constData(), stdout);
    else
        std::fputs(book->toCsv().toUtf8().constData(), stdout);
    return kDone;
}

} // namespace cli
