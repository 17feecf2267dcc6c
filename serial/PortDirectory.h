#pragma once

#include <QString>
#include <QStringList>

// Turns the console's port numbers (Com1, Com2, ...) into serial devices.
// The settings store may name the device of port N under "Ports"/"Com<N>";
// otherwise port N is the N-th serial device the system reports (Linux: USB
// adapters ttyUSB* first, then ttyACM*, then the others, each group in
// numeric order), or "COM<N>" on Windows.
class PortDirectory {
public:
    // The device port `port` opens, or an empty text when there is none.
    static QString devicePath(int port);

    // The system's serial devices (full paths) in port number order.
    static QStringList systemDevices();

    // The given device paths in port number order.
    static QStringList inPortOrder(QStringList devices);
};
