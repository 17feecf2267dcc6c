#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM};
volatile std::sig_atomic_t writeFd = -1;

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd_ = fds[0];
    writeFd = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
    struct sigaction action {};
    action.sa_handler = &StopSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

StopSignals::~StopSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    if (writeFd >= 0) {
        ::close(writeFd);
        writeFd = -1;
    }
    if (readFd_ >= 0)
        ::close(readFd_);
}

void StopSignals::onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (writeFd >= 0 && ::write(writeFd, &byte, 1) != 1) {
        // A full pipe already holds a signal to act on.
    }
    errno = savedErrno;
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(readFd_, &byte, 1) == 1) {
        if (++caught_ > 1)
            std::_Exit(128 + byte); // asked again: nothing is waited for any longer
        number_ = byte;
        emit stopRequested();
    }
}
