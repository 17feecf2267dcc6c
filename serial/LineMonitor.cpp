/*
 * Watches an open serial descriptor on Linux by polling every 150 ms. On each tick it reads the
 * kernel error counters (TIOCGICOUNT) and the modem line bits (TIOCMGET) into a Snapshot. It
 * compares that Snapshot with the previous one through eventsBetween and emits one lineEvent per
 * change, or stops and emits hungUp when poll reports a hang-up. start must be called with an open
 * handle before anything is reported. session_ lets a poll that is emitting events notice that a
 * receiver stopped or restarted watching. On other systems start does nothing and isRunning stays
 * false.
 */
#include "serial/LineMonitor.h"

#include "serial/MSComm1.h"

#include <QTimer>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace {
constexpr int kPollIntervalMs = 150;
}

LineMonitor::LineMonitor(QObject* parent)
    : QObject(parent)
    , timer_(new QTimer(this))
{
    // The timer is only configured here; it runs from start until stop.
    timer_->setInterval(kPollIntervalMs);
    connect(timer_, &QTimer::timeout, this, &LineMonitor::poll);
}

LineMonitor::~LineMonitor() = default;

void LineMonitor::start(DeviceHandle handle)
{
    // Stopping first advances session_, so a poll loop still emitting for the previous device
    // abandons its remaining events.
    stop();
#ifdef Q_OS_LINUX
    handle_ = handle;
    running_ = true;
    // Support is assumed afresh for each device, because a previous device may have switched
    // either kind of reading off.
    countersSupported_ = true;
    linesSupported_ = true;
    // The baseline makes the first poll report only what changed after start, not counts already
    // accumulated.
    last_ = read();
    timer_->start();
#else
    Q_UNUSED(handle);
#endif
}

void LineMonitor::stop()
{
    ++session_;
    running_ = false;
    timer_->stop();
}

bool LineMonitor::isRunning() const
{
    return running_;
}

LineMonitor::Snapshot LineMonitor::read()
{
    Snapshot now;
#ifdef Q_OS_LINUX
    // The first failing ioctl switches that kind of reading off for the rest of the session. The
    // snapshot then carries counters or lines as false, and eventsBetween skips that group.
    if (countersSupported_) {
        serial_icounter_struct counts{};
        if (::ioctl(handle_, TIOCGICOUNT, &counts) == 0) {
            now.counters = true;
            now.breaks = static_cast<quint32>(counts.brk);
            now.frame = static_cast<quint32>(counts.frame);
            // Hardware and buffer overruns are summed, so a rise in either produces one overrun
            // event.
            now.overrun = static_cast<quint32>(counts.overrun) + static_cast<quint32>(counts.buf_overrun);
            now.parity = static_cast<quint32>(counts.parity);
        } else {
            countersSupported_ = false;
        }
    }
    if (linesSupported_) {
        int bits = 0;
        if (::ioctl(handle_, TIOCMGET, &bits) == 0) {
            now.lines = true;
            now.cts = bits & TIOCM_CTS;
            now.dsr = bits & TIOCM_DSR;
            now.cd = bits & TIOCM_CAR;
            now.ring = bits & TIOCM_RNG;
        } else {
            linesSupported_ = false;
        }
    }
#endif
    return now;
}

void LineMonitor::poll()
{
    if (!running_)
        return;
#ifdef Q_OS_LINUX
    // With no events requested and a zero timeout, poll returns at once and reports only the
    // conditions it always reports, such as hang-up or an invalid descriptor.
    pollfd p{handle_, 0, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLNVAL))) {
        // Stopping before the emit means a receiver of hungUp already sees isRunning as false.
        stop();
        emit hungUp();
        return;
    }
#endif
    const Snapshot now = read();
    const QList<int> events = eventsBetween(last_, now);
    // last_ is updated before any emit, so a receiver that restarts watching is not affected by
    // the stale snapshot.
    last_ = now;
    const quint64 session = session_;
    for (const int code : events) {
        // A receiver may close the port, or close and open it again, while
        // handling one: the rest belongs to a device no longer watched.
        if (session_ != session)
            return;
        emit lineEvent(code);
    }
}

QList<int> LineMonitor::eventsBetween(const Snapshot& before, const Snapshot& after)
{
    QList<int> events;
    // Groups are compared only when both snapshots read them. Counters are compared by inequality,
    // so several increments between two polls give a single event.
    if (before.counters && after.counters) {
        if (after.breaks != before.breaks)
            events.append(MSComm1::ErBreak);
        if (after.frame != before.frame)
            events.append(MSComm1::ErFrame);
        if (after.overrun != before.overrun)
            events.append(MSComm1::ErOverrun);
        if (after.parity != before.parity)
            events.append(MSComm1::ErRxParity);
    }
    if (before.lines && after.lines) {
        if (after.cts != before.cts)
            events.append(MSComm1::EvCTS);
        if (after.dsr != before.dsr)
            events.append(MSComm1::EvDSR);
        if (after.cd != before.cd)
            events.append(MSComm1::EvCD);
        // Ring is reported only on its rising edge, while CTS, DSR and CD report every change. For
        // example, ring false→true gives EvRing and true→false gives nothing.
        if (after.ring && !before.ring)
            events.append(MSComm1::EvRing);
    }
    return events;
}
