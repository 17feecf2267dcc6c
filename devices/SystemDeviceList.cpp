/*
 * Builds the list of serial devices the system reports, from Qt's port enumeration enriched with
 * the /dev/serial by-id and by-path links, and on request finds which process holds each. Holders
 * are found in two passes over Linux's /proc: first the open descriptors of every visible process,
 * then lock files for the paths still unaccounted for. instance() gives one shared list.
 */
#include "devices/SystemDeviceList.h"

#include "serial/DeviceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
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
    // The System filter is needed to list device nodes and the links to them. Each link is
    // resolved to its target and grouped under it, so a target with several links keeps them all,
    // in name order.
    const QFileInfoList entries = dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = entry.canonicalFilePath();
        if (!target.isEmpty())
            links[target].append(entry.absoluteFilePath());
    }
    return links;
}

QString processName(qint64 pid)
{
    // This reads the short command name the kernel keeps for the process. When it cannot be read,
    // only the pid is given.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (!name.isEmpty())
            return QStringLiteral("%1 (pid %2)").arg(name).arg(pid);
    }
    return QStringLiteral("pid %1").arg(pid);
}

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
        // The first by-id link in name order becomes the stable name, and all by-id links come
        // before the by-path ones.
        device.stablePath = ids.isEmpty() ? QString() : ids.first();
        device.links = ids + byPath.value(device.path);
        device.description = info.description();
        device.manufacturer = info.manufacturer();
        device.serialNumber = info.serialNumber();
        device.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        device.vendorId = info.vendorIdentifier();
        device.productId = info.productIdentifier();
        result.append(device);
    }
    // Finding holders costs a walk of /proc, so only WithUse pays for it.
    if (detail == Detail::WithUse) {
        QStringList paths;
        for (const SerialDevice& device : result)
            paths << device.path;
        const QHash<QString, QString> holders = holdersOf(paths);
        for (SerialDevice& device : result) {
            device.holder = holders.value(device.path);
            device.busy = !device.holder.isEmpty();
        }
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
    return holdersOf({path}).value(path);
}

QHash<QString, QString> SystemDeviceList::holdersOf(const QStringList& paths)
{
    QHash<QString, QString> holders;
#ifdef Q_OS_LINUX
    // The device node each path leads to, and back.
    QHash<QString, QString> pathOfTarget;
    for (const QString& path : paths) {
        const QString target = QFileInfo(path).canonicalFilePath();
        // Paths that lead nowhere are dropped. When two paths share one target, only the last is
        // kept.
        if (!target.isEmpty())
            pathOfTarget.insert(target, path);
    }
    if (pathOfTarget.isEmpty())
        return holders;
    const qint64 self = ::getpid();

    // Open descriptors first: they tell for certain (for the processes we may see).
    QSet<QString> heldHere;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : pids) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
        // A descriptor folder that cannot be read lists as empty, so holders among processes we
        // may not inspect go unseen here.
        const QStringList fds = QDir(fdFolder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            const QString target = QFile::symLinkTarget(fdFolder + QLatin1Char('/') + fd);
            const auto found = pathOfTarget.constFind(target);
            if (found == pathOfTarget.cend())
                continue;
            // This program's own descriptors are noted apart. For other processes, the first one
            // found holding a path is kept.
            if (pid == self)
                heldHere.insert(found.value());
            else if (!holders.contains(found.value()))
                holders.insert(found.value(), processName(pid));
        }
    }

    for (auto it = pathOfTarget.cbegin(); it != pathOfTarget.cend(); ++it) {
        const QString& path = it.value();
        if (holders.contains(path))
            continue;
        // A process seen with the device open outranks this program's own holding, which in turn
        // outranks a lock file.
        if (heldHere.contains(path)) {
            holders.insert(path, QStringLiteral("questa console"));
            continue;
        }
        // Then the lock file another serial program left.
        const qint64 pid = DeviceLock::ownerPid(DeviceLock::path(it.key()));
        // A lock naming this program's own pid is ignored, as is one whose process no longer runs.
        if (pid != self && DeviceLock::processAlive(pid))
            holders.insert(path, processName(pid));
    }
#else
    Q_UNUSED(paths);
#endif
    return holders;
}
