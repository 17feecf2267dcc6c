/*
 * Answers the console's port questions on this computer. Number-to-device lookups pass through to
 * PortDirectory with the held device list, and busy devices are explained from their lock files.
 * system() shares one locator on the system's list for the whole program, and of() reuses the
 * locator a comm object already carries when it has this type. liveLockHolder is the lighter
 * check: it clears a lock left by a dead process before deferring to lockHolder for the wording.
 */
#include "devices/DevicePortLocator.h"

#include "serial/DeviceLock.h"
#include "devices/PortDirectory.h"
#include "devices/SystemDeviceList.h"
#include "serial/MSComm1.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

DevicePortLocator::DevicePortLocator(const DeviceList& list)
    : list_(list)
{
}

const DevicePortLocator& DevicePortLocator::system()
{
    // Built on first use and shared by every caller.
    static const DevicePortLocator locator(SystemDeviceList::instance());
    return locator;
}

const DevicePortLocator& DevicePortLocator::of(const MSComm1& comm)
{
    if (const auto* own = dynamic_cast<const DevicePortLocator*>(comm.locator()))
        return *own;
    return system();
}

QString DevicePortLocator::storedDevice(int port) const
{
    return PortDirectory::storedDevice(port);
}

PortTarget DevicePortLocator::resolve(int port, const QString& storedName) const
{
    return PortDirectory::resolve(port, storedName, list_);
}

QString DevicePortLocator::liveLockHolder(const QString& device) const
{
#ifdef Q_OS_UNIX
    const QString path = DeviceLock::path(device);
    const qint64 pid = DeviceLock::ownerPid(path);
    // When the lock names no process, or names this program itself, nothing holds the port against
    // us.
    if (pid <= 0 || pid == ::getpid())
        return {};
    if (!DeviceLock::processAlive(pid)) {
        // Its process is gone: the file may be replaced. The port's own lock
        // reads only its own form and would refuse a padded or binary one.
        QFile::remove(path);
        return {};
    }
    return lockHolder(device);
#else
    Q_UNUSED(device);
    return {};
#endif
}

QString DevicePortLocator::lockHolder(const QString& device) const
{
#ifdef Q_OS_UNIX
    QString path = DeviceLock::path(device);
    struct stat st {};
    // lstat, not stat, so the owner reported is that of the lock file itself, not of anything it
    // links to. With no file there is no holder.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The lock folder is usually a link (/var/lock to /run/lock): name the real one.
    path = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() + QLatin1Char('/')
        + QFileInfo(path).fileName();

    QString owner = QStringLiteral("utente %1").arg(st.st_uid);
    if (const passwd* pw = ::getpwuid(st.st_uid))
        owner = QStringLiteral("utente %1").arg(QString::fromLocal8Bit(pw->pw_name));

    const qint64 pid = DeviceLock::ownerPid(path);
    // Each remaining case ends in a message for the operator: a lock naming no process, a lock
    // whose process is gone, one held by another user, or one held by this user's own process.
    if (pid <= 0) {
        return QStringLiteral("la porta è bloccata dal file di blocco %1 dell'%2, che non indica alcun processo; "
                              "può cancellarlo quell'utente o l'amministratore")
            .arg(path, owner);
    }
    if (!DeviceLock::processAlive(pid)) {
        return QStringLiteral("la porta è bloccata dal file di blocco %1 dell'%2, lasciato dal processo %3 "
                              "che non è più in esecuzione; può cancellarlo quell'utente o l'amministratore")
            .arg(path, owner)
            .arg(pid);
    }
    // The program by its name, where the system tells it.
    QString process = QString::number(pid);
    if (const QString name = DeviceLock::programName(pid); !name.isEmpty())
        process += QStringLiteral(", %1").arg(name);
    // The owner is named only when the lock belongs to a user other than the one this program runs
    // as.
    if (st.st_uid != ::geteuid()) {
        return QStringLiteral("la porta è in uso da parte dell'%1 (processo %2, file di blocco %3)")
            .arg(owner, process, path);
    }
    return QStringLiteral("la porta è già in uso (processo %1, file di blocco %2)").arg(process, path);
#else
    Q_UNUSED(device);
    return {};
#endif
}
