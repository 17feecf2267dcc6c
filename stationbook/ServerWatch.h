#pragma once

#include <QSqlDatabase>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Keeps a PostgreSQL connection from holding its caller: libpq waits for an
// answer without end on a server that froze after the connection was made
// (its host still acknowledges every packet, so neither keepalives nor the
// server's own timeouts help). While a Guard lives, a thread of the watch
// shuts the connection's socket once `ms` have passed or the stop flag is
// set; the waiting call then returns with the connection lost, and fired()
// says why. The connection is of no more use after that: it is opened anew.
class ServerWatch {
public:
    ServerWatch() = default;
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    class Guard {
    public:
        Guard(ServerWatch* watch, std::uint64_t id) : watch_(watch), id_(id) {}
        Guard(Guard&& other) noexcept : watch_(other.watch_), id_(other.id_) { other.watch_ = nullptr; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard();

    private:
        ServerWatch* watch_;
        std::uint64_t id_;
    };

    // Watches `db` (a QPSQL connection; anything else is not watched) for
    // `ms` milliseconds.
    [[nodiscard]] Guard watch(const QSqlDatabase& db, int ms);
    // Set when the program is ending: a watched call is ended at once.
    void setStop(const std::atomic<bool>* stop) { stop_ = stop; }
    // Whether a watched call was cut since the connection was opened (clear()), and why.
    enum class Cut { No, Timeout, Stopped };
    Cut fired() const { return fired_.load(); }
    void clear() { fired_.store(Cut::No); }

    // Silences libpq's own notices on `db` ("WARNING: terminating
    // connection..." on stderr): what matters is said by the caller.
    static void quiet(const QSqlDatabase& db);

private:
    void run();
    void end(std::uint64_t id);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    bool quit_ = false;
    std::uint64_t next_ = 0;
    std::uint64_t armed_ = 0; // the watched call's id; 0: none
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* stop_ = nullptr;
    std::atomic<Cut> fired_ = Cut::No;
};
