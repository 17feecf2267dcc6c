/*
 * Bytes go from feed into pending_, which is moved to the complete_ queue as soon as it reaches
 * limit(). A command that never reaches its limit is closed by take only after pendingGap() of
 * quiet since lastByte_. ready and msUntilReady tell the caller when take will return a command.
 * limit() depends on the first two bytes, so those are gathered first.
 */
#include "CommandFramer.h"

#include "Decoder.h"

#include <algorithm>

// A zero maxLength becomes 1, so limit() is never zero and feed always makes progress; blockGap is
// never shorter than gap.
CommandFramer::CommandFramer(std::chrono::milliseconds gap, std::size_t maxLength,
                             std::chrono::milliseconds blockGap)
    : gap_(gap), maxLength_(maxLength == 0 ? 1 : maxLength), blockGap_(std::max(gap, blockGap))
{
}

void CommandFramer::feed(std::string_view bytes, Clock::time_point now)
{
    while (!bytes.empty()) {
        // Up to two bytes at a time until the command's first two bytes are
        // known: they tell whether it has a fixed length.
        const std::size_t end = pending_.size() < 2 ? std::min<std::size_t>(2, limit()) : limit();
        const std::size_t room = end - pending_.size();
        const std::size_t n = bytes.size() < room ? bytes.size() : room;
        pending_.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
        if (pending_.size() == limit())
            closePending();
    }
    // This is set once per call, after all bytes, so the quiet time runs from the end of this
    // feed.
    lastByte_ = now;
}

bool CommandFramer::ready(Clock::time_point now) const
{
    return !complete_.empty() || (!pending_.empty() && now - lastByte_ >= pendingGap());
}

std::string CommandFramer::take(Clock::time_point now)
{
    // Only a pending command whose quiet time has passed is closed here; bytes still arriving stay
    // pending.
    if (complete_.empty() && !pending_.empty() && now - lastByte_ >= pendingGap())
        closePending();
    if (complete_.empty())
        return {};
    std::string command = std::move(complete_.front());
    complete_.pop_front();
    return command;
}

int CommandFramer::msUntilReady(Clock::time_point now) const
{
    if (!complete_.empty())
        return 0;
    if (pending_.empty())
        return -1;
    const auto left = lastByte_ + pendingGap() - now;
    if (left <= Clock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

std::size_t CommandFramer::limit() const
{
    if (pending_.size() >= 2 && pending_.size() <= maxLength_) {
        if (pending_[0] == 'P' && pending_[1] == 'J')
            return Decoder::kUploadStartLength;
        if (pending_[0] == 'G') {
            // A zero from uploadBlockLength means the text is not a block, and the method falls
            // through to maxLength_; a block length is capped at maxLength_.
            if (const std::size_t length = Decoder::uploadBlockLength(pending_[1]))
                return std::min(length, maxLength_);
        }
    }
    return maxLength_;
}

std::chrono::milliseconds CommandFramer::pendingGap() const
{
    // A command with a fixed length (limit below maxLength_) waits the longer blockGap_ before it
    // is cut short.
    return limit() < maxLength_ ? blockGap_ : gap_;
}

void CommandFramer::closePending()
{
    complete_.push_back(std::move(pending_));
    pending_.clear();
}
