/*
 * Uses the self-pipe pattern. The constructor opens a nonblocking pipe, watches its read end with
 * a socket notifier and installs the handler. The handler writes each signal's number as one byte,
 * and readPipe drains those bytes on the event loop. The write end lives at file scope because the
 * static handler cannot reach the object.
 */
#include "core/SignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe, read by the handler.
volatile std::sig_atomic_t writeFd = -1;

std::atomic<bool> anySignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), signals_(signalNumbers)
{
    int fds[2];
    // Without a pipe no handler is installed, so the signals keep their default handling.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd_ = fds[0];
    writeFd = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });

    struct sigaction action {};
    action.sa_handler = &SignalPipe::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : signals_)
        ::sigaction(number, &action, nullptr);
}

SignalPipe::~SignalPipe()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : signals_)
        ::sigaction(number, &action, nullptr);
    if (writeFd >= 0) {
        ::close(writeFd);
        writeFd = -1;
    }
    if (readFd_ >= 0)
        ::close(readFd_);
}

const std::atomic<bool>* SignalPipe::arrived()
{
    return &anySignal;
}

void SignalPipe::onSignal(int signalNumber)
{
    // The handler saves and restores errno so that the interrupted code sees its own value.
    const int savedErrno = errno;
    anySignal.store(true);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeFd >= 0 && ::write(writeFd, &byte, 1) != 1) {
        // A full pipe already holds a signal to act on.
    }
    errno = savedErrno;
}

void SignalPipe::readPipe()
{
    unsigned char byte = 0;
    // The read end is nonblocking, so the loop stops when the pipe is empty instead of waiting.
    while (::read(readFd_, &byte, 1) == 1)
        emit caught(byte, ++count_);
}
