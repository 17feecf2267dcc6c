/*
 * Lists the serial devices present, joining what QSerialPortInfo reports with the names under
 * /dev/serial/by-id and by-path, and, when asked, who holds each device open. Each link folder is
 * read once per listing into a map keyed by the device a link resolves to, and each port looks
 * itself up there. holderOf looks at the open descriptors of every process under /proc, then at
 * LCK.. lock files. It works only on Linux; elsewhere it finds no holder.
 */
#include "serial/SystemDeviceList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// The links in `folder` (by-id, by-path), by the device each leads to.
QHash<QString, QStringList> linksByDevice(const QString& folder)
{
    QHash<QString, QStringList> links;
    const QDir dir(folder);
    if (!dir.exists())
        return links;
    // Links come sorted by name, so the first by-id link, taken as the stable name, is the same on
    // every listing.
    const QFileInfoList entries = dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The link is resolved to the device node; a dangling link gives an empty path and is
        // skipped.
        const QString target = entry.canonicalFilePath();
        if (!target.isEmpty())
            links[target].append(entry.absoluteFilePath());
    }
    return links;
}

QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (!name.isEmpty())
            return QStringLiteral("%1 (pid %2)").arg(name).arg(pid);
    }
    return QStringLiteral("pid %1").arg(pid);
}

#ifdef Q_OS_UNIX
bool processAlive(qint64 pid)
{
    // Signal 0 only tests whether the process exists. EPERM means it exists but belongs to another
    // user, so it still counts as alive.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
#endif

} // namespace

QList<SerialDevice> SystemDeviceList::devices(Detail detail) const
{
    const QHash<QString, QStringList> byId = linksByDevice(QStringLiteral("/dev/serial/by-id"));
    const QHash<QString, QStringList> byPath = linksByDevice(QStringLiteral("/dev/serial/by-path"));

    QList<SerialDevice> result;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        SerialDevice device;
        device.path = info.systemLocation();
        const QStringList ids = byId.value(device.path);
        device.stablePath = ids.isEmpty() ? QString() : ids.first();
        // The by-id links are put first, so the stable name is also the first entry of links.
        device.links = ids + byPath.value(device.path);
        device.description = info.description();
        device.manufacturer = info.manufacturer();
        device.serialNumber = info.serialNumber();
        device.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        device.vendorId = info.vendorIdentifier();
        device.productId = info.productIdentifier();
        // Finding a holder reads all of /proc for each device, so it is done only for this detail.
        if (detail == Detail::WithUse) {
            device.holder = holderOf(device.path);
            device.busy = !device.holder.isEmpty();
        }
        result.append(device);
    }
    return result;
}

SystemDeviceList& SystemDeviceList::instance()
{
    static SystemDeviceList list;
    return list;
}

QString SystemDeviceList::holderOf(const QString& path)
{
#ifdef Q_OS_LINUX
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return {};
    const qint64 self = ::getpid();

    // Open descriptors first: they tell for certain (for the processes we may see).
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool heldHere = false;
    for (const QString& entry : pids) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList fds = QDir(fdFolder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            // A process whose descriptors this user may not read gives an empty list and is passed
            // over, so its hold goes unseen here and only a lock file can show it.
            if (QFile::symLinkTarget(fdFolder + QLatin1Char('/') + fd) == target) {
                if (pid != self)
                    return processName(pid);
                heldHere = true;
                break;
            }
        }
    }
    // A hold by another process is returned as soon as it is found; the console's own hold is
    // reported only when no other process holds the device.
    if (heldHere)
        return QStringLiteral("questa console");

    // Then the lock files other serial programs leave.
    const QString lockName = QStringLiteral("LCK..") + QFileInfo(target).fileName();
    for (const char* folder : {"/run/lock", "/var/lock"}) {
        QFile lock(QString::fromLatin1(folder) + QLatin1Char('/') + lockName);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        // The lock's first bytes hold the pid as text, possibly padded with blanks. A lock left by
        // a process that has ended, or one naming this console, is passed over.
        const qint64 pid = QString::fromLatin1(lock.read(64)).trimmed().toLongLong(&ok);
        if (ok && pid != self && processAlive(pid))
            return processName(pid);
    }
#else
    Q_UNUSED(path);
#endif
    return {};
}
