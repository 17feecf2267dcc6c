/*
 * Turns a port argument into an open line, or into a verdict without opening anything. open() and
 * check() go through the same steps in the same order: the line settings (the store's, or
 * `settings`), then the port, given either as a COM number or as a device path. check() goes on to
 * look for lock files under the path and its canonical name, and for a flock on the line. BadInput
 * means the arguments themselves are refused; Unavailable means the device is missing or held.
 * dropLocks() removes only lock files whose owner is this process.
 */
#include "cli/PortOpening.h"

#include "cli/PortHold.h"

#include "serial/DeviceLock.h"

#include "core/PortSettingsStore.h"
#include "devices/DevicePortLocator.h"
#include "serial/MSComm1.h"
#include "serial/PortLocator.h"
#include "serial/StoredLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

int PortOpening::portNumber(const QString& port)
{
    // An optional "com" in any case, then one to five digits, on the trimmed text. " com7 " gives
    // 7 and "COM123456" (six digits) gives 0. "0" matches but also gives 0, and callers treat 0 as
    // a path.
    static const QRegularExpression name(QStringLiteral("^(?:com)?([0-9]{1,5})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = name.match(port.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

PortOpening::Result PortOpening::open(MSComm1& comm, const QString& port, const QString& settings, QString* message)
{
    // The settings come before the port, so bad settings are reported even when the port is also
    // missing.
    if (const StoredLine::Result line = StoredLine::apply(comm, PortSettingsStore::load(), settings);
        line.refused != StoredLine::Step::None) {
        *message = line.why;
        return Result::BadInput;
    }
    if (port.isEmpty()) {
        *message = missingPort(false);
        return Result::BadInput;
    }
    // A number above zero is opened through the numbered port. Anything else, "0" included, is
    // opened as a device path.
    if (const int number = portNumber(port); number > 0) {
        // A number the component refuses counts as bad input. A failure to open it (below) counts
        // as the port being unavailable.
        if (!comm.setCommPort(number)) {
            *message = comm.errorDescription();
            return Result::BadInput;
        }
        if (!comm.setPortOpen(true)) {
            *message = comm.errorDescription();
            return Result::Unavailable;
        }
        return Result::Open;
    }
    comm.setNamedByDevice(true);
    if (!comm.reopen(port)) {
        *message = comm.errorDescription();
        // The component may give no description. The message then names the port, so the caller
        // never prints an empty reason.
        if (message->isEmpty())
            *message = QStringLiteral("Impossibile aprire la porta %1.").arg(port);
        return Result::Unavailable;
    }
    return Result::Open;
}

PortOpening::Result PortOpening::check(const QString& port, const QString& settings, QString* message,
                                       QString* device)
{
    // This component only takes the settings so they are checked the way open() checks them. It is
    // never opened.
    MSComm1 comm;
    if (const StoredLine::Result line = StoredLine::apply(comm, PortSettingsStore::load(), settings);
        line.refused != StoredLine::Step::None) {
        *message = line.why;
        return Result::BadInput;
    }
    if (port.isEmpty()) {
        *message = missingPort(true);
        return Result::BadInput;
    }
    const PortLocator& locator = DevicePortLocator::system();
    QString path = port;
    if (const int number = portNumber(port); number > 0) {
        // A COM number is resolved through its stored device. Absent means the port is bound to a
        // device that is not plugged in. Any other kind that is not Present means no device
        // matches the number.
        const PortTarget target = locator.resolve(number, locator.storedDevice(number));
        if (target.kind != PortTarget::Kind::Present) {
            *message = target.kind == PortTarget::Kind::Absent
                           ? QStringLiteral("la porta COM%1 è legata a %2, che non è collegato.").arg(number).arg(target.path)
                           : QStringLiteral("nessun dispositivo seriale corrisponde alla porta COM%1.").arg(number);
            return Result::Unavailable;
        }
        path = target.path;
    } else if (!QFileInfo::exists(port)) {
        *message = QStringLiteral("il dispositivo %1 non esiste.").arg(port);
        return Result::Unavailable;
    }
    // canonicalFilePath() is empty when the path cannot be resolved; the path as given is kept
    // then.
    if (device)
        *device = QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
    // The lock files of both names, and a flock on the line (read from the
    // kernel's list: a check opens nothing).
    for (const QString& name : {path, device ? *device : path}) {
        // Without `device`, both names are the same path, so the same lock file is read twice. The
        // first live holder found stops the check.
        if (const QString held = locator.liveLockHolder(name); !held.isEmpty()) {
            *message = held + QLatin1Char('.');
            return Result::Unavailable;
        }
    }
    // This is looked up on the resolved path, not the canonical one.
    if (const QString holder = PortHold::flockHolder(path); !holder.isEmpty()) {
        *message = QStringLiteral("la porta è già in uso da %1, che la tiene bloccata (flock).").arg(holder);
        return Result::Unavailable;
    }
    return Result::Open;
}

void PortOpening::dropLocks(const QStringList& ports)
{
    // A lock file is removed only when its owner PID is this process, so locks held by other
    // programs stay.
    const qint64 self = QCoreApplication::applicationPid();
    const PortLocator& locator = DevicePortLocator::system();
    for (const QString& port : ports) {
        QString path = port;
        // A COM number is turned into its device path. When it resolves to no path, the port is
        // skipped.
        if (const int number = portNumber(port); number > 0)
            path = locator.resolve(number, locator.storedDevice(number)).path;
        if (path.isEmpty())
            continue;
        // Both the path and its canonical name are tried. The canonical name is empty when the
        // device is gone and is then skipped.
        for (const QString& name : {path, QFileInfo(path).canonicalFilePath()}) {
            if (name.isEmpty())
                continue;
            const QString lock = DeviceLock::path(name);
            if (!lock.isEmpty() && DeviceLock::ownerPid(lock) == self)
                QFile::remove(lock);
        }
    }
}

QString PortOpening::missingPort(bool batch)
{
    // A batch can also take the port from its "porta" column, so its message names both places.
    return batch ? QStringLiteral("manca la porta: indicarla nella colonna \"porta\" o con --port (percorso del "
                                  "dispositivo o COMn).")
                 : QStringLiteral("Manca la porta: indicarla con --port (percorso del dispositivo o COMn).");
}
