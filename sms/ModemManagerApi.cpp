/*
 * Registers the two D-Bus reply map types with QtDBus only once per process, however often it is
 * called.
 */
#include "sms/ModemManagerApi.h"

#include <QDBusMetaType>

void ModemManagerApi::registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    Q_UNUSED(registered);
}
