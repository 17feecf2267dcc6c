#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// Cuts the byte stream from the console into commands. The console sends no
// terminator: a command ends when the line has been quiet for `gap` after its
// last byte. The texts of the server settings upload have known lengths and
// end there, even when the next one follows without a pause: "PJ" after two
// bytes, a block that begins with "G1" to "G6" at that block's length. Such
// a block, written as its text and then one carriage return at a time, may
// stall on a busy line: it ends early only after the longer quiet time
// `blockGap`. A command that reaches `maxLength` bytes ends there.
class CommandFramer {
public:
    using Clock = std::chrono::steady_clock;

    explicit CommandFramer(std::chrono::milliseconds gap = std::chrono::milliseconds(50),
                           std::size_t maxLength = 4096,
                           std::chrono::milliseconds blockGap = std::chrono::milliseconds(500));

    // Bytes received at `now`.
    void feed(std::string_view bytes, Clock::time_point now);

    // True when a command is complete at `now`; take it with take().
    bool ready(Clock::time_point now) const;
    // The oldest complete command (call only when ready()).
    std::string take(Clock::time_point now);

    // Milliseconds (rounded up) until the pending bytes form a command; 0 when
    // one is ready, -1 when nothing is pending (wait without limit).
    int msUntilReady(Clock::time_point now) const;

private:
    void closePending();
    // Where the pending command ends at the latest, by its first bytes.
    std::size_t limit() const;
    // The quiet time that ends the pending command.
    std::chrono::milliseconds pendingGap() const;

    std::chrono::milliseconds gap_;
    std::size_t maxLength_;
    std::chrono::milliseconds blockGap_;
    std::string pending_;
    Clock::time_point lastByte_{};
    std::deque<std::string> complete_;
};
