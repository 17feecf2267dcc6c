#pragma once

// What a reader of the session log gets back of the received bytes: the
// bytes of each received line ("HH:mm:ss.zzz ← ..."), a line end ('\n')
// after each line but a piece cut at its length (LogLineFormat::kCutMark),
// and as many line ends as a run of empty lines counts. The files of one
// session are read in their order. Header only: the fuzz targets use it too.

#include "sessionlog/LogFolder.h"
#include "sessionlog/LogLineFormat.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace received_from_log {

inline QByteArray restore(const QByteArray& log)
{
    static constexpr QByteArrayView kArrow = "\xE2\x86\x90 "; // ←
    constexpr qsizetype kTime = 13;                           // "HH:mm:ss.zzz "
    const QByteArrayView mark(LogLineFormat::kCutMark);
    QByteArray bytes;
    for (qsizetype at = 0, end = 0; at < log.size(); at = end + 1) {
        end = log.indexOf('\n', at);
        if (end < 0)
            end = log.size();
        const QByteArrayView line = QByteArrayView(log).sliced(at, end - at);
        if (line.size() < kTime + kArrow.size() || !line.sliced(kTime).startsWith(kArrow))
            continue;
        const QByteArrayView shown = line.sliced(kTime + kArrow.size());
        if (const quint64 run = LogLineFormat::emptyRunOf(shown)) {
            bytes.append(qsizetype(run), '\n');
        } else if (shown.endsWith(mark)) {
            bytes += LogLineFormat::bytesOf(shown.chopped(mark.size()));
        } else {
            bytes += LogLineFormat::bytesOf(shown);
            bytes += '\n';
        }
    }
    return bytes;
}

// The files of the session whose first file is `firstPath`, in order.
inline QList<QString> sessionFiles(const QString& firstPath)
{
    QList<QString> files;
    if (QFileInfo::exists(firstPath))
        files.append(firstPath);
    for (int part = 2; QFileInfo::exists(LogFolder::partPath(firstPath, part)); ++part)
        files.append(LogFolder::partPath(firstPath, part));
    return files;
}

inline QByteArray readSession(const QString& firstPath)
{
    QByteArray all;
    for (const QString& path : sessionFiles(firstPath)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// The received bytes as the log keeps them: each line end (CR LF, CR or LF)
// one '\n', and one after a last line without its end.
inline QByteArray asLogged(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    return bytes;
}

} // namespace received_from_log
