/*
 * Finds the session bus address on a helper thread. A private libdbus connection is opened to the
 * wanted address, and the Unix socket's peer name is turned into a concrete "unix:" address with
 * the server id. The process-wide Search carries the request in and the result out. begin starts
 * one thread, and end joins it and then exports any result to DBUS_SESSION_BUS_ADDRESS.
 */
#include "app/SessionBusSearch.h"

#include "app/StartupThread.h"

#include <QFileInfo>
#include <QString>

#include <dbus/dbus.h>

#include <cstddef>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>

namespace {

// The one search of the process.
struct Search {
    QByteArray wanted; // set before the thread starts, read by it
    QByteArray found;  // written by the thread, read once it has been joined
    // Present from begin until end, so repeated begin calls start no second search.
    std::optional<StartupThread> thread;
};

Search& search()
{
    static Search one;
    return one;
}

QByteArray escaped(const QByteArray& value)
{
    // Escapes the value by D-Bus address rules. A null result from the library gives an empty
    // value.
    char* text = dbus_address_escape_value(value.constData());
    if (!text)
        return {};
    QByteArray out(text);
    dbus_free(text);
    return out;
}

void lookForBus()
{
    DBusError error;
    dbus_error_init(&error);
    // A connection of its own, closed again: only its far end is wanted.
    DBusConnection* connection = dbus_connection_open_private(search().wanted.constData(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return;
    }
    int socket = -1;
    if (dbus_connection_get_socket(connection, &socket)) {
        char* id = dbus_connection_get_server_id(connection);
        search().found = SessionBusSearch::addressOfPeer(socket, id ? QByteArray(id) : QByteArray());
        dbus_free(id);
    }
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

} // namespace

bool SessionBusSearch::given()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool SessionBusSearch::needed()
{
    return !given() && !qEnvironmentVariableIsEmpty("DISPLAY");
}

void SessionBusSearch::begin(const QByteArray& address)
{
    Search& one = search();
    if (one.thread)
        return;
    one.wanted = address;
    one.found.clear();
    one.thread.emplace(lookForBus);
}

void SessionBusSearch::end()
{
    Search& one = search();
    if (!one.thread)
        return;
    // Destroying the thread waits for it, so found is read only after the thread has stopped
    // writing it.
    one.thread.reset();
    // Nothing found leaves the environment alone, so the library searches again itself.
    if (!one.found.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", one.found);
}

QByteArray SessionBusSearch::addressOfPeer(int socket, const QByteArray& serverId)
{
    sockaddr_un peer{};
    socklen_t size = sizeof peer;
    // Only a connected Unix-domain socket has a path or abstract name to report.
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX)
        return {};
    const size_t offset = offsetof(sockaddr_un, sun_path);
    // At least one byte past the family is needed. For example, an abstract "\0abc" gives length
    // 4, and the name is the 3 bytes after the leading zero.
    if (size <= offset + 1)
        return {};
    const size_t length = size - offset;
    QByteArray address;
    if (peer.sun_path[0] == '\0') {
        // An abstract name: no file, its length the address's.
        address = "unix:abstract=" + escaped(QByteArray(peer.sun_path + 1, qsizetype(length - 1)));
    } else {
        // strnlen stops at a terminating zero if there is one, and otherwise at the reported
        // length.
        address = "unix:path=" + escaped(QByteArray(peer.sun_path, qsizetype(::strnlen(peer.sun_path, length))));
    }
    if (!serverId.isEmpty())
        address += ",guid=" + serverId;
    return address;
}
