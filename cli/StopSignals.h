#pragma once

#include <QObject>

#include <atomic>

// SIGINT and SIGTERM for zarno-cli: the first asks the send to stop after
// the command in flight (stopAsked()), so that the port is closed and the
// report written as usual; a second one ends the program at once. The
// signals come through a SignalPipe; the rest runs in the event loop.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);

    // Asked from any thread (a batch's ports are sent from threads of their own).
    bool stopAsked() const { return number_.load() != 0; }
    // The signal number caught first, 0 for none.
    int signalNumber() const { return number_.load(); }

signals:
    void stopRequested();

private:
    void caught(int signalNumber, int count);

    std::atomic<int> number_{0};
};
