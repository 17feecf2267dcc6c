/*
 * Runs the "batch" command: it reads the options and the stations CSV, then plans every row before
 * anything is sent. For each row it loads the profile once per file, applies the row's cells as
 * overrides, checks the port and maps it to a device. Every fault found along the way goes into
 * one list of refusals. If any refusal remains, the list is printed and the command returns
 * kPortUnavailable when every refusal is a port refusal, kRefused otherwise. With --dry-run each
 * planned station is printed and the report written; otherwise BatchRun sends the entries, and a
 * table, the report and the exit status follow. The required order is readBatchOptions, planRow
 * for each row, checkSwaps, registerFor, then showPlan or runPlan.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"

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

// The batch's options as given, read and checked.
struct BatchOptions {
    QString csv;
    QString profile;        // for rows without the column "profilo"
    QString port;           // for rows without the column "porta"
    QString settings;
    QString reportFile;
    SendJob::Options send;
    // Zero means --jobs was not given, and runs one thread per queue.
    int jobs = 0;
    bool dryRun = false;
    bool keepGoing = false;
    bool waitDevice = false;
    // 600 s by default; --wait-timeout 90 replaces it with 90000 ms.
    int waitTimeoutMs = 600000;
    QSet<QString> alreadySent; // --resume
};

// What the batch will do, checked before the first byte: every row's station
// with its profile, values and port, and every fault found.
struct BatchPlan {
    // One entry per CSV row in row order, including resumed and refused rows;
    // BatchRun::Entry::station is an index into its stations list.
    SendReport report;
    std::vector<BatchRun::Entry> entries;
    // Keyed by the resolved profile path, so each file is read once and its result is shared by
    // every row that names it.
    QHash<QString, ProfileLoad> profiles;
    // Each distinct port string is checked once; later rows with the same string reuse the
    // recorded device.
    QHash<QString, QString> deviceOf; // port as given -> device
    // Counts the rows that had no refusal, keyed by the device recorded for their port; checkSwaps
    // reads it to find lines that carry more than one station.
    QHash<QString, int> rowsOnDevice;
    QStringList refusals;
    // batch() compares this with the size of refusals to pick the exit status.
    int portRefusals = 0; // of the refusals, ports another program holds or that are missing
};

const QCommandLineOption kProfileOption({QStringLiteral("profile")},
                                        QStringLiteral("Il profilo .zarno delle righe senza la colonna \"profilo\"."),
                                        QStringLiteral("profilo"));
const QCommandLineOption kRowPortOption({QStringLiteral("port")},
                                        QStringLiteral("La porta delle righe senza la colonna \"porta\": percorso del "
                                                       "dispositivo o COMn."),
                                        QStringLiteral("porta"));
// Checked in readBatchOptions to be from 1 to 256.
const QCommandLineOption kJobsOption({QStringLiteral("jobs")},
                                     QStringLiteral("Quante porte inviano insieme (predefinito: tutte quelle diverse)."),
                                     QStringLiteral("n"));
const QCommandLineOption kKeepGoingOption({QStringLiteral("keep-going")},
                                          QStringLiteral("Prosegue con le stazioni seguenti quando una non riesce."));
const QCommandLineOption kWaitDeviceOption({QStringLiteral("wait-device")},
                                           QStringLiteral("Tra due stazioni della stessa porta attende che "
                                                          "l'adattatore sia scollegato e ricollegato (anche senza "
                                                          "terminale)."));
// Given in seconds, checked from 1 to 86400, and stored in milliseconds.
const QCommandLineOption kWaitTimeoutOption({QStringLiteral("wait-timeout")},
                                            QStringLiteral("Con --wait-device, quanti secondi attendere il cambio "
                                                           "di centralina prima di saltare la stazione (predefinito "
                                                           "600)."),
                                            QStringLiteral("s"));
// Names an earlier report; the stations it gives as sent are planned as Skipped.
const QCommandLineOption kResumeOption({QStringLiteral("resume")},
                                       QStringLiteral("Salta le stazioni che questo resoconto dà per inviate."),
                                       QStringLiteral("resoconto"));
// Its usage line is printed again when the number of positional arguments is wrong.
const CommandText kBatchText{
    QStringLiteral("batch STAZIONI.csv [--profile PROFILO] [--port PORTA] [opzioni]"),
    QStringLiteral("Invia a molte centraline: una riga del CSV per stazione (colonne \"stazione\", \"porta\", "
                   "\"profilo\" e Pannello.Controllo). Tutto è controllato prima del primo byte; le porte diverse "
                   "inviano insieme, le righe di una stessa porta una dopo l'altra, con il cambio di centralina "
                   "tra l'una e l'altra (Invio sul terminale, o --wait-device).")};

// The options' values; each fault among the refusals.
BatchOptions readBatchOptions(const QCommandLineParser& parser, QStringList* refusals)
{
    BatchOptions options;
    // batch() has already checked that there are exactly two positional arguments; the second is
    // the CSV path.
    options.csv = parser.positionalArguments().at(1);
    options.profile = parser.value(kProfileOption);
    options.port = parser.value(kRowPortOption);
    options.settings = parser.value(kSettingsOption);
    options.dryRun = parser.isSet(kDryRunOption);
    options.keepGoing = parser.isSet(kKeepGoingOption);
    options.waitDevice = parser.isSet(kWaitDeviceOption);
    // Not a number, or outside 1 to 86400 (for example "0"), adds a refusal and keeps the default.
    if (parser.isSet(kWaitTimeoutOption)) {
        bool number = false;
        const int seconds = parser.value(kWaitTimeoutOption).toInt(&number);
        if (!number || seconds < 1 || seconds > 86400)
            refusals->append(QStringLiteral("--wait-timeout: serve un numero di secondi da 1 a 86400."));
        else
            options.waitTimeoutMs = seconds * 1000;
    }
    readPause(parser, &options.send.pauseMs, refusals);
    options.send.withClock = !parser.isSet(kNoClockOption);
    options.send.only = readOnly(parser, refusals);
    // An out-of-range value stays in jobs, but its refusal stops the batch before BatchRun ever
    // reads it.
    if (parser.isSet(kJobsOption)) {
        bool number = false;
        options.jobs = parser.value(kJobsOption).toInt(&number);
        if (!number || options.jobs < 1 || options.jobs > 256)
            refusals->append(QStringLiteral("--jobs: serve un numero da 1 a 256."));
    }
    options.reportFile = parser.value(kReportOption);
    // Checked now, so a report path that cannot be written refuses the batch before the first byte
    // rather than after the sending.
    if (!options.reportFile.isEmpty())
        if (const QString why = SendReport::checkWritable(options.reportFile); !why.isEmpty())
            refusals->append(QStringLiteral("--report \"%1\": %2.").arg(options.reportFile, why));
    if (parser.isSet(kResumeOption)) {
        QString why;
        // A report that cannot be read gives no set, and its reason becomes a refusal.
        if (const auto sent = SendReport::sentIn(parser.value(kResumeOption), &why))
            options.alreadySent = *sent;
        else
            refusals->append(QStringLiteral("--resume: ") + why);
    }
    if (!options.settings.isEmpty()) {
        QString message;
        // Checked against the placeholder port "-" only to validate the settings text; only
        // BadInput counts, so a "-" that fails to open is ignored.
        if (PortOpening::check(QStringLiteral("-"), options.settings, &message) == PortOpening::Result::BadInput)
            refusals->append(QStringLiteral("--settings: ") + message);
    }
    // Returned even with refusals, so option, CSV and row faults are all reported together in one
    // pass.
    return options;
}

// The profile a row's values start from, its overrides applied; false (the
// faults among the refusals) when either is refused.
bool loadRow(const StationsCsv::Row& row, const SendReport::Entry& station, const QString& where, BatchPlan& plan,
             ProfileLoad* load)
{
    // The count before this row's checks; any growth means this row added a refusal.
    const qsizetype before = plan.refusals.size();
    if (station.profile.isEmpty()) {
        plan.refusals.append(where + QStringLiteral(", colonna \"profilo\": manca il profilo (la colonna o --profile)."));
    } else {
        // A profile that fails to load is cached as well, so its errors are repeated for every row
        // that names it.
        if (!plan.profiles.contains(station.profile))
            plan.profiles.insert(station.profile, ProfileLoad::fromFile(station.profile));
        for (const QString& error : plan.profiles[station.profile].errors)
            plan.refusals.append(where + QStringLiteral(": ") + error);
    }
    if (station.port.isEmpty())
        plan.refusals.append(where + QStringLiteral(", colonna \"porta\": ") + PortOpening::missingPort(true));
    // A missing profile or port stops here, before overrides are tried on a profile that is not
    // there.
    if (plan.refusals.size() > before)
        return false;
    *load = plan.profiles.value(station.profile);
    for (const auto& [target, value] : row.overrides)
        if (!load->override(target, value))
            plan.refusals.append(where + QStringLiteral(", colonna \"%1\": ").arg(target) + load->errors.takeLast());
    // True only when no override was refused either.
    return plan.refusals.size() == before;
}

// One row of the CSV planned: its station, profile, values and port.
void planRow(const StationsCsv::Row& row, const BatchOptions& options, BatchPlan& plan)
{
    // For example, row 12 with station "A" prefixes that row's faults with riga 12 ("A").
    const QString where = QStringLiteral("riga %1 (\"%2\")").arg(row.line).arg(row.station);
    SendReport::Entry station;
    station.record.station = row.station;
    station.record.way = QStringLiteral("zarno-cli");
    station.line = row.line;
    // A profile named in the file is found beside it, as a spreadsheet's links are.
    station.profile = row.profile.isEmpty()                  ? options.profile
                      : QFileInfo(row.profile).isAbsolute() ? row.profile
                                                            : QFileInfo(options.csv).dir().filePath(row.profile);
    // A cell in the row wins over --port, just as a profile cell wins over --profile.
    station.port = row.port.isEmpty() ? options.port : row.port;
    // A resumed station gets no profile load, no checks and no entry, so BatchRun never touches
    // it.
    if (options.alreadySent.contains(row.station)) {
        station.record.outcome = SendRecord::Outcome::Skipped;
        station.message = QStringLiteral("inviata in un'esecuzione precedente (--resume)");
        plan.report.stations.append(station);
        return;
    }
    ProfileLoad load;
    // A refused row still gets its report entry, but no run entry.
    if (!loadRow(row, station, where, plan, &load)) {
        plan.report.stations.append(station);
        return;
    }
    const qsizetype before = plan.refusals.size();
    // Built only to check the values and to plan the record; it is freed before the row's own job
    // is needed.
    auto sender = std::make_unique<SendJob>(load.values, options.send);
    for (const QString& line : sender->refusals())
        plan.refusals.append(where + QStringLiteral(": ") + line);
    if (const QString why = sender->nothingToSend(); !why.isEmpty())
        plan.refusals.append(where + QStringLiteral(": ") + why);
    // The planned record replaces the record filled above, and becomes the station's record in the
    // report.
    station.record = sender->planned(row.station, station.profile);
    // The ports checked as the run checks them, in a dry run too: what a
    // dry run says is what the run would do.
    if (plan.refusals.size() == before) {
        // The device is recorded even after a failed check, so a second row on the same port is
        // neither checked again nor refused twice.
        if (!plan.deviceOf.contains(station.port)) {
            QString message;
            QString device;
            const PortOpening::Result checked = PortOpening::check(station.port, options.settings, &message, &device);
            if (checked != PortOpening::Result::Open) {
                plan.refusals.append(QStringLiteral("%1, porta %2: %3").arg(where, station.port, message));
                // Only Unavailable counts as a port refusal; other results are ordinary refusals.
                plan.portRefusals += checked == PortOpening::Result::Unavailable ? 1 : 0;
            }
            plan.deviceOf.insert(station.port, device);
        }
        plan.rowsOnDevice[plan.deviceOf.value(station.port, station.port)] += 1;
    }
    plan.report.stations.append(station);
    BatchRun::Entry entry;
    // The index of the entry just appended.
    entry.station = int(plan.report.stations.size() - 1);
    entry.port = station.port;
    entry.device = plan.deviceOf.value(station.port);
    // Freed so that no SendJob is held per row while the rest of the plan is built.
    sender.reset();
    // Made again from the profile (shared by its rows) and the row's own
    // cells when its turn comes.
    entry.sender = [base = plan.profiles.value(station.profile), overrides = row.overrides, send = options.send] {
        ProfileLoad rowLoad = base;
        for (const auto& [target, value] : overrides)
            rowLoad.override(target, value);
        return std::make_unique<SendJob>(rowLoad.values, send);
    };
    plan.entries.push_back(std::move(entry));
}

// Two rows on one line need the controller swapped between them: never
// guessed without someone or something to say it was.
void checkSwaps(const BatchOptions& options, BatchPlan& plan)
{
    // With --wait-device the adapter's unplugging confirms the swap, and on a terminal Enter does,
    // so only non-terminal input without --wait-device is refused.
    if (options.waitDevice || ::isatty(STDIN_FILENO) == 1)
        return;
    // For example, three rows on one device give one refusal that names 3 stations.
    for (auto it = plan.rowsOnDevice.cbegin(); it != plan.rowsOnDevice.cend(); ++it)
        if (it.value() > 1)
            plan.refusals.append(QStringLiteral("%1 stazioni sulla porta %2: tra l'una e l'altra va cambiata la "
                                                "centralina, e l'ingresso non è un terminale per confermarlo. Usare "
                                                "--wait-device (attende che l'adattatore sia scollegato e "
                                                "ricollegato) o una porta per stazione.")
                                     .arg(it.value())
                                     .arg(it.key()));
}

// What a dry run shows: each station's plan; the report says nothing went.
int showPlan(BatchPlan& plan, const BatchOptions& options)
{
    // Each entry's sender() builds a fresh job just for this printout.
    for (const BatchRun::Entry& entry : std::as_const(plan.entries)) {
        const SendReport::Entry& station = plan.report.stations.at(entry.station);
        printPlan(*entry.sender(),
                  QStringLiteral("%1 (riga %2, porta %3)").arg(station.name()).arg(station.line).arg(station.port));
    }
    // Only stations still NotSent get this message; resumed ones keep their own.
    for (SendReport::Entry& station : plan.report.stations)
        if (station.state() == SendReport::State::NotSent)
            station.message = QStringLiteral("prova (--dry-run): nulla inviato");
    writeReport(plan.report, options.reportFile);
    return kDone;
}

// The end: one line per station, and what was left out.
void printTable(const SendReport& report)
{
    out(QStringLiteral("stazione\tporta\tesito\tcomandi\tesclusi\ttempo"));
    int leftOut = 0;
    for (const SendReport::Entry& station : report.stations) {
        const SendRecord& record = station.record;
        // For example, 12400 ms between at and ended prints as 12.4 s; if either time is invalid
        // it prints 0.0.
        const double seconds = record.at.isValid() && record.ended.isValid() ? record.at.msecsTo(record.ended) / 1000.0
                                                                             : 0.0;
        // Summed over all stations for the single warning printed after the table.
        leftOut += record.leftOut();
        out(QStringLiteral("%1\t%2\t%3\t%4 di %5\t%6\t%7 s")
                .arg(station.name(), station.port, SendRecord::word(record.outcome))
                .arg(record.sent())
                .arg(record.chosen())
                .arg(record.leftOut())
                .arg(seconds, 0, 'f', 1));
    }
    if (leftOut > 0)
        err(QStringLiteral("Comandi non inviati perché il profilo non ne dà i valori: %1 (nel resoconto, con il motivo).")
                .arg(leftOut));
}

// Sends every planned station, the ports at once; the status at the end.
int runPlan(BatchPlan& plan, const BatchOptions& options, const QCommandLineParser& parser)
{
    // What each station leaves out, named before anything goes.
    for (const BatchRun::Entry& entry : std::as_const(plan.entries))
        for (const QString& line : entry.sender()->notSent())
            err(QStringLiteral("stazione \"%1\": %2").arg(plan.report.stations.at(entry.station).name(), line));
    // Must outlive BatchRun, which asks it whether a stop was requested and sets its last words.
    StopSignals stopSignals;
    BatchRun::Options runOptions;
    runOptions.settings = options.settings;
    runOptions.logFolder = logFolderOf(parser);
    runOptions.reportFile = options.reportFile;
    runOptions.jobs = options.jobs;
    runOptions.keepGoing = options.keepGoing;
    runOptions.waitDevice = options.waitDevice;
    runOptions.waitTimeoutMs = options.waitTimeoutMs;
    runOptions.terminal = onTerminal();
    runOptions.book = bookOf(parser);
    runOptions.bookLocal = StationRegister::defaultPath();
    // Used only for the total time in the final line.
    const QDateTime began = QDateTime::currentDateTime();
    // BatchRun writes each station's outcome into plan.report as it goes.
    BatchRun(plan.report, stopSignals, runOptions).run(plan.entries);
    plan.report.ended = QDateTime::currentDateTime();
    printTable(plan.report);
    writeReport(plan.report, options.reportFile);
    int status = plan.report.exitStatus();
    // A stop with every station Done still ends with kFailed, so an interrupted batch never
    // reports success.
    if (stopSignals.stopAsked() && status == kDone)
        status = kFailed;
    err(QStringLiteral("Lotto finito in %1 s: stato %2.")
            .arg(began.msecsTo(plan.report.ended) / 1000.0, 0, 'f', 1)
            .arg(status));
    return status;
}

} // namespace

// Returns the process's exit status: kRefused, kPortUnavailable, or what the dry run or the run
// gives.
int batch(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parse(parser, arguments,
               {kProfileOption, kRowPortOption, kJobsOption, kKeepGoingOption, kOnlyOption, kPauseOption,
                kNoClockOption, kDryRunOption, kWaitDeviceOption, kWaitTimeoutOption, kResumeOption, kSettingsOption, kReportOption,
                kLogDirOption, kNoLogOption, kBookOption, kNoBookOption},
               kBatchText))
        return kRefused;
    // Exactly two positional arguments; the second is the CSV path.
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(kBatchText.usage));
        return kRefused;
    }
    BatchPlan plan;
    // Option faults are collected here and are not printed yet.
    const BatchOptions options = readBatchOptions(parser, &plan.refusals);
    QStringList csvFaults;
    const std::optional<StationsCsv> csv = StationsCsv::read(options.csv, &csvFaults);
    // An unreadable CSV ends the command with its faults and the option faults together.
    if (!csv) {
        refuse(plan.refusals + csvFaults);
        return kRefused;
    }
    // Every row built now: its profile, its values, its port.
    plan.report.profile = options.profile;
    // Default port and start time go into the report alongside the default profile, before any row
    // is planned.
    plan.report.port = options.port;
    plan.report.started = QDateTime::currentDateTime();
    for (const StationsCsv::Row& row : csv->rows)
        planRow(row, options, plan);
    // Runs after every row is planned, because it needs the final row counts per device.
    checkSwaps(options, plan);
    // The register too, before the first byte (in a dry run as well); each
    // port's thread then opens its own connection.
    if (plan.refusals.isEmpty())
        registerFor(parser, &plan.refusals);
    if (!plan.refusals.isEmpty()) {
        refuse(plan.refusals);
        // Only ports unavailable: the status a run gives when a port is.
        return plan.portRefusals == plan.refusals.size() ? kPortUnavailable : kRefused;
    }
    // Reached only with no refusals at all.
    return options.dryRun ? showPlan(plan, options) : runPlan(plan, options, parser);
}

} // namespace cli
