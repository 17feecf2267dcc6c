#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The folder of the session logs: where it is, how a log is named, and the
// clearing of old logs. Only files named as the console names its logs are
// ever counted or removed. The folder is for its owner alone (0700).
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

    // Creates the folder (and its parents) if missing, for its owner alone;
    // an existing log folder of the user's (holdsLogs) that others may enter
    // is closed to them. False with an Italian reason when it cannot be created or is no
    // folder.
    static bool prepare(const QString& folder, QString* reason);

    // Whether `folder` is the usual log folder or holds a session log.
    static bool holdsLogs(const QString& folder);

    // Removes, oldest first (a session's files in their order), the logs
    // started more than kMaxAgeDays before `now`, then as many as needed to
    // bring the folder's logs within kMaxBytes; never the file named `keep`.
    // Gives the names removed.
    static QStringList prune(const QString& folder, const QDateTime& now, int maxAgeDays = kMaxAgeDays,
                             qint64 maxBytes = kMaxBytes, const QString& keep = QString());

    // The path of a long session's `part`-th file (from 2 on), from its first
    // file's: "2026-12-12_23-11-08.2.log".
    static QString partPath(const QString& firstPath, int part);

    // A name in `folder` for a session started at `start` that no file has
    // yet ("..._2.log" and on after the first).
    static QString freshPath(const QString& folder, const QDateTime& start);
};
