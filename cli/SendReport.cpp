#include "cli/SendReport.h"

#include "Version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

QString SendReport::stateName(State state)
{
    switch (state) {
    case State::Done:
        return QStringLiteral("inviata");
    case State::Failed:
        return QStringLiteral("fallita");
    case State::Refused:
        return QStringLiteral("rifiutata");
    case State::Stopped:
        return QStringLiteral("fermata");
    case State::PortUnavailable:
        return QStringLiteral("porta non disponibile");
    case State::NotSent:
        break;
    }
    return QStringLiteral("non inviata");
}

QJsonObject SendReport::toJson() const
{
    QJsonArray list;
    int done = 0;
    for (const Station& station : stations) {
        QJsonArray commands;
        int sent = 0;
        for (const StationSender::Record& record : station.records) {
            sent += record.sent ? 1 : 0;
            commands.append(QJsonObject{
                {QStringLiteral("pannello"), record.panel},
                {QStringLiteral("titolo"), record.panelTitle},
                {QStringLiteral("comando"), record.objectName},
                {QStringLiteral("didascalia"), record.caption},
                {QStringLiteral("byte"), record.bytes},
                {QStringLiteral("sms"), record.sms},
                {QStringLiteral("risposte"), QJsonArray::fromStringList(record.replies)},
                {QStringLiteral("inviato"), record.sent},
            });
        }
        done += station.state == State::Done ? 1 : 0;
        list.append(QJsonObject{
            {QStringLiteral("stazione"), station.name},
            {QStringLiteral("esito"), stateName(station.state)},
            {QStringLiteral("completata"), station.state == State::Done},
            {QStringLiteral("messaggio"), station.message},
            {QStringLiteral("comandi_inviati"), sent},
            {QStringLiteral("comandi_previsti"), int(station.records.size())},
            {QStringLiteral("comandi"), commands},
        });
    }
    return QJsonObject{
        {QStringLiteral("programma"), QStringLiteral("zarno-cli")},
        {QStringLiteral("versione"), QString::fromLatin1(zarno::kVersion)},
        {QStringLiteral("profilo"), profile},
        {QStringLiteral("porta"), port},
        {QStringLiteral("stazioni_completate"), done},
        {QStringLiteral("stazioni"), list},
    };
}

QString SendReport::write(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return file.errorString();
    return {};
}

QString SendReport::summary(const Station& station)
{
    int sent = 0;
    for (const StationSender::Record& record : station.records)
        sent += record.sent ? 1 : 0;
    QString line = QStringLiteral("stazione \"%1\": %2 (%3 di %4 comandi)")
                       .arg(station.name, stateName(station.state))
                       .arg(sent)
                       .arg(station.records.size());
    if (!station.message.isEmpty() && station.state != State::Done)
        line += QStringLiteral(": ") + QString(station.message).replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return line;
}
