#pragma once

#include "serial/PortLocator.h"

class DeviceList;
class MSComm1;

// The port locator of this computer: a number opens the device the settings
// store ties it to, else the N-th device of `list` (the system's unless
// given); busy devices are explained by their lock files.
class DevicePortLocator : public PortLocator {
public:
    explicit DevicePortLocator(const DeviceList& list);

    // The locator on the system's device list.
    static const DevicePortLocator& system();
    // The locator `comm` looks its numbers up in, when it is one of these;
    // else the system's.
    static const DevicePortLocator& of(const MSComm1& comm);

    const DeviceList& deviceList() const { return list_; }

    QString storedDevice(int port) const override;
    PortTarget resolve(int port, const QString& storedName) const override;
    QString lockHolder(const QString& device) const override;
    QString liveLockHolder(const QString& device) const override;

private:
    const DeviceList& list_;
};
