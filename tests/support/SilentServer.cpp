/*
 * Opens a loopback TCP socket that listens on a port the kernel picks and never accepts, so each
 * connection completes from the backlog and then gets no answer. If any step fails, port_ stays 0.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SilentServer::SilentServer()
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is zero, so bind takes a free port, and getsockname reads it back into `address`.
    socklen_t size = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket_, 64) != 0
        || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    if (socket_ >= 0)
        ::close(socket_);
}

QString SilentServer::address() const
{
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(port_);
}
