/*
 * Runs a private dbus-daemon for a test. The daemon's config is written into a temporary folder
 * with a Unix socket there, and the address the daemon prints is read and put into the system or
 * session bus environment variable, so later default connections in the process reach it. connect
 * records each connection name so the destructor can close them before ending the daemon. Any
 * failure leaves a reason in problem_.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

#include <cstring>

namespace {

// A value in a D-Bus address: bytes other than the few it allows as they
// are go as %XX (a temporary folder named after the application has spaces).
QString addressValue(const QString& path)
{
    // Each UTF-8 byte is checked alone: "/tmp/My App" becomes "/tmp/My%20App".
    QString escaped;
    for (const char byte : path.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || std::strchr("-_/.\\*", c))
            escaped += QLatin1Char(char(c));
        else
            escaped += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

} // namespace

PrivateBus::PrivateBus(const QString& type)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        problem_ = QStringLiteral("dbus-daemon is not installed (package dbus-daemon)");
        return;
    }
    if (!folder_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        problem_ = QStringLiteral("cannot write ") + config;
        return;
    }
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>%1</type>\n"
                   "  <listen>unix:path=%2</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   // The system bus's own limit: past it a connection's calls get LimitsExceeded.
                   "  <limit name=\"max_replies_per_connection\">128</limit>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow user=\"*\"/>\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(type, addressValue(folder_.filePath(QStringLiteral("bus"))))
                   .toUtf8());
    file.close();

    daemon_.setProgram(program);
    // --print-address=1 writes the address to standard output; --nofork keeps the daemon a child
    // this QProcess can end.
    daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--print-address=1"),
                          QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) {
        problem_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return;
    }
    // Reads until a whole line has arrived, since the address can come in pieces.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(10000)) {
            problem_ = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(daemon_.readAllStandardError());
            return;
        }
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // The variable is set after the daemon has answered, so it never points to a bus that is not
    // there.
    qputenv(type == QStringLiteral("system") ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

PrivateBus::~PrivateBus()
{
    // Connections close before the daemon goes, so none is left holding a dead socket.
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        // SIGTERM first, then SIGKILL if it has not ended within five seconds.
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString& name) const
{
    // The name is kept so the destructor can disconnect it.
    names_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}
