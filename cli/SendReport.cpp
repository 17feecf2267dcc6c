#include "cli/SendReport.h"

#include "Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

QString when(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

QString commandState(const StationSender::Record& record)
{
    if (record.sent)
        return QStringLiteral("inviato");
    return record.partial ? QStringLiteral("parziale") : QStringLiteral("non inviato");
}

} // namespace

QString SendReport::stateName(State state)
{
    switch (state) {
    case State::Done:
        return QStringLiteral("inviata");
    case State::Partial:
        return QStringLiteral("parziale");
    case State::Failed:
        return QStringLiteral("fallita");
    case State::Skipped:
        return QStringLiteral("saltata");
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
                {QStringLiteral("esito"), commandState(record)},
                {QStringLiteral("inizio"), when(record.started)},
                {QStringLiteral("fine"), when(record.ended)},
            });
        }
        done += station.state == State::Done ? 1 : 0;
        list.append(QJsonObject{
            {QStringLiteral("stazione"), station.name},
            {QStringLiteral("riga"), station.line},
            {QStringLiteral("porta"), station.port},
            {QStringLiteral("profilo"), station.profile},
            {QStringLiteral("esito"), stateName(station.state)},
            {QStringLiteral("completata"), station.state == State::Done},
            {QStringLiteral("messaggio"), station.message},
            {QStringLiteral("inizio"), when(station.started)},
            {QStringLiteral("fine"), when(station.ended)},
            {QStringLiteral("comandi_inviati"), sent},
            {QStringLiteral("comandi_previsti"), int(station.records.size())},
            {QStringLiteral("comandi"), commands},
        });
    }
    return QJsonObject{
        {QStringLiteral("formato"), kFormat},
        {QStringLiteral("programma"), QStringLiteral("zarno-cli")},
        {QStringLiteral("versione"), QString::fromLatin1(zarno::kVersion)},
        {QStringLiteral("profilo"), profile},
        {QStringLiteral("porta"), port},
        {QStringLiteral("inizio"), when(started)},
        {QStringLiteral("fine"), when(ended)},
        {QStringLiteral("stazioni_completate"), done},
        {QStringLiteral("stazioni"), list},
    };
}

QString SendReport::write(const QString& fileName) const
{
    // Written beside and renamed over: a reader never sees half a report.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // It names stations, their numbers and the controller's answers.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return file.errorString();
    return {};
}

QString SendReport::checkWritable(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return QStringLiteral("non è un file normale");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("il file non è scrivibile");
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la cartella %1 non esiste").arg(folder.filePath());
    // The report is written by renaming a new file over it: the folder must take one.
    QSaveFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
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

std::optional<QSet<QString>> SendReport::sentIn(const QString& fileName, QString* why)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("il resoconto \"%1\" non si può leggere.").arg(fileName);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024 * 1024), &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("programma")).toString()
                                                       != QLatin1String("zarno-cli")) {
        *why = QStringLiteral("\"%1\" non è un resoconto di zarno-cli.").arg(fileName);
        return std::nullopt;
    }
    QSet<QString> sent;
    for (const QJsonValue& station : root.value(QStringLiteral("stazioni")).toArray()) {
        const QString state = station[QStringLiteral("esito")].toString();
        if (state == QLatin1String("inviata") || state == QLatin1String("saltata"))
            sent.insert(station[QStringLiteral("stazione")].toString());
    }
    return sent;
}

int SendReport::exitStatus() const
{
    bool allRefused = !stations.isEmpty();
    bool portMissing = false;
    bool failed = false;
    for (const Station& station : stations) {
        allRefused = allRefused && station.refused;
        portMissing = portMissing || station.portUnavailable;
        failed = failed || (station.state != State::Done && station.state != State::Skipped);
    }
    if (!failed)
        return 0;
    if (allRefused)
        return 2;
    if (portMissing)
        return 3;
    return 1;
}
