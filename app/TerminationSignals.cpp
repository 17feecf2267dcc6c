#include "app/TerminationSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};

// The write end of the pipe, read by the handler.
volatile std::sig_atomic_t writeFd = -1;

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> releasePort, QObject* parent)
    : QObject(parent)
    , releasePort_(std::move(releasePort))
    , closer_(new QTimer(this))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd_ = fds[0];
    writeFd = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });

    // Windows or boxes that open while the application is ending (a warning
    // raised by the closing port, say) are closed too, until the loop ends.
    closer_->setInterval(50);
    connect(closer_, &QTimer::timeout, this, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = &TerminationSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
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

void TerminationSignals::onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeFd >= 0 && ::write(writeFd, &byte, 1) != 1) {
        // A full pipe already holds a signal to act on.
    }
    errno = savedErrno;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(readFd_, &byte, 1) == 1) {
        ++caughtCount_;
        if (releasePort_)
            releasePort_();
        if (caughtCount_ > 1) {
            // Asked again while still ending: whatever holds the loop up is
            // not waited for any longer. The port is closed already.
            std::_Exit(128 + byte);
        }
        endApplication();
    }
}

void TerminationSignals::endApplication()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
    closer_->start();
}
