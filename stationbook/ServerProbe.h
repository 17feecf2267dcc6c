#pragma once

#include <QString>

#include <atomic>

// Whether a PostgreSQL server answers at all, asked before libpq connects:
// libpq waits its whole connect timeout on a host that takes the connection
// and never speaks, and nothing can end that wait. The probe sends the
// server's 8-byte SSL request and waits for its one-byte answer, in short
// slices, so that a stop asked meanwhile (the program ending) ends it at once.
struct ServerProbe {
    enum class Result { Answers, Silent, Refused, Stopped };
    // A host name or address (empty or a folder: a local socket, which is
    // not probed and counts as answering).
    static Result ask(const QString& host, int port, int timeoutMs, const std::atomic<bool>* stop = nullptr);
};
