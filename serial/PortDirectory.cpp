/*
 * Turns a console port number into a device path: a tie stored under "Ports"/"Com<N>" wins,
 * otherwise Windows gets "COM<N>" and other systems get the N-th serial device the system lists.
 * That list is put into port order by a stable sort. The sort key splits each file name into a
 * group, a stem and a trailing number.
 */
#include "serial/PortDirectory.h"

#include "serial/PortSettingsStore.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>

#include <algorithm>

namespace {

struct DeviceName {
    int group;      // 0 ttyUSB, 1 ttyACM, 2 the others
    QString stem;   // the name without its trailing number
    qlonglong number;
    bool hasNumber;
};

// Splits the file name at its trailing digits, e.g. "/dev/ttyUSB10" gives group 0, stem "ttyUSB"
// and number 10; a name with no trailing digits parses an empty text, so hasNumber is false.
DeviceName splitName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    qsizetype digitsFrom = name.size();
    // Only ASCII digits count, so other digit characters stay in the stem.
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

// A number below 1 opens nothing; a stored tie is trimmed and returned without checking that the
// device exists.
QString PortDirectory::devicePath(int port)
{
    if (port < 1)
        return {};

    const QString mapped = PortSettingsStore::open()->value(QStringLiteral("Ports/Com%1").arg(port)).toString().trimmed();
    if (!mapped.isEmpty())
        return mapped;

#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port);
#else
    const QStringList devices = systemDevices();
    // With two devices listed, port 3 gives an empty text.
    return port <= devices.size() ? devices[port - 1] : QString();
#endif
}

QStringList PortDirectory::systemDevices()
{
    QStringList devices;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        devices.append(info.systemLocation());
    return inPortOrder(devices);
}

QStringList PortDirectory::inPortOrder(QStringList devices)
{
    // The order is group, then stem, then names without a number before numbered ones, then the
    // numeric value (ttyUSB2 before ttyUSB10), and finally the whole path text as a tie-break.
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
