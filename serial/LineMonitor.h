#pragma once

#include <QList>
#include <QObject>

class QTimer;

// Watches an open serial device for what QSerialPort no longer reports: the
// kernel's line error counters (break, framing, overrun, parity), the modem
// lines (CTS, DSR, CD, ring) and a hang-up of the device. Polls on a timer;
// an item the device does not support (a pseudo-terminal has neither
// counters nor modem lines) is left out silently.
class LineMonitor : public QObject {
    Q_OBJECT
public:
    // What one poll read from the device.
    struct Snapshot {
        bool counters = false; // the error counters below were read
        quint32 breaks = 0;
        quint32 frame = 0;
        quint32 overrun = 0; // hardware and buffer overruns together
        quint32 parity = 0;
        bool lines = false; // the modem lines below were read
        bool cts = false;
        bool dsr = false;
        bool cd = false;
        bool ring = false;
    };

#ifdef Q_OS_WIN
    using DeviceHandle = void*;
#else
    using DeviceHandle = int;
#endif

    explicit LineMonitor(QObject* parent = nullptr);
    ~LineMonitor() override;

    // Starts watching the device behind `handle`, taking its present state as
    // the starting point.
    void start(DeviceHandle handle);
    void stop();
    bool isRunning() const;

    // The port event codes for what changed from `before` to `after`: line
    // errors first (1001 break, 1004 framing, 1006 overrun, 1009 parity), then
    // modem lines (3 CTS, 4 DSR, 5 CD change, 6 ring starting), each at most once.
    static QList<int> eventsBetween(const Snapshot& before, const Snapshot& after);

signals:
    void lineEvent(int code);
    // The device hung up (adapter pulled, other end of a pty closed).
    // Watching has stopped when this is emitted.
    void hungUp();

private:
    void poll();
    Snapshot read();

    QTimer* timer_;
    DeviceHandle handle_{};
    bool running_ = false;
    // Counts starts and stops, so that a poll notices a restart made by a
    // receiver of its events.
    quint64 session_ = 0;
    bool countersSupported_ = false;
    bool linesSupported_ = false;
    Snapshot last_;
};
