#include "app/SessionBusPreload.h"

#include <QDBusConnection>

namespace {

void connectSessionBus()
{
    // The connection is shared: whoever asks for it next gets this one.
    (void)QDBusConnection::sessionBus().isConnected();
}

} // namespace

SessionBusPreload::SessionBusPreload()
    : StartupThread(connectSessionBus)
{
}

void connectSessionBusEarly()
{
    StartupThread::startEarly(connectSessionBus);
}
