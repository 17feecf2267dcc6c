#pragma once

class QApplication;

// What the program sets on the application before the main window exists:
// the style, the font substitutions for the form fonts, the application title.
void prepareApplication(QApplication& app);

// False, with a one-line message on stderr, when no display can be reached.
bool displayAvailable();

// Where no session bus can be found, tells the message bus library so
// (DBUS_SESSION_BUS_ADDRESS=disabled:) before the application starts. Without
// an address or the user's bus socket it would otherwise try to start the
// dbus-launch program, and with that program missing the attempt can only
// fail; the window's first text waits for it, because the accessibility
// bridge looks for the bus then. Leaves everything as it is wherever a bus
// could be found.
void skipUnreachableSessionBus();

// Begins on a thread of its own what needs nothing of Qt and would otherwise
// wait until the window's first text: where dbus-launch would have to find
// it, looking for the session bus (SessionBusSearch). Called before the
// application is made.
void startBeforeApplication();

// For Q_COREAPP_STARTUP_FUNCTION, the program's one start-up function (Qt
// calls several in the reverse order of their registration), run from within
// the application's constructor as soon as the display is connected, in this
// order: waits for what startBeforeApplication() began and hands its finding
// on (the session bus's address, into the environment) while no other thread
// of the program's own runs; then begins connecting to the session bus, for
// the accessibility bridge (SessionBusPreload), and reading the font list
// (FontListPreload), each on a thread of its own.
void startWithinApplication();
