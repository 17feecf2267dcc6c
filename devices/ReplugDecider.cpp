/*
 * Holds the waiting state for one lost device. lost() starts the wait, and look() is called with
 * the current time and a node probe until it names a path. reopened(), cancel() or the deadline
 * end the wait, and end_ records which one did.
 */
#include "devices/ReplugDecider.h"

bool ReplugDecider::isPseudoTerminal(const QString& path)
{
    return path.startsWith(QLatin1String("/dev/pts/"));
}

bool ReplugDecider::lost(const LostDevice& device, qint64 nowMs)
{
    state_ = State::Idle;
    end_ = End::None;
    if (device.openedPath.isEmpty() || isPseudoTerminal(device.openedPath))
        return false;
    device_ = device;
    deadline_ = nowMs + kWaitMs;
    // When the name already led nowhere at the loss, the device is known to be gone, so any node
    // that appears later counts as back.
    seenGone_ = device.node.isEmpty();
    state_ = State::Waiting;
    return true;
}

void ReplugDecider::cancel()
{
    if (state_ == State::Waiting)
        finish(End::Cancelled);
}

void ReplugDecider::reopened()
{
    if (state_ == State::Waiting)
        finish(End::Reopened);
}

void ReplugDecider::finish(End end)
{
    state_ = State::Idle;
    end_ = end;
}

QStringList ReplugDecider::names() const
{
    // A USB device known by a stable name or serial number is not known by
    // its kernel name: another adapter may take ttyUSB0 next.
    const bool identified = !device_.stablePath.isEmpty() || !device_.serialNumber.isEmpty();
    const bool kernelName = device_.openedPath.startsWith(QLatin1String("/dev/tty"));
    QStringList result;
    // A device opened as /dev/ttyUSB0 that has a by-id name gives only the by-id name. A device
    // opened through its by-id name gives that name once.
    if (!identified || !kernelName)
        result << device_.openedPath;
    if (!device_.stablePath.isEmpty() && !result.contains(device_.stablePath))
        result << device_.stablePath;
    return result;
}

QString ReplugDecider::look(qint64 nowMs, const QList<SerialDevice>& present, bool listed, const NodeProbe& nodeOf)
{
    if (state_ != State::Waiting)
        return {};
    if (nowMs >= deadline_) {
        finish(End::TimedOut);
        return {};
    }

    bool seen = false;
    const auto back = [&](const QString& node) {
        if (node.isEmpty())
            return false;
        seen = true;
        // A node counts as back when the device was seen gone, or when the node differs from the
        // one recorded at the loss.
        return seenGone_ || node != device_.node;
    };

    const QStringList candidates = names();
    for (const QString& name : candidates) {
        if (back(nodeOf(name)))
            return name;
    }
    if (!device_.serialNumber.isEmpty()) {
        for (const SerialDevice& candidate : present) {
            if (candidate.serialNumber == device_.serialNumber && back(nodeOf(candidate.path)))
                return candidate.preferredPath();
        }
    }

    // Gone for certain only when every way of seeing it was tried.
    if (!seen && (listed || device_.serialNumber.isEmpty()))
        seenGone_ = true;
    return {};
}
