#include "panelmodel/ProfileSend.h"

#include "panelmodel/CommandDelivery.h"
#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"

#include <QFileInfo>
#include <QUuid>

namespace panelmodel {

namespace {

const QString kClockSetting = QStringLiteral("Command25_1");

} // namespace

QString ProfileSend::Item::whyNotGiven() const
{
    if (missing.isEmpty())
        return {};
    return QStringLiteral("non inviato: mancano ") + missing.join(QStringLiteral(", "));
}

ProfileSend::ProfileSend(StationInputs& values, Options options)
    : values_(values), clock_([] { return QDateTime::currentDateTime(); })
{
    for (const ProfilePanel& panel : InputSchema::schema()) {
        if (!options.only.isEmpty() && !options.only.contains(panel.name))
            continue;
        for (const InputCommand* command : commandsOf(panel.name)) {
            const QString objectName = command->objectName();
            if (!options.withClock && objectName == kClockSetting)
                continue;
            if (!inProfileSend(objectName, command->destructive))
                continue;
            // One build, on a copy (building may write into the values what
            // a press shows, the daily transfer's box; the list only looks):
            // what it shows, and the inputs it read.
            PanelValues read = values_.panel(panel.name);
            const Preview shown = preview(command->build(read, {std::string(), clock_()}));
            const QStringList inputs = read.read();
            if (!shown.builds) {
                left_.append(panel.title + QStringLiteral(": ") + command->caption());
                continue;
            }
            Item item;
            item.panel = panel.name;
            item.panelTitle = panel.title;
            item.command = command;
            item.objectName = objectName;
            item.caption = command->caption();
            item.inputs = inputs;
            item.missing = values_.missing(*command, inputs);
            // The builder's own text first; then a value it would take but
            // the controller reads as another.
            item.refusal = shown.refusal;
            if (item.refusal.isEmpty())
                item.refusal = values_.invalid(*command, inputs);
            item.bytes = item.refusal.isEmpty() ? shown.bytes
                                                : QStringLiteral("(rifiutato: ") + item.refusal + QLatin1Char(')');
            item.sms = shown.sms;
            item.maskedBytes = values_.masked(*command, inputs, item.bytes);
            item.maskedSms = values_.masked(*command, inputs, item.sms);
            items_.append(item);
        }
    }
}

QList<int> ProfileSend::given() const
{
    QList<int> indexes;
    for (int i = 0; i < items_.size(); ++i)
        if (items_.at(i).given())
            indexes.append(i);
    return indexes;
}

std::optional<ProfileSend::Outcome> ProfileSend::nothingToSend(const QList<int>& chosen) const
{
    bool any = false;
    for (int index : chosen) {
        if (index < 0 || index >= items_.size())
            continue;
        any = true;
        if (!items_.at(index).inputs.isEmpty())
            return std::nullopt;
    }
    return any ? Outcome::NothingSet : Outcome::NothingChosen;
}

QStringList ProfileSend::refusals(const QList<int>& chosen) const
{
    QStringList lines;
    for (int index : chosen) {
        if (index < 0 || index >= items_.size())
            continue;
        const Item& item = items_.at(index);
        if (!item.refusal.isEmpty())
            lines.append(refusalLine(item.panelTitle, item.caption, item.refusal)
                         + QStringLiteral(" [%1.%2]").arg(item.panel, item.objectName));
    }
    return lines;
}

SendRecord ProfileSend::planned(const QList<int>& chosen, const QString& station, const QString& profileFile,
                                const QString& way) const
{
    SendRecord record;
    // Its own identifier from the start: each step replaces the one before.
    record.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.station = station;
    record.way = way;
    record.profileFile = profileFile.isEmpty() ? QString() : QFileInfo(profileFile).fileName();
    record.profileHash = SendRecord::hashOf(profileFile);
    for (qsizetype index = 0; index < items_.size(); ++index) {
        const Item& item = items_.at(index);
        const bool isChosen = chosen.contains(int(index));
        // Left out by the send: the ones that would send a value nobody gave.
        // One the operator left unticked, though given, is no part of it.
        if (!isChosen && item.given())
            continue;
        SendRecord::Command command;
        command.panel = item.panel;
        command.panelTitle = item.panelTitle;
        command.objectName = item.objectName;
        command.caption = item.caption;
        command.text = item.maskedBytes;
        command.sms = item.maskedSms;
        command.outcome = isChosen ? SendRecord::CommandOutcome::NotSent : SendRecord::CommandOutcome::LeftOut;
        command.note = isChosen ? QString() : item.whyNotGiven();
        for (const QString& key : item.inputs)
            if (ProfileDifferences::registered(item.panel, key))
                command.values.append({item.panel, key, values_.value(item.panel, key)});
        record.commands.append(command);
    }
    return record;
}

QString ProfileSend::unnamedStation()
{
    return QStringLiteral("Il profilo non nomina la stazione (campo \"stazione\"): l'invio non è stato registrato "
                          "nel registro delle stazioni.");
}

ProfileSend::Result ProfileSend::run(const QList<int>& chosen, ProfileSendHost& host, CommandDelivery& delivery,
                                     int pauseMs, SendRecord* record)
{
    Result result;
    QList<int> order;
    for (int index : chosen)
        if (index >= 0 && index < items_.size())
            order.append(index);
    result.total = int(order.size());
    if (const auto nothing = nothingToSend(order)) {
        result.outcome = *nothing;
        return result;
    }
    if (!host.portOpen()) {
        result.outcome = Outcome::PortClosedBefore;
        return result;
    }
    // Everything was built before the first byte goes out.
    result.refusals = refusals(order);
    if (!result.refusals.isEmpty()) {
        result.outcome = Outcome::Refused;
        return result;
    }

    // Paced: the commands one after the other, the pause after each but the
    // last (the server settings upload keeps its own pauses, inside its
    // delivery). It stops before the next command when the operator asks
    // or the port has closed.
    const int count = int(order.size());
    for (int i = 0; i < count; ++i) {
        if (!host.portOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
        const bool last = i + 1 == count;
        const int index = order.at(i);
        host.announce(index, i + 1, count, last ? 0 : pauseMs);
        if (host.stopRequested()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        const Item& item = items_.at(index);
        SendRecord::Command* step = record ? record->find(item.panel, item.objectName) : nullptr;
        if (step)
            step->started = QDateTime::currentDateTime();
        // Built now: the clock reads this moment, the option code the one
        // the command before left.
        const bool sent = delivery.press({item.panel, item.objectName, item.caption}, [&] {
            return values_.build(*item.command, {delivery.optionCode(), clock_()});
        });
        if (step) {
            step->outcome = sent ? SendRecord::CommandOutcome::Sent : SendRecord::CommandOutcome::NotSent;
            step->ended = QDateTime::currentDateTime();
        }
        host.delivered(index, sent);
        if (!host.portOpen()) {
            // The server settings upload stops on its own when the port goes.
            result.outcome = Outcome::PortClosed;
            break;
        }
        // Sent only when its bytes were written: a write that failed stops
        // the send rather than go on as if it had gone.
        if (!sent) {
            result.outcome = Outcome::NotWritten;
            break;
        }
        ++result.sent;
        if (last)
            break;
        host.pause(pauseMs);
        if (host.stopRequested()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        if (!host.portOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
    }
    return result;
}

QString ProfileSend::message(const Result& result)
{
    const QString count = QStringLiteral("Comandi inviati: %1 di %2.").arg(result.sent).arg(result.total);
    switch (result.outcome) {
    case Outcome::Done:
        return QStringLiteral("Profilo inviato. ") + count;
    case Outcome::NothingChosen:
        return QStringLiteral("Nessun comando spuntato: non è stato inviato nulla.");
    case Outcome::NothingSet:
        return QStringLiteral("Nessun comando da inviare: il profilo non imposta alcun valore dei comandi scelti. "
                              "Non è stato inviato nulla.");
    case Outcome::PortClosedBefore:
        return QStringLiteral("La porta seriale è chiusa: aprirla con \"Connetti/Disconnetti Seriale\" "
                              "e ripetere l'invio. Non è stato inviato nulla.");
    case Outcome::Refused:
        return QStringLiteral("Il profilo non è stato inviato: nessun comando è partito.\n")
               + result.refusals.join(QLatin1Char('\n'));
    case Outcome::Stopped:
        return QStringLiteral("Invio del profilo fermato dall'operatore. ") + count;
    case Outcome::PortClosed:
        return QStringLiteral("Invio del profilo interrotto: la porta seriale si è chiusa. ") + count;
    case Outcome::NotWritten:
        return QStringLiteral("Invio del profilo interrotto: un comando non è stato scritto sulla porta seriale. ")
               + count;
    }
    return {};
}

} // namespace panelmodel
