#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of the test's own, on a socket in a temporary folder, that
// lets everyone own any name and send anything. Started by the constructor,
// ended by the destructor; the machine's buses are never touched.
class PrivateBus {
public:
    // `type` is "system" or "session"; the matching DBUS_*_BUS_ADDRESS of the
    // process is pointed at the private bus.
    explicit PrivateBus(const QString& type = QStringLiteral("system"));
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the bus runs, else why not (no dbus-daemon on the machine).
    QString problem() const { return problem_; }
    QString address() const { return address_; }
    // A new connection to the bus under `name` (unique within the process).
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString problem_;
    mutable QStringList names_;
};
