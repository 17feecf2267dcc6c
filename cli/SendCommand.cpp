/*
 * Runs "send PROFILE --port PORT". The options, the profile and its --set overrides are all read
 * first, and every refusal found is printed together. A SendJob then plans the commands, and a
 * plan it refuses stops the run before the register is opened. The report and its entry are then
 * built. A port found unavailable ends the run there with kPortUnavailable, a dry run prints its
 * plan, and otherwise sendStation() sends. Each of these three endings writes the report.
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

// The option may be given many times; each value is one assignment.
const QCommandLineOption kSetOption({QStringLiteral("set")},
                                    QStringLiteral("Cambia un campo: Pannello.Controllo=valore (anche più volte); "
                                                   "profilo.stazione=NOME dà il nome della stazione."),
                                    QStringLiteral("assegnazione"));
const CommandText kSendText{QStringLiteral("send PROFILO --port PORTA [opzioni]"),
                            QStringLiteral("Invia a una centralina i comandi di cui il profilo (con --set) dà tutti i "
                                           "campi, con una pausa tra l'uno e l'altro; gli altri sono nominati e non "
                                           "inviati. Mai i comandi che cancellano o azzerano.")};

// What the options ask, read and checked; each fault among the refusals.
struct SendOptions {
    QString profile;
    QString reportFile;
    SendJob::Options send;
    bool dryRun = false;
    bool portUnavailable = false; // the port is not there, or held by another program
    QString portMessage;
};

// Faults are appended to `refusals` instead of ending the read, so one run can report all of them
// at once.
SendOptions readSendOptions(const QCommandLineParser& parser, QStringList* refusals)
{
    SendOptions options;
    // Position 0 is "send". The caller has checked there are exactly two positionals.
    options.profile = parser.positionalArguments().at(1);
    options.dryRun = parser.isSet(kDryRunOption);
    readPause(parser, &options.send.pauseMs, refusals);
    options.send.withClock = !parser.isSet(kNoClockOption);
    options.send.only = readOnly(parser, refusals);
    options.reportFile = parser.value(kReportOption);
    if (!options.reportFile.isEmpty())
        if (const QString why = SendReport::checkWritable(options.reportFile); !why.isEmpty())
            refusals->append(QStringLiteral("--report \"%1\": %2.").arg(options.reportFile, why));
    // A dry run needs no port; a real send does.
    if (!options.dryRun && !parser.isSet(kPortOption))
        refusals->append(PortOpening::missingPort(false));
    if (parser.isSet(kPortOption) || parser.isSet(kSettingsOption)) {
        // The line settings always; the port itself only when it will be opened.
        // The port as the run checks it, in a dry run too (without one given,
        // the line settings alone).
        const PortOpening::Result checked =
            PortOpening::check(parser.isSet(kPortOption) ? parser.value(kPortOption) : QStringLiteral("-"),
                               parser.value(kSettingsOption), &options.portMessage);
        // Only bad input is a refusal. An unavailable port is kept in the options, so the run can
        // still record it in the report.
        if (checked == PortOpening::Result::BadInput)
            refusals->append(options.portMessage);
        options.portUnavailable = checked == PortOpening::Result::Unavailable;
    }
    return options;
}

// Why the send would not go: the plan refused, or nothing to send; said.
bool planRefused(const SendJob& sender)
{
    // A refused plan prints a head line and then each refusal.
    if (const QStringList refused = sender.refusals(); !refused.isEmpty()) {
        err(QStringLiteral("Il profilo non è stato inviato: nessun comando è partito."));
        refuse(refused);
        return true;
    }
    // When nothing can be sent, each command left out is printed before the reason.
    if (const QString why = sender.nothingToSend(); !why.isEmpty()) {
        for (const QString& line : sender.notSent())
            err(line);
        err(why);
        return true;
    }
    return false;
}

// The station sent on its port, each step in the register; the status.
int sendStation(SendJob& sender, SendReport& report, SendReport::Entry& station, const SendOptions& options,
        const QCommandLineParser& parser, StationRegister* reg)
{
    StopSignals stopSignals;
    JobRun run;
    run.port = parser.value(kPortOption);
    run.settings = parser.value(kSettingsOption);
    run.logFolder = logFolderOf(parser);
    run.stopSignals = &stopSignals;
    run.progressLine = onTerminal();
    run.recorded = recorder(reg, [](const QString& said) { err(said); });
    // Asked twice to stop: the report as it stands and no lock file left.
    stopSignals.setLastWords([&] {
        report.stations = {station};
        writeReport(report, options.reportFile);
        PortOpening::dropLocks({run.port});
    });
    run.run(station, sender);
    // The lambda is cleared before this function returns, because it refers to `run`, which goes
    // out of scope at the return.
    stopSignals.setLastWords({});
    // The station is added only after the run, with the state it ended in.
    report.stations.append(station);
    err(SendReport::summary(station));
    writeReport(report, options.reportFile);
    // The exit status comes from the report.
    return report.exitStatus();
}

} // namespace

int send(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parse(parser, arguments,
               {kPortOption, kSetOption, kOnlyOption, kPauseOption, kDryRunOption, kNoClockOption, kSettingsOption,
                kReportOption, kLogDirOption, kNoLogOption, kBookOption, kNoBookOption},
               kSendText))
        return kRefused;
    // Exactly two positionals: "send" and the profile.
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(kSendText.usage));
        return kRefused;
    }
    QStringList refusals;
    const SendOptions options = readSendOptions(parser, &refusals);
    ProfileLoad load = ProfileLoad::fromFile(options.profile);
    // The overrides are applied only to a profile that loaded. A file that failed reports only its
    // own errors.
    if (load.ok)
        for (const QString& assignment : parser.values(kSetOption))
            load.override(assignment);
    // The option errors and the profile errors are refused together.
    refusals += load.errors;
    if (!refusals.isEmpty()) {
        refuse(refusals);
        return kRefused;
    }
    // This is asked only for a real send, before the plan is built.
    if (!options.dryRun)
        askServerPassword(load, options.send.only);
    SendJob sender(load.values, options.send);
    if (planRefused(sender))
        return kRefused;
    // The register too, before the first byte.
    std::unique_ptr<StationRegister> reg;
    // The register is opened only for a real send. Its problems join the refusals, so they stop
    // the run before the first byte.
    if (!options.dryRun)
        reg = registerFor(parser, &refusals);
    if (!refusals.isEmpty()) {
        refuse(refusals);
        return kRefused;
    }

    SendReport report;
    report.profile = options.profile;
    report.port = parser.value(kPortOption);
    report.started = QDateTime::currentDateTime();
    SendReport::Entry station;
    station.port = report.port;
    station.profile = options.profile;
    // The planned record carries the station's name from the profile, or from profilo.stazione.
    station.record = sender.planned(load.station, options.profile);
    // What it leaves out (a dry run lists it with its plan).
    if (!options.dryRun)
        for (const QString& line : sender.notSent())
            err(line);
    // This comes before the dry-run test. A dry run whose port is unavailable therefore also ends
    // with kPortUnavailable, and its report records the failure.
    if (options.portUnavailable) {
        station.record.outcome = SendRecord::Outcome::Failed;
        station.portUnavailable = true;
        station.message = QStringLiteral("porta non disponibile: ") + options.portMessage;
        report.stations.append(station);
        err(options.portMessage);
        err(QStringLiteral("Non è stato inviato nulla."));
        writeReport(report, options.reportFile);
        return kPortUnavailable;
    }
    // A dry run prints the plan and writes the report, but sends nothing.
    if (options.dryRun) {
        printPlan(sender);
        station.message = QStringLiteral("prova (--dry-run): nulla inviato");
        report.stations.append(station);
        writeReport(report, options.reportFile);
        return kDone;
    }
    // The real send returns the report's own status.
    return sendStation(sender, report, station, options, parser, reg.get());
}

} // namespace cli
