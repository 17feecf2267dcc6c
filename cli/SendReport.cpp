/*
 * Turns a send or batch report into JSON with Italian keys, one object per station with its
 * commands nested inside. It writes the file atomically with owner-only permissions. checkWritable
 * tests the target beforehand without leaving a file. It also gives a one-line summary per
 * station, reads an earlier report to find the stations already sent for a resume, and maps the
 * stations' outcomes to the exit status.
 */
#include "cli/SendReport.h"

#include "Version.h"
#include "core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// toOffsetFromUtc with the time's own offset makes the ISO text carry that offset explicitly. An
// invalid time becomes an empty string.
QString when(const QDateTime& time)
{
    // With its offset from UTC: a report read elsewhere says when.
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs) : QString();
}

} // namespace

QJsonObject SendReport::toJson() const
{
    QJsonArray list;
    int done = 0;
    for (const Entry& station : stations) {
        QJsonArray commands;
        const SendRecord& record = station.record;
        for (const SendRecord::Command& command : record.commands) {
            commands.append(QJsonObject{
                {QStringLiteral("pannello"), command.panel},
                {QStringLiteral("titolo"), command.panelTitle},
                {QStringLiteral("comando"), command.objectName},
                {QStringLiteral("didascalia"), command.caption},
                {QStringLiteral("byte"), command.text},
                {QStringLiteral("sms"), command.sms},
                {QStringLiteral("risposte"), QJsonArray::fromStringList(command.replies)},
                {QStringLiteral("inviato"), command.sent()},
                {QStringLiteral("esito"), SendRecord::word(command.outcome)},
                {QStringLiteral("nota"), command.note},
                {QStringLiteral("inizio"), when(command.started)},
                {QStringLiteral("fine"), when(command.ended)},
            });
        }
        // Counts only Done stations. Skipped ones do not add to "stazioni_completate".
        done += station.state() == State::Done ? 1 : 0;
        list.append(QJsonObject{
            {QStringLiteral("stazione"), station.name()},
            {QStringLiteral("riga"), station.line},
            {QStringLiteral("porta"), station.port},
            {QStringLiteral("profilo"), station.profile},
            {QStringLiteral("esito"), SendRecord::word(station.state())},
            {QStringLiteral("completata"), station.state() == State::Done},
            // Skipped without ever having gone (a swap not made in time):
            // a later --resume sends it.
            {QStringLiteral("mai_inviata"), station.neverSent},
            {QStringLiteral("messaggio"), station.message},
            {QStringLiteral("inizio"), when(record.at)},
            {QStringLiteral("fine"), when(record.ended)},
            {QStringLiteral("comandi_inviati"), record.sent()},
            {QStringLiteral("comandi_previsti"), record.chosen()},
            {QStringLiteral("comandi_esclusi"), record.leftOut()},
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

// Returns an empty string on success, otherwise the Italian error text. commit() renames the
// temporary file over fileName, so an open or commit failure leaves any old report as it was.
QString SendReport::write(const QString& fileName) const
{
    // Written beside and renamed over: a reader never sees half a report.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return SystemError::inItalian(file.errorString());
    // It names stations, their numbers and the controller's answers.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return SystemError::inItalian(file.errorString());
    return {};
}

QString SendReport::checkWritable(const QString& fileName)
{
    const QFileInfo info(fileName);
    // For example, a directory at fileName is refused here. A missing file passes on to the folder
    // check.
    if (info.exists() && !info.isFile())
        return QStringLiteral("non è un file normale");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("il file non è scrivibile");
    // The folder is checked separately because a file that does not exist yet still needs an
    // existing directory to be created in.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la cartella %1 non esiste").arg(folder.filePath());
    // The report is written by renaming a new file over it: the folder must take one.
    QSaveFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        return SystemError::inItalian(probe.errorString());
    // cancelWriting discards the temporary file, so the probe leaves no trace and does not touch
    // an existing report.
    probe.cancelWriting();
    return {};
}

QString SendReport::summary(const Entry& station)
{
    const SendRecord& record = station.record;
    // Produces, for example, stazione "A": inviata (10 di 10 comandi; 2 non inviati perché …), and
    // the message follows only when the station did not end Done.
    QString line = QStringLiteral("stazione \"%1\": %2 (%3 di %4 comandi")
                       .arg(station.name(), SendRecord::word(record.outcome))
                       .arg(record.sent())
                       .arg(record.chosen());
    if (record.leftOut() > 0)
        line += QStringLiteral("; %1 non inviati perché il profilo non ne dà i valori").arg(record.leftOut());
    line += QLatin1Char(')');
    if (!station.message.isEmpty() && station.state() != State::Done)
        line += QStringLiteral(": ") + QString(station.message).replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return line;
}

// why is written on both failure paths, so callers must pass a non-null pointer.
std::optional<QSet<QString>> SendReport::sentIn(const QString& fileName, QString* why)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("il resoconto \"%1\" non si può leggere.").arg(fileName);
        return std::nullopt;
    }
    QJsonParseError error;
    // Reads at most 64 MiB. A longer file is cut off, fails to parse and is refused as not a
    // report.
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
        const SendRecord::Outcome outcome = SendRecord::outcomeOf(state);
        // Done and Skipped stations count as already sent unless marked "mai_inviata". A skip that
        // never went out is therefore sent again on resume.
        if ((outcome == SendRecord::Outcome::Done || outcome == SendRecord::Outcome::Skipped)
            && !station[QStringLiteral("mai_inviata")].toBool())
            sent.insert(station[QStringLiteral("stazione")].toString());
    }
    return sent;
}

// A station fails when it is neither Done nor Skipped, or was never sent. Status 2 (all refused)
// is checked before 3 (a port missing). For example, one Done station and one Failed station whose
// port was unavailable gives 3. An empty list gives 0.
int SendReport::exitStatus() const
{
    bool allRefused = !stations.isEmpty();
    bool portMissing = false;
    bool failed = false;
    for (const Entry& station : stations) {
        allRefused = allRefused && station.refused;
        portMissing = portMissing || station.portUnavailable;
        failed = failed || (station.state() != State::Done && station.state() != State::Skipped) || station.neverSent;
    }
    if (!failed)
        return 0;
    if (allRefused)
        return 2;
    if (portMissing)
        return 3;
    return 1;
}
