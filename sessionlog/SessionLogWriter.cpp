#include "sessionlog/SessionLogWriter.h"

#include <QFile>

#include <utility>

SessionLogWriter::SessionLogWriter(std::chrono::milliseconds flushInterval) : interval_(flushInterval) {}

SessionLogWriter::~SessionLogWriter()
{
    close();
}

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
        reason += QStringLiteral(" (") + systemText + QLatin1Char(')');
    return reason;
}

bool SessionLogWriter::open(const QString& path, QString* reason, std::function<void(const QString&)> failed)
{
    close();
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        *reason = reasonFor(file_->error(), file_->errorString());
        file_.reset();
        return false;
    }
    failed_ = std::move(failed);
    stop_ = false;
    broken_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void SessionLogWriter::append(QByteArrayView bytes)
{
    const std::lock_guard lock(mutex_);
    if (broken_ || !thread_.joinable())
        return;
    const bool wasEmpty = buffer_.isEmpty();
    buffer_.append(bytes);
    added_ += quint64(bytes.size());
    if (wasEmpty)
        wake_.notify_one();
}

void SessionLogWriter::flush()
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        return;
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
    file_->close();
    file_.reset();
}

void SessionLogWriter::run()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastWrite = Clock::now() - interval_;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || flushWanted_ || !buffer_.isEmpty(); });
        // Lines that come meanwhile join this write.
        wake_.wait_until(lock, lastWrite + interval_, [&] { return stop_ || flushWanted_; });
        flushWanted_ = false;
        writing_.resize(0);
        std::swap(writing_, buffer_);
        const QByteArray& chunk = writing_;
        const quint64 upTo = added_;
        lock.unlock();

        bool ok = true;
        QString reason;
        for (qsizetype at = 0; ok && at < chunk.size();) {
            const qint64 n = file_->write(chunk.constData() + at, chunk.size() - at);
            if (n <= 0) {
                ok = false;
                reason = reasonFor(file_->error(), file_->errorString());
            } else {
                at += n;
            }
        }
        lastWrite = Clock::now();

        lock.lock();
        done_ = upTo;
        if (!ok && !broken_) {
            broken_ = true;
            buffer_.clear();
            writing_.clear();
            lock.unlock();
            if (failed_)
                failed_(reason);
            lock.lock();
        }
        written_.notify_all();
        if (broken_ || (stop_ && buffer_.isEmpty()))
            break;
    }
}
