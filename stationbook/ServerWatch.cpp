#include "stationbook/ServerWatch.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sys/socket.h>

namespace {

// How often a watched call looks at the stop flag.
constexpr auto kSlice = std::chrono::milliseconds(50);

PGconn* connectionOf(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by libpq's own struct (PGconn is a typedef of it).
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

void ignoreNotice(void*, const char*) {}

} // namespace

ServerWatch::~ServerWatch()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ServerWatch::quiet(const QSqlDatabase& db)
{
    if (PGconn* connection = connectionOf(db))
        PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
}

ServerWatch::Guard ServerWatch::watch(const QSqlDatabase& db, int ms)
{
    PGconn* connection = connectionOf(db);
    const int socket = connection ? PQsocket(connection) : -1;
    if (socket < 0)
        return Guard(nullptr, 0);
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(mutex_);
        id = ++next_;
        armed_ = id;
        socket_ = socket;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    // A cut stays said until the connection is opened anew (clear()): the
    // next call on the dead connection fails at once, for the same reason.
    changed_.notify_all();
    return Guard(this, id);
}

void ServerWatch::end(std::uint64_t id)
{
    const std::lock_guard lock(mutex_);
    if (armed_ == id)
        armed_ = 0;
}

ServerWatch::Guard::~Guard()
{
    if (watch_)
        watch_->end(id_);
}

void ServerWatch::run()
{
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (armed_ == 0) {
            changed_.wait(lock);
            continue;
        }
        changed_.wait_for(lock, kSlice);
        if (armed_ == 0 || quit_)
            continue;
        const bool stopped = stop_ && stop_->load();
        if (!stopped && std::chrono::steady_clock::now() < deadline_)
            continue;
        // Said before the cut: the waiting call returns at once, and reads why.
        fired_.store(stopped ? Cut::Stopped : Cut::Timeout);
        ::shutdown(socket_, SHUT_RDWR);
        armed_ = 0;
    }
}
