/*
 * Turns the first SIGINT or SIGTERM into stopRequested and a later one into an immediate exit.
 */
#include "cli/StopSignals.h"

#include "core/SignalPipe.h"

#include <csignal>
#include <cstdlib>

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    auto* pipe = new SignalPipe({SIGINT, SIGTERM}, this);
    connect(pipe, &SignalPipe::caught, this, &StopSignals::caught);
}

void StopSignals::caught(int signalNumber, int count)
{
    if (count > 1) {
        // Asked again: nothing is waited for any longer.
        if (lastWords_)
            lastWords_();
        // _Exit skips destructors; SIGINT (2) exits with 130.
        std::_Exit(128 + signalNumber);
    }
    number_ = signalNumber;
    emit stopRequested();
}
