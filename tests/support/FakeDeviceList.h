#pragma once

#include "devices/DeviceList.h"
#include "devices/DevicePortLocator.h"

// A device list that answers with the devices a test puts in it.
class FakeDeviceList : public DeviceList {
public:
    QList<SerialDevice> devices(Detail detail = Detail::Basic) const override
    {
        ++reads;
        lastDetail = detail;
        return present;
    }

    // A USB adapter; an empty `byId` gives it no stable name.
    static SerialDevice usb(const QString& path, const QString& byId, const QString& serial,
                            const QString& description = QStringLiteral("FT232R USB UART"),
                            const QString& maker = QStringLiteral("FTDI"), quint16 vendor = 0x0403,
                            quint16 product = 0x6001)
    {
        SerialDevice device;
        device.path = path;
        device.stablePath = byId;
        if (!byId.isEmpty())
            device.links << byId;
        device.description = description;
        device.manufacturer = maker;
        device.serialNumber = serial;
        device.hasUsbIds = true;
        device.vendorId = vendor;
        device.productId = product;
        return device;
    }

    QList<SerialDevice> present;
    // Port numbers looked up in this list: MSComm1::setLocator(&list.locator).
    DevicePortLocator locator{*this};
    mutable int reads = 0;
    mutable Detail lastDetail = Detail::Basic;
};
