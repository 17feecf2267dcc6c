#pragma once

#include <thread>

// Fills Qt's list of the system's fonts on a second thread while the
// application finishes setting up and the main window is being built.
// Reading the font configuration and listing the fonts is the longest single
// step before the window can show, and nothing on the main thread needs it
// until the first text is measured; Qt's font database is locked meanwhile,
// so that measurement simply waits for the rest.
//
// The reading can start inside the application's constructor, as soon as the
// application has its platform (the display connection and the platform's
// font database): in the program's main file,
//     Q_COREAPP_STARTUP_FUNCTION(readFontListEarly)
// and a FontListPreload made right after the application. That object takes
// over the thread (or starts it, where the startup function was not
// registered) and joins it when it goes, before the application does.
class FontListPreload
{
public:
    FontListPreload();
    ~FontListPreload();

    FontListPreload(const FontListPreload&) = delete;
    FontListPreload& operator=(const FontListPreload&) = delete;

    // Whether the second thread was started (where it could not be, the
    // font list is filled on first use, as without this).
    bool started() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

// For Q_COREAPP_STARTUP_FUNCTION: starts the thread from within the
// application's constructor, once the platform is there.
void readFontListEarly();
