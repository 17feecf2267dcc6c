#pragma once

#include <QObject>

#include <atomic>
#include <initializer_list>

class QSocketNotifier;

// Catches the given signals and hands each one to the event loop: the
// handler only writes the signal's number into a pipe, and `caught` is
// emitted on the object's thread when the pipe is read. The default handling
// comes back when the object goes. One instance at a time.
class SignalPipe : public QObject {
    Q_OBJECT
public:
    explicit SignalPipe(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalPipe() override;

    // Set by the handler itself at the first signal caught: a thread that
    // cannot wait for the event loop (one blocked on a network) sees it at
    // once.
    static const std::atomic<bool>* arrived();

signals:
    // One signal caught; `count` counts them from the first (1, 2, ...).
    void caught(int signalNumber, int count);

private:
    static void onSignal(int signalNumber);
    void readPipe();

    QList<int> signals_;
    QSocketNotifier* notifier_ = nullptr;
    int readFd_ = -1;
    int count_ = 0;
};
