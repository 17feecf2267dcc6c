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

#include <cstdio>
#include <memory>

SendReport::Station StationRun::run(const QString& name, StationSender& sender)
{
    SendReport::Station station;
    station.name = name;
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
        log->start(logFolder.isEmpty() ? LogFolder::defaultPath() : logFolder);
    }
    SerialConnection connection(comm, *prompts);
    if (log)
        log->watchConnection(connection);

    QString message;
    const PortOpening::Result opened = PortOpening::open(comm, port, settings, &message);
    if (opened != PortOpening::Result::Open) {
        station.state = opened == PortOpening::Result::BadInput ? SendReport::State::Refused
                                                                : SendReport::State::PortUnavailable;
        station.message = message;
        station.records = sender.plannedRecords();
        return station;
    }
    if (log)
        log->portStateMaybeChanged();

    const auto progress = [this, &name](int number, int total, const StationSender::Record& record) {
        if (!progressLine)
            return;
        std::fprintf(stderr, "\r\033[K%s: comando %d di %d: %s", name.toLocal8Bit().constData(), number, total,
                     record.caption.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    const StationSender::Result result = sender.send(comm, connection, log.get(), stopAsked, progress);
    if (progressLine) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    station.records = result.records;
    int sent = 0;
    for (const StationSender::Record& record : result.records)
        sent += record.sent ? 1 : 0;
    using Outcome = panelmodel::ProfileSend::Outcome;
    switch (result.run.outcome) {
    case Outcome::Done:
        station.state = sent == result.records.size() ? SendReport::State::Done : SendReport::State::Failed;
        break;
    case Outcome::Stopped:
        station.state = SendReport::State::Stopped;
        break;
    case Outcome::PortClosed:
        station.state = SendReport::State::Failed;
        break;
    default:
        station.state = SendReport::State::Refused;
        break;
    }
    station.message = panelmodel::ProfileSend::message(result.run);
    // The port closes (and its lock file goes) before anything is reported.
    comm.setPortOpen(false);
    if (log) {
        log->portStateMaybeChanged();
        log->finish();
    }
    return station;
}
