#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <deque>
#include <memory>
#include <vector>

// The lines of the current session's log as the transcript window shows
// them, kept in memory whether or not the file can be written. Lines are
// packed into blocks (no allocation per line). Bounded in bytes: when the
// lines and their index would take more than kMaxBytes, the oldest block of
// lines goes at once.
class SessionTranscript {
public:
    enum class Kind : quint8 { Sent, Received, Other };

    static constexpr qsizetype kMaxBytes = 4 << 20;
    static constexpr qsizetype kBlockBytes = 256 << 10;

    // Adds a line (UTF-8, without its line end). For a sent or received
    // line, its shown bytes are `bytesSize` characters from `bytesFrom`.
    void append(QByteArrayView line, Kind kind, qsizetype bytesFrom = 0, qsizetype bytesSize = 0);

    qsizetype size() const { return qsizetype(endEntry_ - firstEntry_); }
    QByteArrayView line(qsizetype i) const;
    Kind kind(qsizetype i) const { return entry(i).kind; }
    qsizetype bytesFrom(qsizetype i) const { return entry(i).bytesFrom; }
    qsizetype bytesSize(qsizetype i) const { return entry(i).bytesSize; }
    // How many lines went from the front so far.
    quint64 dropped() const { return dropped_; }
    // The memory its lines and index take (at most kMaxBytes, but for one
    // line longer than that).
    qsizetype bytes() const { return bytes_; }
    // Gives back the blocks kept for reuse.
    void squeeze();

    // The first line from `from` on (going back when !forward, wrapping
    // around) that holds `needle`, letter case of ASCII letters aside; -1
    // for none.
    qsizetype find(QStringView needle, qsizetype from, bool forward = true) const;

private:
    struct Entry {
        quint32 block;     // counted from the first block ever made
        quint32 offset;
        quint32 size;
        quint32 bytesFrom;
        quint32 bytesSize;
        Kind kind;
    };
    // A block of line text or of the index: kBlockBytes (or one longer line).
    struct Block {
        struct Free {
            void operator()(char* p) const;
        };
        std::unique_ptr<char, Free> data;
        qsizetype used = 0;
        qsizetype capacity = 0;
        static Block make(qsizetype capacity);
    };
    void dropOldestBlock();
    const Entry& entry(qsizetype i) const;
    Block takeBlock(qsizetype capacity);
    void release(Block block);

    // The index of the lines, in blocks of kEntriesPerBlock entries: line i
    // is entry firstEntry_ + i, counted from the first line ever added.
    static constexpr quint64 kEntriesPerBlock = quint64(kBlockBytes) / sizeof(Entry);
    std::deque<Block> entryBlocks_;
    quint64 firstEntryBlock_ = 0;
    quint64 firstEntry_ = 0;
    quint64 endEntry_ = 0;

    std::deque<Block> blocks_;
    quint32 firstBlock_ = 0;
    // Blocks of kBlockBytes kept for reuse (a few at most).
    std::vector<Block> spare_;
    quint64 dropped_ = 0;
    qsizetype bytes_ = 0; // of blocks_ and entryBlocks_
};
