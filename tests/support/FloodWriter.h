/*
 * A thread that floods a file descriptor: a 4096-byte chunk is built once, either given or
 * generated from a seed, and written over and over from a thread each constructor starts. The
 * thread runs until stop sets the atomic flag and joins; bytesWritten reads the atomic counter
 * from any thread.
 */
#pragma once

// A controller gone mad: a thread that writes one kind of flood into the
// controller's end of the line as fast as the line takes it, until stopped.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

enum class FloodKind {
    RandomBytes,     // any byte value
    BareCrLines,     // short printable lines, each ended by a lone CR
    BareCrs,         // nothing but CRs
};

inline const char* floodName(FloodKind kind)
{
    switch (kind) {
    case FloodKind::RandomBytes: return "random bytes";
    case FloodKind::BareCrLines: return "lines ending in a bare CR";
    case FloodKind::BareCrs: return "bare CRs";
    }
    return "?";
}

class FloodWriter {
public:
    // Writes `chunk` over and over.
    FloodWriter(int fd, std::string chunk)
        : fd_(fd)
        , chunk_(std::move(chunk))
    {
        // The thread starts last, after chunk_ is set, because run reads it.
        thread_ = std::thread([this] { run(); });
    }
    FloodWriter(int fd, FloodKind kind, std::uint32_t seed = 1)
        : fd_(fd)
    {
        // A fixed seed gives the same chunk on every run.
        std::mt19937 random(seed);
        chunk_.reserve(kChunk);
        while (chunk_.size() < kChunk) {
            switch (kind) {
            case FloodKind::RandomBytes:
                chunk_.push_back(static_cast<char>(random() & 0xFF));
                break;
            case FloodKind::BareCrLines: {
                // Lengths run from 0 to 59, so a line may be a lone CR.
                const int length = static_cast<int>(random() % 60);
                for (int i = 0; i < length; ++i)
                    chunk_.push_back(static_cast<char>(' ' + random() % 95));
                chunk_.push_back('\r');
                break;
            }
            case FloodKind::BareCrs:
                chunk_.push_back('\r');
                break;
            }
        }
        // The last line can run past 4096 bytes; resize cuts it, so the chunk may end in the
        // middle of a line.
        chunk_.resize(kChunk);
        thread_ = std::thread([this] { run(); });
    }
    ~FloodWriter() { stop(); }
    FloodWriter(const FloodWriter&) = delete;
    FloodWriter& operator=(const FloodWriter&) = delete;

    void stop()
    {
        // run checks the flag on each pass, after at most a 20 ms poll. A second stop finds the
        // thread no longer joinable and returns.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::int64_t bytesWritten() const { return written_; }

private:
    static constexpr std::size_t kChunk = 4096;

    void run()
    {
        std::size_t offset = 0;
        while (!stop_) {
            // offset carries a partial write over, so the bytes on the line stay an unbroken
            // repetition of the chunk.
            const ssize_t n = ::write(fd_, chunk_.data() + offset, chunk_.size() - offset);
            if (n > 0) {
                written_ += n;
                // Since n is at most size minus offset, the modulo only wraps to 0: offset 4000
                // plus 96 becomes 0.
                offset = (offset + static_cast<std::size_t>(n)) % chunk_.size();
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // Any other error ends the thread quietly; bytesWritten then stops growing.
                return;
            } else {
                // When nothing was written, wait up to 20 ms for room instead of spinning.
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 20);
            }
        }
    }

    int fd_;
    std::string chunk_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> written_{0};
    std::thread thread_;
};
