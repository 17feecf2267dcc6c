#pragma once

#include <QString>

// A batch's hold on one of its ports, from before its first byte to its
// last row: the port's lock file (in the ten-character form, this process's
// number) and the line open with flock(). Another program finds the port
// taken the whole time; the rows' own opening takes over at each row
// (handOver) and the hold comes back after it (takeBack). The line is never
// closed between the two, so that a controller on it sees no DTR drop.
class PortHold {
public:
    explicit PortHold(QString device); // the resolved device path
    ~PortHold();
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    // Takes the port; false, with who holds it (the program and its
    // process), when another program does.
    bool take(QString* why);
    // Before the row's port opens: the lock file and the flock let go, the
    // line kept open.
    void handOver();
    // The row's port is open (or failed to open): the line let go here.
    void handedOver();
    // After the row: the port taken again, when its device is still there.
    bool takeBack();
    void release();

    // Who holds `device` with flock(), read from the kernel's list of locks
    // (nothing opened): "programma (processo N)", empty for nobody.
    static QString flockHolder(const QString& device);

private:
    QString device_;
    QString lock_;
    int fd_ = -1;
    bool lockMine_ = false;
};
