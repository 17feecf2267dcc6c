/*
 * Runs a single-threaded poll loop over a signalfd and the pseudo-terminal's master. Each turn
 * answers every command the framer has ready, moves answers whose delay has run out into the
 * output buffer and tries to write it, then checks the closing time before sleeping in poll until
 * the next event. Answers go to the log and stderr at once but to the line only after
 * replyDelayMs; since each is queued at its own time plus that same delay, scheduled_ stays in due
 * order and only its front needs checking. Output the console leaves unread is capped by dropping
 * the oldest bytes.
 */
#include "Simulator.h"

#include "PseudoTerminal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Replies the console does not read pile up here; beyond this the oldest go.
constexpr std::size_t kMaxPendingOutput = 1 << 20;
// While the line reports a hang-up, look at it again after this long.
constexpr int kLineDownRetryMs = 100;

// Milliseconds (rounded up, at least 0) from `now` to `at`.
int msUntil(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point at)
{
    // Rounded up so poll does not wake a fraction early and need another short wait; e.g. 0.2 ms
    // left gives 1. Capped at a million ms to fit an int.
    if (at <= now)
        return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - now).count();
    return left > 1000000 ? 1000000 : static_cast<int>(left);
}

// The sooner of two poll timeouts, -1 standing for no limit.
int sooner(int a, int b)
{
    // A negative value means no limit, so the other one wins.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

Simulator::Simulator(PseudoTerminal& line, const Options& options, const ControllerState::Start& start)
    : line_(line), options_(options), framer_(std::chrono::milliseconds(options.gapMs)),
      state_(start, Clock::now())
{
}

int Simulator::run(int signalFd)
{
    if (!options_.logPath.empty()) {
        log_.reset(std::fopen(options_.logPath.c_str(), "w"));
        if (!log_) {
            std::fprintf(stderr, "centralina-sim: impossibile scrivere il registro %s: %s\n",
                         options_.logPath.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // Otherwise closeAt_ stays at max, which msUntilNextEvent treats as no closing time.
    if (options_.closeAfterSeconds >= 0)
        closeAt_ = Clock::now() + std::chrono::seconds(options_.closeAfterSeconds);

    for (;;) {
        // Answered before the clock is read, so with no reply delay the answers of commands
        // completed during the last poll are released and written in this same turn.
        answerReady();
        const auto now = Clock::now();
        releaseDue(now);
        // Checked after releasing, so answers due by the closing time are handed to the line
        // before it hangs up.
        if (now >= closeAt_) {
            line_.close();
            if (options_.verbose)
                std::fprintf(stderr, "centralina-sim: linea chiusa dopo %d s\n", options_.closeAfterSeconds);
            return 0;
        }

        pollfd fds[2] = {{signalFd, POLLIN, 0}, {line_.masterFd(), 0, 0}};
        int timeout = msUntilNextEvent(now);
        if (lineDown_) {
            // A hung-up master reports POLLHUP at once on every poll: leave it
            // out for a while instead of spinning on it.
            timeout = sooner(timeout, kLineDownRetryMs);
            // Cleared each time so the next turn asks for input again; readLine sets it again if
            // the read still fails.
            lineDown_ = false;
        } else {
            // POLLOUT is asked for only with output pending; a writable master would otherwise end
            // every poll at once.
            fds[1].events = POLLIN | (out_.empty() ? 0 : POLLOUT);
        }
        const int n = ::poll(fds, 2, timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "centralina-sim: errore di poll: %s\n", std::strerror(errno));
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                if (options_.verbose)
                    std::fprintf(stderr, "centralina-sim: segnale %u, termino\n", info.ssi_signo);
                return 0;
            }
        }
        // A hang-up or error also goes to readLine, whose failing read marks the line down.
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            readLine();
        if (fds[1].revents & POLLOUT)
            writePending();
    }
}

int Simulator::msUntilNextEvent(Clock::time_point now) const
{
    // Combines the framer's wait with the front answer's due time and the closing time.
    int timeout = framer_.msUntilReady(now);
    if (!scheduled_.empty())
        timeout = sooner(timeout, msUntil(now, scheduled_.front().due));
    if (closeAt_ != Clock::time_point::max())
        timeout = sooner(timeout, msUntil(now, closeAt_));
    return timeout;
}

void Simulator::readLine()
{
    // Drains every byte available, feeding each chunk with its arrival time so the framer can
    // measure the quiet gap; end of file or an error other than EAGAIN marks the line down.
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(line_.masterFd(), buf, sizeof buf);
        if (n > 0) {
            framer_.feed(std::string_view(buf, static_cast<std::size_t>(n)), Clock::now());
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            lineDown_ = true;
        return;
    }
}

void Simulator::answerReady()
{
    const auto now = Clock::now();
    while (framer_.ready(now)) {
        // Each ready command is logged and flushed at once, even when silent, so the log shows it
        // whether or not the reply is ever written.
        const DecodedCommand decoded = decoder_.decode(framer_.take(now));
        const std::string line = state_.answer(decoded, now);
        if (log_) {
            std::fprintf(log_.get(), "%s\n", line.c_str());
            std::fflush(log_.get());
        }
        if (options_.verbose)
            std::fprintf(stderr, "centralina-sim: %s\n", line.c_str());
        if (!options_.silent)
            scheduled_.push_back({now + std::chrono::milliseconds(options_.replyDelayMs), line + "\r\n"});
    }
}

void Simulator::releaseDue(Clock::time_point now)
{
    bool released = false;
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        out_ += scheduled_.front().bytes;
        scheduled_.pop_front();
        released = true;
    }
    // Keeps only the newest kMaxPendingOutput bytes; the cut can fall inside a reply line.
    if (out_.size() > kMaxPendingOutput)
        out_.erase(0, out_.size() - kMaxPendingOutput);
    if (released)
        writePending();
}

void Simulator::writePending()
{
    // A partial write drops only the bytes written; the rest waits for the next POLLOUT.
    while (!out_.empty()) {
        const ssize_t n = ::write(line_.masterFd(), out_.data(), out_.size());
        if (n > 0) {
            out_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return; // EAGAIN: poll() says when there is room again; EIO: line down
    }
}
