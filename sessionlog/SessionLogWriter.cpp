/*
 * Runs one writer thread per open file. append() adds lines to buffer_ under mutex_; run() swaps
 * buffer_ with writing_, writes that chunk without the lock, then records done_. flush() can
 * therefore wait until every byte counted in added_ at its call is written. close() sets stop_ and
 * joins the thread once it has written the rest, and switchTo() flushes and then replaces file_
 * under the lock. A failed write sets broken_, drops what is pending and calls failed_ outside the
 * lock; after that, append() adds nothing and flush() returns at once.
 */
#include "sessionlog/SessionLogWriter.h"

#include "core/SystemError.h"

#include <QFile>

#include <utility>

namespace {

// A buffer that grew past this during a flood is given back once written.
constexpr qsizetype kKeptFloodCapacity = 1 << 20;

} // namespace

SessionLogWriter::SessionLogWriter(std::chrono::milliseconds flushInterval) : interval_(flushInterval) {}

SessionLogWriter::~SessionLogWriter()
{
    close();
}

// Example: a ResourceError with a system text gives "spazio su disco esaurito (…)", with the text
// put into Italian. Any error code not listed becomes a generic write error.
QString SessionLogWriter::reasonFor(int fileError, const QString& systemText)
{
    QString reason;
    switch (fileError) {
    case QFileDevice::ResourceError: reason = QStringLiteral("spazio su disco esaurito"); break;
    case QFileDevice::OpenError: reason = QStringLiteral("il file non può essere creato"); break;
    case QFileDevice::PermissionsError: reason = QStringLiteral("permesso negato"); break;
    default: reason = QStringLiteral("errore di scrittura"); break;
    }
    if (!systemText.isEmpty())
        reason += QStringLiteral(" (") + SystemError::inItalian(systemText) + QLatin1Char(')');
    return reason;
}

std::unique_ptr<QFile> SessionLogWriter::create(const QString& path, QString* reason)
{
    auto file = std::make_unique<QFile>(path);
    // Created for its owner alone: the umask can only take bits away.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *reason = reasonFor(file->error(), file->errorString());
        return nullptr;
    }
    return file;
}

bool SessionLogWriter::open(const QString& path, QString* reason, std::function<void(const QString&)> failed)
{
    // Opening again first closes the previous file, which drains its thread.
    close();
    file_ = create(path, reason);
    if (!file_)
        return false;
    failed_ = std::move(failed);
    // The flags are reset before the new thread starts; a broken_ left over from an earlier file
    // would otherwise make append() drop everything.
    stop_ = false;
    broken_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

bool SessionLogWriter::switchTo(const QString& path, QString* reason)
{
    if (!thread_.joinable())
        return false;
    flush();
    // The writer now waits for more: it touches the file only while it
    // writes what append() gave it.
    const std::lock_guard lock(mutex_);
    // After a failure the old file stays and no new file is made.
    if (broken_)
        return false;
    std::unique_ptr<QFile> next = create(path, reason);
    if (!next)
        return false;
    file_->close();
    file_ = std::move(next);
    return true;
}

void SessionLogWriter::append(QByteArrayView bytes)
{
    std::unique_lock lock(mutex_);
    if (broken_ || !thread_.joinable())
        return;
    // Example: with kMaxPendingBytes already waiting, the caller blocks until run() swaps the
    // buffer out, or until a failure.
    if (buffer_.size() >= kMaxPendingBytes) {
        // The disk is slower than the lines come: wait rather than grow.
        wake_.notify_one();
        written_.wait(lock, [&] { return buffer_.size() < kMaxPendingBytes || broken_; });
        if (broken_)
            return;
    }
    const qsizetype before = buffer_.size();
    buffer_.append(bytes);
    added_ += quint64(bytes.size());
    // The writer is woken only when the buffer goes from empty to non-empty or first crosses
    // kWakeBytes. For instance, 200 KiB followed by 100 KiB crosses 256 KiB and cuts its interval
    // wait short.
    if (before == 0 || (before < kWakeBytes && buffer_.size() >= kWakeBytes))
        wake_.notify_one();
}

void SessionLogWriter::flush()
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        return;
    // The target is the count at the moment of the call, so lines appended later need not be
    // written before this returns.
    const quint64 target = added_;
    flushWanted_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return done_ >= target || broken_; });
}

void SessionLogWriter::close()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    thread_.join();
    // After the join no thread touches file_, so it can be closed here without the lock.
    file_->close();
    file_.reset();
    buffer_ = QByteArray();
    writing_ = QByteArray();
}

void SessionLogWriter::run()
{
    using Clock = std::chrono::steady_clock;
    // Starting one interval in the past makes the first wait_until deadline already due, so the
    // first lines are not held back.
    Clock::time_point lastWrite = Clock::now() - interval_;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || flushWanted_ || !buffer_.isEmpty(); });
        // Lines that come meanwhile join this write.
        wake_.wait_until(lock, lastWrite + interval_,
                         [&] { return stop_ || flushWanted_ || buffer_.size() >= kWakeBytes; });
        // Cleared before the swap, so a flush() asked for during the write that follows wakes
        // another round.
        flushWanted_ = false;
        // resize(0) keeps the capacity, so after the swap the emptied buffer_ reuses the previous
        // chunk's memory.
        writing_.resize(0);
        std::swap(writing_, buffer_);
        const QByteArray& chunk = writing_;
        // Read together with the swap under the lock, so done_ counts exactly the bytes up to the
        // end of this chunk.
        const quint64 upTo = added_;
        written_.notify_all(); // room again for append()
        lock.unlock();

        // The chunk holds whole lines; a write that fails leaves the file
        // ending with the last whole line written.
        const qint64 start = file_->size();
        bool ok = true;
        QString reason;
        qsizetype at = 0;
        while (ok && at < chunk.size()) {
            const qint64 n = file_->write(chunk.constData() + at, chunk.size() - at);
            if (n <= 0) {
                ok = false;
                reason = reasonFor(file_->error(), file_->errorString());
            } else {
                at += n;
            }
        }
        // Example: if the chunk "a\nb\nc" fails after 3 bytes, the file is cut to start + 2,
        // keeping "a\n". A failure before any byte leaves the file as it was.
        if (!ok && at > 0)
            file_->resize(start + chunk.lastIndexOf('\n', at - 1) + 1);
        lastWrite = Clock::now();

        lock.lock();
        // Set even when the write failed, so every flush() waiting on this chunk is released.
        done_ = upTo;
        if (writing_.capacity() > kKeptFloodCapacity)
            writing_ = QByteArray(); // grew in a flood: given back
        if (!ok && !broken_) {
            broken_ = true;
            buffer_ = QByteArray();
            writing_ = QByteArray();
            lock.unlock();
            // broken_ is already set, so this runs once per file; the lock is released around the
            // call.
            if (failed_)
                failed_(reason);
            lock.lock();
        }
        written_.notify_all();
        // A stop ends the loop only once buffer_ is empty, so lines appended before close() are
        // still written.
        if (broken_ || (stop_ && buffer_.isEmpty()))
            break;
    }
}
