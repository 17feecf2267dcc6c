/*
 * Turns one station's send from a report into the record the station register stores. The file is
 * hashed by streaming its whole content through SHA-256. Each command record becomes a register
 * command with its panel, name, caption, text, replies and values.
 */
#include "cli/RegisterEntry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

QString RegisterEntry::hashOf(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives an empty hash instead of an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The whole file is read through the device, not loaded at once.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

StationRegister::Send RegisterEntry::of(const SendReport::Station& station, const QString& profileFile)
{
    StationRegister::Send send;
    send.station = station.name;
    // When the station never started, the record takes the current time.
    send.at = station.started.isValid() ? station.started : QDateTime::currentDateTime();
    send.way = QStringLiteral("zarno-cli");
    // Only the file's name is stored, without its folder.
    send.profileFile = QFileInfo(profileFile).fileName();
    send.profileHash = hashOf(profileFile);
    send.outcome = SendReport::stateName(station.state);
    for (const StationSender::Record& record : station.records) {
        StationRegister::Command command;
        command.panel = record.panel;
        command.command = record.objectName;
        command.caption = record.caption;
        command.text = record.bytes;
        // "inviato" wins whenever `sent` is set. Otherwise `partial` gives "parziale", and
        // anything else "non inviato".
        command.outcome = record.sent ? QStringLiteral("inviato")
                                      : record.partial ? QStringLiteral("parziale") : QStringLiteral("non inviato");
        command.replies = record.replies;
        for (const StationProfile::Value& value : record.values)
            command.values.append({value.panel, value.key, value.value});
        send.commands.append(command);
    }
    return send;
}
