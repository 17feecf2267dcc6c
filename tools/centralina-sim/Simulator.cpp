#include "Simulator.h"

#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Replies the console does not read pile up here; beyond this the oldest go.
constexpr std::size_t kMaxPendingOutput = 1 << 20;
// While the line reports a hang-up, look at it again after this long.
constexpr int kLineDownRetryMs = 100;

} // namespace

Simulator::Simulator(PseudoTerminal& line, const Options& options)
    : line_(line), options_(options), framer_(std::chrono::milliseconds(options.gapMs))
{
}

int Simulator::run(int signalFd)
{
    for (;;) {
        answerReady();

        pollfd fds[2] = {{signalFd, POLLIN, 0}, {line_.masterFd(), 0, 0}};
        int timeout = framer_.msUntilReady(CommandFramer::Clock::now());
        if (lineDown_) {
            // A hung-up master reports POLLHUP at once on every poll: leave it
            // out for a while instead of spinning on it.
            timeout = (timeout < 0 || timeout > kLineDownRetryMs) ? kLineDownRetryMs : timeout;
            lineDown_ = false;
        } else {
            fds[1].events = POLLIN | (out_.empty() ? 0 : POLLOUT);
        }
        const int n = ::poll(fds, 2, timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "centralina-sim: poll: %s\n", std::strerror(errno));
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                if (options_.verbose)
                    std::fprintf(stderr, "centralina-sim: signal %u, exiting\n", info.ssi_signo);
                return 0;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            readLine();
        if (fds[1].revents & POLLOUT)
            writePending();
    }
}

void Simulator::readLine()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(line_.masterFd(), buf, sizeof buf);
        if (n > 0) {
            framer_.feed(std::string_view(buf, static_cast<std::size_t>(n)), CommandFramer::Clock::now());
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
    bool answered = false;
    const auto now = CommandFramer::Clock::now();
    while (framer_.ready(now)) {
        const std::string command = framer_.take(now);
        const std::string reply = responder_.reply(command);
        if (options_.verbose)
            std::fprintf(stderr, "<- %s\n-> %s\n", Responder::printable(command).c_str(),
                         Responder::printable(reply).c_str());
        out_ += reply;
        answered = true;
    }
    if (out_.size() > kMaxPendingOutput)
        out_.erase(0, out_.size() - kMaxPendingOutput);
    if (answered)
        writePending();
}

void Simulator::writePending()
{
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
