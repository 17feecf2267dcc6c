#pragma once

#include "serial/PortLocator.h"

#include <QString>
#include <QStringList>

class DeviceList;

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
