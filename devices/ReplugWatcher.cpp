#include "devices/ReplugWatcher.h"

#include "devices/DeviceList.h"
#include "serial/MSComm1.h"
#include "devices/PortDirectory.h"
#include "devices/UdevMonitor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
constexpr int kLookIntervalMs = 1000;
}

ReplugWatcher::ReplugWatcher(MSComm1& comm, const DeviceList& list, QObject* parent)
    : QObject(parent)
    , comm_(comm)
    , list_(list)
    , poll_(new QTimer(this))
    , deadline_(new QTimer(this))
    , udev_(new UdevMonitor(this))
{
    clock_.start();
    poll_->setInterval(kLookIntervalMs);
    connect(poll_, &QTimer::timeout, this, [this] { look(false); });
    deadline_->setSingleShot(true);
    deadline_->setTimerType(Qt::PreciseTimer);
    connect(deadline_, &QTimer::timeout, this, [this] { look(false); });
    connect(udev_, &UdevMonitor::changed, this, [this] { look(true); });
    connect(&comm_, &MSComm1::deviceLost, this, &ReplugWatcher::onLost);
    connect(&comm_, &MSComm1::portCommanded, this, &ReplugWatcher::onCommanded);
}

ReplugWatcher::~ReplugWatcher() = default;

bool ReplugWatcher::usesUdev() const
{
    return udev_->isRunning();
}

QString ReplugWatcher::nodeOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // A device made anew has a new inode, or at least a new change time.
    return QStringLiteral("%1|%2|%3|%4.%5")
        .arg(QFileInfo(path).canonicalFilePath())
        .arg(static_cast<qulonglong>(st.st_rdev))
        .arg(static_cast<qulonglong>(st.st_ino))
        .arg(static_cast<qlonglong>(st.st_ctim.tv_sec))
        .arg(static_cast<qlonglong>(st.st_ctim.tv_nsec));
#else
    return QFileInfo::exists(path) ? path : QString();
#endif
}

void ReplugWatcher::onLost()
{
    stopWaiting();
    LostDevice device;
    device.port = comm_.CommPort();
    device.openedPath = comm_.openedPath();
    device.stablePath = comm_.openedDevice().stablePath;
    device.serialNumber = comm_.openedDevice().serialNumber;
    device.node = nodeOf(device.openedPath);
    if (comm_.PortOpen() || !watch_.lost(device, clock_.elapsed()))
        return;
    tie_ = PortDirectory::storedDevice(device.port);

    const QString name = device.stablePath.isEmpty() ? device.openedPath : device.stablePath;
    const QString until = QDateTime::currentDateTime().addMSecs(ReplugDecider::kWaitMs).toString(QStringLiteral("HH:mm"));
    setStatus(QStringLiteral("Dispositivo scollegato: in attesa che torni %1 (fino alle %2); al ritorno la porta "
                             "Com%3 si riapre da sola.")
                  .arg(name, until)
                  .arg(device.port));

    startListening();
    deadline_->start(static_cast<int>(ReplugDecider::kWaitMs));
    look(true);
}

void ReplugWatcher::startListening()
{
    const LostDevice& device = watch_.device();
    if (!udev_->start())
        poll_->start();

    // Folders of the names: a link of the user's own outside /dev, and /dev
    // itself when udev does not tell.
    QStringList folders;
    for (const QString& name : {device.openedPath, device.stablePath}) {
        if (name.isEmpty())
            continue;
        const QString folder = QFileInfo(name).absolutePath();
        if (!folders.contains(folder) && QFileInfo(folder).isDir())
            folders << folder;
    }
    if (!udev_->isRunning() && !folders.contains(QStringLiteral("/dev")) && QFileInfo(QStringLiteral("/dev")).isDir())
        folders << QStringLiteral("/dev");
    if (udev_->isRunning())
        folders.removeIf([](const QString& folder) { return folder.startsWith(QLatin1String("/dev")); });
    if (!folders.isEmpty() && folderEvents_) {
        folders_ = new QFileSystemWatcher(folders, this);
        connect(folders_, &QFileSystemWatcher::directoryChanged, this, [this] { look(true); });
    }
}

void ReplugWatcher::onCommanded()
{
    if (!isWaiting())
        return;
    watch_.cancel();
    stopWaiting();
}

void ReplugWatcher::look(bool readList)
{
    if (!isWaiting())
        return;
    // The operator moved to another number meanwhile.
    if (comm_.PortOpen() || comm_.CommPort() != watch_.device().port) {
        watch_.cancel();
        stopWaiting();
        return;
    }

    // The names first: a few stat() calls. The device list (a walk through
    // the system's devices) only when a device may have come back under
    // another name and is known by its serial number.
    QString name = watch_.look(clock_.elapsed(), {}, false, &ReplugWatcher::nodeOf);
    if (name.isEmpty() && readList && isWaiting() && !watch_.device().serialNumber.isEmpty())
        name = watch_.look(clock_.elapsed(), list_.devices(), true, &ReplugWatcher::nodeOf);
    if (!isWaiting()) {
        stopWaiting();
        return;
    }
    if (name.isEmpty())
        return;
    // Or tied the number to another device (read from the store only now).
    if (PortDirectory::storedDevice(watch_.device().port) != tie_) {
        watch_.cancel();
        stopWaiting();
        return;
    }
    if (reopenAllowed_ && !reopenAllowed_()) {
        if (!poll_->isActive())
            poll_->start();
        return;
    }
    if (comm_.reopen(name)) {
        watch_.reopened();
        stopWaiting();
        emit reopened();
        return;
    }
    // Back but not ready (udev still setting its rights, another program
    // took it): try again each second.
    if (!poll_->isActive())
        poll_->start();
}

void ReplugWatcher::stopWaiting()
{
    poll_->stop();
    deadline_->stop();
    udev_->stop();
    delete folders_;
    folders_ = nullptr;
    setStatus(QString());
}

void ReplugWatcher::setStatus(const QString& text)
{
    if (status_ == text)
        return;
    status_ = text;
    emit statusChanged(text);
}
