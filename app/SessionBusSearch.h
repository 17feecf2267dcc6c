#pragma once

#include <QByteArray>

// Finds the session message bus on a second thread while the application
// connects to the display, where the message bus library would otherwise
// have to find it on the main thread through dbus-launch: with no bus
// address in the environment and no bus socket of the user's, the library
// runs dbus-launch, which looks for the bus kept for the X display (or
// starts one). The first text the window sets waits for that, because the
// accessibility bridge connects to the session bus then; a program start
// alone, it is the costliest step before the window shows.
//
// Begun at the top of main, before the application; ended on the main thread
// before anything connects to the session bus, with no other thread of the
// program's own running (ending sets the environment). The address found,
// with the bus's id, goes into DBUS_SESSION_BUS_ADDRESS, so that every later
// connection, and any program started from here, goes straight to that bus.
class SessionBusSearch
{
public:
    // Whether the environment names the session bus for the library: an
    // address in DBUS_SESSION_BUS_ADDRESS, or the user's $XDG_RUNTIME_DIR/bus.
    static bool given();

    // Whether the library would have to run dbus-launch: no bus given, and
    // an X display to ask.
    static bool needed();

    // Begins looking for the bus at `address` ("autolaunch:" asks
    // dbus-launch, as the library would).
    static void begin(const QByteArray& address = QByteArrayLiteral("autolaunch:"));

    // Waits for the search and puts what it found into the environment;
    // where it found nothing, the environment stays as it was and the
    // library looks again itself, as without this.
    static void end();

    // The address of the bus at the far end of the connected `socket`
    // ("unix:path=..." or "unix:abstract=...", with ",guid=" and the
    // server's id where one is given); empty for anything else.
    static QByteArray addressOfPeer(int socket, const QByteArray& serverId);
};
