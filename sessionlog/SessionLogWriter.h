#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QFile;

// Writes the session log file off the window's thread: lines are gathered
// in memory and written together at most every flushInterval, sooner once
// kWakeBytes wait, and at once on flush() and close(). What waits is bounded:
// past kMaxPendingBytes, append() waits for the disk. The first failing write
// (a full disk, a vanished folder) stops the writing and leaves the file
// ending with a whole line; `failed` is then called once, on the writer's
// thread, with an Italian reason. Files are made readable by their owner
// only (0600), whatever the umask.
class SessionLogWriter {
public:
    static constexpr std::chrono::milliseconds kFlushInterval{500};
    static constexpr qsizetype kWakeBytes = 256 << 10;
    static constexpr qsizetype kMaxPendingBytes = 2 << 20;

    explicit SessionLogWriter(std::chrono::milliseconds flushInterval = kFlushInterval);
    ~SessionLogWriter();
    SessionLogWriter(const SessionLogWriter&) = delete;
    SessionLogWriter& operator=(const SessionLogWriter&) = delete;

    // Creates the file (it must not exist) and starts the writer. False with
    // an Italian reason when the file cannot be created.
    bool open(const QString& path, QString* reason, std::function<void(const QString&)> failed);
    bool isOpen() const { return thread_.joinable(); }

    // Writes what was added so far to the current file, then goes on in a
    // new file at `path` (which must not exist). False with an Italian
    // reason when it cannot be created: the current file then stays.
    bool switchTo(const QString& path, QString* reason);

    // Adds whole lines to what the next write takes. Nothing after a failure.
    void append(QByteArrayView bytes);
    // Writes what was added so far and returns when it is written (or failed).
    void flush();
    // Writes the rest and closes the file.
    void close();

    // The Italian reason of a failed open or write.
    static QString reasonFor(int fileError, const QString& systemText);

private:
    void run();
    std::unique_ptr<QFile> create(const QString& path, QString* reason);

    std::chrono::milliseconds interval_;
    std::unique_ptr<QFile> file_;
    std::function<void(const QString&)> failed_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    QByteArray buffer_;
    // What the writer writes while buffer_ fills; the two trade places.
    QByteArray writing_;
    quint64 added_ = 0;       // bytes handed to append()
    quint64 done_ = 0;        // bytes written (or dropped by a failure)
    bool flushWanted_ = false;
    bool stop_ = false;
    bool broken_ = false;
};
