#include "sessionlog/LogFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// What a log's name tells: "yyyy-MM-dd_HH-mm-ss" (the start), then "_N" for
// a second log started in the same second, then ".M" for the M-th file of a
// long session (from 2 on), then ".log". Checked by hand rather than by a
// regular expression, which would load and compile the expression engine on
// every start for one fixed pattern.
struct LogName {
    QStringView stamp; // empty for any name not a log's
    qint64 counter = 1;
    qint64 part = 1;
};

LogName parseLogName(QStringView name)
{
    static constexpr char16_t kShape[] = u"0000-00-00_00-00-00";
    constexpr qsizetype kStampSize = std::size(kShape) - 1;
    const QStringView suffix = u".log";
    if (name.size() < kStampSize + suffix.size() || !name.endsWith(suffix))
        return {};
    for (qsizetype i = 0; i < kStampSize; ++i) {
        const bool fits = kShape[i] == u'0' ? isAsciiDigit(name[i]) : name[i] == QChar(kShape[i]);
        if (!fits)
            return {};
    }
    LogName parsed;
    QStringView rest = name.sliced(kStampSize, name.size() - kStampSize - suffix.size());
    const qsizetype dot = rest.indexOf(u'.');
    if (dot >= 0) {
        const QStringView part = rest.sliced(dot + 1);
        if (!allAsciiDigits(part) || part.front() == u'0' || part.size() > 9 || part.toLongLong() < 2)
            return {};
        parsed.part = part.toLongLong();
        rest = rest.first(dot);
    }
    if (!rest.isEmpty()) {
        if (rest.front() != u'_' || !allAsciiDigits(rest.sliced(1)) || rest.size() > 10)
            return {};
        parsed.counter = rest.sliced(1).toLongLong();
    }
    parsed.stamp = name.first(kStampSize);
    return parsed;
}

QStringView logStamp(QStringView name)
{
    return parseLogName(name).stamp;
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
    return !logStamp(name).isEmpty();
}

bool LogFolder::holdsLogs(const QString& folder)
{
    if (QFileInfo(folder).absoluteFilePath() == QFileInfo(defaultPath()).absoluteFilePath())
        return true;
    QDirIterator files(folder, QDir::Files);
    while (files.hasNext()) {
        files.next();
        if (isLogName(files.fileName()))
            return true;
    }
    return false;
}

bool LogFolder::prepare(const QString& folder, QString* reason)
{
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileInfo info(folder);
    if (info.isDir()) {
        // A log folder of the user's (the usual one, or one that holds logs)
        // that others may enter is closed to them; any other folder given
        // with --log-dir is left as it is, its logs being closed anyway.
        constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (info.ownerId() == ::geteuid() && (info.permissions() & kOthers) && holdsLogs(folder))
            QFile::setPermissions(folder, kOwnerOnly);
        return true;
    }
    if (info.exists()) {
        *reason = QStringLiteral("esiste già un file con questo nome");
        return false;
    }
    // The parents as the umask has them; the folder itself for its owner
    // alone (mkdir's mode, which the umask can only narrow).
    const QString absolute = info.absoluteFilePath();
    if (QDir().mkpath(QFileInfo(absolute).absolutePath()) && QDir().mkdir(absolute, kOwnerOnly))
        return true;
    // Tell why: the nearest part of the path that exists.
    QString up = QFileInfo(info.absoluteFilePath()).absolutePath();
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

QStringList LogFolder::prune(const QString& folder, const QDateTime& now, int maxAgeDays, qint64 maxBytes,
                             const QString& keep)
{
    // Each log by its name and size alone: a folder of many months' logs is
    // gone through once without holding a file record for each.
    struct Log {
        QString name;
        qint64 size;
        LogName parsed;
    };
    std::vector<Log> logs;
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files);
    while (files.hasNext()) {
        files.next();
        QString name = files.fileName();
        if (!isLogName(name))
            continue;
        const qint64 size = files.fileInfo().size();
        total += size;
        logs.push_back({std::move(name), size, {}});
    }
    // In the order they were started: by start stamp, counter, then file.
    for (Log& log : logs)
        log.parsed = parseLogName(log.name);
    std::sort(logs.begin(), logs.end(), [](const Log& a, const Log& b) {
        const int byStamp = a.parsed.stamp.compare(b.parsed.stamp);
        if (byStamp != 0)
            return byStamp < 0;
        return std::pair(a.parsed.counter, a.parsed.part) < std::pair(b.parsed.counter, b.parsed.part);
    });

    QDir dir(folder);
    QStringList removed;
    const QDateTime oldest = now.addDays(-maxAgeDays);
    for (const Log& log : logs) {
        const QDateTime started = QDateTime::fromString(logStamp(log.name).toString(), kStampFormat);
        const bool tooOld = started.isValid() && started < oldest;
        if (!tooOld && total <= maxBytes)
            break;
        if (log.name == keep)
            continue;
        if (dir.remove(log.name)) {
            removed.append(log.name);
            total -= log.size;
        }
    }
    return removed;
}

QString LogFolder::partPath(const QString& firstPath, int part)
{
    QString path = firstPath;
    if (path.endsWith(QLatin1String(".log")))
        path.chop(4);
    return path + QStringLiteral(".%1.log").arg(part);
}

QString LogFolder::freshPath(const QString& folder, const QDateTime& start)
{
    const QString stamp = start.toString(kStampFormat);
    QString path = folder + QLatin1Char('/') + stamp + QStringLiteral(".log");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stamp + QStringLiteral("_%1.log").arg(n);
    return path;
}
