/*
 * Runs one station's send from start to end. It builds the prompts chain (the terminal prompts,
 * wrapped for logging unless the log folder is "-"), opens the port, passes the connection to
 * SendJob::send, and closes the port before the final report. The record goes to recorded once
 * when the port fails to open; otherwise it goes before the first command, during the send, and
 * after the port closes. stopAsked links the prompts and the send to the shared StopSignals, when
 * there is one.
 */
#include "cli/JobRun.h"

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

void JobRun::run(SendReport::Entry& station, SendJob& sender)
{
    SendRecord& record = station.record;
    const QString name = record.station;
    station.port = port;
    // The start time is set before the port is tried, so a port that fails to open still leaves
    // both times in the record.
    record.at = QDateTime::currentDateTime();
    const auto stopAsked = [this] { return stopSignals && stopSignals->stopAsked(); };

    TerminalPrompts terminal(stopAsked);
    MSComm1 comm;
    comm.setLocator(&DevicePortLocator::system());
    std::unique_ptr<SessionLog> log;
    std::unique_ptr<LoggingPrompts> logged;
    Prompts* prompts = &terminal;
    if (logFolder != QLatin1String("-")) {
        log = std::make_unique<SessionLog>();
        log->watchPort(comm);
        logged = std::make_unique<LoggingPrompts>(terminal, log.get());
        prompts = logged.get();
        QObject::connect(log.get(), &SessionLog::unavailable, [](const QString& text) { TerminalPrompts::line(text); });
        // A batch's ports start their logs from threads of their own: one
        // at a time, so that two never take the same fresh name.
        static QMutex starting;
        // The lock covers only start(), since that is where the log takes its file name.
        const QMutexLocker one(&starting);
        log->start(logFolder.isEmpty() ? LogFolder::defaultPath() : logFolder);
    }
    SerialConnection connection(comm, *prompts);
    if (log)
        log->watchConnection(connection);

    QString message;
    // beforeOpen and afterOpen bracket the opening whether it succeeds or not.
    if (beforeOpen)
        beforeOpen();
    const PortOpening::Result opened = PortOpening::open(comm, port, settings, &message);
    if (afterOpen)
        afterOpen();
    // BadInput counts as refused and NotSent; any other failure counts as an unavailable port and
    // Failed. Either way the record is reported once and the run ends.
    if (opened != PortOpening::Result::Open) {
        record.outcome = opened == PortOpening::Result::BadInput ? SendRecord::Outcome::NotSent
                                                                 : SendRecord::Outcome::Failed;
        station.refused = opened == PortOpening::Result::BadInput;
        station.portUnavailable = !station.refused;
        station.message = message;
        record.ended = QDateTime::currentDateTime();
        if (recorded)
            recorded(record);
        return;
    }
    if (log)
        log->portStateMaybeChanged();

    // progress, when set, replaces the terminal line entirely; with neither progress nor
    // progressLine, commands are not reported as they go.
    const auto told = [this, &name](int number, int total, const SendJob::Record& command) {
        if (this->progress) {
            this->progress(number, total, command);
            return;
        }
        if (!progressLine)
            return;
        // \r and \033[K go back to the line's start and erase it, so each command's line
        // overwrites the one before in place.
        std::fprintf(stderr, "\r\033[K%s: comando %d di %d: %s", name.toLocal8Bit().constData(), number, total,
                     command.caption.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    // In the register before the first byte: a send cut by a kill stays
    // there as "interrotta", with what went.
    record.outcome = SendRecord::Outcome::Interrupted;
    if (recorded)
        recorded(record);
    const SendJob::Result result = sender.send(connection, *prompts, log.get(), stopAsked, record, told, recorded);
    // The progress line is erased so that the output after it starts on a clean line.
    if (progressLine) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    station.message = panelmodel::ProfileSend::message(result.run, &record);
    // The port closes (and its lock file goes) before anything is reported.
    comm.setPortOpen(false);
    if (log) {
        log->portStateMaybeChanged();
        log->finish();
    }
    // The end time and the last recorded call come after the port is closed and the log is
    // finished.
    record.ended = QDateTime::currentDateTime();
    if (recorded)
        recorded(record);
}
