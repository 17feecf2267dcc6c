// Another program's hold on a serial line is respected, whatever form it
// takes and whatever name the line is opened by (a link such as
// /dev/serial/by-id/...): a lock file of its PID as ten ASCII digits or as a
// binary int, flock() on the line itself, or the line's exclusive mode
// (which root's open would pass). A dead program's lock file is replaced.

#include "serial/DeviceLock.h"
#include "devices/DevicePortLocator.h"
#include "serial/MSComm1.h"

#include "support/PtyPair.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

enum class Hold { AsciiLive, BinaryLive, AsciiDead, FlockOnLine, Exclusive };

struct LockCase {
    const char* name;
    Hold hold;
    bool opens;
    const char* reason; // a part of the refusal
    bool viaLink = false; // opened by a link to the line, not its own name
};

class LockForms : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
        lockPath = DeviceLock::path(pty.slavePath());
        ASSERT_FALSE(lockPath.isEmpty());
        // Another program, alive for the test's length.
        other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(other.waitForStarted());
    }
    void TearDown() override
    {
        other.kill();
        other.waitForFinished();
        if (lineFd >= 0)
            ::close(lineFd);
        // Only the file this test wrote, never another's.
        if (wroteLock && DeviceLock::ownerPid(lockPath) != ::getpid())
            QFile::remove(lockPath);
    }

    void writeLock(const QByteArray& bytes)
    {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        wroteLock = true;
    }

    PtyPair pty;
    QString lockPath;
    QProcess other;
    int lineFd = -1;
    bool wroteLock = false;
};

TEST_P(LockForms, TheLineOpensOnlyWhenNobodyElseHoldsIt)
{
    const LockCase& c = GetParam();
    const qint64 pid = other.processId();
    switch (c.hold) {
    case Hold::AsciiLive:
        writeLock(QStringLiteral("%1\n").arg(pid, 10).toLatin1());
        break;
    case Hold::BinaryLive: {
        const qint32 binary = qint32(pid);
        writeLock(QByteArray(reinterpret_cast<const char*>(&binary), sizeof binary));
        break;
    }
    case Hold::AsciiDead: {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        ASSERT_TRUE(gone.waitForStarted());
        const qint64 dead = gone.processId();
        ASSERT_TRUE(gone.waitForFinished());
        ASSERT_GT(dead, 0);
        writeLock(QStringLiteral("%1\n").arg(dead, 10).toLatin1());
        break;
    }
    case Hold::FlockOnLine:
        lineFd = ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(lineFd, 0);
        ASSERT_EQ(::flock(lineFd, LOCK_EX | LOCK_NB), 0);
        break;
    case Hold::Exclusive:
        lineFd = ::open(QFile::encodeName(pty.slavePath()).constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(lineFd, 0);
        ASSERT_EQ(::ioctl(lineFd, TIOCEXCL), 0);
        break;
    }

    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString link = links.filePath(QStringLiteral("usb-Centralina-if00-port0"));
    ASSERT_TRUE(QFile::link(pty.slavePath(), link));

    MSComm1 comm;
    comm.setLocator(&DevicePortLocator::system());
    const bool opened = comm.reopen(c.viaLink ? link : pty.slavePath());
    EXPECT_EQ(opened, c.opens) << comm.errorDescription().toStdString();
    if (!c.opens) {
        EXPECT_TRUE(comm.errorDescription().contains(QString::fromUtf8(c.reason))) << comm.errorDescription().toStdString();
        // The other program's lock file is still there, untouched.
        if (c.hold != Hold::FlockOnLine && c.hold != Hold::Exclusive) {
            EXPECT_EQ(DeviceLock::ownerPid(lockPath), pid);
        }
    } else {
        // The dead program's file was replaced by ours, and goes with the port.
        EXPECT_EQ(DeviceLock::ownerPid(lockPath), qint64(::getpid()));
        // Ours in the form other serial programs read: ten characters, a newline.
        QFile ours(lockPath);
        ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
        EXPECT_EQ(ours.readAll(), QByteArray::number(qint64(::getpid())).rightJustified(10, ' ') + '\n');
        comm.setPortOpen(false);
        EXPECT_FALSE(QFile::exists(lockPath));
    }
}

const LockCase kLockCases[] = {
    {"AsciiLive", Hold::AsciiLive, false, "processo"},
    {"BinaryLive", Hold::BinaryLive, false, "processo"},
    {"AsciiDead", Hold::AsciiDead, true, ""},
    {"FlockOnLine", Hold::FlockOnLine, false, "flock"},
    // Root's open passes the exclusive mode; another user's open fails on it.
    {"Exclusive", Hold::Exclusive, false, "in uso"},
    {"AsciiLiveByALink", Hold::AsciiLive, false, "processo", true},
    {"AsciiDeadByALink", Hold::AsciiDead, true, "", true},
    {"FlockOnLineByALink", Hold::FlockOnLine, false, "flock", true},
    {"ExclusiveByALink", Hold::Exclusive, false, "in uso", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, LockForms, ::testing::ValuesIn(kLockCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
