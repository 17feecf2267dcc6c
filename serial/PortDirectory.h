#pragma once

#include "serial/SerialDevice.h"

#include <QString>
#include <QStringList>

class DeviceList;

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

// Turns the console's port numbers (Com1, Com2, ...) into serial devices.
// The settings store may tie port N to a device under "Ports"/"Com<N>"; such
// a number opens that device or nothing (it never falls back to another).
// An untied number is the N-th serial device the system reports (Linux: USB
// adapters ttyUSB* first, then ttyACM*, then the others, each group in
// numeric order), or "COM<N>" on Windows.
class PortDirectory {
public:
    // What `port` opens when it is tied to `storedName` (empty: untied).
    static PortTarget resolve(int port, const QString& storedName, const DeviceList& list);

    // The device the store ties `port` to, or an empty text.
    static QString storedDevice(int port);

    // The given device paths in port number order.
    static QStringList inPortOrder(QStringList devices);
};
