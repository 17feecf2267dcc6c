#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;
class QTimer;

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

    int CommPort() const;
    bool setCommPort(int port);

    // "speed,parity,data,stop", parity reported in lower case.
    QString Settings() const;
    bool setSettings(const QString& settings);

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both.
    int Handshaking() const;
    bool setHandshaking(int handshaking);

    // Description of the latest failure.
    QString errorDescription() const;

    // The device the current CommPort opens: the store's "Ports"/"Com<N>"
    // key, else the N-th serial device of the system. Empty when there is none.
    QString devicePath() const;

signals:
    // Raised on the UI thread after a receive, a modem line change or a line error.
    void OnComm();
    // The device went away while open (adapter pulled, pty closed): the port is
    // already closed when this is emitted, once per loss.
    void deviceLost(const QString& description);
};
