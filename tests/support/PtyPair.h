#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal standing in for the controller: the console opens
// slavePath() as its serial device, the test reads and writes the master end.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Only a pty whose lock file is free is taken: a lock some other user
    // left for the same pty number would make the console's open fail.
    bool isValid() const { return master_ >= 0; }
    // Why there is no pty, for the test's failure message.
    QString failure() const { return failure_; }
    QString slavePath() const { return slavePath_; }
    // The controller's end, non-blocking, for tests that read or write it
    // without running the event loop (from another thread, say).
    int masterFd() const { return master_; }
    // Blocking or not, the master end (non-blocking as made).
    void setBlocking(bool blocking);

    // Writes to the controller's side; the console receives these bytes.
    void write(const QByteArray& bytes);
    // Reads what the console wrote, until `count` bytes arrived or `timeoutMs`
    // passed, running the Qt event loop meanwhile so the console can write.
    QByteArray read(int count, int timeoutMs = 2000);
    // Everything that arrives within `ms`, running the event loop meanwhile.
    QByteArray readFor(int ms);
    // Hangs up the controller's side (as a pulled adapter does).
    void closeMaster();
    // Keeps the slave end open so that bytes written before the console opens
    // the port are not lost, or releases that hold.
    void holdSlave(bool hold);

private:
    int master_ = -1;
    int heldSlave_ = -1;
    QString slavePath_;
    QString failure_;
};

// Runs the Qt event loop for up to `timeoutMs` until `done()` is true.
template <typename Pred>
bool waitUntil(Pred done, int timeoutMs = 2000);

#include "PtyPair.inl"
