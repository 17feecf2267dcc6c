/*
 * Shared helpers for the CLI commands. They parse each command's options, giving Italian error
 * messages and a per-command help page. They check --pause and --only, adding each fault to a
 * refusal list that refuse prints before the closing line that nothing was sent. They choose and
 * open the station register, build the callback that records each send step, print a send plan,
 * write the JSON report, and escape text for display. Both register openers attach the Ctrl+C
 * signal pipe before opening, so a blocking open or call can be abandoned.
 */
#include "cli/CliOptions.h"

#include "core/SignalPipe.h"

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

// Results go to stdout, one line per call, in the locale's 8-bit encoding; messages use err
// instead, so they stay apart from output that may be piped.
void out(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

void err(const QString& text)
{
    TerminalPrompts::line(text);
}


namespace {

// Builds one help entry. Single-letter names get one dash and longer ones two, so {"h","help"}
// gives "-h, --help". A value name follows in upper case, as in "--pause MS", and the description
// goes on an indented second line.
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
    // Unknown options are reported first and all together, each written with the dash form it
    // would be typed with.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList named;
        for (const QString& name : unknown)
            named.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        return QStringLiteral("Opzione sconosciuta: %1.").arg(named.join(QStringLiteral(", ")));
    }
    // The error text is matched against Qt's English wording; any text that matches neither
    // pattern falls back to the generic message.
    const QString text = parser.errorText();
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    if (const auto m = missing.match(text); m.hasMatch())
        return QStringLiteral("Manca il valore dopo %1.").arg(m.captured(1));
    if (const auto m = unexpected.match(text); m.hasMatch())
        return QStringLiteral("L'opzione %1 non prende un valore.").arg(m.captured(1));
    return QStringLiteral("Argomenti non validi.");
}

} // namespace

// Parses a command's own options; false (message shown) on a wrong one.
// --help prints the command's own help and ends the program.
bool parse(QCommandLineParser& parser, const QStringList& arguments, const QList<QCommandLineOption>& options,
           const CommandText& text)
{
    // With this mode "-pause" is read as "--pause" rather than as the single letters p, a, u, s,
    // e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Questo aiuto."));
    parser.addOptions(options);
    // The help option is added after the command's own options, so it is always listed last.
    parser.addOption(help);
    // QCommandLineParser takes the first element of the list as the program's name and never
    // parses it as an option.
    const bool parsed = parser.parse(arguments);
    // --help is honoured only when the whole line parsed; with a wrong option the error is shown
    // even if --help is also present.
    if (parsed && parser.isSet(help)) {
        QString page = QStringLiteral("Uso: zarno-cli %1\n\n%2\n").arg(text.usage, text.summary);
        if (!options.isEmpty()) {
            page += QStringLiteral("\nOpzioni:\n");
            for (const QCommandLineOption& option : options)
                page += optionLine(option) + QLatin1Char('\n');
        }
        page += optionLine(help) + QLatin1Char('\n');
        std::fputs(page.toLocal8Bit().constData(), stdout);
        // The program ends here, so a caller of parse never sees a return after --help.
        std::exit(0);
    }
    if (!parsed) {
        err(italianError(parser));
        err(QStringLiteral("Uso: zarno-cli %1 (zarno-cli %2 --help per le opzioni)")
                .arg(text.usage, arguments.value(1)));
        return false;
    }
    return true;
}

// When --pause is absent, *pauseMs is left untouched, so the caller's default stands. A value that
// is not a number, such as "abc", or one outside kMinPauseMs..kMaxPauseMs adds one refusal,
// returns false and also leaves *pauseMs unchanged.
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
    // The accepted names are the panel names of the input schema, in its order; they are also
    // listed in every refusal.
    QStringList known;
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        known.append(panel.name);
    QStringList only;
    // The value is split on commas, dropping empty pieces and trimming each one, so "internet,
    // utenti," gives internet and utenti. Each unknown name becomes its own refusal and is left
    // out of the result.
    for (const QString& panel : parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = panel.trimmed();
        if (!known.contains(name))
            refusals->append(QStringLiteral("--only: \"%1\" non è un pannello; i pannelli sono: %2.")
                                 .arg(name, known.join(QStringLiteral(", "))));
        else
            only.append(name);
    }
    // A value such as "," yields no panel and no refusal. This refusal keeps an empty list from
    // being read as "no filter", and it is added only when no other refusal already explains the
    // problem.
    if (parser.isSet(QStringLiteral("only")) && only.isEmpty() && refusals->isEmpty())
        refusals->append(QStringLiteral("--only: nessun pannello indicato; i pannelli sono: %1.")
                             .arg(known.join(QStringLiteral(", "))));
    // Empty when --only is not set; askServerPassword reads an empty list as no restriction.
    return only;
}

// Walks the chosen indices into items and prints a panel header whenever the title differs from
// the previous printed item's. Only consecutive items therefore share a header. Each item line
// holds caption, bytes and sms separated by tabs; the notSent lines and the left list follow.
void printPlan(const SendJob& sender, const QString& station)
{
    QString panel;
    if (!station.isEmpty())
        out(QStringLiteral("== %1").arg(station));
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

// An empty file name means no report was asked for, and it counts as success. The end time is
// stamped just before writing, and write returns an empty string on success or the reason
// otherwise.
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

// Option definitions shared by the commands and passed to parse; their value names are shown
// upper-cased in help.
extern const QCommandLineOption kPortOption({QStringLiteral("port")}, QStringLiteral("Porta: percorso del dispositivo o COMn."),
                                     QStringLiteral("porta"));
extern const QCommandLineOption kReportOption({QStringLiteral("report")},
                                       QStringLiteral("Resoconto JSON in questo file (leggibile dal solo proprietario)."),
                                       QStringLiteral("file"));
extern const QCommandLineOption kSettingsOption({QStringLiteral("settings")},
                                         QStringLiteral("Impostazioni della linea, per esempio 9600,n,8,1 "
                                                        "(predefinite: quelle salvate dalla console)."),
                                         QStringLiteral("impostazioni"));
extern const QCommandLineOption kPauseOption({QStringLiteral("pause")},
                                      QStringLiteral("Pausa tra un comando e il successivo, da 200 a 10000 ms "
                                                     "(predefinita 1000)."),
                                      QStringLiteral("ms"));
extern const QCommandLineOption kLogDirOption({QStringLiteral("log-dir")},
                                       QStringLiteral("Cartella del registro di sessione (predefinita: quella della console)."),
                                       QStringLiteral("cartella"));
extern const QCommandLineOption kNoLogOption({QStringLiteral("no-log")}, QStringLiteral("Nessun registro di sessione."));
extern const QCommandLineOption kOnlyOption({QStringLiteral("only")},
                                     QStringLiteral("Solo questi pannelli, separati da virgola (impostazioni, internet, "
                                                    "utenti, sdcard, messag, pagina_web, allarmi, webcam, setting)."),
                                     QStringLiteral("pannelli"));
extern const QCommandLineOption kNoClockOption({QStringLiteral("no-clock")},
                                        QStringLiteral("Senza l'impostazione dell'orologio."));
extern const QCommandLineOption kDryRunOption({QStringLiteral("dry-run")},
                                       QStringLiteral("Controlla, costruisce e mostra; non apre la porta."));

extern const QCommandLineOption kBookOption({QStringLiteral("book")},
                                     QStringLiteral("Il registro delle stazioni: un file (predefinito: quello della "
                                                    "console) o un server, postgresql://utente@host:porta/database."),
                                     QStringLiteral("registro"));
extern const QCommandLineOption kNoBookOption({QStringLiteral("no-book")},
                                       QStringLiteral("Non registra gli invii nel registro delle stazioni."));
extern const QCommandLineOption kJsonOption({QStringLiteral("json")}, QStringLiteral("In JSON."));

// The register the options name: --book, else the console's; empty with --no-book.
QString bookOf(const QCommandLineParser& parser)
{
    // --no-book wins over --book when both are given.
    if (parser.isSet(kNoBookOption))
        return {};
    return parser.isSet(kBookOption) ? parser.value(kBookOption)
                                     : StationRegister::configured(StationRegister::defaultPath());
}

QString plain(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (c == QLatin1Char('\\'))
            shown += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (category == QChar::Other_Control || category == QChar::Other_Format
                 || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString timeWithOffset(const QDateTime& time)
{
    // Converting to the value's own UTC offset fixes that offset into it, so the ISO text ends
    // with something like +01:00 rather than a bare local time.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

// Opens the register for reading; null (the reason said) when it cannot.
std::unique_ptr<StationRegister> openBook(const QCommandLineParser& parser)
{
    // Unlike registerFor, this ignores --no-book, so a reading command always opens a register. A
    // failure is reported here, and the caller only sees null.
    auto book = std::make_unique<StationRegister>(
        parser.isSet(kBookOption) ? parser.value(kBookOption) : StationRegister::configured(StationRegister::defaultPath()),
        StationRegister::defaultPath());
    // The stop is set before open, so the open itself can be interrupted.
    book->setStop(SignalPipe::arrived());
    if (!book->open()) {
        err(book->error());
        return nullptr;
    }
    // A notice is shown but does not count as a failure.
    if (const QString notice = book->takeNotice(); !notice.isEmpty())
        err(notice);
    return book;
}

// The register a send records into, opened and checked before the first
// byte; null with --no-book. A register that cannot be used is a refusal.
std::unique_ptr<StationRegister> registerFor(const QCommandLineParser& parser, QStringList* refusals)
{
    // Null comes back both for --no-book and for a failed open; a caller tells them apart by
    // whether refusals grew.
    const QString book = bookOf(parser);
    if (book.isEmpty())
        return nullptr;
    auto reg = std::make_unique<StationRegister>(book, StationRegister::defaultPath());
    // A team's server that holds a call is let go at the first Ctrl+C.
    reg->setStop(SignalPipe::arrived());
    if (!reg->open()) {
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
    // Without a register the result is an empty std::function, which callers must test before
    // calling.
    if (!reg)
        return {};
    // The flag lives in a shared_ptr, so all copies of the lambda share it, and a failure is said
    // once per recorder.
    auto failed = std::make_shared<bool>(false);
    return [reg, say = std::move(say), failed](const SendRecord& record) {
        // The register knows a station by its name: without one, nothing is
        // recorded, and that is said once.
        if (record.station.isEmpty()) {
            if (!*failed)
                say(panelmodel::ProfileSend::unnamedStation());
            *failed = true;
            return;
        }
        // The record is copied because register's record is called with a non-const step.
        SendRecord step = record;
        // After the first failure, later steps are still offered to the register, but their errors
        // are not repeated; notices are passed on at every step.
        if (!reg->record(step) && !*failed) {
            *failed = true;
            say(reg->error());
        }
        if (const QString notice = reg->takeNotice(); !notice.isEmpty())
            say(notice);
    };
}

QString logFolderOf(const QCommandLineParser& parser)
{
    // "-" stands for "no log". Otherwise the --log-dir value is returned, which is empty when the
    // option is not set.
    if (parser.isSet(kNoLogOption))
        return QStringLiteral("-");
    return parser.value(kLogDirOption);
}

bool onTerminal()
{
    // Tests stderr, where the prompts and messages of err are meant to appear.
    return ::isatty(STDERR_FILENO) == 1;
}

// The server settings upload needs the FTP password, which a profile never
// holds: on a terminal, when nothing else gave it, it is asked (not shown
// while typed). Without one the upload is left out and said so.
void askServerPassword(ProfileLoad& load, const QStringList& only)
{
    const QString panel = QStringLiteral("internet");
    const QString key = QStringLiteral("Text3_1");
    // Skipped when --only leaves out internet, or when the password value has an origin other than
    // Start, meaning something else already supplied it.
    if ((!only.isEmpty() && !only.contains(panel)) || load.values.origin(panel, key) != panelmodel::Origin::Start)
        return;
    // Without a terminal on stdin, nothing is asked and the upload stays unsent.
    if (::isatty(STDIN_FILENO) != 1)
        return;
    const panelmodel::InputCommand* upload = panelmodel::findCommand(panel, QStringLiteral("Command105_1"));
    // Asks only when the upload command exists and lacks exactly one value, the password itself.
    if (!upload || load.values.missing(*upload).size() != 1)
        return;
    const std::optional<QString> password = TerminalPrompts::secret(
        QStringLiteral("Password del server FTP per l'invio dei dati del server (Invio per non inviarli): "));
    // A cancelled prompt or an empty answer leaves the password unset.
    if (!password || password->isEmpty())
        return;
    // The override key joins panel and field with a dot, giving "internet.Text3_1".
    load.override(panel + QLatin1Char('.') + key, *password);
}

void refuse(const QStringList& refusals)
{
    // Each refusal is printed on its own line, followed by one closing line saying that nothing
    // was sent.
    for (const QString& line : refusals)
        err(line);
    err(QStringLiteral("Non è stato inviato nulla."));
}

} // namespace cli
