#include "cli/StationSender.h"

#include "commands/WebCommands.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "sessionlog/SessionLog.h"
#include "stations/ProfileRun.h"
#include "stations/ServerUploadRun.h"
#include "stations/StationCommand.h"
#include "stations/StationInputs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

#include <type_traits>

namespace {

const QString kClockSetting = QStringLiteral("Command25_1");

// Runs the event loop for up to `ms`, ending early when `done` says so. The
// loop's timers wake on whole milliseconds and can be up to one late, which
// over a batch of commands would add to every pause: the loop runs until
// the last two milliseconds, which are slept to the end exactly (anything
// that arrives meanwhile waits in the port's buffer for the next command).
void waitFor(int ms, const std::function<bool()>& done)
{
    using namespace std::chrono;
    const steady_clock::time_point end = steady_clock::now() + milliseconds(ms);
    constexpr milliseconds kSlept(2);
    for (;;) {
        if (done && done())
            return;
        const steady_clock::duration left = end - steady_clock::now();
        if (left <= kSlept)
            break;
        QEventLoop loop;
        QTimer::singleShot(std::min(duration_cast<milliseconds>(left - kSlept), milliseconds(20)), Qt::PreciseTimer,
                           &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();
    if (done && done())
        return;
    std::this_thread::sleep_until(end);
}

// The controller's replies: received text cut into lines.
class ReplyLines {
public:
    void add(const QString& text) { partial_ += text; }
    QStringList take()
    {
        QStringList lines;
        qsizetype start = 0;
        for (qsizetype i = 0; i < partial_.size(); ++i) {
            if (partial_.at(i) != QLatin1Char('\r') && partial_.at(i) != QLatin1Char('\n'))
                continue;
            if (i > start)
                lines.append(partial_.mid(start, i - start));
            start = i + 1;
        }
        partial_ = partial_.mid(start);
        return lines;
    }
    QStringList takeAll()
    {
        QStringList lines = take();
        if (!partial_.isEmpty())
            lines.append(partial_);
        partial_.clear();
        return lines;
    }
    bool hasLine() const { return partial_.contains(QLatin1Char('\r')) || partial_.contains(QLatin1Char('\n')); }

private:
    QString partial_;
};

} // namespace

StationSender::StationSender(const stations::StationValues& values, Options options)
    : values_(values), options_(std::move(options)), clock_([] { return QDateTime::currentDateTime(); })
{
    for (const ProfilePanel& panel : stations::StationInputs::schema()) {
        if (!options_.only.isEmpty() && !options_.only.contains(panel.name))
            continue;
        for (const stations::StationCommand* command : stations::commandsOf(panel.name)) {
            if (!options_.withClock && command->objectName() == kClockSetting)
                continue;
            candidates_.append({panel.name, command});
            const Candidate candidate = candidates_.last();
            planCandidates_.append({panel.title, command->objectName(), command->caption(), command->destructive,
                                    [this, candidate] { return build(candidate); }});
        }
    }
}

BuiltCommand StationSender::build(const Candidate& candidate)
{
    return candidate.command->build(values_.panel(candidate.panel), {optionCode_, clock_()});
}

const QList<stations::PlanItem>& StationSender::plan(QStringList* left)
{
    if (!planned_) {
        // Building may write into the values what a press shows (the daily
        // transfer's box): the list only looks, so they are put back.
        const stations::StationValues before = values_;
        plan_ = stations::plan(planCandidates_, left);
        values_ = before;
        planned_ = true;
    }
    return plan_;
}

QStringList StationSender::refusals()
{
    QStringList lines;
    const stations::StationValues before = values_;
    for (const stations::PlanItem& item : plan()) {
        const Candidate& candidate = candidates_.at(item.candidate);
        const stations::Preview shown = stations::preview(build(candidate));
        if (!shown.refusal.isEmpty())
            lines.append(stations::refusalLine(item.panel, item.caption, shown.refusal)
                         + QStringLiteral(" [%1.%2]").arg(candidate.panel, candidate.command->objectName()));
    }
    values_ = before;
    return lines;
}

StationSender::Result StationSender::send(MSComm1& comm, SerialConnection& connection, SessionLog* log,
                                          std::function<bool()> stopAsked,
                                          std::function<void(int, int, const Record&)> progress)
{
    Result result;
    const QList<stations::PlanItem> items = plan();
    for (const stations::PlanItem& item : items) {
        const Candidate& candidate = candidates_.at(item.candidate);
        Record record;
        record.panel = candidate.panel;
        record.panelTitle = item.panel;
        record.objectName = candidate.command->objectName();
        record.caption = item.caption;
        record.bytes = item.bytes;
        record.sms = item.sms;
        result.records.append(record);
    }

    ReplyLines replies;
    int current = -1;
    const auto connectionReceived = QObject::connect(&connection, &SerialConnection::received,
                                                     [&](const QString& text) { replies.add(text); });
    const auto collect = [&] {
        if (current >= 0)
            result.records[current].replies += replies.take();
    };

    // The server settings upload, paced by its own pauses.
    struct UploadHost : stations::ServerUploadHost {
        SerialConnection& connection;
        MSComm1& comm;
        SessionLog* log;
        std::function<bool()> stopAsked;
        UploadHost(SerialConnection& c, MSComm1& m, SessionLog* l, std::function<bool()> s)
            : connection(c), comm(m), log(l), stopAsked(std::move(s)) {}
        void blockStarts(int, int) override {}
        bool write(const QByteArray& bytes) override { return connection.SendToController(bytes); }
        void blockWritten(int block, int blocks, const QByteArray& shown, bool written,
                          const QByteArray& sms) override
        {
            if (log)
                log->uploadBlock(block, blocks, shown, written, sms);
        }
        // The upload's blocks belong together: a stop waits for its end.
        void pause(int milliseconds) override { waitFor(milliseconds, {}); }
        bool portOpen() override { return comm.PortOpen(); }
    };

    struct Host : stations::ProfileRunHost {
        StationSender& self;
        MSComm1& comm;
        SerialConnection& connection;
        SessionLog* log;
        std::function<bool()> stopAsked;
        std::function<void(int, int, const Record&)> progress;
        Result& result;
        std::function<void(int)> begin;
        Host(StationSender& s, MSComm1& m, SerialConnection& c, SessionLog* l, std::function<bool()> stop,
             std::function<void(int, int, const Record&)> p, Result& r, std::function<void(int)> b)
            : self(s), comm(m), connection(c), log(l), stopAsked(std::move(stop)), progress(std::move(p)),
              result(r), begin(std::move(b)) {}
        bool portOpen() override { return comm.PortOpen(); }
        void announce(int index, int number, int total, int) override
        {
            if (progress)
                progress(number, total, result.records.at(index));
        }
        bool stopRequested() override { return stopAsked && stopAsked(); }
        void deliver(int index) override
        {
            begin(index);
            Record& record = result.records[index];
            const Candidate& candidate = self.candidates_.at(self.plan_.at(index).candidate);
            if (log)
                log->pressBegins({record.panel, record.objectName, record.caption});
            const BuiltCommand built = self.build(candidate);
            const stations::Preview shown = stations::preview(built);
            record.bytes = shown.bytes;
            record.sms = shown.sms;
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, commands::ServerSettings>) {
                        const auto upload = commands::serverSettingsUpload(value);
                        if (const auto* ready = std::get_if<commands::ServerUpload>(&upload)) {
                            UploadHost uploadHost(connection, comm, log, stopAsked);
                            record.sent = stations::ServerUploadRun::run(uploadHost, *ready).done;
                        }
                    } else if constexpr (std::is_same_v<T, commands::OptionCommand>) {
                        self.optionCode_ = value.optionCode;
                        if (log)
                            log->commandDelivered(QByteArray::fromStdString(value.command.text),
                                                  QByteArray::fromStdString(value.command.sms));
                        record.sent = connection.SendToController(QByteArray::fromStdString(value.command.text));
                    } else if (const auto* command = std::get_if<commands::Command>(&value)) {
                        if (log)
                            log->commandDelivered(QByteArray::fromStdString(command->text),
                                                  QByteArray::fromStdString(command->sms));
                        record.sent = connection.SendToController(QByteArray::fromStdString(command->text));
                    }
                },
                built);
            if (log)
                log->pressEnds();
        }
        void pause(int milliseconds) override { waitFor(milliseconds, stopAsked); }
    } host(*this, comm, connection, log, stopAsked, progress, result, [&](int index) {
        collect();
        current = index;
    });

    const stations::ProfileRun::Result run = stations::ProfileRun::run(host, int(items.size()), options_.pauseMs);
    // The last command's reply: up to the pause (at most kLastReplyMaxMs),
    // ending at its first line.
    if (current >= 0 && comm.PortOpen())
        waitFor(std::min(options_.pauseMs, kLastReplyMaxMs), [&] { return replies.hasLine(); });
    if (current >= 0)
        result.records[current].replies += replies.takeAll();
    QObject::disconnect(connectionReceived);

    switch (run.outcome) {
    case stations::ProfileRun::Outcome::Done:
        result.outcome = Outcome::Done;
        break;
    case stations::ProfileRun::Outcome::Stopped:
        result.outcome = Outcome::Stopped;
        break;
    case stations::ProfileRun::Outcome::PortClosed:
        result.outcome = Outcome::PortClosed;
        break;
    }
    return result;
}
