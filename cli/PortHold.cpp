/*
 * Holds a serial device against other programs with three guards: a lock file in DeviceLock's
 * form, a check of the line's exclusive mode, and an flock on an open descriptor. take() acquires
 * these in that order and releases all of them on any refusal. handOver() drops the lock file and
 * the flock but keeps the descriptor, and handedOver() then closes it; release() does both in
 * turn, and the destructor calls release(). takeBack() retakes the hold only while the device
 * still exists.
 */
#include "cli/PortHold.h"

#include "devices/DevicePortLocator.h"
#include "serial/DeviceLock.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The program's name with its pid when DeviceLock can name it, otherwise the pid alone.
QString processName(qint64 pid)
{
    const QString name = DeviceLock::programName(pid);
    return name.isEmpty() ? QStringLiteral("processo %1").arg(pid) : QStringLiteral("%1 (processo %2)").arg(name).arg(pid);
}

} // namespace

// lock_ may be empty, in which case take() skips the lock file.
PortHold::PortHold(QString device) : device_(std::move(device)), lock_(DeviceLock::path(device_)) {}

PortHold::~PortHold()
{
    release();
}

// Names another process holding an flock on the device by matching the device's filesystem id and
// inode against /proc/locks; empty when stat fails, the file cannot be read or nothing matches.
QString PortHold::flockHolder(const QString& device)
{
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return {};
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:123 0 EOF"
    const QString inode = QStringLiteral("%1:%2:%3")
                              .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(quint64(st.st_ino));
    // Major and minor are written as two-digit hex and the inode in decimal, matching the form of
    // the lock key in the sixth field.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&locks);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Fields are split on runs of spaces; index 1 is the lock type, index 4 the pid and index
        // 5 the device and inode key.
        if (fields.size() < 6 || fields.at(1) != QLatin1String("FLOCK") || fields.at(5) != inode)
            continue;
        const qint64 pid = fields.at(4).toLongLong();
        // This process's own flock is skipped, so only another holder is named, and the first one
        // found is returned.
        if (pid != ::getpid())
            return processName(pid);
    }
    return {};
}

bool PortHold::take(QString* why)
{
    // The lock file first: a live one of another program is its word.
    if (!lock_.isEmpty() && !lockMine_) {
        if (const QString held = DevicePortLocator::system().liveLockHolder(device_); !held.isEmpty()) {
            *why = held;
            return false;
        }
        // O_EXCL makes creation fail when any file is already there; lockMine_ then stays false
        // and that file is left in place.
        const int lockFd = ::open(QFile::encodeName(lock_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (lockFd >= 0) {
            const QByteArray text = DeviceLock::tenCharacterForm();
            // The file counts as this hold's own only when the whole ten-character form was
            // written.
            lockMine_ = ::write(lockFd, text.constData(), size_t(text.size())) == text.size();
            ::close(lockFd);
        }
    }
    // A descriptor still open from an earlier take is reused, so takeBack does not open the device
    // twice.
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        // EBUSY means the open was refused because of the line's exclusive mode; everything taken
        // so far is released.
        if (errno == EBUSY) {
            *why = QStringLiteral("la porta è già in uso da un altro programma che la tiene in modo esclusivo");
            release();
            return false;
        }
        // Gone, or not ours to open: the row's own opening says which.
        return true;
    }
    // Root opens a line held in exclusive mode all the same: the mode is asked.
    int exclusive = 0;
    if (::ioctl(fd_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        *why = QStringLiteral("la porta è già in uso da un altro programma che la tiene in modo esclusivo");
        release();
        return false;
    }
    // LOCK_NB makes an flock held elsewhere fail at once instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const QString holder = flockHolder(device_);
        *why = holder.isEmpty() ? QStringLiteral("la porta è già in uso da un altro programma che la tiene bloccata (flock)")
                                : QStringLiteral("la porta è già in uso da %1, che la tiene bloccata (flock)").arg(holder);
        release();
        return false;
    }
    return true;
}

void PortHold::handOver()
{
    // Only the locks go here; the descriptor stays open until handedOver.
    if (fd_ >= 0)
        ::flock(fd_, LOCK_UN);
    if (lockMine_) {
        QFile::remove(lock_);
        lockMine_ = false;
    }
}

void PortHold::handedOver()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool PortHold::takeBack()
{
    // A device that has gone cannot be held; for one that exists, take's reason is discarded and
    // only its success is returned.
    if (!QFileInfo::exists(device_))
        return false;
    QString why;
    return take(&why);
}

void PortHold::release()
{
    handOver();
    handedOver();
}
