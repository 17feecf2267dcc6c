/*
 * Plans a profile's send once from the input values and sends the chosen commands, collecting the
 * controller's replies into a send record. The constructor builds the ProfileSend plan and picks
 * the items whose inputs are all given. notSent(), nothingToSend() and planned() report on that
 * plan before anything goes out. send() links three things: the connection's received text fills a
 * line buffer, each commandStarts moves the buffered lines to the command before and makes the new
 * one current, and ProfileRun drives the whole run. After the run, send() waits briefly for the
 * last reply.
 */
#include "cli/SendJob.h"

#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"
#include "send/CommandSend.h"
#include "send/ProfileRun.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

// The controller's replies: received text cut into lines.
class ReplyLines {
public:
    void add(const QString& text) { partial_ += text; }
    // Cuts off every complete line and keeps the unterminated tail for later. Empty lines are
    // dropped. For example, "OK\r\nER" gives ["OK"] and keeps "ER": the '\n' right after '\r' has
    // i == start, so it adds nothing.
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
    // Same as take(), but a trailing fragment with no line end also becomes a line. Only the final
    // flush uses it, when no more text will come for the current command.
    QStringList takeAll()
    {
        QStringList lines = take();
        if (!partial_.isEmpty())
            lines.append(partial_);
        partial_.clear();
        return lines;
    }
    // True once any complete line is buffered. The last-reply wait uses it to end early.
    bool hasLine() const { return partial_.contains(QLatin1Char('\r')) || partial_.contains(QLatin1Char('\n')); }

private:
    QString partial_;
};

} // namespace

SendJob::SendJob(const panelmodel::InputModel& values, Options options)
    : values_(values), options_(std::move(options))
{
    send_ = std::make_unique<panelmodel::ProfileSend>(values_,
                                                    panelmodel::ProfileSend::Options{options_.only, options_.withClock});
    chosen_ = send_->given();
}

QStringList SendJob::notSent() const
{
    QStringList lines;
    for (const panelmodel::ProfileSend::Item& item : items())
        if (!item.given())
            lines.append(QStringLiteral("%1, \"%2\": %3").arg(item.panelTitle, item.caption, item.whyNotGiven()));
    return lines;
}

QString SendJob::nothingToSend() const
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

SendRecord SendJob::planned(const QString& station, const QString& profileFile) const
{
    return send_->planned(chosen_, station, profileFile, QStringLiteral("zarno-cli"));
}

SendJob::Result SendJob::send(SerialConnection& connection, Prompts& prompts, SessionLog* log,
                                          std::function<bool()> stopAsked, SendRecord& record,
                                          std::function<void(int, int, const Record&)> progress,
                                          std::function<void(const SendRecord&)> stepped)
{
    Result result;
    std::string optionCode;
    CommandSend commandSend(connection, prompts, optionCode);
    commandSend.setSessionLog(log);
    commandSend.setSecrets([this] { return values_.takeSecrets(); });
    // Exact pauses, ended at once by a stop or the port's closing.
    commandSend.setLivePauses(true);
    // A stop asked (a signal) reaches the send within a few milliseconds.
    QTimer watch;
    // The timer polls the stop every 10 ms while the send runs its event loops. The check just
    // below catches a stop asked before the timer first fires.
    if (stopAsked) {
        QObject::connect(&watch, &QTimer::timeout, &commandSend, [&] {
            if (stopAsked())
                commandSend.stop();
        });
        watch.start(10);
        if (stopAsked())
            commandSend.stop();
    }

    // The controller may answer with the PIN (or anything secret) it was
    // given: never kept in a reply either.
    QStringList secrets;
    // Every field value that ProfileDifferences::registered rejects is treated as secret. Each
    // reply line is masked against these values before it is stored.
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        for (const ProfileField& field : panel.fields)
            if (!panelmodel::ProfileDifferences::registered(panel.name, field.key))
                secrets.append(values_.value(panel.name, field.key));

    ReplyLines replies;
    SendRecord::Command* current = nullptr;
    int number = 0;
    const int total = int(chosen_.size());
    // With all false, only complete lines move to the current command. Nothing is stored while no
    // command has started.
    const auto takeReplies = [&](bool all) {
        if (!current)
            return;
        for (const QString& line : all ? replies.takeAll() : replies.take())
            current->replies.append(SendRecord::masked(line, secrets));
    };
    // Every connection below is tied to this local object. They are dropped when send() returns,
    // so no slot outlives the captured locals.
    QObject context;
    QObject::connect(&connection, &SerialConnection::received, &context, [&](const QString& text) { replies.add(text); });
    QObject::connect(&commandSend, &CommandSend::commandStarts, &context, [&](int item, int, int, int) {
        // The replies so far belong to the command before.
        takeReplies(false);
        // current stays null if the record lacks this panel/objectName pair. That command's
        // replies are then dropped and progress is not called.
        current = record.find(items().at(item).panel, items().at(item).objectName);
        if (progress && current)
            progress(++number, total, *current);
    });
    QObject::connect(&commandSend, &CommandSend::commandEnded, &context, [&](int, bool) {
        if (stepped)
            stepped(record);
    });
    result.run = ProfileRun::run(commandSend, *send_, chosen_, options_.pauseMs, &record);

    // The last command's reply: up to the pause (at most kLastReplyMaxMs),
    // ending at its first line.
    if (current && connection.comm().PortOpen() && !replies.hasLine()) {
        QEventLoop loop;
        QTimer::singleShot(std::min(options_.pauseMs, kLastReplyMaxMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        QObject::connect(&connection, &SerialConnection::received, &loop, [&] {
            if (replies.hasLine())
                loop.quit();
        });
        loop.exec();
    }
    // takeAll keeps even an unterminated last fragment for the final command.
    takeReplies(true);
    return result;
}
