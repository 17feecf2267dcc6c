#pragma once

#include <QByteArray>
#include <QString>

// The lock file QSerialPort keeps for a device while it has it open, as other
// serial programs keep theirs: "LCK.." and the device's name below /dev, with
// '/' made '_', in the first usable of the usual lock folders.
class DeviceLock {
public:
    // Where the lock of `device` lies (empty where no lock is kept).
    static QString path(const QString& device);
    // The process number a lock file names: text on its first line, or a
    // binary int as old programs write it; 0 for none or an unreadable file.
    static qint64 ownerPid(const QString& lockPath);
    // Rewrites this process's lock file at `lockPath` in the form other
    // serial programs read: the process number right-aligned in ten ASCII
    // characters and a newline. The file stays the same file (its flock
    // held); one that names another process is left alone. False when not
    // rewritten.
    static bool writeTenCharacterForm(const QString& lockPath);
    // This process's number in that form: "      1234\n".
    static QByteArray tenCharacterForm();
    // The program process `pid` runs, as the system names it; empty when
    // it does not say.
    static QString programName(qint64 pid);
    // Whether process `pid` runs (one of another user's included).
    static bool processAlive(qint64 pid);
};
