/*
 * Opens a pseudo-terminal pair for a test, keeps only the master end open in non-blocking mode,
 * and gives out the slave's path for the console to open. The reads and writes loop on that master
 * while running the Qt event loop, so a console on the same thread can answer, and poll waits a
 * few milliseconds when nothing is ready. holdSlave keeps a second descriptor on the slave open
 * until released. The destructor drops that hold before closing the master.
 */
#include "PtyPair.h"

#include "serial/DeviceLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstring>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    // Ptys whose number has a lock file stay open while the next is tried,
    // so that each try gets a new number.
    std::vector<int> locked;
    // Up to 64 tries, ending at the first pty without a lock file. If the first two numbers have
    // lock files, both masters stay in `locked`, so the third openpty is given a new number.
    for (int attempt = 0; attempt < 64 && master_ < 0; ++attempt) {
        int master = -1;
        int slave = -1;
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            failure_ = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        const QString path = QString::fromLocal8Bit(name);
        const QString lock = DeviceLock::path(path);
        if (!lock.isEmpty() && QFileInfo::exists(lock)) {
            // A later try that succeeds clears this at the end of the loop. Only when all 64 tries
            // meet a lock file does the message stay, naming the last lock.
            failure_ = QStringLiteral("every pty tried has a lock file held elsewhere, the last %1").arg(lock);
            ::close(slave);
            locked.push_back(master);
            continue;
        }
        termios tio{};
        tcgetattr(slave, &tio);
        // Raw mode on the slave, so that no echo, CR/NL translation or line buffering alters the
        // bytes between the test and the console.
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
        // Non-blocking, so that write and read below can fall back to poll and the event loop
        // instead of hanging in the system call.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        master_ = master;
        slavePath_ = path;
        failure_.clear();
    }
    // These are closed only now, so that no locked number can be handed out again during the
    // tries.
    for (const int fd : locked)
        ::close(fd);
}

PtyPair::~PtyPair()
{
    holdSlave(false);
    closeMaster();
}

void PtyPair::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    // Stops when all bytes are out, when the master has been closed, or on an error other than
    // EAGAIN or EINTR, which leaves the bytes partly written.
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            // Zero written, EAGAIN or EINTR: waits up to 10 ms for room, then runs events so the
            // console can drain its side.
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 10);
            QCoreApplication::processEvents();
        }
    }
}

QByteArray PtyPair::read(int count, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    // `got` can end up longer than `count`, because one read takes up to 4096 bytes.
    while (master_ >= 0 && got.size() < count && timer.elapsed() <= timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        // Nothing to read: waits up to 2 ms for input before the next round.
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, 2);
    }
    return got;
}

QByteArray PtyPair::readFor(int ms)
{
    // A count of 2^30 is not reached in practice, so this reads until `ms` have passed.
    return read(1 << 30, ms);
}

void PtyPair::closeMaster()
{
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void PtyPair::holdSlave(bool hold)
{
    if (hold && heldSlave_ < 0) {
        // O_NOCTTY keeps the pty from becoming the test process's controlling terminal. If open
        // fails, heldSlave_ stays -1 and a later hold tries again.
        heldSlave_ = ::open(slavePath_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    } else if (!hold && heldSlave_ >= 0) {
        ::close(heldSlave_);
        heldSlave_ = -1;
    }
}

void PtyPair::setBlocking(bool blocking)
{
    // Changes only O_NONBLOCK and keeps the master's other flags.
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}
