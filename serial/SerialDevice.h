#pragma once

#include <QString>
#include <QStringList>

// One serial device present on this computer, as the device list reports it.
struct SerialDevice {
    QString path;          // the device node, e.g. /dev/ttyUSB0
    QString stablePath;    // a name that survives re-enumeration (/dev/serial/by-id/...), or empty
    QStringList links;     // every other name that leads to the device (by-id, by-path)
    QString description;   // e.g. "FT232R USB UART"
    QString manufacturer;  // e.g. "FTDI"
    QString serialNumber;  // the USB serial number, or empty
    bool hasUsbIds = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
    // Another program holds the device open (its name in holder, when known).
    bool busy = false;
    QString holder;

    // The name to store for the device: the stable one when it has one.
    QString preferredPath() const { return stablePath.isEmpty() ? path : stablePath; }

    // True when `name` (a stored device) leads to this device.
    bool answersTo(const QString& name) const
    {
        return !name.isEmpty() && (name == path || name == stablePath || links.contains(name));
    }

    // "FT232R USB UART - FTDI - n. serie A50285BI", leaving out what is unknown.
    QString summary() const
    {
        QStringList parts;
        if (!description.isEmpty())
            parts << description;
        if (!manufacturer.isEmpty())
            parts << manufacturer;
        if (!serialNumber.isEmpty())
            parts << QStringLiteral("n. serie ") + serialNumber;
        return parts.join(QStringLiteral(" - "));
    }

    // "0403:6001", or empty when the device is not on USB.
    QString usbIds() const
    {
        if (!hasUsbIds)
            return {};
        return QStringLiteral("%1:%2").arg(vendorId, 4, 16, QLatin1Char('0')).arg(productId, 4, 16, QLatin1Char('0'));
    }
};
