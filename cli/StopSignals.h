#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM for zarno-cli: the first asks the send to stop after
// the command in flight (stopAsked()), so that the port is closed and the
// report written as usual; a second one ends the program at once. The
// handler only writes into a pipe; the rest runs in the event loop.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    bool stopAsked() const { return caught_ > 0; }
    // The signal number caught first, 0 for none.
    int signalNumber() const { return number_; }

signals:
    void stopRequested();

private:
    static void onSignal(int number);
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    int readFd_ = -1;
    int caught_ = 0;
    int number_ = 0;
};
