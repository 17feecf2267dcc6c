/*
 * Keeps session lines in large byte blocks with a small index entry per line, so many lines cost
 * few allocations. append copies a line into the newest block, opening a recycled or new block
 * when the line does not fit. Once the entry count reaches its limit, dropOldestBlock discards the
 * first block with all its entries and keeps full-size blocks on a spare list for reuse. Entries
 * name their block by a running number, so firstBlock_ is subtracted to index blocks_. find
 * searches the lines with ASCII case folding.
 */
#include "serial/SessionTranscript.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif
#include <functional>

namespace {

// Only ASCII letters fold, so a byte of a multi-byte UTF-8 character is never changed and can only
// match itself.
unsigned char folded(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

void SessionTranscript::Block::Free::operator()(char* p) const
{
    std::free(p);
}

SessionTranscript::Block SessionTranscript::Block::make(qsizetype capacity)
{
    Block block;
    block.capacity = capacity;
    // A full-size block is aligned to its own size so the kernel may back it with huge pages; a
    // larger block made for one long line uses plain malloc.
    if (capacity == kBlockBytes) {
        block.data.reset(static_cast<char*>(std::aligned_alloc(size_t(kBlockBytes), size_t(kBlockBytes))));
#ifdef MADV_HUGEPAGE
        if (block.data)
            ::madvise(block.data.get(), size_t(kBlockBytes), MADV_HUGEPAGE);
#endif
    } else {
        block.data.reset(static_cast<char*>(std::malloc(size_t(capacity))));
    }
    if (!block.data)
        throw std::bad_alloc();
    return block;
}

void SessionTranscript::append(QByteArrayView line, Kind kind, qsizetype bytesFrom, qsizetype bytesSize)
{
    // Dropping needs a second block to remain, so the block being appended to is never the one
    // freed.
    if (size() >= kMaxEntries && blocks_.size() > 1)
        dropOldestBlock();
    // A line longer than a block gets a block of its own size; a spare block is reused only when
    // the line fits in it.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size()) {
        if (!spare_.empty() && line.size() <= kBlockBytes) {
            blocks_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        } else {
            blocks_.push_back(Block::make(std::max(kBlockBytes, line.size())));
        }
    }
    Block& block = blocks_.back();
    const auto offset = quint32(block.used);
    if (!line.isEmpty())
        std::memcpy(block.data.get() + block.used, line.data(), size_t(line.size()));
    block.used += line.size();
    // The block is stored as firstBlock_ plus its index, a running number, so an entry stays valid
    // after blocks before it are dropped.
    entries_.push_back({firstBlock_ + quint32(blocks_.size() - 1), offset, quint32(line.size()), quint32(bytesFrom),
                        quint32(bytesSize), kind});
}

void SessionTranscript::dropOldestBlock()
{
    // Entries are in append order and blocks fill in order, so every entry of the first block lies
    // at the front of entries_.
    const auto end = std::find_if(entries_.cbegin(), entries_.cend(),
                                  [this](const Entry& e) { return e.block != firstBlock_; });
    const qsizetype count = end - entries_.cbegin();
    entries_.erase(entries_.cbegin(), end);
    dropped_ += quint64(count);
    Block freed = std::move(blocks_.front());
    blocks_.pop_front();
    ++firstBlock_;
    if (freed.capacity == kBlockBytes) {
        freed.used = 0;
        spare_.push_back(std::move(freed));
    }
}

QByteArrayView SessionTranscript::line(qsizetype i) const
{
    const Entry& e = entries_[size_t(i)];
    return QByteArrayView(blocks_[e.block - firstBlock_].data.get() + e.offset, e.size);
}

qsizetype SessionTranscript::find(QStringView needle, qsizetype from, bool forward) const
{
    const qsizetype n = size();
    if (needle.isEmpty() || n == 0)
        return -1;
    QByteArray key = needle.toString().toUtf8();
    for (char& c : key)
        c = char(folded(static_cast<unsigned char>(c)));
    const std::boyer_moore_horspool_searcher searcher(
        key.cbegin(), key.cend(), [](char c) { return std::hash<unsigned char>()(folded(static_cast<unsigned char>(c))); },
        [](char a, char b) { return folded(static_cast<unsigned char>(a)) == folded(static_cast<unsigned char>(b)); });
    // The search wraps around. With n = 5, starting at 3 going forward it looks at 3, 4, 0, 1, 2,
    // so each line is visited once and the starting line first.
    from = std::clamp<qsizetype>(from, 0, n - 1);
    for (qsizetype step = 0; step < n; ++step) {
        const qsizetype i = forward ? (from + step) % n : (from - step + n) % n;
        const QByteArrayView text = line(i);
        if (std::search(text.begin(), text.end(), searcher) != text.end())
            return i;
    }
    return -1;
}
