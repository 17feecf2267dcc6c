#pragma once

#include <QObject>

#include <atomic>
#include <functional>

// SIGINT and SIGTERM for zarno-cli: the first asks the send to stop after
// the command in flight (stopAsked()), so that the port is closed and the
// report written as usual; a second one ends the program at once, after its
// last words (the report as it stands, no lock file left). The
// signals come through a SignalPipe; the rest runs in the event loop.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);

    // Asked from any thread (a batch's ports are sent from threads of their own).
    bool stopAsked() const { return number_.load() != 0; }
    // The signal number caught first, 0 for none.
    int signalNumber() const { return number_.load(); }
    // What must still be done when a second signal ends the program at
    // once (the report written as it stands, the lock files removed); run
    // on the thread of the event loop. Empty: nothing.
    void setLastWords(std::function<void()> words) { lastWords_ = std::move(words); }

signals:
    void stopRequested();

private:
    void caught(int signalNumber, int count);

    std::atomic<int> number_{0};
    std::function<void()> lastWords_;
};
