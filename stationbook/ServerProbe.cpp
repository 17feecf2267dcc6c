/*
 * Probes a PostgreSQL host with non-blocking POSIX sockets: each address the name resolves to is
 * connected, sent the SSL request and read for one byte, all against one deadline. waitFor polls
 * in slices so a stop flag is seen within one slice. Socket closes its descriptor when it leaves
 * scope, so each address's socket is gone before the next is tried.
 */
#include "stationbook/ServerProbe.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A stop set meanwhile is noticed within about this long.
constexpr int kSliceMs = 50;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits for `events` on `fd` until the deadline, a slice at a time.
ServerProbe::Result waitFor(int fd, short events, const QDeadlineTimer& deadline, const std::atomic<bool>* stop)
{
    for (;;) {
        if (stop && stop->load())
            return ServerProbe::Result::Stopped;
        if (deadline.hasExpired())
            return ServerProbe::Result::Silent;
        pollfd polled{fd, events, 0};
        // Each poll waits the smaller of a slice and the time left: with 120 ms left, waits of 50,
        // 50 and 20.
        const int ready = ::poll(&polled, 1, int(std::min<qint64>(kSliceMs, deadline.remainingTime())));
        // An error or hangup with nothing to read is Refused; with data waiting it is an answer.
        if (ready > 0)
            return (polled.revents & (POLLERR | POLLHUP)) && !(polled.revents & POLLIN)
                       ? ServerProbe::Result::Refused
                       : ServerProbe::Result::Answers;
        // EINTR loops again; a poll that timed out (0) loops too, and the deadline check ends it
        // as Silent.
        if (ready < 0 && errno != EINTR)
            return ServerProbe::Result::Refused;
    }
}

} // namespace

ServerProbe::Result ServerProbe::ask(const QString& host, int port, int timeoutMs, const std::atomic<bool>* stop)
{
    // An empty host or a socket folder is not probed and answers at once.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return Result::Answers;
    // The deadline starts before name resolution and covers every address and both waits.
    const QDeadlineTimer deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A name that does not resolve is Refused, not Silent.
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0 || !found)
        return Result::Refused;
    Result result = Result::Refused;
    // Starting at Refused makes a list whose sockets or connects all fail end Refused; Silent or
    // Refused moves on to the next address, Answers or Stopped ends the loop.
    for (addrinfo* at = found; at && result != Result::Answers && result != Result::Stopped; at = at->ai_next) {
        const Socket socket(::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
        if (socket.fd() < 0)
            continue;
        // A non-blocking connect normally gives EINPROGRESS; any other error skips the address.
        if (::connect(socket.fd(), at->ai_addr, at->ai_addrlen) != 0 && errno != EINPROGRESS)
            continue;
        // Writable means the connect finished either way; SO_ERROR below tells whether it
        // succeeded.
        result = waitFor(socket.fd(), POLLOUT, deadline, stop);
        if (result != Result::Answers)
            continue;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            result = Result::Refused;
            continue;
        }
        // The SSL request: length 8, code 80877103. A server answers 'S' or
        // 'N' at once; one that says nothing is taken for silent.
        const unsigned char request[8] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};
        // MSG_NOSIGNAL keeps a reset peer from raising SIGPIPE; a short send counts as Refused.
        if (::send(socket.fd(), request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request)) {
            result = Result::Refused;
            continue;
        }
        result = waitFor(socket.fd(), POLLIN, deadline, stop);
        if (result == Result::Answers) {
            char answer = 0;
            // Any one byte counts as an answer; a closed connection (0) is Refused.
            if (::recv(socket.fd(), &answer, 1, 0) != 1)
                result = Result::Refused;
        }
    }
    ::freeaddrinfo(found);
    return result;
}
