#pragma once

#include <thread>

// Fills Qt's list of the system's fonts on a second thread while the main
// window is being built. Reading the font configuration and listing the fonts
// is the longest single step before the window can show, and nothing on the
// main thread needs it until the first text is measured; Qt's font database
// is locked meanwhile, so that measurement simply waits for the rest.
// Made after the application, before the window; joins the thread when it goes.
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
