/*
 * Runs one station's send from port opening to port closing. It sets up terminal prompts and the
 * serial port. Unless logging is turned off, it adds a session log that also records the prompts.
 * If the port does not open, the station is reported with its planned records and nothing is sent.
 * Otherwise the sender runs with progress output, the outcome is derived from the records, and the
 * port is closed before the log is finished.
 */
#include "cli/StationRun.h"

#include "cli/PortOpening.h"
#include "cli/StopSignals.h"
#include "cli/TerminalPrompts.h"
#include "devices/DevicePortLocator.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "sessionlog/LogFolder.h"
#include "sessionlog/LoggingPrompts.h"
#include "sessionlog/SessionLog.h"

#include <QDateTime>
#include <QMutex>

#include <cstdio>
#include <memory>

SendReport::Station StationRun::run(const QString& name, StationSender& sender)
{
    SendReport::Station station;
    station.name = name;
    station.port = port;
    station.started = QDateTime::currentDateTime();
    // With no StopSignals set, no stop is ever asked.
    const auto stopAsked = [this] { return stopSignals && stopSignals->stopAsked(); };

    TerminalPrompts terminal(stopAsked);
    MSComm1 comm;
    comm.setLocator(&DevicePortLocator::system());
    std::unique_ptr<SessionLog> log;
    std::unique_ptr<LoggingPrompts> logged;
    Prompts* prompts = &terminal;
    // "-" turns logging off. An empty folder falls back to LogFolder::defaultPath().
    if (logFolder != QLatin1String("-")) {
        log = std::make_unique<SessionLog>();
        log->watchPort(comm);
        logged = std::make_unique<LoggingPrompts>(terminal, log.get());
        prompts = logged.get();
        QObject::connect(log.get(), &SessionLog::unavailable, [](const QString& text) { TerminalPrompts::line(text); });
        // A batch's ports start their logs from threads of their own: one
        // at a time, so that two never take the same fresh name.
        static QMutex starting;
        // The mutex is static, so it is shared by every StationRun in the process, across threads.
        const QMutexLocker one(&starting);
        log->start(logFolder.isEmpty() ? LogFolder::defaultPath() : logFolder);
    }
    SerialConnection connection(comm, *prompts);
    if (log)
        log->watchConnection(connection);

    QString message;
    const PortOpening::Result opened = PortOpening::open(comm, port, settings, &message);
    // BadInput means the settings were refused: NotSent and refused. Any other failure counts as
    // an unavailable port: Failed and portUnavailable.
    if (opened != PortOpening::Result::Open) {
        station.state = opened == PortOpening::Result::BadInput ? SendReport::State::NotSent
                                                                : SendReport::State::Failed;
        station.refused = opened == PortOpening::Result::BadInput;
        station.portUnavailable = !station.refused;
        station.message = message;
        station.records = sender.plannedRecords();
        station.ended = QDateTime::currentDateTime();
        return station;
    }
    if (log)
        log->portStateMaybeChanged();

    // A progress callback takes precedence. Otherwise "\r\033[K" returns to the line start and
    // erases it, so each command overwrites the previous progress line on a terminal.
    const auto told = [this, &name](int number, int total, const StationSender::Record& record) {
        if (this->progress) {
            this->progress(number, total, record);
            return;
        }
        if (!progressLine)
            return;
        std::fprintf(stderr, "\r\033[K%s: comando %d di %d: %s", name.toLocal8Bit().constData(), number, total,
                     record.caption.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    const StationSender::Result result = sender.send(comm, connection, log.get(), stopAsked, told);
    // Clears the progress line so later output starts on a clean line.
    if (progressLine) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    station.records = result.records;
    // Done needs every record sent and the run itself Done. For example, 12 of 12 sent but a run
    // outcome other than Done gives Partial, and 0 sent gives Failed.
    int sent = 0;
    for (const StationSender::Record& record : result.records)
        sent += record.sent ? 1 : 0;
    // Every command went, some went, or none.
    if (sent == result.records.size() && result.run.outcome == panelmodel::ProfileSend::Outcome::Done)
        station.state = SendReport::State::Done;
    else if (sent > 0)
        station.state = SendReport::State::Partial;
    else
        station.state = SendReport::State::Failed;
    // A command cut part way counts as Partial: five records with none sent but one partial upload
    // turn Failed into Partial.
    for (const StationSender::Record& record : result.records)
        if (record.partial && station.state == SendReport::State::Failed)
            station.state = SendReport::State::Partial;
    station.message = panelmodel::ProfileSend::message(result.run);
    // The port closes (and its lock file goes) before anything is reported.
    comm.setPortOpen(false);
    if (log) {
        log->portStateMaybeChanged();
        log->finish();
    }
    station.ended = QDateTime::currentDateTime();
    return station;
}
