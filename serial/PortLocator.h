#pragma once

#include "serial/SerialDevice.h"

#include <QString>

// What one port number opens.
struct PortTarget {
    enum class Kind {
        Nothing, // no device corresponds to the number
        Present, // `path` is there to be opened
        Absent,  // the stored device `path` is not connected
    };
    Kind kind = Kind::Nothing;
    QString path;        // the stored name, or the N-th system device
    bool stored = false; // `path` comes from the store's "Ports"
    bool listed = false; // `device` holds what the device list says of it
    SerialDevice device;
};

// Turns the console's port numbers (Com1, Com2, ...) into devices, and tells
// why a device is busy. The serial port asks through this interface; the
// devices room answers from the settings store's ties and the system's list.
class PortLocator {
public:
    virtual ~PortLocator() = default;

    // The device the store ties `port` to, or an empty text.
    virtual QString storedDevice(int port) const = 0;
    // What `port` opens when it is tied to `storedName` (empty: untied).
    virtual PortTarget resolve(int port, const QString& storedName) const = 0;
    // Who holds the lock file of `device` and whether that process still
    // runs, as the reason of a failed open; empty when there is no lock file.
    virtual QString lockHolder(const QString& device) const = 0;
    // The reason of a refused open when another running process holds the
    // lock file of `device` (in any of the forms serial programs write);
    // empty when none does. A lock file whose process is gone is removed.
    virtual QString liveLockHolder(const QString& /*device*/) const { return {}; }
};
