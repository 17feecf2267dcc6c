#include "sessionlog/LogFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The start stamp in a log's name: "yyyy-MM-dd_HH-mm-ss", then "_N" for a
// second log started in the same second, then ".log". Empty for any other
// name. Checked by hand rather than by a regular expression, which would load
// and compile the expression engine on every start for one fixed pattern.
QStringView logStamp(QStringView name)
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
    const QStringView counter = name.sliced(kStampSize, name.size() - kStampSize - suffix.size());
    if (!counter.isEmpty()) {
        if (counter.size() < 2 || counter.front() != u'_')
            return {};
        for (const QChar c : counter.sliced(1))
            if (!isAsciiDigit(c))
                return {};
    }
    return name.first(kStampSize);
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

bool LogFolder::prepare(const QString& folder, QString* reason)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists()) {
        *reason = QStringLiteral("esiste già un file con questo nome");
        return false;
    }
    if (QDir().mkpath(folder))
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

QStringList LogFolder::prune(const QString& folder, const QDateTime& now, int maxAgeDays, qint64 maxBytes)
{
    // Each log by its name and size alone: a folder of many months' logs is
    // gone through once without holding a file record for each.
    struct Log {
        QString name;
        qint64 size;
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
        logs.push_back({std::move(name), size});
    }
    // In name order, which is the order of their start.
    std::sort(logs.begin(), logs.end(), [](const Log& a, const Log& b) { return a.name < b.name; });

    QDir dir(folder);
    QStringList removed;
    const QDateTime oldest = now.addDays(-maxAgeDays);
    for (const Log& log : logs) {
        const QDateTime started = QDateTime::fromString(logStamp(log.name).toString(), kStampFormat);
        const bool tooOld = started.isValid() && started < oldest;
        if (!tooOld && total <= maxBytes)
            break;
        if (dir.remove(log.name)) {
            removed.append(log.name);
            total -= log.size;
        }
    }
    return removed;
}

QString LogFolder::freshPath(const QString& folder, const QDateTime& start)
{
    const QString stamp = start.toString(kStampFormat);
    QString path = folder + QLatin1Char('/') + stamp + QStringLiteral(".log");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stamp + QStringLiteral("_%1.log").arg(n);
    return path;
}
