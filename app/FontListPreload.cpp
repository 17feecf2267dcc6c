#include "app/FontListPreload.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <system_error>
#include <utility>

namespace {

std::thread startReading()
{
    try {
        // Any query of the font database fills it first.
        return std::thread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first text fills the list itself.
        return {};
    }
}

// The thread readFontListEarly() began, until a FontListPreload takes it
// over. Should none ever do, it is joined when the program ends.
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

void readFontListEarly()
{
    // Only an application with a display has a font list to read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    std::thread& early = startedEarly().thread;
    if (!early.joinable())
        early = startReading();
}

FontListPreload::FontListPreload()
    : thread_(startedEarly().thread.joinable() ? std::move(startedEarly().thread) : startReading())
{
}

FontListPreload::~FontListPreload()
{
    if (thread_.joinable())
        thread_.join();
}
