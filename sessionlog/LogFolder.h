#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The folder of the session logs: where it is, how a log is named, and the
// clearing of old logs. Only files named as the console names its logs are
// ever counted or removed.
class LogFolder {
public:
    static constexpr int kMaxAgeDays = 90;
    static constexpr qint64 kMaxBytes = 100LL * 1000 * 1000;

    // The user's data folder of the console, subfolder "registri".
    static QString defaultPath();
    // "2026-12-12_23-11-08.log" for a session started then.
    static QString fileName(const QDateTime& start);
    // Whether `name` is the name of a session log.
    static bool isLogName(const QString& name);

    // Creates the folder (and its parents) if missing. False with an Italian
    // reason when it cannot be created or is no folder.
    static bool prepare(const QString& folder, QString* reason);

    // Removes, oldest first, the logs started more than kMaxAgeDays before
    // `now`, then as many as needed to bring the folder's logs within
    // kMaxBytes. Gives the names removed.
    static QStringList prune(const QString& folder, const QDateTime& now, int maxAgeDays = kMaxAgeDays,
                             qint64 maxBytes = kMaxBytes);

    // A name in `folder` for a session started at `start` that no file has
    // yet ("..._2.log" and on after the first).
    static QString freshPath(const QString& folder, const QDateTime& start);
};
