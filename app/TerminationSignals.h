#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Ends the console on SIGINT (Ctrl+C in its terminal), SIGTERM (kill, logout)
// and SIGHUP (terminal closed) the way a close of the window does, so that
// nothing is left behind: the port is closed first, which also removes its
// lock file, then the windows close and the application quits through
// QCoreApplication::quit(), so aboutToQuit runs as usual.
//
// The signals come through a SignalPipe: the rest runs on the UI thread. One
// instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `releasePort` closes the port; it runs on the UI thread for every
    // signal caught.
    explicit TerminationSignals(std::function<void()> releasePort, QObject* parent = nullptr);

private:
    void caught(int signalNumber, int count);
    void endApplication();

    std::function<void()> releasePort_;
    QTimer* closer_ = nullptr;
};
