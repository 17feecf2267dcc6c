#include "app/FontListPreload.h"

#include <QFontDatabase>
#include <QStringList>

#include <system_error>

FontListPreload::FontListPreload()
{
    try {
        // Any query of the font database fills it first.
        thread_ = std::thread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first text fills the list itself.
    }
}

FontListPreload::~FontListPreload()
{
    if (thread_.joinable())
        thread_.join();
}
