#pragma once

#include "app/StartupThread.h"

// Connects to the session message bus on a second thread while the main
// window is being built. The first widget that changes its text asks the
// accessibility bridge whether a screen reader listens, and the bridge's
// first step is that connection, made on the main thread and waited for:
// where the bus must first be found or started (dbus-launch on a bare X
// display) that alone can take longer than building the whole window. Made
// here beforehand, the bridge finds it ready, and screen readers are served
// as before.
//
// As with the font list: the program's start-up function
// (startWithinApplication, app/Startup.h) calls connectSessionBusEarly(), and
// a SessionBusPreload made right after the application takes the thread over.
class SessionBusPreload : public StartupThread
{
public:
    SessionBusPreload();
};

// For Q_COREAPP_STARTUP_FUNCTION: starts the thread from within the
// application's constructor.
void connectSessionBusEarly();
