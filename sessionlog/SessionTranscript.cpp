/*
 * Stores transcript lines in two chains of malloc'd blocks. Text blocks in blocks_ hold the lines,
 * each block kBlockBytes or one long line's length; fixed-size Entry records in entryBlocks_ give
 * each line's block, offset, size and shown-byte range. Entries and text blocks are numbered from
 * the first ever made, and firstEntry_ and firstBlock_ turn those numbers into deque indexes.
 * append() drops the oldest text block, with its entries, while the total would pass kMaxBytes.
 * takeBlock() and release() keep bytes_ up to date and keep at most two standard blocks for reuse.
 */
#include "sessionlog/SessionTranscript.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <functional>

namespace {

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
    // malloc reports failure with null, so the missing memory is turned into std::bad_alloc here.
    block.data.reset(static_cast<char*>(std::malloc(size_t(capacity))));
    if (!block.data)
        throw std::bad_alloc();
    return block;
}

SessionTranscript::Block SessionTranscript::takeBlock(qsizetype capacity)
{
    bytes_ += capacity;
    // Only standard-sized blocks are reused; a block sized for one long line is always allocated
    // fresh and freed on release.
    if (capacity == kBlockBytes && !spare_.empty()) {
        Block block = std::move(spare_.back());
        spare_.pop_back();
        block.used = 0;
        return block;
    }
    return Block::make(capacity);
}

void SessionTranscript::release(Block block)
{
    bytes_ -= block.capacity;
    constexpr size_t kSpares = 2;
    if (block.capacity == kBlockBytes && spare_.size() < kSpares)
        spare_.push_back(std::move(block));
}

void SessionTranscript::squeeze()
{
    spare_.clear();
    spare_.shrink_to_fit();
}

void SessionTranscript::append(QByteArrayView line, Kind kind, qsizetype bytesFrom, qsizetype bytesSize)
{
    // Example: with 1 000 bytes left in the last block, a 1 500-byte line opens a new block of
    // kBlockBytes, while a 300 KiB line gets a block of exactly its length.
    const bool newText = blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size();
    // A new index block is needed whenever endEntry_ reaches a multiple of kEntriesPerBlock.
    const bool newIndex = endEntry_ % kEntriesPerBlock == 0;
    const qsizetype wanted = (newText ? std::max(kBlockBytes, line.size()) : 0) + (newIndex ? kBlockBytes : 0);
    // The last text block must stay when the line goes into it. When a new block is coming, every
    // old block may go, so a line longer than kMaxBytes can leave bytes_ above the limit.
    while (bytes_ + wanted > kMaxBytes && blocks_.size() > (newText ? 0u : 1u))
        dropOldestBlock();
    if (newText)
        blocks_.push_back(takeBlock(std::max(kBlockBytes, line.size())));
    Block& block = blocks_.back();
    const auto offset = quint32(block.used);
    if (!line.isEmpty())
        std::memcpy(block.data.get() + block.used, line.data(), size_t(line.size()));
    block.used += line.size();

    const quint64 slot = endEntry_ % kEntriesPerBlock;
    if (slot == 0)
        entryBlocks_.push_back(takeBlock(kBlockBytes));
    const Entry e{firstBlock_ + quint32(blocks_.size() - 1), offset, quint32(line.size()), quint32(bytesFrom),
                  quint32(bytesSize), kind};
    std::memcpy(entryBlocks_.back().data.get() + slot * sizeof(Entry), &e, sizeof e);
    ++endEntry_;
}

const SessionTranscript::Entry& SessionTranscript::entry(qsizetype i) const
{
    const quint64 g = firstEntry_ + quint64(i);
    // Global entry g lies in index block g / kEntriesPerBlock counted from the first ever made, so
    // firstEntryBlock_ is subtracted to index the deque.
    const Block& b = entryBlocks_[size_t(g / kEntriesPerBlock - firstEntryBlock_)];
    return *reinterpret_cast<const Entry*>(b.data.get() + (g % kEntriesPerBlock) * sizeof(Entry));
}

void SessionTranscript::dropOldestBlock()
{
    qsizetype count = 0;
    // Entries are added in block order, so the lines of the oldest block are a run at the front.
    while (count < size() && entry(count).block == firstBlock_)
        ++count;
    firstEntry_ += quint64(count);
    dropped_ += quint64(count);
    // An index block goes only once every one of its entries lies before firstEntry_.
    while (!entryBlocks_.empty() && (firstEntryBlock_ + 1) * kEntriesPerBlock <= firstEntry_) {
        release(std::move(entryBlocks_.front()));
        entryBlocks_.pop_front();
        ++firstEntryBlock_;
    }
    release(std::move(blocks_.front()));
    blocks_.pop_front();
    ++firstBlock_;
}

QByteArrayView SessionTranscript::line(qsizetype i) const
{
    const Entry& e = entry(i);
    return QByteArrayView(blocks_[e.block - firstBlock_].data.get() + e.offset, e.size);
}

qsizetype SessionTranscript::find(QStringView needle, qsizetype from, bool forward) const
{
    const qsizetype n = size();
    if (needle.isEmpty() || n == 0)
        return -1;
    // Case is folded byte by byte on the UTF-8 text and only for A-Z, so other letters must match
    // exactly.
    QByteArray key = needle.toString().toUtf8();
    for (char& c : key)
        c = char(folded(static_cast<unsigned char>(c)));
    const std::boyer_moore_horspool_searcher searcher(
        key.cbegin(), key.cend(), [](char c) { return std::hash<unsigned char>()(folded(static_cast<unsigned char>(c))); },
        [](char a, char b) { return folded(static_cast<unsigned char>(a)) == folded(static_cast<unsigned char>(b)); });
    // Example: searching backward from 5 of 8 lines visits 5, 4, 3, 2, 1, 0, 7, 6, each line once.
    from = std::clamp<qsizetype>(from, 0, n - 1);
    for (qsizetype step = 0; step < n; ++step) {
        const qsizetype i = forward ? (from + step) % n : (from - step + n) % n;
        const QByteArrayView text = line(i);
        if (std::search(text.begin(), text.end(), searcher) != text.end())
            return i;
    }
    return -1;
}
