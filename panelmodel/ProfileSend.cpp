/*
 * Plans a profile's send once, then serves the window or command line that carries it out. The
 * constructor walks the schema's panels, optionally only some, and builds each eligible command
 * once on a copy of its panel's values. It records what the command shows, which inputs it read,
 * which of those nobody gave, any refusal, and masked text for reports. Commands that build
 * nothing go to left_. Callers pick indexes with given(), vet them with nothingToSend() and
 * refusals(), turn them into a SendRecord with planned(), and rebuild each at the moment it goes
 * with build(). values_ is a reference to the caller's model, which must outlive this object.
 */
#include "panelmodel/ProfileSend.h"

#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QUuid>

namespace panelmodel {

namespace {

// The clock setting's objectName; left out when Options::withClock is false.
const QString kClockSetting = QStringLiteral("Command25_1");

// One copy of each caption, title and reason across the records a batch
// plans (thousands of rows name the same commands): their texts shared.
QString shared(const QString& text)
{
    // The pool is shared by every plan in the process and locked, so plans made on several threads
    // share one set.
    static QMutex mutex;
    static QSet<QString> texts;
    const QMutexLocker lock(&mutex);
    const auto found = texts.constFind(text);
    if (found != texts.constEnd())
        return *found;
    // Past 100000 texts the pool stops growing; a new text is then returned as it came, unshared.
    if (texts.size() < 100000)
        texts.insert(text);
    return text;
}

} // namespace

QString ProfileSend::Item::whyNotGiven() const
{
    // Empty exactly when the item is given.
    if (missing.isEmpty())
        return {};
    return QStringLiteral("non inviato: mancano ") + missing.join(QStringLiteral(", "));
}

ProfileSend::ProfileSend(InputModel& values, Options options)
    : values_(values), clock_([] { return QDateTime::currentDateTime(); })
{
    for (const ProfilePanel& panel : InputSchema::schema()) {
        // An empty `only` takes every panel.
        if (!options.only.isEmpty() && !options.only.contains(panel.name))
            continue;
        for (const InputCommand* command : commandsOf(panel.name)) {
            const QString objectName = command->objectName();
            if (!options.withClock && objectName == kClockSetting)
                continue;
            // Commands that erase or reset, and fixed ones that read no input, never enter a send.
            if (!inProfileSend(objectName, command->destructive))
                continue;
            // One build, on a copy (building may write into the values what
            // a press shows, the daily transfer's box; the list only looks):
            // what it shows, and the inputs it read.
            PanelValues read = values_.panel(panel.name);
            const Preview shown = preview(command->build(read, {std::string(), clock_()}));
            // The keys the build read, in first-read order, are what this command depends on.
            const QStringList inputs = read.read();
            // A command whose inputs build nothing is only named in left_, with no item.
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
            // The item is given, and chosen at start, only if this list is empty.
            item.missing = values_.missing(*command, inputs);
            // The builder's own text first; then a value it would take but
            // the controller reads as another.
            item.refusal = shown.refusal;
            // The builder's refusal takes precedence; only without one is a value the controller
            // would misread looked for.
            if (item.refusal.isEmpty())
                item.refusal = values_.invalid(*command, inputs);
            // A refused item shows "(rifiutato: reason)" where its bytes would be.
            item.bytes = item.refusal.isEmpty() ? shown.bytes
                                                : QStringLiteral("(rifiutato: ") + item.refusal + QLatin1Char(')');
            item.sms = shown.sms;
            // The masked copies are made from what the list shows, refusal text included.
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
        // Indexes outside the items are ignored, as if not chosen.
        if (index < 0 || index >= items_.size())
            continue;
        any = true;
        // One chosen item that reads an input is enough: choosing only the clock item gives
        // NothingSet, choosing nothing valid gives NothingChosen.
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
        // Each line ends with "[panel.objectName]" so the refused command can be found.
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
    // Only the file's name is kept, not its folder.
    record.profileFile = profileFile.isEmpty() ? QString() : QFileInfo(profileFile).fileName();
    record.profileHash = SendRecord::hashOf(profileFile);
    for (qsizetype index = 0; index < items_.size(); ++index) {
        const Item& item = items_.at(index);
        // The result is every chosen item plus every item not given. An unticked item that was
        // given is dropped entirely, while one that lacks inputs stays as LeftOut with its reason.
        const bool isChosen = chosen.contains(int(index));
        // Left out by the send: the ones that would send a value nobody gave.
        // One the operator left unticked, though given, is no part of it.
        if (!isChosen && item.given())
            continue;
        SendRecord::Command command;
        command.panel = shared(item.panel);
        command.panelTitle = shared(item.panelTitle);
        command.objectName = shared(item.objectName);
        command.caption = shared(item.caption);
        // A command left out never goes: no bytes stand for it.
        if (isChosen) {
            command.text = item.maskedBytes;
            command.sms = item.maskedSms;
        }
        command.outcome = isChosen ? SendRecord::CommandOutcome::NotSent : SendRecord::CommandOutcome::LeftOut;
        // An unchosen item reaching here is never given, so the note names its missing inputs.
        command.note = isChosen ? QString() : shared(item.whyNotGiven());
        // Only keys a register may hold are copied, so secrets and the PIN never enter the record.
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

BuiltCommand ProfileSend::build(int index, const std::string& optionCode)
{
    // `index` must be a valid item index; the clock is read at this call, not at planning.
    return values_.build(*items_.at(index).command, {optionCode, clock_()});
}

QString ProfileSend::message(const Result& result, const SendRecord* record)
{
    // With a record, both counts come from it rather than from the result.
    const QString count = QStringLiteral("Comandi inviati: %1 di %2.")
                              .arg(record ? record->sent() : result.sent)
                              .arg(record ? record->chosen() : result.total);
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
    // Reached only by a value outside the enum.
    return {};
}

} // namespace panelmodel
