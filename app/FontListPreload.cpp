#include "app/FontListPreload.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

void readFontList()
{
    // Any query of the font database fills it first.
    (void)QFontDatabase::families();
}

} // namespace

FontListPreload::FontListPreload()
    : StartupThread(readFontList)
{
}

void readFontListEarly()
{
    StartupThread::startEarly(readFontList);
}
