#pragma once

#include <QString>

// A server that takes connections and never answers: a team's register on a
// host that hangs. The kernel completes each connection from the listening
// socket's backlog; nobody ever reads or writes, so a client waits for its
// reply until its own timeout.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    // postgresql://postgres@127.0.0.1:PORT/postgres
    QString address() const;

private:
    int socket_ = -1;
    int port_ = 0;
};
