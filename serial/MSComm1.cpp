/*
 * Serial port object with MSComm-like properties, built on QSerialPort. CommPort, Settings and
 * Handshaking are only stored while the port is closed; while it is open they are applied at once
 * and rolled back if the device refuses them. Each setter returns false and records a message
 * through fail. openPort maps the port number to a device through a PortLocator, respects other
 * programs' locks, opens the port, takes flock, rewrites the lock file and starts a LineMonitor.
 * Received data, line events and monitor codes all reach OnComm through raise. A read failure or
 * hang-up closes the port and queues deviceLost. configuring_ keeps port errors raised during
 * configuration from being treated as device loss.
 */
#include "serial/MSComm1.h"

#include "serial/DeviceLock.h"

#include "core/SystemError.h"
#include "core/TextExcerpt.h"
#include "serial/LineMonitor.h"
#include "serial/PortLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QSerialPort::DataBits dataBitsOf(const SerialSettings& settings)
{
    // Any value other than 5, 6 or 7 maps to 8 data bits.
    switch (settings.dataBits()) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

QSerialPort::Parity parityOf(const SerialSettings& settings)
{
    switch (settings.parity()) {
    case 'e': return QSerialPort::EvenParity;
    case 'o': return QSerialPort::OddParity;
    case 'm': return QSerialPort::MarkParity;
    case 's': return QSerialPort::SpaceParity;
    // Any character other than e, o, m or s means no parity.
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBitsOf(const SerialSettings& settings)
{
    switch (settings.stopBits()) {
    case SerialSettings::StopBits::Two:
        return QSerialPort::TwoStop;
    case SerialSettings::StopBits::OneAndHalf:
#ifdef Q_OS_WIN
        return QSerialPort::OneAndHalfStop;
#else
        // termios has no 1.5: a UART sending 5-bit words times the second
        // stop bit as a half one.
        return QSerialPort::TwoStop;
#endif
    case SerialSettings::StopBits::One:
        break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl flowControlOf(int handshaking)
{
    // Values 2 and 3 both map to hardware flow. For 3, XON/XOFF is added afterwards on the open
    // descriptor by applyXonXoffWithRtsCts.
    switch (handshaking) {
    case 1: return QSerialPort::SoftwareControl;
    case 2:
    case 3: return QSerialPort::HardwareControl;
    default: return QSerialPort::NoFlowControl;
    }
}

// True when the device refuses us for lack of rights (rather than being busy).
bool accessDenied(const QString& device)
{
#ifdef Q_OS_UNIX
    // AT_EACCESS checks with the effective ids, which are the ones open uses.
    if (::faccessat(AT_FDCWD, device.toLocal8Bit().constData(), R_OK | W_OK, AT_EACCESS) == 0)
        return false;
    // Other failures, such as a missing file, do not count as a lack of rights.
    return errno == EACCES || errno == EPERM;
#else
    Q_UNUSED(device);
    return false;
#endif
}

// What to do when the device refuses us: join the group that the file system
// gives the device, when that group may use it.
QString permissionAdvice(const QString& device)
{
#ifdef Q_OS_LINUX
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return {};
    QString groupName = QString::number(st.st_gid);
    if (const struct group* entry = ::getgrgid(st.st_gid))
        groupName = QString::fromLocal8Bit(entry->gr_name);
    // If the group already has read and write rights, the only advice is to join it. Otherwise the
    // mode is shown in octal, for example crw------- as "600".
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        return QStringLiteral(" Il dispositivo appartiene al gruppo %1: per usarlo aggiungere l'utente al gruppo con "
                              "\"sudo usermod -aG %1 $USER\", poi uscire dalla sessione e rientrare.")
            .arg(groupName);
    }
    return QStringLiteral(" I permessi del dispositivo (%1, gruppo %2) non ne consentono l'uso agli altri utenti: "
                          "chiedere all'amministratore di concederlo al gruppo %2, poi eseguire "
                          "\"sudo usermod -aG %2 $USER\" e uscire dalla sessione e rientrare.")
        .arg(QString::number(st.st_mode & 07777, 8), groupName);
#else
    Q_UNUSED(device);
    return {};
#endif
}

// Why the path cannot be a serial port (a regular file, a folder, a FIFO, a
// device that is no terminal), or empty when it may be one.
QString notASerialPort(const QString& device)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    // A path that cannot be examined is not judged here, so the caller keeps its own description.
    if (::stat(path.constData(), &st) != 0)
        return {};
    if (S_ISREG(st.st_mode))
        return QStringLiteral("è un file normale");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("è una cartella");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("è una pipe con nome (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("è un socket");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("è un dispositivo a blocchi");
    // O_NOCTTY keeps the device from becoming a controlling terminal, and O_NONBLOCK keeps the
    // open from waiting for carrier.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    // isatty separates character devices that are terminals from those that are not.
    const bool terminal = ::isatty(fd);
    ::close(fd);
    if (!terminal)
        return QStringLiteral("è un dispositivo che non è un terminale");
#else
    Q_UNUSED(device);
#endif
    return {};
}

} // namespace

MSComm1::MSComm1(QObject* parent)
    : QObject(parent)
    , port_(new QSerialPort(this))
    , monitor_(new LineMonitor(this))
{
    // Every readyRead becomes an EvReceive event.
    connect(port_, &QSerialPort::readyRead, this, [this] { raise(EvReceive); });
    connect(port_, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { onPortError(error); });
    connect(monitor_, &LineMonitor::lineEvent, this, [this](int code) { raise(code); });
    connect(monitor_, &LineMonitor::hungUp, this, [this] {
        // A hang-up reported after the port was already closed is ignored.
        if (port_->isOpen())
            loseDevice(true);
    });
}

MSComm1::~MSComm1()
{
    // The monitor stops before the close so that no poll runs on a closed handle.
    monitor_->stop();
    if (port_->isOpen())
        port_->close();
}

bool MSComm1::PortOpen() const
{
    return port_->isOpen();
}

bool MSComm1::setPortOpen(bool open)
{
    // portCommanded is emitted on every call, whether opening or closing, and before the outcome
    // is known.
    emit portCommanded();
    if (open)
        return openPort();
    monitor_->stop();
    if (port_->isOpen())
        port_->close();
    return true;
}

bool MSComm1::setOutput(const QByteArray& bytes)
{
    if (!port_->isOpen())
        return fail(portLabel() + QStringLiteral(": impossibile inviare, la porta è chiusa."));
    if (bytes.isEmpty())
        return true;
    // A count short of the full size means the data was not queued.
    if (port_->write(bytes) != bytes.size()) {
        return fail(portLabel(openDevice_)
                    + QStringLiteral(": invio non riuscito (%1).").arg(SystemError::inItalian(port_->errorString())));
    }
    // QSerialPort writes only when the event loop runs again; push it now.
    port_->flush();
    // A device found gone while pushing has been closed, its loss described.
    return port_->isOpen();
}

// readAll drains everything buffered, so each byte is returned once.
QByteArray MSComm1::Input()
{
    return port_->isOpen() ? port_->readAll() : QByteArray();
}

int MSComm1::CommEvent() const
{
    return commEvent_;
}

int MSComm1::CommPort() const
{
    return commPort_;
}

bool MSComm1::setCommPort(int port)
{
    if (port < 1 || port > 32767) {
        return fail(QStringLiteral("Porta Com%1: numero di porta non valido (ammessi da 1 a 32767).").arg(port));
    }
    // Setting the current number again succeeds without emitting portCommanded.
    if (port == commPort_)
        return true;
    if (port_->isOpen()) {
        return fail(portLabel(openDevice_)
                    + QStringLiteral(": impossibile passare alla porta Com%1 mentre la porta è aperta; "
                                     "chiudere prima la porta.")
                          .arg(port));
    }
    commPort_ = port;
    emit portCommanded();
    return true;
}

QString MSComm1::Settings() const
{
    return settings_.toString();
}

bool MSComm1::setSettings(const QString& settings)
{
    QString reason;
    const std::optional<SerialSettings> parsed = SerialSettings::parse(settings, &reason);
    if (!parsed) {
        return fail(portLabel() + QStringLiteral(": impostazioni \"%1\" non valide: %2.").arg(textExcerpt(settings), reason));
    }
    // While closed, settings are stored even if this system cannot apply them; openPort refuses
    // them later.
    if (!port_->isOpen()) {
        settings_ = *parsed;
        return true;
    }

    // On the open port a refused value leaves the one in force.
    const QString unsupported = parsed->unsupportedReason();
    if (!unsupported.isEmpty()) {
        return fail(portLabel(openDevice_)
                    + QStringLiteral(": impostazioni \"%1\" non applicabili: %2.").arg(parsed->toString(), unsupported));
    }
    if (!applyLine(*parsed, &reason)) {
        // applyLine stops at the first setter the device refuses, leaving earlier values applied,
        // so the values last in force are applied again.
        applyLine(lineInForce_, nullptr);
        return fail(portLabel(openDevice_)
                    + QStringLiteral(": il dispositivo non accetta le impostazioni \"%1\" (%2).")
                          .arg(parsed->toString(), reason));
    }
    settings_ = *parsed;
    lineInForce_ = settings_;
    return true;
}

int MSComm1::Handshaking() const
{
    return handshaking_;
}

bool MSComm1::setHandshaking(int handshaking)
{
    if (handshaking < 0 || handshaking > 3) {
        return fail(portLabel()
                    + QStringLiteral(": controllo di flusso %1 non valido (ammessi 0 nessuno, 1 XON/XOFF, "
                                     "2 RTS, 3 XON/XOFF e RTS).")
                          .arg(handshaking));
    }
    // While closed, handshaking is stored only.
    if (!port_->isOpen()) {
        handshaking_ = handshaking;
        return true;
    }

    QString reason;
    if (!applyFlow(handshaking, &reason)) {
        // The previous flow control is restored after a refusal, just as applyLine is restored for
        // settings.
        applyFlow(flowInForce_, nullptr);
        return fail(portLabel(openDevice_)
                    + QStringLiteral(": il dispositivo non accetta il controllo di flusso %1 (%2).")
                          .arg(SerialSettings::flowName(handshaking), reason));
    }
    handshaking_ = handshaking;
    flowInForce_ = handshaking_;
    return true;
}

QString MSComm1::errorDescription() const
{
    return error_;
}

QString MSComm1::devicePath() const
{
    return target().path;
}

namespace {
// This locator is shared by every instance that has no locator of its own.
const PortLocator* defaultLocator = nullptr;
}

void MSComm1::setDefaultLocator(const PortLocator* locator)
{
    defaultLocator = locator;
}

void MSComm1::setLocator(const PortLocator* locator)
{
    locator_ = locator;
}

const PortLocator* MSComm1::locator() const
{
    // A locator set on the object takes precedence over the shared one.
    return locator_ ? locator_ : defaultLocator;
}

PortTarget MSComm1::target() const
{
    const PortLocator* locator = this->locator();
    if (!locator)
        return {};
    // A device that came back under another name stands in for the stored
    // one as long as the number and its tie stay as they were.
    const QString stored = locator->storedDevice(commPort_);
    // The replacement is used only while it was made for this same port number and the locator
    // still stores the same device. For example, if port 3 was stored as X and reopened as Y, then
    // after the stored device changes to Z the replacement no longer applies.
    const bool replaced =
        replacement_.port == commPort_ && replacement_.stored == stored && !replacement_.path.isEmpty();
    return locator->resolve(commPort_, replaced ? replacement_.path : stored);
}

bool MSComm1::reopen(const QString& path)
{
    // An open port is left as it is and the replacement is not recorded.
    if (port_->isOpen())
        return true;
    const QString stored = locator() ? locator()->storedDevice(commPort_) : QString();
    const Replacement before = replacement_;
    // The replacement is set before openPort, because openPort reads target(); it is restored if
    // the open fails.
    replacement_ = {commPort_, stored, path};
    if (openPort())
        return true;
    replacement_ = before;
    return false;
}

bool MSComm1::fail(const QString& description)
{
    // Always false, so callers can write return fail(...).
    error_ = description;
    return false;
}

QString MSComm1::portLabel(const QString& device) const
{
    // With port 3 and device "/dev/ttyUSB0" the label is "Porta Com3 (/dev/ttyUSB0)", or "Porta
    // /dev/ttyUSB0" when namedByDevice_ is set.
    if (namedByDevice_ && !device.isEmpty())
        return QStringLiteral("Porta %1").arg(device);
    QString label = QStringLiteral("Porta Com%1").arg(commPort_);
    if (!device.isEmpty())
        label += QStringLiteral(" (%1)").arg(device);
    return label;
}

#ifdef Q_OS_UNIX
bool MSComm1::heldExclusively(const QString& device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int exclusive = 0;
    // TIOCGEXCL reports whether the line is in exclusive mode. A device that cannot be opened
    // counts as not held.
    const bool held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    ::close(fd);
    return held;
}
#endif

bool MSComm1::openPort()
{
    if (port_->isOpen())
        return true;

    const PortTarget target = this->target();
    const QString device = target.path;
    // Nothing means no device corresponds to the number.
    if (target.kind == PortTarget::Kind::Nothing)
        return fail(portLabel() + QStringLiteral(": nessun dispositivo seriale corrisponde a questo numero di porta."));
    // A number tied to a device opens that device or nothing: never another one.
    if (target.kind == PortTarget::Kind::Absent) {
        return fail(portLabel(device)
                    + QStringLiteral(": impossibile aprire la porta, il dispositivo %1 non è presente (non è collegato "
                                     "o non esiste). Ricollegarlo, oppure scegliere un altro dispositivo con "
                                     "\"Dispositivi...\" in CommPort > Settaggio.")
                          .arg(device));
    }

    // Unsupported settings are refused before the device is touched.
    const QString unsupported = settings_.unsupportedReason();
    if (!unsupported.isEmpty()) {
        return fail(portLabel(device)
                    + QStringLiteral(": impossibile aprire la porta con le impostazioni \"%1\": %2.")
                          .arg(settings_.toString(), unsupported));
    }

    // The device itself, whatever name leads to it (/dev/serial/by-id/...,
    // by-path, a link of one's own): its lock is named after the device,
    // as other programs name theirs.
    const QString resolved = QFileInfo(device).canonicalFilePath().isEmpty() ? device
                                                                             : QFileInfo(device).canonicalFilePath();
    // While closed these only record what open() applies.
    port_->setPortName(resolved);
    applyLine(settings_, nullptr);
    applyFlow(handshaking_, nullptr);

    // Another running program's lock file is respected whatever its form
    // and whichever of the two names it was made after: the port's own lock
    // would take a file it cannot read for a stale one.
    if (const PortLocator* locator = this->locator()) {
        // The resolved name is checked first. The break ends the loop after one pass when both
        // names are the same, and otherwise after the second.
        for (const QString& name : {resolved, device}) {
            if (const QString held = locator->liveLockHolder(name); !held.isEmpty())
                return fail(portLabel(device) + QStringLiteral(": impossibile aprire la porta, %1.").arg(held));
            if (name == device)
                break;
        }
    }
#ifdef Q_OS_UNIX
    // Root opens a line another program holds in exclusive mode (TIOCEXCL)
    // all the same: the mode is asked first, and such a line is left alone.
    if (::geteuid() == 0 && heldExclusively(resolved))
        return fail(portLabel(device)
                    + QStringLiteral(": impossibile aprire la porta, è già in uso da un altro programma che la "
                                     "tiene in modo esclusivo."));
#endif

    // Errors that open itself reports are ignored by onPortError and described through openFailure
    // instead.
    ++configuring_;
    const bool opened = port_->open(QIODevice::ReadWrite);
    --configuring_;
    if (!opened)
        return fail(openFailure(device));
#ifdef Q_OS_UNIX
    // Programs that hold the line by flock() alone (terminal programs) keep
    // it; and while it is open here, no other program opens it (TIOCEXCL,
    // which Qt's port also asks for, asked again so that it holds whatever
    // Qt's version does).
    (void)::ioctl(int(port_->handle()), TIOCEXCL);
    // LOCK_NB makes a flock held by another program fail at once instead of waiting; the port is
    // then closed again.
    if (::flock(int(port_->handle()), LOCK_EX | LOCK_NB) != 0) {
        port_->close();
        return fail(portLabel(device)
                    + QStringLiteral(": impossibile aprire la porta, è già in uso da un altro programma "
                                     "che la tiene bloccata (flock)."));
    }
    // The port's lock file in the form other serial programs read.
    DeviceLock::writeTenCharacterForm(DeviceLock::path(resolved));
#endif

    QString reason;
    // For handshaking 3, open applied hardware flow only, so XON/XOFF is added now and the port is
    // closed if the device refuses it.
    if (handshaking_ == 3 && !applyXonXoffWithRtsCts(&reason)) {
        port_->close();
        return fail(portLabel(device)
                    + QStringLiteral(": il dispositivo non accetta il controllo di flusso %1 (%2).")
                          .arg(SerialSettings::flowName(3), reason));
    }

    openDevice_ = device;
    // The device description is kept only when the target came from the locator's listing.
    openedDevice_ = target.listed ? target.device : SerialDevice{};
    // These in-force values are what setSettings and setHandshaking restore after a refusal.
    lineInForce_ = settings_;
    flowInForce_ = handshaking_;
    monitor_->start(port_->handle());
    return true;
}

QString MSComm1::openFailure(const QString& device) const
{
    QString what;
    QString note;
    switch (port_->error()) {
    case QSerialPort::DeviceNotFoundError:
        what = QStringLiteral("il dispositivo non esiste");
        break;
    case QSerialPort::PermissionError:
        // A permission error is split in two: a real lack of rights gets group advice on Linux,
        // while anything else is treated as the port being busy and the locator is asked who holds
        // it.
        if (accessDenied(device)) {
            what = QStringLiteral("accesso negato");
#ifdef Q_OS_LINUX
            note = permissionAdvice(device);
#endif
        } else {
            if (const PortLocator* locator = this->locator())
                what = locator->lockHolder(device);
            if (what.isEmpty())
                what = QStringLiteral("la porta è già in uso");
        }
        break;
    case QSerialPort::UnsupportedOperationError:
        what = QStringLiteral("il dispositivo non accetta le impostazioni \"%1\" con controllo di flusso %2")
                   .arg(settings_.toString(), SerialSettings::flowName(handshaking_));
        break;
    default:
        what = QStringLiteral("apertura non riuscita");
        break;
    }
    // For the remaining errors, a path that cannot be a serial port replaces the generic
    // description.
    if (port_->error() != QSerialPort::DeviceNotFoundError && port_->error() != QSerialPort::PermissionError) {
        const QString notPort = notASerialPort(device);
        if (!notPort.isEmpty())
            what = QStringLiteral("il percorso non è una porta seriale: %1").arg(notPort);
    }
    return portLabel(device) + QStringLiteral(": impossibile aprire la porta, %1 (%2).").arg(what, SystemError::inItalian(port_->errorString()))
        + note;
}

bool MSComm1::applyLine(const SerialSettings& settings, QString* reason)
{
    ++configuring_;
    // The && chain stops at the first setter that fails. reason may be null when the caller only
    // restores values.
    const bool ok = port_->setBaudRate(settings.speed())
        && port_->setDataBits(dataBitsOf(settings))
        && port_->setParity(parityOf(settings))
        && port_->setStopBits(stopBitsOf(settings));
    --configuring_;
    if (!ok && reason)
        *reason = SystemError::inItalian(port_->errorString());
    return ok;
}

bool MSComm1::applyFlow(int handshaking, QString* reason)
{
    ++configuring_;
    const bool ok = port_->setFlowControl(flowControlOf(handshaking));
    --configuring_;
    if (!ok) {
        if (reason)
            *reason = SystemError::inItalian(port_->errorString());
        return false;
    }
    // XON/XOFF on top of hardware flow can be added only on an open descriptor; while closed, only
    // hardware flow is recorded.
    if (handshaking == 3 && port_->isOpen())
        return applyXonXoffWithRtsCts(reason);
    return true;
}

bool MSComm1::applyXonXoffWithRtsCts(QString* reason)
{
#ifdef Q_OS_UNIX
    const int fd = port_->handle();
    termios tio{};
    bool ok = ::tcgetattr(fd, &tio) == 0;
    if (ok) {
        // IXANY is cleared so that only XON, and not any character, resumes output.
        tio.c_iflag |= IXON | IXOFF;
        tio.c_iflag &= ~IXANY;
        tio.c_cflag |= CRTSCTS;
        ok = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    }
    if (!ok) {
        if (reason)
            *reason = qt_error_string(errno);
        return false;
    }
    // tcsetattr succeeds when any part of the change took: check the result.
    termios now{};
    // The settings are read back because tcsetattr can report success even when only part of the
    // change took effect.
    if (::tcgetattr(fd, &now) != 0 || (now.c_iflag & (IXON | IXOFF)) != (IXON | IXOFF)
        || !(now.c_cflag & CRTSCTS)) {
        if (reason)
            *reason = QStringLiteral("impostazione ignorata dal dispositivo");
        return false;
    }
    return true;
#elif defined(Q_OS_WIN)
    const HANDLE handle = port_->handle();
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool ok = ::GetCommState(handle, &dcb);
    if (ok) {
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        dcb.fOutxCtsFlow = TRUE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        ok = ::SetCommState(handle, &dcb);
    }
    if (!ok && reason)
        *reason = qt_error_string(static_cast<int>(::GetLastError()));
    return ok;
#else
    if (reason)
        *reason = QStringLiteral("non gestito su questo sistema");
    return false;
#endif
}

void MSComm1::onPortError(int error)
{
    // Errors are ignored during configuration, when the port is already closed, and for NoError.
    if (error == QSerialPort::NoError || configuring_ > 0 || !port_->isOpen())
        return;
    // A hung-up device makes every read fail at once and for ever: close at
    // the first failure, before anything else can run.
    if (error == QSerialPort::ReadError) {
        // A read error always closes the port; deviceHungUp only chooses which description is
        // given.
        loseDevice(deviceHungUp());
    } else if ((error == QSerialPort::ResourceError || error == QSerialPort::WriteError) && deviceHungUp()) {
        loseDevice(true);
    }
}

bool MSComm1::deviceHungUp() const
{
#ifdef Q_OS_UNIX
    pollfd p{port_->handle(), 0, 0};
    // POLLERR also counts here, unlike in LineMonitor's check.
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    return false;
#endif
}

void MSComm1::loseDevice(bool hungUp)
{
    const QString description = hungUp
        ? portLabel(openDevice_)
            + QStringLiteral(": il dispositivo è stato scollegato o ha chiuso la linea; la porta è stata chiusa.")
        : portLabel(openDevice_)
            + QStringLiteral(": errore di lettura dal dispositivo (%1); la porta è stata chiusa.").arg(SystemError::inItalian(port_->errorString()));
    // The monitor stops before the close so that it never polls a closed handle.
    monitor_->stop();
    port_->close();
    error_ = description;
    // A queued call delivers deviceLost after the current handler returns, not in the middle of
    // the errorOccurred or hungUp slot that detected the loss.
    QMetaObject::invokeMethod(
        this, [this, description] { emit deviceLost(description); }, Qt::QueuedConnection);
}

void MSComm1::raise(int code)
{
    // commEvent_ is set before the emit so receivers that read CommEvent() see this code.
    commEvent_ = code;
    emit OnComm(code);
}
