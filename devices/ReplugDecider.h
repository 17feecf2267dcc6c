#pragma once

#include "serial/SerialDevice.h"

#include <QList>
#include <QString>

#include <functional>

// What is known of the device behind the open port, to know it again when it
// comes back after a loss.
struct LostDevice {
    int port = 0;
    QString openedPath;   // the name the port opened: its stored tie or the N-th device
    QString stablePath;   // the device's /dev/serial/by-id name, when it had one
    QString serialNumber; // its USB serial number, when it had one
    QString node;         // what openedPath led to when the loss was seen (see NodeProbe)
};

// Decides whether and when a lost device is back, on the times and sightings
// it is given (no timers, no files of its own). Waiting starts at a loss and
// lasts kWaitMs; it ends when the device is back, when the operator takes the
// port in hand (connect button, another port), or at the deadline.
class ReplugDecider {
public:
    static constexpr qint64 kWaitMs = 5 * 60 * 1000;

    enum class State { Idle, Waiting };
    enum class End { None, Reopened, Cancelled, TimedOut };

    // The node a name leads to now (device node and its identity), or an
    // empty text when the name leads nowhere. A device made anew (unplugged
    // and plugged again) gives another node even under the same name.
    using NodeProbe = std::function<QString(const QString& path)>;

    // The device was lost at `nowMs`. Starts waiting and returns true, or
    // returns false and stays idle when it is not to be watched: nothing to
    // know it by, or a pseudo-terminal (/dev/pts numbers go to unrelated
    // terminals).
    bool lost(const LostDevice& device, qint64 nowMs);

    // The operator pressed the connect button or changed the port.
    void cancel();

    // A look at what is there now. `present` is the device list when it was
    // read for this look (`listed`), else empty. Returns the name to open when
    // the device is back (still waiting until reopened() or failed()), else
    // an empty text. At or past the deadline it stops waiting.
    QString look(qint64 nowMs, const QList<SerialDevice>& present, bool listed, const NodeProbe& nodeOf);

    // The reopen that look() asked for worked: waiting ends.
    void reopened();

    State state() const { return state_; }
    End lastEnd() const { return end_; }
    const LostDevice& device() const { return device_; }

    // True for names the console never waits for.
    static bool isPseudoTerminal(const QString& path);

private:
    void finish(End end);
    // The names that lead to the same device.
    QStringList names() const;

    State state_ = State::Idle;
    End end_ = End::None;
    LostDevice device_;
    qint64 deadline_ = 0;
    // The device was seen gone since the loss: whatever comes back under its
    // names is it, even on the very same node.
    bool seenGone_ = false;
};
