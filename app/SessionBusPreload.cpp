#include "app/SessionBusPreload.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <system_error>
#include <utility>

namespace {

std::thread startConnecting()
{
    try {
        // The connection is shared: whoever asks for it next gets this one.
        return std::thread([] { (void)QDBusConnection::sessionBus().isConnected(); });
    } catch (const std::system_error&) {
        // No thread to be had: the bridge connects itself, as without this.
        return {};
    }
}

// The thread connectSessionBusEarly() began, until a SessionBusPreload takes
// it over; joined when the program ends should none ever do.
struct StartedEarly {
    std::thread thread;
    ~StartedEarly()
    {
        if (thread.joinable())
            thread.join();
    }
};

StartedEarly& startedEarly()
{
    static StartedEarly early;
    return early;
}

} // namespace

void connectSessionBusEarly()
{
    // Only a program with windows has the accessibility bridge that waits.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    std::thread& early = startedEarly().thread;
    if (!early.joinable())
        early = startConnecting();
}

SessionBusPreload::SessionBusPreload()
    : thread_(startedEarly().thread.joinable() ? std::move(startedEarly().thread) : startConnecting())
{
}

SessionBusPreload::~SessionBusPreload()
{
    if (thread_.joinable())
        thread_.join();
}
