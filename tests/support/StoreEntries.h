#pragma once

// The settings store as the port settings tests fill and read it.
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"

#include <QSettings>
#include <QString>

#include <utility>
#include <vector>

namespace store_entries {

using Entries = std::vector<std::pair<const char*, const char*>>;

// Makes "Properties" hold exactly these keys.
inline void replaceProperties(const Entries& entries)
{
    const auto store = PortSettingsStore::open();
    store->remove(QStringLiteral("Properties"));
    for (const auto& [key, value] : entries)
        store->setValue(QStringLiteral("Properties/") + QLatin1String(key), QString::fromUtf8(value));
    store->sync();
}

// Makes port 1 open `device`. Unless told to keep it, the store is cleared
// first, so that nothing an earlier test stored is in force.
inline void mapCom1(const QString& device, bool clearStoreFirst = true)
{
    const auto store = PortSettingsStore::open();
    if (clearStoreFirst)
        store->clear();
    store->setValue(QStringLiteral("Ports/Com1"), device);
    store->sync();
}

inline QString stored(const char* key)
{
    return PortSettingsStore::open()->value(QStringLiteral("Properties/") + QLatin1String(key)).toString();
}

// What the port settings dialog saves: the values in force on the component.
// Returns why the store could not keep them, or empty.
inline QString SavePortSettings(const MSComm1& comm, bool echo)
{
    return PortSettingsStore::save({comm.Settings(), comm.CommPort(), comm.Handshaking(), echo});
}

} // namespace store_entries
