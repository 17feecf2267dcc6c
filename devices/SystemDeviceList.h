#pragma once

#include "devices/DeviceList.h"

#include <QHash>
#include <QStringList>

// The serial devices the system reports (QSerialPortInfo), with the names
// under /dev/serial that lead to each and, when asked, the program holding it.
class SystemDeviceList : public DeviceList {
public:
    QList<SerialDevice> devices(Detail detail = Detail::Basic) const override;

    // The list the console uses unless it is given another.
    static SystemDeviceList& instance();

    // The name of the process that holds `path` open (its pid when the name
    // cannot be read), "questa console" for this process, or empty when none
    // is seen. Reads /proc and the lock files of /run/lock and /var/lock.
    static QString holderOf(const QString& path);
    // The same for several devices (full paths) with one reading of /proc.
    static QHash<QString, QString> holdersOf(const QStringList& paths);
};
