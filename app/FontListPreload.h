#pragma once

#include "app/StartupThread.h"

// Fills Qt's list of the system's fonts on a second thread while the
// application finishes setting up and the main window is being built.
// Reading the font configuration and listing the fonts is the longest single
// step before the window can show, and nothing on the main thread needs it
// until the first text is measured; Qt's font database is locked meanwhile,
// so that measurement simply waits for the rest.
//
// The reading can start inside the application's constructor, as soon as the
// application has its platform (the display connection and the platform's
// font database): the program's start-up function (startWithinApplication,
// app/Startup.h) calls readFontListEarly(), and a FontListPreload made right
// after the application takes the thread over.
class FontListPreload : public StartupThread
{
public:
    FontListPreload();
};

// For Q_COREAPP_STARTUP_FUNCTION: starts the thread from within the
// application's constructor, once the platform is there.
void readFontListEarly();
