/*
 * Manages a folder of session logs named after their start time as "yyyy-MM-dd_HH-mm-ss.log", with
 * an optional "_N" suffix when a name is already taken. prepare ensures the folder exists and
 * explains any failure in a message. freshPath picks an unused name for a new log. prune removes
 * the oldest logs by age and total size. Only names matching logName count as logs, so prune
 * leaves every other file in the folder alone.
 */
#include "serial/LogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// The expression is built once, on first use. Capture 1 is the time stamp that prune parses back
// into a date.
const QRegularExpression& logName()
{
    static const QRegularExpression kName(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(_\\d+)?\\.log$"));
    return kName;
}

} // namespace

QString LogFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/registri");
}

QString LogFolder::fileName(const QDateTime& start)
{
    return start.toString(kStampFormat) + QStringLiteral(".log");
}

bool LogFolder::isLogName(const QString& name)
{
    return logName().match(name).hasMatch();
}

bool LogFolder::prepare(const QString& folder, QString* reason)
{
    const QFileInfo info(folder);
    // A folder that already exists is accepted without checking whether it is writable.
    if (info.isDir())
        return true;
    if (info.exists()) {
        *reason = QStringLiteral("esiste già un file con questo nome");
        return false;
    }
    // mkpath also creates any missing intermediate folders.
    if (QDir().mkpath(folder))
        return true;
    // Tell why: the nearest part of the path that exists.
    QString up = QFileInfo(info.absoluteFilePath()).absolutePath();
    // The loop climbs toward an existing ancestor and stops when cdUp fails. The ancestor it ends
    // on decides which message is given.
    while (!QFileInfo::exists(up) && QDir(up).cdUp())
        up = QFileInfo(up).absolutePath();
    const QFileInfo parent(up);
    if (parent.exists() && !parent.isDir())
        *reason = QStringLiteral("«%1» non è una cartella").arg(QDir::toNativeSeparators(up));
    else if (parent.exists() && !parent.isWritable())
        *reason = QStringLiteral("permesso negato in «%1»").arg(QDir::toNativeSeparators(up));
    else
        *reason = QStringLiteral("la cartella non può essere creata");
    return false;
}

QStringList LogFolder::prune(const QString& folder, const QDateTime& now, int maxAgeDays, qint64 maxBytes)
{
    QDir dir(folder);
    QFileInfoList logs;
    // In name order, which is the order of their start.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (isLogName(f.fileName()))
            logs.append(f);
    }

    QStringList removed;
    const QDateTime oldest = now.addDays(-maxAgeDays);
    qint64 total = 0;
    for (const QFileInfo& f : logs)
        total += f.size();
    for (const QFileInfo& f : logs) {
        const QString stamp = logName().match(f.fileName()).captured(1);
        const QDateTime started = QDateTime::fromString(stamp, kStampFormat);
        // A stamp that does not parse as a valid date is never counted as too old.
        const bool tooOld = started.isValid() && started < oldest;
        // Logs are removed oldest first until one is both recent enough and the total fits within
        // maxBytes. For example, with maxBytes 100 and logs of 60, 30 and 30 bytes, none too old,
        // the first is removed (total 60) and the loop stops at the second.
        if (!tooOld && total <= maxBytes)
            break;
        // A removal that fails leaves the total unchanged, so the next log is tried instead.
        if (dir.remove(f.fileName())) {
            removed.append(f.fileName());
            total -= f.size();
        }
    }
    return removed;
}

QString LogFolder::freshPath(const QString& folder, const QDateTime& start)
{
    const QString stamp = start.toString(kStampFormat);
    QString path = folder + QLatin1Char('/') + stamp + QStringLiteral(".log");
    // Suffixes start at 2: if "stamp.log" exists the next try is "stamp_2.log", then
    // "stamp_3.log", and so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stamp + QStringLiteral("_%1.log").arg(n);
    return path;
}
