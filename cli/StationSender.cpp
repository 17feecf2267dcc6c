#include "cli/StationSender.h"

#include "commands/WebCommands.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "sessionlog/SessionLog.h"
#include "panelmodel/CommandDelivery.h"
#include "panelmodel/ServerUploadRun.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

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

// zarno-cli's port as a delivery target: commands through the connection's
// one write path, the server settings upload paced by its own pauses.
class ConnectionTarget : public panelmodel::DeliveryTarget, private panelmodel::ServerUploadHost {
public:
    ConnectionTarget(MSComm1& comm, SerialConnection& connection, SessionLog* log)
        : comm_(comm), connection_(connection), log_(log) {}

    bool write(const commands::Outcome& outcome) override
    {
        const auto* command = std::get_if<commands::Command>(&outcome);
        return command && connection_.SendToController(QByteArray::fromStdString(command->text));
    }
    bool upload(const commands::ServerSettings& settings) override
    {
        const auto upload = commands::serverSettingsUpload(settings);
        const auto* ready = std::get_if<commands::ServerUpload>(&upload);
        if (!ready)
            return false;
        const panelmodel::ServerUploadRun::Result run = panelmodel::ServerUploadRun::run(*this, *ready);
        // Cut after its first block went: the controller holds part of it.
        lastUploadPartial = !run.done && (run.block > 1 || (run.block == 1 && !run.writeFailed));
        return run.done;
    }
    bool lastUploadPartial = false;

private:
    void blockStarts(int, int) override {}
    bool write(const QByteArray& bytes) override { return connection_.SendToController(bytes); }
    void blockWritten(int block, int blocks, const QByteArray& shown, bool written, const QByteArray& sms) override
    {
        if (log_)
            log_->uploadBlock(block, blocks, shown, written, sms);
    }
    // The upload's blocks belong together: a stop waits for its end.
    void pause(int milliseconds) override { waitFor(milliseconds, {}); }
    bool portOpen() override { return comm_.PortOpen(); }

    MSComm1& comm_;
    SerialConnection& connection_;
    SessionLog* log_;
};

} // namespace

StationSender::StationSender(const panelmodel::StationInputs& values, Options options)
    : values_(values), options_(std::move(options))
{
    send_ = std::make_unique<panelmodel::ProfileSend>(values_,
                                                    panelmodel::ProfileSend::Options{options_.only, options_.withClock});
    chosen_ = send_->given();
}

QStringList StationSender::notSent() const
{
    QStringList lines;
    for (const panelmodel::ProfileSend::Item& item : items())
        if (!item.given())
            lines.append(QStringLiteral("%1, \"%2\": %3").arg(item.panelTitle, item.caption, item.whyNotGiven()));
    return lines;
}

QString StationSender::nothingToSend() const
{
    const auto nothing = send_->nothingToSend(chosen_);
    if (!nothing)
        return {};
    if (*nothing == panelmodel::ProfileSend::Outcome::NothingChosen)
        return QStringLiteral("Nessun comando da inviare: il profilo non dà tutti i valori di alcun comando. "
                              "Non è stato inviato nulla.");
    panelmodel::ProfileSend::Result none;
    none.outcome = *nothing;
    return panelmodel::ProfileSend::message(none);
}

SendRecord StationSender::planned(const QString& station, const QString& profileFile) const
{
    return send_->planned(chosen_, station, profileFile, QStringLiteral("zarno-cli"));
}

StationSender::Result StationSender::send(MSComm1& comm, SerialConnection& connection, SessionLog* log,
                                          std::function<bool()> stopAsked, SendRecord& record,
                                          std::function<void(int, int, const Record&)> progress,
                                          std::function<void(const SendRecord&)> stepped)
{
    Result result;
    ConnectionTarget target(comm, connection, log);
    const int total = int(chosen_.size());
    // The controller may answer with the PIN (or anything secret) it was
    // given: never kept in a reply either.
    QStringList secrets;
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        for (const ProfileField& field : panel.fields)
            if (!panelmodel::ProfileDifferences::registered(panel.name, field.key))
                secrets.append(values_.value(panel.name, field.key));

    ReplyLines replies;
    SendRecord::Command* current = nullptr;
    int number = 0;
    const auto connectionReceived = QObject::connect(&connection, &SerialConnection::received,
                                                     [&](const QString& text) { replies.add(text); });
    const auto takeReplies = [&](bool all) {
        if (!current)
            return;
        for (const QString& line : all ? replies.takeAll() : replies.take())
            current->replies.append(SendRecord::masked(line, secrets));
    };

    struct Host : panelmodel::ProfileSendHost {
        MSComm1& comm;
        std::function<bool()> stopAsked;
        std::function<void(int)> announced;
        std::function<void(int, bool)> done;
        Host(MSComm1& m, std::function<bool()> s, std::function<void(int)> a, std::function<void(int, bool)> d)
            : comm(m), stopAsked(std::move(s)), announced(std::move(a)), done(std::move(d)) {}
        bool portOpen() override { return comm.PortOpen(); }
        void announce(int item, int, int, int) override { announced(item); }
        bool stopRequested() override { return stopAsked && stopAsked(); }
        void pause(int milliseconds) override { waitFor(milliseconds, stopAsked); }
        void delivered(int item, bool sent) override { done(item, sent); }
    } host(
        comm, stopAsked,
        [&](int item) {
            // The replies so far belong to the command before.
            takeReplies(false);
            current = record.find(items().at(item).panel, items().at(item).objectName);
            if (progress && current)
                progress(++number, total, *current);
        },
        [&](int item, bool sent) {
            // The upload cut after some of its blocks: the controller holds part of it.
            SendRecord::Command* done = record.find(items().at(item).panel, items().at(item).objectName);
            if (done && !sent && target.lastUploadPartial)
                done->outcome = SendRecord::CommandOutcome::Partial;
            target.lastUploadPartial = false;
            if (stepped)
                stepped(record);
        });
    std::string optionCode;
    panelmodel::CommandDelivery delivery(target, optionCode);
    delivery.setSessionLog(log);
    delivery.setSecrets([this] { return values_.takeSecrets(); });
    result.run = send_->run(chosen_, host, delivery, options_.pauseMs, &record);

    // The last command's reply: up to the pause (at most kLastReplyMaxMs),
    // ending at its first line.
    if (current && comm.PortOpen())
        waitFor(std::min(options_.pauseMs, kLastReplyMaxMs), [&] { return replies.hasLine(); });
    takeReplies(true);
    QObject::disconnect(connectionReceived);
    return result;
}
