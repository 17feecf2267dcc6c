#include "send/ProfileRun.h"

#include "panelmodel/InputCommand.h"
#include "send/CommandSend.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"

#include <QDateTime>


using Outcome = panelmodel::ProfileSend::Outcome;

namespace {

// How a send ended, as its record says it: every chosen command went, some,
// none; cut by a stop ("interrotta"); or nothing went because it was refused
// before the first byte.
SendRecord::Outcome outcomeOf(const panelmodel::ProfileSend::Result& result, const SendRecord& record)
{
    switch (result.outcome) {
    case Outcome::NothingChosen:
    case Outcome::NothingSet:
    case Outcome::Refused:
        return SendRecord::Outcome::NotSent;
    case Outcome::PortClosedBefore:
        return SendRecord::Outcome::Failed;
    default:
        break;
    }
    const SendRecord::Outcome settled = record.settled();
    if (result.outcome == Outcome::Stopped && settled != SendRecord::Outcome::Done)
        return SendRecord::Outcome::Interrupted;
    if (settled == SendRecord::Outcome::Done && result.outcome != Outcome::Done)
        return SendRecord::Outcome::Partial;
    return settled;
}

} // namespace

panelmodel::ProfileSend::Result ProfileRun::run(CommandSend& send, panelmodel::ProfileSend& plan,
                                                const QList<int>& chosen, int pauseMs, SendRecord* record)
{
    const panelmodel::ProfileSend::Result result = paced(send, plan, chosen, pauseMs, record);
    if (record)
        record->outcome = outcomeOf(result, *record);
    return result;
}

panelmodel::ProfileSend::Result ProfileRun::paced(CommandSend& send, panelmodel::ProfileSend& plan,
                                                  const QList<int>& chosen, int pauseMs, SendRecord* record)
{
    panelmodel::ProfileSend::Result result;
    const QList<panelmodel::ProfileSend::Item>& items = plan.items();
    QList<int> order;
    for (int index : chosen)
        if (index >= 0 && index < items.size())
            order.append(index);
    result.total = int(order.size());
    if (const auto nothing = plan.nothingToSend(order)) {
        result.outcome = *nothing;
        return result;
    }
    MSComm1& comm = send.connection().comm();
    if (!comm.PortOpen()) {
        result.outcome = Outcome::PortClosedBefore;
        return result;
    }
    // Everything was built before the first byte goes out.
    result.refusals = plan.refusals(order);
    if (!result.refusals.isEmpty()) {
        result.outcome = Outcome::Refused;
        return result;
    }

    // Paced: the commands one after the other, the pause after each but the
    // last (the server settings upload keeps its own pauses, inside its
    // delivery). It stops before the next command when asked or when the
    // port has closed.
    const int count = int(order.size());
    for (int i = 0; i < count; ++i) {
        if (!comm.PortOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
        const bool last = i + 1 == count;
        const int index = order.at(i);
        emit send.commandStarts(index, i + 1, count, last ? 0 : pauseMs);
        if (send.stopAsked()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        const panelmodel::ProfileSend::Item& item = items.at(index);
        SendRecord::Command* step = record ? record->find(item.panel, item.objectName) : nullptr;
        if (step)
            step->started = QDateTime::currentDateTime();
        const bool sent = send.press({item.panel, item.objectName, item.caption},
                                     [&] { return plan.build(index, send.optionCode()); });
        if (step) {
            // The upload cut after some of its blocks: the controller holds part of it.
            step->outcome = sent                       ? SendRecord::CommandOutcome::Sent
                            : send.lastUploadPartial() ? SendRecord::CommandOutcome::Partial
                                                       : SendRecord::CommandOutcome::NotSent;
            step->ended = QDateTime::currentDateTime();
        }
        // Sent when its bytes were written, whatever follows.
        if (sent)
            ++result.sent;
        emit send.commandEnded(index, sent);
        if (!comm.PortOpen()) {
            // The server settings upload stops on its own when the port goes.
            result.outcome = Outcome::PortClosed;
            break;
        }
        // A write that failed stops the send rather than go on as if it had gone.
        if (!sent) {
            result.outcome = Outcome::NotWritten;
            break;
        }
        if (last)
            break;
        send.wait(pauseMs);
        if (send.stopAsked()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        if (!comm.PortOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
    }
    // A stop belongs to this send: the next one starts afresh.
    send.clearStop();
    return result;
}

