#pragma once

#include "serial/SerialDevice.h"

#include <QFileInfo>
#include <QList>

// The serial devices present now. The console asks through this interface so
// that tests can answer with devices of their own.
class DeviceList {
public:
    enum class Detail {
        Basic,   // names and descriptions only: cheap
        WithUse, // also which program holds each device: reads the process table
    };

    virtual ~DeviceList() = default;

    virtual QList<SerialDevice> devices(Detail detail = Detail::Basic) const = 0;

    // The present device that `name` (a stored device name) leads to, if any.
    // Returns false when none does.
    bool find(const QString& name, SerialDevice* found, Detail detail = Detail::Basic) const
    {
        const QList<SerialDevice> present = devices(detail);
        // A link of the user's own (outside the system's folders) leads to its target.
        const QString target = QFileInfo(name).canonicalFilePath();
        for (const SerialDevice& device : present) {
            if (device.answersTo(name) || (!target.isEmpty() && target == device.path)) {
                if (found)
                    *found = device;
                return true;
            }
        }
        return false;
    }
};
