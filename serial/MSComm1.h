#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "serial/SerialDevice.h"
#include "serial/SerialSettings.h"

class LineMonitor;
class PortLocator;
class QSerialPort;
class QTimer;

struct PortTarget;

// The console's serial port component: the members of the MSComm control that
// the console uses, over QSerialPort. Every setter returns false on failure and
// leaves an Italian description in errorDescription() that names the port and
// the system's reason.
class MSComm1 : public QObject {
    Q_OBJECT
public:
    // CommEvent codes.
    enum Event {
        EvSend = 1,
        EvReceive = 2,
        EvCTS = 3,
        EvDSR = 4,
        EvCD = 5,
        EvRing = 6,
        EvEOF = 7,
        ErBreak = 1001,
        ErCTSTO = 1002,
        ErDSRTO = 1003,
        ErFrame = 1004,
        ErOverrun = 1006,
        ErCDTO = 1007,
        ErRxOver = 1008,
        ErRxParity = 1009,
        ErTxFull = 1010,
        ErDCB = 1011,
    };

    explicit MSComm1(QObject* parent = nullptr);
    ~MSComm1() override;

    bool PortOpen() const;
    // Opens with the current CommPort, Settings and Handshaking, or closes.
    bool setPortOpen(bool open);

    // Writes the bytes in one piece and pushes them to the device at once.
    // Only while the port is open.
    bool setOutput(const QByteArray& bytes);

    // All bytes waiting in the receive buffer, removed from it.
    QByteArray Input();

    // What raised the current OnComm.
    int CommEvent() const;

    // 1 to 32767; refused while the port is open (unless unchanged).
    int CommPort() const;
    bool setCommPort(int port);

    // "speed,parity,data,stop", parity reported in lower case. A text that
    // does not read so is refused and the old one stays. A text a serial line
    // cannot carry (4 data bits, 1.5 stop bits with other than 5 data bits,
    // 2 with 5) is kept while the port is closed and refused at the next
    // open. While open a value is applied at once; if it cannot be carried or
    // the device refuses it, the setter fails and the port and this property
    // go on with the value in force before.
    QString Settings() const;
    bool setSettings(const QString& settings);

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both. Outside 0..3 refused; while
    // open applied at once, and a refused value leaves the one in force, as
    // Settings.
    int Handshaking() const;
    bool setHandshaking(int handshaking);

    // Description of the latest failure.
    QString errorDescription() const;

    // The device the current CommPort opens, as the locator tells: the
    // store's "Ports"/"Com<N>" key, else the N-th serial device of the
    // system. Empty when there is none.
    QString devicePath() const;

    // What port numbers are looked up in: the given locator, else the
    // default one. Without either no number opens anything.
    void setLocator(const PortLocator* locator);
    const PortLocator* locator() const;
    // The locator of every component that has none of its own.
    static void setDefaultLocator(const PortLocator* locator);
    // The name the port opened last (its stored tie or the N-th device), and
    // what the device list said of it then (empty when it was not listed).
    QString openedPath() const { return openDevice_; }
    const SerialDevice& openedDevice() const { return openedDevice_; }
    // Opens the port on `path` for the current CommPort: a lost device that
    // came back, maybe under another name, which the number then keeps
    // opening until CommPort or its tie changes. Not an operator's command:
    // raises no portCommanded.
    bool reopen(const QString& path);
    // Messages name the port by its device path alone ("Porta /dev/ttyUSB0"),
    // as a program that opens ports by path (zarno-cli) gives them.
    void setNamedByDevice(bool byDevice) { namedByDevice_ = byDevice; }

signals:
    // Raised on the UI thread after a receive, a modem line change or a line error.
    void OnComm(int commEvent);
    // The device went away while open (adapter pulled, pty closed): the port is
    // already closed when this is emitted, once per loss.
    void deviceLost(const QString& description);
    // PortOpen was set or CommPort changed: someone took the port in hand.
    void portCommanded();

private:
    bool fail(const QString& description);
    // "Porta Com<N>", with the device in brackets when it is given.
    QString portLabel(const QString& device = QString()) const;
    bool openPort();
    // Whether another program holds `device` in exclusive mode (TIOCEXCL).
    static bool heldExclusively(const QString& device);
    // What CommPort opens now: its tie, the device that replaced it, or the
    // N-th device of the system.
    PortTarget target() const;
    QString openFailure(const QString& device) const;
    // Line settings and flow control onto the port (stored only while closed).
    bool applyLine(const SerialSettings& settings, QString* reason);
    bool applyFlow(int handshaking, QString* reason);
    // XON/XOFF on top of RTS/CTS, which QSerialPort has no mode for.
    bool applyXonXoffWithRtsCts(QString* reason);
    void onPortError(int error);
    bool deviceHungUp() const;
    void loseDevice(bool hungUp);
    void raise(int code);

    QSerialPort* port_;
    LineMonitor* monitor_;
    int commPort_ = 1;
    SerialSettings settings_;
    int handshaking_ = 0;
    int commEvent_ = 0;
    QString error_;
    QString openDevice_;
    SerialDevice openedDevice_;
    const PortLocator* locator_ = nullptr; // null: the default one
    // The device a number came back on, while the number and its tie stay.
    struct Replacement {
        int port = 0;
        QString stored;
        QString path;
    } replacement_;
    // What the open port runs now; a failed change goes back to these.
    SerialSettings lineInForce_;
    int flowInForce_ = 0;
    // Inside open or a settings change: port errors are the caller's results.
    int configuring_ = 0;
    bool namedByDevice_ = false;
};
