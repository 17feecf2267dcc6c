/*
 * Finds, reads and rewrites the lock file that marks a serial device as in use, and answers
 * questions about the process such a file names. path turns a device name into a lock file path in
 * the first usable lock folder. ownerPid reads the process number from that file, whether it is
 * stored as text or as a raw integer. writeTenCharacterForm uses ownerPid to confirm that the file
 * belongs to this process, then overwrites it with tenCharacterForm's text. programName and
 * processAlive let a caller judge whether a process named in a lock still runs and what it is.
 */
#include "serial/DeviceLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

QString DeviceLock::path(const QString& device)
{
#ifdef Q_OS_UNIX
    QString name = device;
    // Only the leading "/dev/" is stripped, and any remaining slashes become underscores. For
    // example, "/dev/serial/by-id/x" becomes "serial_by-id_x" and the lock is
    // "/LCK..serial_by-id_x".
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString fileName = QStringLiteral("/LCK..") + name;
    // QSerialPort's folders, in its order: the first that is readable and
    // either holds the file or is writable.
    for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                               "/var/tmp", "/var/lock/lockdev", "/run/lock"}) {
        const QString dir = QString::fromLatin1(folder);
        const QFileInfo info(dir);
        // An existing lock in a folder that can be read but not written is still found, so the
        // lock of another program is located even where this process could not create one.
        if (info.isReadable() && (QFile::exists(dir + fileName) || info.isWritable()))
            return dir + fileName;
    }
#else
    Q_UNUSED(device);
#endif
    // Empty on non-Unix systems or when no folder qualifies; ownerPid then returns 0 and
    // writeTenCharacterForm returns false.
    return {};
}

qint64 DeviceLock::ownerPid(const QString& lockPath)
{
    QFile file(lockPath);
    if (lockPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    // At most 64 bytes are read, which is enough for either form.
    const QByteArray head = file.read(64);
    bool ok = false;
    // The text form is the first line with its padding trimmed, so "      1234\n" gives 1234.
    const qint64 pid = head.split('\n').value(0).trimmed().toLongLong(&ok);
    if (ok)
        return pid > 0 ? pid : 0;
    // Only a file of exactly 4 bytes that did not parse as text is read as a binary int, in host
    // byte order.
    if (head.size() == 4) {
        qint32 binary = 0;
        std::memcpy(&binary, head.constData(), sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

bool DeviceLock::writeTenCharacterForm(const QString& lockPath)
{
#ifdef Q_OS_UNIX
    // The file is rewritten only when it already names this process, so a lock naming any other
    // process is never touched.
    if (lockPath.isEmpty() || ownerPid(lockPath) != ::getpid())
        return false;
    // Truncated in place: the same inode, whose flock the port's lock holds.
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const QByteArray text = tenCharacterForm();
    // A short write counts as failure.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
#else
    Q_UNUSED(lockPath);
    return false;
#endif
}

QByteArray DeviceLock::tenCharacterForm()
{
    // rightJustified only pads and does not truncate, so a number longer than ten digits is kept
    // whole.
    return QByteArray::number(qint64(QCoreApplication::applicationPid())).rightJustified(10, ' ') + '\n';
}

QString DeviceLock::programName(qint64 pid)
{
    // The comm entry exists only where /proc does; elsewhere the open fails and the result is
    // empty.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (pid <= 0 || !comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readLine(64)).trimmed();
}

bool DeviceLock::processAlive(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 only checks that the process exists. EPERM means it exists but belongs to another
    // user, and errno is read only when kill has failed.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return false;
#endif
}
