#include "cli/CliCommands.h"

#include "cli/SendReport.h"
#include "cli/StationLoad.h"
#include "cli/StationRun.h"
#include "cli/StationSender.h"
#include "cli/StationsCsv.h"
#include "cli/StopSignals.h"
#include "cli/TerminalPrompts.h"
#include "devices/SystemDeviceList.h"
#include "panelmodel/ProfilePlan.h"
#include "panelmodel/InputCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace cli {

namespace {

void out(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

void err(const QString& text)
{
    TerminalPrompts::line(text);
}

// Parses a command's own options; false (message shown) on a wrong one.
bool parse(QCommandLineParser& parser, const QStringList& arguments, const QString& usage)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("comando"), usage);
    if (!parser.parse(arguments)) {
        err(parser.errorText());
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out(parser.helpText());
        std::exit(0);
    }
    return true;
}

bool readPause(const QCommandLineParser& parser, int* pauseMs)
{
    if (!parser.isSet(QStringLiteral("pause")))
        return true;
    bool number = false;
    const int value = parser.value(QStringLiteral("pause")).toInt(&number);
    if (!number || value < panelmodel::kMinPauseMs || value > panelmodel::kMaxPauseMs) {
        err(QStringLiteral("--pause: la pausa va da %1 a %2 ms.").arg(panelmodel::kMinPauseMs).arg(panelmodel::kMaxPauseMs));
        return false;
    }
    *pauseMs = value;
    return true;
}

void printPlan(const StationSender& sender)
{
    QString panel;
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

bool writeReport(const SendReport& report, const QString& fileName)
{
    if (fileName.isEmpty())
        return true;
    const QString why = report.write(fileName);
    if (!why.isEmpty())
        err(QStringLiteral("Il resoconto non è stato scritto in \"%1\": %2").arg(fileName, why));
    return why.isEmpty();
}

int exitOf(SendReport::State state)
{
    switch (state) {
    case SendReport::State::Done:
        return kDone;
    case SendReport::State::Refused:
        return kRefused;
    case SendReport::State::PortUnavailable:
        return kPortUnavailable;
    default:
        return kFailed;
    }
}

const QCommandLineOption kPortOption({QStringLiteral("port")}, QStringLiteral("Porta: percorso del dispositivo o COMn."),
                                     QStringLiteral("porta"));
const QCommandLineOption kReportOption({QStringLiteral("report")}, QStringLiteral("Resoconto JSON in questo file."),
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
const QCommandLineOption kNoLogOption({QStringLiteral("no-log")}, QStringLiteral("Nessun registro di sessione."));

QString logFolderOf(const QCommandLineParser& parser)
{
    if (parser.isSet(kNoLogOption))
        return QStringLiteral("-");
    return parser.value(kLogDirOption);
}

// The server settings upload needs the FTP password, which a profile never
// holds: on a terminal, when nothing else gave it, it is asked (not shown
// while typed). Without one the upload is left out and said so.
void askServerPassword(StationLoad& load, const QStringList& only)
{
    const QString panel = QStringLiteral("internet");
    const QString key = QStringLiteral("Text3_1");
    if ((!only.isEmpty() && !only.contains(panel)) || load.values.origin(panel, key) != panelmodel::Origin::Start)
        return;
    if (::isatty(STDIN_FILENO) != 1)
        return;
    const panelmodel::InputCommand* upload = panelmodel::findCommand(panel, QStringLiteral("Command105_1"));
    if (!upload || load.values.missing(*upload).size() != 1)
        return;
    const std::optional<QString> password = TerminalPrompts::secret(
        QStringLiteral("Password del server FTP per l'invio dei dati del server (Invio per non inviarli): "));
    if (!password || password->isEmpty())
        return;
    load.override(panel + QLatin1Char('.') + key, *password);
}

bool onTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace

int ports(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json({QStringLiteral("json")}, QStringLiteral("Elenco in JSON."));
    parser.addOption(json);
    if (!parse(parser, arguments, QStringLiteral("ports")))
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
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    if (devices.isEmpty())
        out(QStringLiteral("Nessun dispositivo seriale trovato."));
    for (const SerialDevice& device : devices) {
        QString line = device.path;
        if (!device.stablePath.isEmpty())
            line += QStringLiteral("\t") + device.stablePath;
        if (!device.summary().isEmpty())
            line += QStringLiteral("\t") + device.summary();
        if (device.busy)
            line += QStringLiteral("\tin uso") + (device.holder.isEmpty() ? QString() : QStringLiteral(" da ") + device.holder);
        out(line);
    }
    return kDone;
}

int show(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("profilo"), QStringLiteral("Il profilo .zarno."));
    if (!parse(parser, arguments, QStringLiteral("show")))
        return kRefused;
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli show PROFILO"));
        return kRefused;
    }
    StationLoad load = StationLoad::fromFile(parser.positionalArguments().at(1));
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        return kRefused;
    }
    StationSender sender(load.values, {});
    printPlan(sender);
    if (const QString why = sender.nothingToSend(); !why.isEmpty())
        err(why);
    return kDone;
}

int send(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("profilo"), QStringLiteral("Il profilo .zarno."));
    const QCommandLineOption set({QStringLiteral("set")}, QStringLiteral("Cambia un campo: Pannello.Controllo=valore."),
                                 QStringLiteral("assegnazione"));
    const QCommandLineOption only({QStringLiteral("only")}, QStringLiteral("Solo questi pannelli, separati da virgola."),
                                  QStringLiteral("pannelli"));
    const QCommandLineOption dryRun({QStringLiteral("dry-run")}, QStringLiteral("Costruisce e mostra, non apre la porta."));
    const QCommandLineOption noClock({QStringLiteral("no-clock")}, QStringLiteral("Senza l'impostazione dell'orologio."));
    parser.addOptions({kPortOption, set, only, kPauseOption, dryRun, noClock, kSettingsOption, kReportOption,
                       kLogDirOption, kNoLogOption});
    if (!parse(parser, arguments, QStringLiteral("send")))
        return kRefused;
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli send PROFILO --port PORTA [opzioni]"));
        return kRefused;
    }
    const QString profile = parser.positionalArguments().at(1);
    StationSender::Options options;
    if (!readPause(parser, &options.pauseMs))
        return kRefused;
    options.withClock = !parser.isSet(noClock);
    for (const QString& panel : parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.only.append(panel.trimmed());

    StationLoad load = StationLoad::fromFile(profile);
    if (load.ok)
        for (const QString& assignment : parser.values(set))
            load.override(assignment);
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        err(QStringLiteral("Non è stato inviato nulla."));
        return kRefused;
    }
    if (!parser.isSet(dryRun))
        askServerPassword(load, options.only);
    StationSender sender(load.values, options);
    const QStringList refusals = sender.refusals();
    if (!refusals.isEmpty()) {
        err(QStringLiteral("Il profilo non è stato inviato: nessun comando è partito."));
        for (const QString& line : refusals)
            err(line);
        return kRefused;
    }
    if (const QString why = sender.nothingToSend(); !why.isEmpty()) {
        for (const QString& line : sender.notSent())
            err(line);
        err(why);
        return kRefused;
    }
    if (parser.isSet(dryRun)) {
        printPlan(sender);
        return kDone;
    }
    for (const QString& line : sender.notSent())
        err(line);
    if (!parser.isSet(kPortOption)) {
        err(QStringLiteral("Manca la porta: indicarla con --port (percorso del dispositivo o COMn)."));
        return kRefused;
    }

    StopSignals stopSignals;
    StationRun run;
    run.port = parser.value(kPortOption);
    run.settings = parser.value(kSettingsOption);
    run.logFolder = logFolderOf(parser);
    run.stopSignals = &stopSignals;
    run.progressLine = onTerminal();
    SendReport report;
    report.profile = profile;
    report.port = run.port;
    report.stations.append(run.run(load.station, sender));
    const SendReport::Station& station = report.stations.last();
    err(SendReport::summary(station));
    writeReport(report, parser.value(kReportOption));
    return exitOf(station.state);
}

namespace {

// Waits until the operator has connected the next controller: Enter (or
// the end) on standard input, or the adapter's path appearing after it was
// gone. False when a stop was asked meanwhile.
bool waitForController(const QString& port, const QString& station, StopSignals& stopSignals)
{
    err(QStringLiteral("Collegare la centralina della stazione \"%1\" e premere Invio (o collegare l'adattatore).")
            .arg(station));
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0 || memchr(buffer, '\n', size_t(got)))
            loop.quit();
    });
    bool gone = !QFileInfo::exists(port);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const bool present = QFileInfo::exists(port);
        if (gone && present)
            loop.quit();
        gone = !present;
    });
    poll.start(200);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    loop.exec();
    return !stopSignals.stopAsked();
}

} // namespace

int batch(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("stazioni"), QStringLiteral("Il file CSV delle stazioni."));
    const QCommandLineOption profileOption({QStringLiteral("profile")}, QStringLiteral("Il profilo .zarno comune."),
                                           QStringLiteral("profilo"));
    const QCommandLineOption keepGoing({QStringLiteral("keep-going")},
                                       QStringLiteral("Prosegue con le stazioni seguenti quando una fallisce."));
    const QCommandLineOption noClock({QStringLiteral("no-clock")}, QStringLiteral("Senza l'impostazione dell'orologio."));
    const QCommandLineOption only({QStringLiteral("only")}, QStringLiteral("Solo questi pannelli, separati da virgola."),
                                  QStringLiteral("pannelli"));
    parser.addOptions({profileOption, kPortOption, keepGoing, only, kPauseOption, noClock, kSettingsOption,
                       kReportOption, kLogDirOption, kNoLogOption});
    if (!parse(parser, arguments, QStringLiteral("batch")))
        return kRefused;
    if (parser.positionalArguments().size() != 2 || !parser.isSet(profileOption) || !parser.isSet(kPortOption)) {
        err(QStringLiteral("Uso: zarno-cli batch STAZIONI.csv --profile PROFILO --port PORTA [--keep-going]"));
        return kRefused;
    }
    StationSender::Options options;
    if (!readPause(parser, &options.pauseMs))
        return kRefused;
    options.withClock = !parser.isSet(noClock);
    for (const QString& panel : parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.only.append(panel.trimmed());

    QString why;
    const std::optional<StationsCsv> csv = StationsCsv::read(parser.positionalArguments().at(1), &why);
    if (!csv) {
        err(why);
        return kRefused;
    }
    const QString profile = parser.value(profileOption);
    const StationLoad common = StationLoad::fromFile(profile);
    if (!common.ok) {
        for (const QString& error : common.errors)
            err(error);
        return kRefused;
    }

    StopSignals stopSignals;
    SendReport report;
    report.profile = profile;
    report.port = parser.value(kPortOption);
    for (const StationsCsv::Row& row : csv->rows)
        report.stations.append({row.station, SendReport::State::NotSent, {}, {}});

    bool failed = false;
    for (qsizetype i = 0; i < csv->rows.size(); ++i) {
        const StationsCsv::Row& row = csv->rows.at(i);
        SendReport::Station& entry = report.stations[i];
        if (stopSignals.stopAsked() || (failed && !parser.isSet(keepGoing)))
            break;
        StationLoad load = common;
        for (const auto& [target, value] : row.overrides)
            load.override(target, value);
        if (!load.ok) {
            entry.state = SendReport::State::Refused;
            entry.message = load.errors.join(QLatin1Char('\n'));
            failed = true;
            err(SendReport::summary(entry));
            continue;
        }
        StationSender sender(load.values, options);
        QStringList refusals = sender.refusals();
        if (refusals.isEmpty())
            if (const QString nothing = sender.nothingToSend(); !nothing.isEmpty())
                refusals = sender.notSent() << nothing;
        if (!refusals.isEmpty()) {
            entry.state = SendReport::State::Refused;
            entry.message = refusals.join(QLatin1Char('\n'));
            failed = true;
            err(SendReport::summary(entry));
            continue;
        }
        if (!waitForController(report.port, row.station, stopSignals))
            break;
        StationRun run;
        run.port = report.port;
        run.settings = parser.value(kSettingsOption);
        run.logFolder = logFolderOf(parser);
        run.stopSignals = &stopSignals;
        run.progressLine = onTerminal();
        entry = run.run(row.station, sender);
        err(SendReport::summary(entry));
        if (entry.state != SendReport::State::Done)
            failed = true;
    }
    for (const SendReport::Station& entry : report.stations)
        if (entry.state == SendReport::State::NotSent)
            err(SendReport::summary(entry));
    writeReport(report, parser.value(kReportOption));
    if (stopSignals.stopAsked())
        return kFailed;
    for (const SendReport::Station& entry : report.stations)
        if (entry.state != SendReport::State::Done)
            return kFailed;
    return kDone;
}

} // namespace cli
