#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
class QTimer;

// Ends the console on SIGINT (Ctrl+C in its terminal), SIGTERM (kill, logout)
// and SIGHUP (terminal closed) the way a close of the window does, so that
// nothing is left behind: the port is closed first, which also removes its
// lock file, then the windows close and the application quits through
// QCoreApplication::quit(), so aboutToQuit runs as usual.
//
// The handler only writes the signal number into a pipe; the rest runs on the
// UI thread when the pipe becomes readable. One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `releasePort` closes the port; it runs on the UI thread for every
    // signal caught.
    explicit TerminationSignals(std::function<void()> releasePort, QObject* parent = nullptr);
    // Puts the default handling back.
    ~TerminationSignals() override;

private:
    static void onSignal(int signalNumber);
    void readPipe();
    void endApplication();

    std::function<void()> releasePort_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* closer_ = nullptr;
    int readFd_ = -1;
    int caughtCount_ = 0;
};
