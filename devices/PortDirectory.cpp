/*
 * Maps console port numbers to devices. resolve takes the stored tie when there is one; otherwise
 * it picks the N-th device of the list, in the order inPortOrder gives. storedDevice reads ties
 * from the settings store. The ordering splits each file name into a stem and a trailing number,
 * so that numbers sort by value rather than as text.
 */
#include "devices/PortDirectory.h"

#include "core/PortSettingsStore.h"
#include "devices/SystemDeviceList.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

struct DeviceName {
    int group;      // 0 ttyUSB, 1 ttyACM, 2 the others
    QString stem;   // the name without its trailing number
    qlonglong number;
    bool hasNumber;
};

DeviceName splitName(const QString& path)
{
    // For example, /dev/ttyUSB10 gives the name ttyUSB10, stem ttyUSB, number 10 and group 0,
    // while a name with no trailing digits has no number. A digit run too long for toLongLong also
    // counts as no number.
    const QString name = QFileInfo(path).fileName();
    qsizetype digitsFrom = name.size();
    while (digitsFrom > 0 && name[digitsFrom - 1] >= QLatin1Char('0') && name[digitsFrom - 1] <= QLatin1Char('9'))
        --digitsFrom;

    DeviceName result;
    result.stem = name.left(digitsFrom);
    bool ok = false;
    result.number = name.mid(digitsFrom).toLongLong(&ok);
    result.hasNumber = ok;
    if (result.stem == QLatin1String("ttyUSB"))
        result.group = 0;
    else if (result.stem == QLatin1String("ttyACM"))
        result.group = 1;
    else
        result.group = 2;
    return result;
}

} // namespace

QString PortDirectory::storedDevice(int port)
{
    if (port < 1)
        return {};
    return PortSettingsStore::open()->value(QStringLiteral("Ports/Com%1").arg(port)).toString().trimmed();
}

PortTarget PortDirectory::resolve(int port, const QString& storedName, const DeviceList& list)
{
    PortTarget target;
    // Numbers below one leave the target default-constructed.
    if (port < 1)
        return target;

    if (!storedName.isEmpty()) {
        target.path = storedName;
        target.stored = true;
        target.listed = list.find(storedName, &target.device);
        // A name outside the list (a link of the user's own, a device the
        // list does not report) counts while it leads somewhere.
        const bool present = target.listed || QFileInfo::exists(storedName);
        target.kind = present ? PortTarget::Kind::Present : PortTarget::Kind::Absent;
        return target;
    }

#ifdef Q_OS_WIN
    target.path = QStringLiteral("COM%1").arg(port);
    target.kind = PortTarget::Kind::Present;
    target.listed = list.find(target.path, &target.device);
#else
    // One reading of the list gives both the order and the device.
    const QList<SerialDevice> present = list.devices();
    QStringList paths;
    for (const SerialDevice& device : present)
        paths.append(device.path);
    paths = inPortOrder(paths);
    // A number past the count of devices present also leaves the target default-constructed.
    if (port <= paths.size()) {
        target.path = paths[port - 1];
        target.kind = PortTarget::Kind::Present;
        for (const SerialDevice& device : present) {
            if (device.path == target.path) {
                target.device = device;
                target.listed = true;
                break;
            }
        }
    }
#endif
    return target;
}

QStringList PortDirectory::inPortOrder(QStringList devices)
{
    // Sorts by group, then stem, then unnumbered before numbered, then number, then whole path. So
    // ttyS0, ttyACM1, ttyUSB10 and ttyUSB2 come out as ttyUSB2, ttyUSB10, ttyACM1, ttyS0. The
    // final text comparison keeps the order strict when two paths share a name in different
    // folders.
    std::stable_sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
        const DeviceName x = splitName(a);
        const DeviceName y = splitName(b);
        if (x.group != y.group)
            return x.group < y.group;
        if (x.stem != y.stem)
            return x.stem < y.stem;
        if (x.hasNumber != y.hasNumber)
            return !x.hasNumber;
        if (x.number != y.number)
            return x.number < y.number;
        return a < b;
    });
    return devices;
}
