#include "app/TerminationSignals.h"

#include "core/SignalPipe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>

TerminationSignals::TerminationSignals(std::function<void()> releasePort, QObject* parent)
    : QObject(parent)
    , releasePort_(std::move(releasePort))
    , closer_(new QTimer(this))
{
    // Windows or boxes that open while the application is ending (a warning
    // raised by the closing port, say) are closed too, until the loop ends.
    closer_->setInterval(50);
    connect(closer_, &QTimer::timeout, this, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    auto* pipe = new SignalPipe({SIGINT, SIGTERM, SIGHUP}, this);
    connect(pipe, &SignalPipe::caught, this, &TerminationSignals::caught);
}

void TerminationSignals::caught(int signalNumber, int count)
{
    if (releasePort_)
        releasePort_();
    if (count > 1) {
        // Asked again while still ending: whatever holds the loop up is
        // not waited for any longer. The port is closed already.
        std::_Exit(128 + signalNumber);
    }
    endApplication();
}

void TerminationSignals::endApplication()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
    closer_->start();
}
