/*
 * Turns the record's outcomes into their stored Italian words and back, counts its commands to
 * settle how a send ended, hashes a profile file and stars out secrets in texts. The withheld
 * input keys are one set for the whole process, behind a mutex, so the panel model's withhold()
 * and a record's withheld() check may run on different threads. outcomeOf and commandOutcomeOf
 * invert word() by trying each listed kind in turn, so a new kind needs its word in the switch and
 * its place in that list.
 */
#include "stationbook/SendRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QSet>

namespace {

// Guards the set below; every access goes through withhold() or withheld().
QMutex withheldLock;
QSet<QString>& withheldKeys()
{
    // A function-local static is built on its first call, so a key withheld from any file's
    // start-up code still finds the set ready.
    static QSet<QString> keys;
    return keys;
}

} // namespace

QString SendRecord::word(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("inviata");
    case Outcome::Partial:
        return QStringLiteral("parziale");
    case Outcome::Failed:
        return QStringLiteral("fallita");
    case Outcome::Interrupted:
        return QStringLiteral("interrotta");
    case Outcome::Skipped:
        return QStringLiteral("saltata");
    case Outcome::NotSent:
        // NotSent takes the word after the switch, which also answers any value outside the enum.
        break;
    }
    return QStringLiteral("non inviata");
}

QString SendRecord::word(CommandOutcome outcome)
{
    switch (outcome) {
    case CommandOutcome::Sent:
        return QStringLiteral("inviato");
    case CommandOutcome::Partial:
        return QStringLiteral("parziale");
    case CommandOutcome::LeftOut:
        return QStringLiteral("escluso");
    case CommandOutcome::Unconfirmed:
        return QStringLiteral("non confermato");
    case CommandOutcome::NotSent:
        break;
    }
    return QStringLiteral("non inviato");
}

SendRecord::Outcome SendRecord::outcomeOf(const QString& text)
{
    // NotSent is left out of the list: its own word, an empty text and any unknown word all reach
    // it through the fallback.
    for (Outcome o : {Outcome::Done, Outcome::Partial, Outcome::Failed, Outcome::Interrupted, Outcome::Skipped})
        if (word(o) == text)
            return o;
    return Outcome::NotSent;
}

SendRecord::CommandOutcome SendRecord::commandOutcomeOf(const QString& text)
{
    for (CommandOutcome o :
         {CommandOutcome::Sent, CommandOutcome::Partial, CommandOutcome::LeftOut, CommandOutcome::Unconfirmed})
        if (word(o) == text)
            return o;
    return CommandOutcome::NotSent;
}

SendRecord::Command* SendRecord::find(const QString& panel, const QString& objectName)
{
    for (Command& command : commands)
        if (command.panel == panel && command.objectName == objectName)
            return &command;
    return nullptr;
}

int SendRecord::chosen() const
{
    // Every command that is not left out counts as chosen, including NotSent, Unconfirmed and
    // Partial ones; 5 commands with 2 "escluso" give 3.
    return int(commands.size()) - leftOut();
}

int SendRecord::sent() const
{
    int count = 0;
    for (const Command& command : commands)
        count += command.sent() ? 1 : 0;
    return count;
}

int SendRecord::leftOut() const
{
    int count = 0;
    for (const Command& command : commands)
        count += command.outcome == CommandOutcome::LeftOut ? 1 : 0;
    return count;
}

SendRecord::Outcome SendRecord::settled() const
{
    const int went = sent();
    // 3 chosen and 3 sent give Done, 3 chosen and 1 sent give Partial; with no commands, or all
    // left out, chosen is 0, so the result is never Done.
    if (chosen() > 0 && went == chosen())
        return Outcome::Done;
    if (went > 0)
        return Outcome::Partial;
    // With nothing fully sent, one command whose upload was cut midway still makes the send
    // Partial rather than Failed.
    for (const Command& command : commands)
        if (command.outcome == CommandOutcome::Partial)
            return Outcome::Partial;
    return Outcome::Failed;
}

QString SendRecord::hashOf(const QString& fileName)
{
    QFile file(fileName);
    // An empty name or an unreadable file gives an empty string, never the hash of no bytes.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open file until its end.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString SendRecord::masked(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets)
        if (secret.size() >= 3)
            text.replace(secret, QString(secret.size(), QLatin1Char('*')));
    return text;
}

void SendRecord::withhold(const QString& key)
{
    const QMutexLocker lock(&withheldLock);
    withheldKeys().insert(key);
}

bool SendRecord::withheld(const QString& key)
{
    const QMutexLocker lock(&withheldLock);
    return withheldKeys().contains(key);
}

QString SendRecord::withheldValue() const
{
    // Commands and values are searched in order and the first hit wins; key "pin" in panel "sim"
    // gives "sim.pin".
    for (const Command& command : commands)
        for (const Value& value : command.values)
            if (withheld(value.key))
                return value.panel + QLatin1Char('.') + value.key;
    return {};
}
