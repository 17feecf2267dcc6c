// The serial port component on a real pseudo-terminal: opening and closing,
// the settings text, flow control on the device, bytes both ways, failures
// and their descriptions, and a device that goes away while open.
#include "serial/DeviceLock.h"
#include "serial/LineMonitor.h"
#include "core/PortSettingsStore.h"
#include "serial/MSComm1.h"
#include "devices/PortDirectory.h"
#include "core/Prompts.h"

#include "support/PtyPair.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Writes the Com<port> to device mapping in the settings store and syncs it, so a component built
// afterwards resolves the port to that device.
void mapPort(int port, const QString& device)
{
    const auto store = PortSettingsStore::open();
    store->setValue(QStringLiteral("Ports/Com%1").arg(port), device);
    store->sync();
}

// Every byte value from 0 to 255 once, in order. The test checks that the line passes control
// bytes through unchanged.
QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// A second descriptor on the pty's device side, opened before the component
// takes it, to read the line settings the component put on the device.
class DeviceView {
public:
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY stops the pty from becoming
    // this process's controlling terminal. termios settings belong to the terminal, so this
    // descriptor sees what the component sets through its own descriptor.
    explicit DeviceView(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~DeviceView()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // False when the open failed; attributes() would then query an invalid descriptor.
    bool isValid() const { return fd_ >= 0; }
    termios attributes() const
    {
        // Zero-filled, so a failed tcgetattr reads as all flags clear.
        termios tio{};
        ::tcgetattr(fd_, &tio);
        return tio;
    }
    // Whether the device keeps these control and input flags and this speed
    // (some pseudo-terminals refuse line settings); leaves it as it was.
    bool keeps(tcflag_t control, tcflag_t input, speed_t speed) const
    {
        // The snapshot is written back at the end, so the probe leaves the device as it found it.
        const termios before = attributes();
        termios wanted = before;
        wanted.c_cflag |= control;
        wanted.c_iflag |= input;
        cfsetspeed(&wanted, speed);
        // tcsetattr can report success while dropping some requested bits. The read-back therefore
        // checks each requested bit and the output speed.
        bool kept = ::tcsetattr(fd_, TCSANOW, &wanted) == 0;
        const termios now = attributes();
        kept = kept && (now.c_cflag & control) == control && (now.c_iflag & input) == input
            && cfgetospeed(&now) == speed;
        ::tcsetattr(fd_, TCSANOW, &before);
        return kept;
    }

private:
    int fd_;
};

// The two flow-control modes as they appear on the device.
struct Flow {
    bool rtsCts;
    bool xonXoff;
    friend bool operator==(const Flow&, const Flow&) = default;
};

std::ostream& operator<<(std::ostream& out, const Flow& flow)
{
    return out << "{rtsCts=" << flow.rtsCts << ", xonXoff=" << flow.xonXoff << "}";
}

Flow flowOf(const termios& tio)
{
    // IXON (obey XON/XOFF on output) and IXOFF (send them on input) are expected to be set
    // together. A mismatch fails the current test, but the result still reports IXON.
    const bool in = tio.c_iflag & IXON;
    const bool out = tio.c_iflag & IXOFF;
    EXPECT_EQ(in, out) << "IXON and IXOFF differ";
    // rtsCts comes from CRTSCTS in the control flags.
    return {static_cast<bool>(tio.c_cflag & CRTSCTS), in};
}

// While alive, this thread checks file permissions as an ordinary user would:
// the capabilities that let root pass them are off.
class WithoutPermissionOverride {
public:
    // Reads this thread's capability sets. On failure active_ stays false, and neither the
    // reduction nor the restore happens.
    WithoutPermissionOverride()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Version 3 capabilities span two 32-bit words. Both are copied, but only word 0 is
        // changed, because both capability numbers are below 32.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective set is cleared; the permitted set still holds the bits, so the
        // destructor can raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    // Restores the saved sets only if the reduction took effect.
    ~WithoutPermissionOverride()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    bool isActive() const { return active_; }

private:
    // A pid of 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Each test gets a fresh pty mapped to Com1. comm keeps its default port 1, so it resolves to this
// pty.
class MSComm1OnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
        mapPort(1, pty.slavePath());
    }

    PtyPair pty;
    MSComm1 comm;
};

} // namespace

TEST(MSComm1Values, StartWithPortOneAt9600NoParity8Data1StopWithoutFlowControl)
{
    MSComm1 comm;
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(comm.Handshaking(), 0);
    EXPECT_FALSE(comm.PortOpen());
}

// The text has four comma-separated fields: speed, parity letter, data bits and stop bits. Parity
// is read in any case and reported in lower case, and a leading zero is dropped from the speed.
// The refused list covers missing or extra fields, spaces, other separators, zero, signed or
// overflowing speeds, data bits outside the accepted range or written with a leading zero, and
// stop bits other than 1, 1.5 and 2.
TEST(MSComm1Values, SettingsTextsAreReadStrictlyAndReportedWithLowerCaseParity)
{
    struct Accepted {
        const char* text;
        const char* reported;
    };
    const Accepted accepted[] = {
        {"9600,n,8,1", "9600,n,8,1"},
        {"57600,N,8,1", "57600,n,8,1"},
        {"57600,E,7,1.5", "57600,e,7,1.5"},
        {"300,o,5,1.5", "300,o,5,1.5"},
        {"115200,M,6,2", "115200,m,6,2"},
        {"1200,s,8,2", "1200,s,8,2"},
        {"2400,O,4,1", "2400,o,4,1"},
        {"09600,n,8,1", "9600,n,8,1"},
    };
    for (const Accepted& c : accepted) {
        SCOPED_TRACE(c.text);
        MSComm1 comm;
        EXPECT_TRUE(comm.setSettings(QString::fromLatin1(c.text))) << comm.errorDescription().toStdString();
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.reported));
    }

    const char* refused[] = {
        "", "9600", "9600,n,8", "9600,n,8,1,", "9600,x,8,1", "9600,nn,8,1", "9600,,8,1", "96a0,n,8,1",
        "0,n,8,1", "-9600,n,8,1", "+9600,n,8,1", "99999999999,n,8,1", "9600,n,9,1", "9600,n,3,1",
        "9600,n,08,1", "9600,n,8,3", "9600,n,8,1.0", "9600,n,8,1,5", " 9600,n,8,1", "9600, n,8,1",
        "9600,n,8,1 ", "9600;n;8;1",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        MSComm1 comm;
        // A non-default value is set first, so each refusal can be seen to keep the previous value
        // rather than reset to the default.
        ASSERT_TRUE(comm.setSettings(QStringLiteral("57600,e,7,2")));
        EXPECT_FALSE(comm.setSettings(QString::fromLatin1(text)));
        EXPECT_EQ(comm.Settings(), QStringLiteral("57600,e,7,2"));
        // Each refusal names the port and quotes the refused text.
        EXPECT_TRUE(comm.errorDescription().startsWith(QStringLiteral("Porta Com1"))) << comm.errorDescription().toStdString();
        EXPECT_TRUE(comm.errorDescription().contains(QString::fromLatin1(text))) << comm.errorDescription().toStdString();
    }
}

TEST(MSComm1Values, HandshakingAcceptsZeroToThree)
{
    MSComm1 comm;
    // The loop ends at 1, which the refusals below must leave unchanged.
    for (int value : {3, 0, 2, 1}) {
        EXPECT_TRUE(comm.setHandshaking(value));
        EXPECT_EQ(comm.Handshaking(), value);
    }
    for (int value : {-1, 4, 100}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(comm.setHandshaking(value));
        EXPECT_EQ(comm.Handshaking(), 1);
        EXPECT_TRUE(comm.errorDescription().contains(QString::number(value)));
    }
}

TEST(MSComm1Values, CommPortAcceptsOneTo32767)
{
    MSComm1 comm;
    for (int port : {16, 32767, 1}) {
        EXPECT_TRUE(comm.setCommPort(port));
        EXPECT_EQ(comm.CommPort(), port);
    }
    // Zero, negatives and 32768 are refused and the port stays 1; the description names the
    // refused Com number.
    for (int port : {0, -1, 32768, -32768}) {
        SCOPED_TRACE(port);
        EXPECT_FALSE(comm.setCommPort(port));
        EXPECT_EQ(comm.CommPort(), 1);
        EXPECT_TRUE(comm.errorDescription().contains(QStringLiteral("Com%1").arg(port)));
    }
}

TEST_F(MSComm1OnPty, OpensTheMappedDeviceAndClosesIt)
{
    // devicePath resolves the mapping from SetUp before any open.
    EXPECT_EQ(comm.devicePath(), pty.slavePath());
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    EXPECT_TRUE(comm.PortOpen());

    // Opening again leaves the open port as it is.
    EXPECT_TRUE(comm.setPortOpen(true));
    EXPECT_TRUE(comm.PortOpen());
    // pty.read reads the master side, so it sees exactly what the component sent.
    ASSERT_TRUE(comm.setOutput("ok"));
    EXPECT_EQ(pty.read(2), QByteArray("ok"));

    EXPECT_TRUE(comm.setPortOpen(false));
    EXPECT_FALSE(comm.PortOpen());
    // Closing an already closed port also succeeds.
    EXPECT_TRUE(comm.setPortOpen(false));
    EXPECT_FALSE(comm.PortOpen());

    // Closed means closed: a second component can now take the device.
    MSComm1 other;
    // A second component can open the device only if the first released it completely.
    EXPECT_TRUE(other.setPortOpen(true)) << other.errorDescription().toStdString();
}

TEST(MSComm1Open, PortWithoutDeviceFailsSayingSo)
{
    MSComm1 comm;
    // Port 32767 has no mapping in the store, so devicePath is empty and the description names
    // only the port.
    ASSERT_TRUE(comm.setCommPort(32767));
    EXPECT_TRUE(comm.devicePath().isEmpty());
    EXPECT_FALSE(comm.setPortOpen(true));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.errorDescription(),
              QStringLiteral("Porta Com32767: nessun dispositivo seriale corrisponde a questo numero di porta."));
}

TEST(MSComm1Open, MissingDeviceFailsNamingPortAndDevice)
{
    // Maps to a path that does not exist; the description must name both the port and the path.
    mapPort(2, QStringLiteral("/dev/zarno-no-such-tty"));
    MSComm1 comm;
    ASSERT_TRUE(comm.setCommPort(2));
    EXPECT_FALSE(comm.setPortOpen(true));
    EXPECT_FALSE(comm.PortOpen());
    const QString description = comm.errorDescription();
    EXPECT_TRUE(description.startsWith(QStringLiteral("Porta Com2 (/dev/zarno-no-such-tty): "))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("non esiste"))) << description.toStdString();
}

TEST(MSComm1Open, DeniedDeviceFailsNamingTheDeviceGroupAndWhatToDo)
{
    // A group other than ours, as serial devices have (dialout, uucp, ...).
    const group* dialout = ::getgrnam("dialout");
    // Uses gid 20 when there is no dialout group. The name is then looked up from the gid, or the
    // number is shown if that fails.
    const gid_t gid = dialout ? dialout->gr_gid : 20;
    const group* named = ::getgrgid(gid);
    const QString groupName = named ? QString::fromLocal8Bit(named->gr_name) : QString::number(gid);

    struct Case {
        const char* name;
        mode_t mode;
        QString advice;
    };
    // Mode 0060 gives the group read and write but the owner nothing, so even the owning test user
    // is refused and is told to join the group. Mode 0 allows no one, and the advice is to ask for
    // group access first.
    const Case cases[] = {
        {"group may use it", 0060,
         QStringLiteral(" Il dispositivo appartiene al gruppo %1: per usarlo aggiungere l'utente al gruppo con "
                        "\"sudo usermod -aG %1 $USER\", poi uscire dalla sessione e rientrare.")
             .arg(groupName)},
        {"nobody but its owner", 0,
         QStringLiteral(" I permessi del dispositivo (0, gruppo %1) non ne consentono l'uso agli altri utenti: "
                        "chiedere all'amministratore di concederlo al gruppo %1, poi eseguire "
                        "\"sudo usermod -aG %1 $USER\" e uscire dalla sessione e rientrare.")
             .arg(groupName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString device = dir.filePath(QStringLiteral("ttyDenied"));
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray path = QFile::encodeName(device);
        // Giving the file a group needs membership in that group or privilege; without either the
        // case is skipped.
        if (::chown(path.constData(), ::geteuid(), gid) != 0)
            GTEST_SKIP() << "cannot give the file the group " << groupName.toStdString();
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        mapPort(3, device);

        MSComm1 comm;
        comm.setCommPort(3);
        bool opened = false;
        {
            // A process holding the override capabilities, such as root, would open the file
            // regardless of mode. They are dropped only for the scope of the open.
            const WithoutPermissionOverride ordinaryUser;
            if (!ordinaryUser.isActive())
                GTEST_SKIP() << "cannot set aside the permission override of this process";
            opened = comm.setPortOpen(true);
        }

        // The checks run after the scope ends and the capabilities are restored; opened holds the
        // result from inside the scope.
        EXPECT_FALSE(opened);
        EXPECT_FALSE(comm.PortOpen());
        const QString description = comm.errorDescription();
        EXPECT_TRUE(description.startsWith(QStringLiteral("Porta Com3 (%1): ").arg(device))) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("accesso negato"))) << description.toStdString();
        EXPECT_TRUE(description.endsWith(c.advice)) << description.toStdString();
    }
}

TEST_F(MSComm1OnPty, DeviceOpenElsewhereIsInUse)
{
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();

    MSComm1 second;
    // A second component on the same port while the first holds it is told the port is in use,
    // with no group advice.
    EXPECT_FALSE(second.setPortOpen(true));
    EXPECT_FALSE(second.PortOpen());
    const QString description = second.errorDescription();
    EXPECT_TRUE(description.startsWith(QStringLiteral("Porta Com1 (%1): ").arg(pty.slavePath()))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("già in uso"))) << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral("dialout"))) << description.toStdString();

    // The first holder is untouched.
    ASSERT_TRUE(comm.setOutput("still here"));
    // The failed second open did not disturb the first component's use of the device.
    EXPECT_EQ(pty.read(10), QByteArray("still here"));
}

TEST_F(MSComm1OnPty, SettingsTheLineCannotCarryAreKeptWhileClosedButRefusedAtOpenAndOnTheOpenPort)
{
    // Each text passes the syntax check but names settings this line cannot take.
    for (const char* text : {"9600,n,4,1", "9600,n,8,1.5", "9600,n,7,1.5", "9600,n,5,2"}) {
        SCOPED_TRACE(text);
        const QString settings = QString::fromLatin1(text);
        // Reset to a good value each round, so every round starts from an accepted state.
        ASSERT_TRUE(comm.setSettings(QStringLiteral("9600,n,8,1")));

        // Closed: kept, refused at open.
        EXPECT_TRUE(comm.setSettings(settings));
        EXPECT_EQ(comm.Settings(), settings);
        // The open applies the stored text to the device, and it is refused there.
        EXPECT_FALSE(comm.setPortOpen(true));
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_TRUE(comm.errorDescription().startsWith(QStringLiteral("Porta Com1 (%1): ").arg(pty.slavePath())))
            << comm.errorDescription().toStdString();
        EXPECT_TRUE(comm.errorDescription().contains(settings)) << comm.errorDescription().toStdString();

        // Open: refused, the port and the property go on as they were.
        ASSERT_TRUE(comm.setSettings(QStringLiteral("9600,n,8,1")));
        ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
        EXPECT_FALSE(comm.setSettings(settings));
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_TRUE(comm.errorDescription().contains(settings)) << comm.errorDescription().toStdString();
        EXPECT_TRUE(comm.PortOpen());
        ASSERT_TRUE(comm.setOutput("x"));
        EXPECT_EQ(pty.read(1), QByteArray("x"));
        // Closed at the end of each round, so the next round starts closed.
        ASSERT_TRUE(comm.setPortOpen(false));
    }
}

TEST_F(MSComm1OnPty, RefusedValuesOnTheOpenPortLeaveTheOnesInForceForTheNextOpen)
{
    // The view is opened before the component takes the device.
    DeviceView view(pty.slavePath());
    ASSERT_TRUE(view.isValid());
    ASSERT_TRUE(comm.setHandshaking(1));
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();

    // A pty carries neither parity nor 7-bit words; no line carries 8 data
    // bits with 1.5 stop bits.
    for (const char* text : {"57600,E,8,1", "57600,n,7,1", "57600,n,8,1.5", "57600,O,7,2"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(comm.setSettings(QString::fromLatin1(text)));
        // Matched without regard to case, so the check passes whether the parity letter is quoted
        // as typed or in lower case.
        EXPECT_TRUE(comm.errorDescription().contains(QString::fromLatin1(text), Qt::CaseInsensitive))
            << comm.errorDescription().toStdString();
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_TRUE(comm.PortOpen());
    }
    for (const int handshaking : {-1, 4}) {
        SCOPED_TRACE(handshaking);
        EXPECT_FALSE(comm.setHandshaking(handshaking));
        EXPECT_EQ(comm.Handshaking(), 1);
    }

    // Closed and opened again, the port runs what was in force.
    ASSERT_TRUE(comm.setPortOpen(false));
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    const termios tio = view.attributes();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    EXPECT_EQ(flowOf(tio), (Flow{false, true}));
    ASSERT_TRUE(comm.setOutput("x"));
    EXPECT_EQ(pty.read(1), QByteArray("x"));

    // An accepted value stays in force as before.
    ASSERT_TRUE(comm.setSettings(QStringLiteral("57600,N,8,2"))) << comm.errorDescription().toStdString();
    EXPECT_EQ(comm.Settings(), QStringLiteral("57600,n,8,2"));
}

TEST(MSComm1Values, AHugeRefusedSettingsTextIsQuotedByItsHead)
{
    struct Case {
        const char* name;
        QString text;
    };
    // 200,000 characters are placed in each field position in turn.
    const QString huge(200 * 1000, QLatin1Char('9'));
    const Case cases[] = {
        {"no commas", huge},
        {"huge speed", huge + QStringLiteral(",n,8,1")},
        {"huge parity", QStringLiteral("9600,") + huge + QStringLiteral(",8,1")},
        {"huge data bits", QStringLiteral("9600,n,") + huge + QStringLiteral(",1")},
        {"huge stop bits", QStringLiteral("9600,n,8,") + huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MSComm1 comm;
        EXPECT_FALSE(comm.setSettings(c.text));
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        const QString description = comm.errorDescription();
        // The description stays short but quotes the text's first 30 characters and states its
        // full length.
        EXPECT_LT(description.size(), 400) << description.left(400).toStdString();
        EXPECT_TRUE(description.contains(c.text.left(30))) << description.toStdString();
        EXPECT_TRUE(description.contains(QString::number(c.text.size()))) << description.toStdString();
    }
}

TEST(MSComm1Open, PathThatIsNoSerialPortIsNamedSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plain"));
    {
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // /dev/null is a character device but not a terminal, so it gets its own kind text.
    const struct {
        QString path;
        const char* kind;
    } cases[] = {
        {file, "file normale"},
        {fifo, "FIFO"},
        {QStringLiteral("/dev/null"), "non è un terminale"},
        {folder, "cartella"},
    };
    // Each case uses its own port number, counting up from 5, so the mappings do not collide.
    int port = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        mapPort(port, c.path);
        MSComm1 comm;
        ASSERT_TRUE(comm.setCommPort(port++));
        EXPECT_FALSE(comm.setPortOpen(true));
        EXPECT_FALSE(comm.PortOpen());
        const QString description = comm.errorDescription();
        // The expected prefix reads the port from comm.CommPort(), since port was already
        // advanced.
        EXPECT_TRUE(description.startsWith(QStringLiteral("Porta Com%1 (%2): ").arg(comm.CommPort()).arg(c.path)))
            << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("non è una porta seriale"))) << description.toStdString();
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.kind))) << description.toStdString();
        // No mention of settings, so the failure is laid on the path alone.
        EXPECT_FALSE(description.contains(QStringLiteral("impostazioni"))) << description.toStdString();
    }
}

// A lock file in the lock folder of the pty, written as another program
// would leave it; removed again at the end.
class ForeignLock {
public:
    // The lock path comes from the device. NewOnly refuses an existing file, so a lock that is
    // already there is never overwritten and written_ stays false.
    ForeignLock(const QString& device, const QByteArray& contents)
        : path_(DeviceLock::path(device))
    {
        QFile file(path_);
        if (!path_.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // written_ is true only after a complete write, and the destructor removes only files
            // this object created.
            written_ = file.write(contents) == contents.size();
            file.close();
            // Old enough that an age limit alone would not explain a refusal.
            file.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
        }
    }
    ~ForeignLock()
    {
        if (written_)
            QFile::remove(path_);
    }
    bool isWritten() const { return written_; }
    QString path() const { return path_; }
    // Hands the file to another user; false when this process may not.
    bool giveTo(uid_t uid) const { return ::chown(QFile::encodeName(path_).constData(), uid, uid) == 0; }

private:
    QString path_;
    bool written_ = false;
};

TEST_F(MSComm1OnPty, LockFileOfAnotherProgramNamesTheFileItsOwnerAndTheProcess)
{
    // A process that runs for the length of the test, as the lock's holder.
    QProcess holder;
    // A live process whose pid goes into the lock file.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const qint64 pid = holder.processId();
    // The lock file holds the pid, the program name and the host name, one per line.
    const ForeignLock lock(pty.slavePath(), QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    if (!lock.isWritten())
        GTEST_SKIP() << "cannot write the lock folder of " << pty.slavePath().toStdString();
    // The expected text shows the lock folder by its canonical path, with links resolved, followed
    // by the file name.
    const QString shown = QFileInfo(QFileInfo(lock.path()).absolutePath()).canonicalFilePath() + QStringLiteral("/")
        + QFileInfo(lock.path()).fileName();

    EXPECT_FALSE(comm.setPortOpen(true));
    // If the open succeeded, this QSerialPort ignores foreign locks and the rest of the test
    // cannot apply.
    if (comm.PortOpen())
        GTEST_SKIP() << "this QSerialPort does not honour lock files";
    QString description = comm.errorDescription();
    EXPECT_TRUE(description.contains(QStringLiteral("già in uso"))) << description.toStdString();
    EXPECT_TRUE(description.contains(shown)) << description.toStdString();
    EXPECT_TRUE(description.contains(QString::number(pid))) << description.toStdString();

    // The same file of another user: that user is named.
    const passwd* nobody = ::getpwnam("nobody");
    // Needs a "nobody" account and the right to chown. The holder is killed before skipping so the
    // sleep does not outlive the test.
    if (!nobody || !lock.giveTo(nobody->pw_uid)) {
        holder.kill();
        holder.waitForFinished();
        GTEST_SKIP() << "cannot hand the lock file to another user";
    }
    // Once the file belongs to nobody, the description names that user instead of saying the port
    // is in use.
    EXPECT_FALSE(comm.setPortOpen(true));
    description = comm.errorDescription();
    EXPECT_TRUE(description.contains(QStringLiteral("utente nobody"))) << description.toStdString();
    EXPECT_TRUE(description.contains(shown)) << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral("già in uso"))) << description.toStdString();

    // Its process has ended: the lock is stale, which is said, unless this
    // process may clear it (as root may), and then the port opens.
    holder.kill();
    // Waiting for the process to end guarantees its pid is gone before the next open.
    holder.waitForFinished();
    // A process allowed to clear the stale lock opens the port. The lock must then be gone, or at
    // least no longer owned by nobody.
    if (comm.setPortOpen(true)) {
        EXPECT_FALSE(QFileInfo::exists(lock.path()) && QFileInfo(lock.path()).ownerId() == nobody->pw_uid);
        return;
    }
    description = comm.errorDescription();
    // Otherwise the description says the holder is no longer running and names the owner and the
    // file.
    EXPECT_TRUE(description.contains(QStringLiteral("non è più in esecuzione"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("utente nobody"))) << description.toStdString();
    EXPECT_TRUE(description.contains(shown)) << description.toStdString();
}

TEST_F(MSComm1OnPty, SettingsAndFlowControlReachTheDeviceAtOpenAndWhileOpen)
{
    DeviceView view(pty.slavePath());
    ASSERT_TRUE(view.isValid());
    // Some pseudo-terminals drop these bits, so the test is skipped rather than failed.
    if (!view.keeps(CRTSCTS | CSTOPB, IXON | IXOFF, B57600))
        GTEST_SKIP() << "this pseudo-terminal does not keep flow control, stop bits or speed";

    ASSERT_TRUE(comm.setSettings(QStringLiteral("57600,N,8,1")));
    // Handshaking 3 shows on the device as both RTS/CTS and XON/XOFF.
    ASSERT_TRUE(comm.setHandshaking(3));
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    const termios opened = view.attributes();
    EXPECT_EQ(cfgetospeed(&opened), speed_t(B57600));
    EXPECT_EQ(flowOf(view.attributes()), (Flow{true, true}));

    // Each change on the open port must reach the device at once: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3
    // both. Returning to 3 and then 0 shows that the flags are cleared as well as set.
    const struct {
        int handshaking;
        Flow flow;
    } steps[] = {{2, {true, false}}, {3, {true, true}}, {1, {false, true}}, {0, {false, false}}, {3, {true, true}},
                 {0, {false, false}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.handshaking);
        ASSERT_TRUE(comm.setHandshaking(step.handshaking)) << comm.errorDescription().toStdString();
        EXPECT_EQ(flowOf(view.attributes()), step.flow);
    }

    // New settings on the open port take effect at once: 9600 baud, two stop bits, 8 data bits and
    // no parity.
    ASSERT_TRUE(comm.setSettings(QStringLiteral("9600,n,8,2")));
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,2"));
    const termios tio = view.attributes();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & PARENB);
}

TEST_F(MSComm1OnPty, CommPortCannotChangeWhileOpen)
{
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    // Setting the current port while open is accepted because nothing changes; a different port is
    // refused.
    EXPECT_TRUE(comm.setCommPort(1));
    EXPECT_FALSE(comm.setCommPort(2));
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_TRUE(comm.errorDescription().contains(QStringLiteral("chiudere prima la porta")))
        << comm.errorDescription().toStdString();
    EXPECT_TRUE(comm.PortOpen());
}

TEST(MSComm1Output, BytesLeaveWholeAndAtOnce)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
    // The master side is read directly with poll, so no Qt event loop runs.
    const int master = pty.masterFd();
    mapPort(4, pty.slavePath());

    MSComm1 comm;
    comm.setCommPort(4);
    // Output on a closed port fails, and the description says the port is closed.
    EXPECT_FALSE(comm.setOutput("closed"));
    EXPECT_TRUE(comm.errorDescription().contains(QStringLiteral("chiusa"))) << comm.errorDescription().toStdString();

    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    // Adds CR LF, the XON and XOFF bytes, a NUL and "end". The explicit length of 8 keeps the NUL.
    // The default handshaking of 0 lets XON and XOFF pass as data.
    const QByteArray sent = allByteValues() + QByteArray("\r\n\x11\x13\0end", 8);
    ASSERT_TRUE(comm.setOutput(sent));

    // No event loop runs from here on: the bytes must already be on the line.
    QByteArray got;
    // Reads until every byte has arrived, stopping after a 2-second poll timeout or on a read
    // error or end of file.
    while (got.size() < sent.size()) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            break;
        char buffer[1024];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    EXPECT_EQ(got, sent);

    comm.setPortOpen(false);
}

TEST_F(MSComm1OnPty, ReceivedBytesRaiseOnCommWithReceiveCode)
{
    QList<int> events;
    QByteArray received;
    // Every event code is recorded, but Input is taken only on receive events.
    QObject::connect(&comm, &MSComm1::OnComm, [&] {
        events.append(comm.CommEvent());
        if (comm.CommEvent() == MSComm1::EvReceive)
            received += comm.Input();
    });
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();

    const QByteArray reply = QByteArray("OK\r\n", 4) + allByteValues();
    pty.write(reply);
    EXPECT_TRUE(waitUntil([&] { return received.size() >= reply.size(); }));
    EXPECT_EQ(received, reply);
    ASSERT_FALSE(events.isEmpty());
    // Every event raised by incoming data carries the receive code.
    EXPECT_EQ(events.count(MSComm1::EvReceive), events.size());

    // Sending raises nothing.
    events.clear();
    ASSERT_TRUE(comm.setOutput("PX"));
    EXPECT_EQ(pty.read(2), QByteArray("PX"));
    EXPECT_TRUE(events.isEmpty());
    // Input is empty because the handler already took all received bytes.
    EXPECT_TRUE(comm.Input().isEmpty());
}

TEST_F(MSComm1OnPty, LostDeviceClosesThePortOnceAndOpensAgainWhenBack)
{
    QStringList losses;
    int events = 0;
    QObject::connect(&comm, &MSComm1::deviceLost, [&](const QString& description) {
        // By the time deviceLost fires, the port must already be closed.
        EXPECT_FALSE(comm.PortOpen());
        losses.append(description);
    });
    QObject::connect(&comm, &MSComm1::OnComm, [&] { ++events; });
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();

    // Closing the master hangs up the device side under the open port.
    pty.closeMaster();
    EXPECT_TRUE(waitUntil([&] { return !losses.isEmpty(); }));
    // Runs the event loop 300 ms longer to catch a second loss signal.
    waitUntil([] { return false; }, 300);

    EXPECT_FALSE(comm.PortOpen());
    ASSERT_EQ(losses.size(), 1);
    EXPECT_TRUE(losses[0].startsWith(QStringLiteral("Porta Com1 (%1): ").arg(pty.slavePath()))) << losses[0].toStdString();
    EXPECT_EQ(comm.errorDescription(), losses[0]);
    // The hang-up raises no OnComm.
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(comm.setOutput("x"));
    // Closing a port already closed by the loss still succeeds.
    EXPECT_TRUE(comm.setPortOpen(false));

    PtyPair back;
    ASSERT_TRUE(back.isValid());
    // Com1 now maps to a new pty, and the same component opens it again.
    mapPort(1, back.slavePath());
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    ASSERT_TRUE(comm.setOutput("again"));
    EXPECT_EQ(back.read(5), QByteArray("again"));
    back.write("ok");
    EXPECT_TRUE(waitUntil([&] { return events > 0; }));
    EXPECT_EQ(comm.Input(), QByteArray("ok"));
    EXPECT_EQ(losses.size(), 1);
}

TEST(LineMonitorEvents, CounterAndModemLineChangesGiveTheirCodes)
{
    using Snapshot = LineMonitor::Snapshot;
    // Base snapshot: counters and lines are supported, counters are nonzero, and CTS and CD are
    // up.
    Snapshot base;
    base.counters = true;
    base.breaks = 1;
    base.frame = 2;
    base.overrun = 3;
    base.parity = 4;
    base.lines = true;
    base.cts = true;
    base.cd = true;

    // A counter rise gives its error code once, however large the rise. A line change in either
    // direction gives its modem code. With several changes, counter codes come first. A support
    // flag that is false hides changes in its fields.
    struct Case {
        const char* name;
        void (*change)(Snapshot&);
        QList<int> codes;
    };
    const Case cases[] = {
        {"nothing", [](Snapshot&) {}, {}},
        {"break", [](Snapshot& s) { s.breaks += 2; }, {1001}},
        {"frame", [](Snapshot& s) { ++s.frame; }, {1004}},
        {"overrun", [](Snapshot& s) { ++s.overrun; }, {1006}},
        {"parity", [](Snapshot& s) { ++s.parity; }, {1009}},
        {"cts drop", [](Snapshot& s) { s.cts = false; }, {3}},
        {"dsr rise", [](Snapshot& s) { s.dsr = true; }, {4}},
        {"cd drop", [](Snapshot& s) { s.cd = false; }, {5}},
        {"ring starts", [](Snapshot& s) { s.ring = true; }, {6}},
        {"all at once", [](Snapshot& s) { ++s.breaks; ++s.frame; ++s.overrun; ++s.parity; s.cts = false; s.dsr = true; s.cd = false; s.ring = true; },
         {1001, 1004, 1006, 1009, 3, 4, 5, 6}},
        {"counters unsupported", [](Snapshot& s) { s.counters = false; s.frame = 0; }, {}},
        {"lines unsupported", [](Snapshot& s) { s.lines = false; s.cts = false; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot after = base;
        c.change(after);
        EXPECT_EQ(LineMonitor::eventsBetween(base, after), c.codes);
    }

    Snapshot ringing = base;
    ringing.ring = true;
    // Ring gives a code only when it starts.
    EXPECT_EQ(LineMonitor::eventsBetween(ringing, base), QList<int>()) << "ring ending is no event";
}

TEST(PortDirectoryOrder, UsbAdaptersFirstThenAcmThenOthersEachInNumericOrder)
{
    // Within each prefix, devices sort by number, so USB2 comes before USB10 and S2 before S10.
    const QStringList found = {"/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyUSB2",
                               "/dev/ttyS0", "/dev/ttyACM1", "/dev/ttyAMA0", "/dev/ttyS2"};
    const QStringList expected = {"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyAMA0",
                                  "/dev/ttyS0",   "/dev/ttyS1",    "/dev/ttyS2",   "/dev/ttyS10"};
    EXPECT_EQ(PortDirectory::inPortOrder(found), expected);
}
