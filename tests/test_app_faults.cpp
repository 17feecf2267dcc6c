// The console under hostile conditions, through the real window: ended by a
// signal while the port is open, flooded by the controller, started on a
// store file that is garbage, huge, a folder or read-only.
#include "FloodWriter.h"
#include "PtyPair.h"
#include "ScriptedPrompts.h"
#include "support/ConsoleOnPty.h"

#include "app/panels/Panels.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/DeviceLock.h"
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"
#include "core/TerminalModel.h"
#include "widgets/ResponsePane.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include "support/StoreEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using store_entries::mapCom1;

// Resident memory of this process in KiB.
qint64 residentKiB()
{
    // Its second field is the resident size in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    // An unreadable file gives 0, and so does a missing field through value().
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // With 4096-byte pages the factor is 4, so 1000 resident pages give 4000 KiB.
    return fields.value(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024);
}

// ---------------------------------------------------------------------------
// Ended by a signal while the port is open.

class EndedBySignal : public ::testing::TestWithParam<int> {};

// Each signal runs in a separate process started with the port open, so the handling is tested
// across a real process boundary.
TEST_P(EndedBySignal, ClosesThePortRemovesTheLockAndQuitsWithinTwoSeconds)
{
    const int signalNumber = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
    mapCom1(pty.slavePath());
    // An empty path means no lock file is expected, and the lock checks are skipped.
    const QString lock = DeviceLock::path(pty.slavePath());

    // The child inherits this test's private settings folder.
    QProcess console;
    // The program named by this macro is expected to print a line starting "open " once its port
    // is open, and "quit" when it quits.
    console.setProgram(QStringLiteral(ZARNO_CONSOLE_WITH_PORT_OPEN));
    // Error output goes straight to the test's own, while standard output is captured and checked.
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.start();
    ASSERT_TRUE(console.waitForStarted(10000)) << console.errorString().toStdString();

    QByteArray said;
    QElapsedTimer waiting;
    waiting.start();
    // Reads in 100 ms steps until a whole line has arrived, 30 s have passed, or the child has
    // ended.
    while (!said.contains('\n') && waiting.elapsed() < 30000 && console.state() == QProcess::Running) {
        console.waitForReadyRead(100);
        said += console.readAllStandardOutput();
    }
    ASSERT_TRUE(said.startsWith("open ")) << said.toStdString();
    if (!lock.isEmpty()) {
        // While the port is open, its lock file must exist.
        EXPECT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();
    }

    QElapsedTimer ending;
    ending.start();
    // The signal is sent straight to the child's pid; only the kill call itself has to succeed
    // here.
    ASSERT_EQ(::kill(static_cast<pid_t>(console.processId()), signalNumber), 0);
    const bool ended = console.waitForFinished(2000);
    const qint64 took = ending.elapsed();
    // A child that ignored the signal is killed, so no process is left behind, and the test then
    // fails on ended.
    if (!ended) {
        console.kill();
        console.waitForFinished(2000);
    }
    // Output written during shutdown is collected after the child has finished.
    said += console.readAllStandardOutput();

    EXPECT_TRUE(ended) << "still running after 2 s";
    EXPECT_LE(took, 2000);
    // A normal exit with code 0 shows that the signal was caught and the console quit, rather than
    // the signal ending the process.
    EXPECT_EQ(console.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(console.exitCode(), 0);
    // "quit" must stand on a line of its own, after the "open " line.
    EXPECT_TRUE(said.contains("\nquit\n")) << "aboutToQuit did not run: " << said.toStdString();
    if (!lock.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(lock)) << lock.toStdString() << " outlived the console";
    }

    // The device is free again.
    MSComm1 next;
    // A new MSComm1 has to open the same port, which fails if anything still holds the device.
    EXPECT_TRUE(next.setPortOpen(true)) << next.errorDescription().toStdString();
}

// Each instance is named after its signal.
INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(signal.param == SIGTERM  ? "SIGTERM"
                                                    : signal.param == SIGINT ? "SIGINT"
                                                                              : "SIGHUP");
                         });

// ---------------------------------------------------------------------------
// A flood from the controller.

class Flooded : public ConsoleOnPtyOf<::testing::TestWithParam<FloodKind>> {};

// A thread floods the controller's end for 10 seconds, while a timer presses Command29 every 250
// ms and checks that each press's bytes arrive whole and on time.
TEST_P(Flooded, ButtonPressesStillGoOutThePaneStaysBoundedAndMemoryFlat)
{
    window->show();
    // The panel is shown directly rather than through its selector button.
    panelsOf(*window).ShowPanel(QStringLiteral("impostazioni"));
    auto* command29 = window->findChild<QAbstractButton*>(QStringLiteral("Command29"));
    ASSERT_NE(command29, nullptr);
    window->TogglePort();
    ASSERT_TRUE(console->comm().PortOpen()) << console->comm().errorDescription().toStdString();

    // What one press writes.
    command29->click();
    // The bytes of one press, read before any flood, are the reference that each later press must
    // match exactly.
    const QByteArray press = pty.read(1 << 20, 300);
    ASSERT_FALSE(press.isEmpty());

    // Ten seconds at one press per 250 ms makes 40 presses planned; at least half of them are
    // required.
    constexpr int kSeconds = 10;
    constexpr int kPressEveryMs = 250;
    FloodWriter flood(pty.masterFd(), GetParam());

    QElapsedTimer clock;
    clock.start();
    qint64 worstMs = 0;
    int presses = 0;
    int lost = 0;
    qsizetype longestPane = 0;
    qint64 memoryAfterWarmUp = 0;
    qint64 memoryAtEnd = 0;
    // Each press is due at a fixed time; its latency runs from then until its
    // bytes are at the controller's end, so a UI thread held up by the flood
    // shows as a late timer.
    qint64 due = kPressEveryMs;
    // Single-shot and restarted by its own handler, so each press is scheduled only after the
    // previous one has been read back.
    QTimer pressTimer;
    pressTimer.setSingleShot(true);
    QObject::connect(&pressTimer, &QTimer::timeout, [&] {
        // The pane's length is sampled before each press and once after the flood, and the largest
        // sample is kept.
        longestPane = std::max(longestPane, paneOf(*window).modelText().size());
        command29->click();
        QByteArray got;
        // Reads the controller's end until it holds as many bytes as the reference, giving up 5 s
        // after the press was due.
        while (got.size() < press.size() && clock.elapsed() - due < 5000) {
            pollfd p{pty.masterFd(), POLLIN, 0};
            ::poll(&p, 1, 50);
            char buffer[4096];
            const ssize_t n = ::read(pty.masterFd(), buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
        worstMs = std::max(worstMs, clock.elapsed() - due);
        // A press counts as lost when its bytes differ from the reference at all, short ones
        // included.
        lost += got != press;
        ++presses;
        // The baseline is taken on the first press after 2 s, so growth during warm-up is left
        // out.
        if (memoryAfterWarmUp == 0 && clock.elapsed() >= 2000)
            memoryAfterWarmUp = residentKiB();
        // A late press pushes the next one back rather than firing a burst to catch up: due at 500
        // and finished at 900, the next is due at 900 and starts at once.
        due = std::max(clock.elapsed(), due + kPressEveryMs);
        // After 10 s no new press is scheduled, which leaves the timer inactive for the wait
        // below.
        if (clock.elapsed() < kSeconds * 1000)
            pressTimer.start(int(due - clock.elapsed()));
    });
    pressTimer.start(kPressEveryMs);
    // Up to 20 s in all: the 10 s of presses plus 10 s of slack.
    waitUntil([&] { return clock.elapsed() >= kSeconds * 1000 && !pressTimer.isActive(); }, kSeconds * 1000 + 10000);
    // Memory is read while the flood is still running.
    memoryAtEnd = residentKiB();
    flood.stop();
    longestPane = std::max(longestPane, paneOf(*window).modelText().size());

    SCOPED_TRACE(floodName(GetParam()));
    // Over 100,000 bytes must have been written for the run to count as a flood.
    EXPECT_GT(flood.bytesWritten(), 100000) << "the flood did not flow";
    EXPECT_GE(presses, kSeconds * 1000 / kPressEveryMs / 2);
    EXPECT_EQ(lost, 0);
    EXPECT_LE(worstMs, 2000) << "a press went out late";
    EXPECT_LE(longestPane, TerminalModel::kBound);
    EXPECT_TRUE(console->comm().PortOpen());
    // The allowance is 64 MiB, given in KiB.
    EXPECT_LT(memoryAtEnd - memoryAfterWarmUp, 64 * 1024) << "resident memory grew from " << memoryAfterWarmUp
                                                           << " KiB to " << memoryAtEnd << " KiB";
    // The line errors a flood of random bytes may raise are the design's
    // OK/Cancel boxes (answered OK here); nothing else.
    for (const ScriptedPrompts::Box& box : prompts.boxes)
        EXPECT_EQ(box.kind, QStringLiteral("okCancel")) << box.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Floods, Flooded,
                         ::testing::Values(FloodKind::RandomBytes, FloodKind::BareCrLines, FloodKind::BareCrs),
                         [](const ::testing::TestParamInfo<FloodKind>& kind) {
                             switch (kind.param) {
                             case FloodKind::RandomBytes: return std::string("RandomBytes");
                             case FloodKind::BareCrLines: return std::string("BareCrLines");
                             case FloodKind::BareCrs: return std::string("BareCrs");
                             }
                             // Not reached for the three kinds listed; a function returning a
                             // value still needs a return after the switch.
                             return std::string("Unknown");
                         });

// ---------------------------------------------------------------------------
// The controller's end closed during the server settings upload.

using UploadInterrupted = ConsoleOnPty;

// Once the upload has paused three times, the controller's end of the pty is closed, and the
// console must stop with a single warning and report the port closed.
TEST_F(UploadInterrupted, ClosedControllerEndStopsTheUploadWithOneWarningAndTheRedLamp)
{
    window->show();
    panelsOf(*window).ShowPanel(QStringLiteral("internet"));
    auto* upload = window->findChild<QAbstractButton*>(QStringLiteral("Command105_1"));
    ASSERT_NE(upload, nullptr);
    window->TogglePort();
    ASSERT_TRUE(console->comm().PortOpen()) << console->comm().errorDescription().toStdString();
    ASSERT_TRUE(window->connectedLampShown());

    // Called at every pause of the upload. On the third it closes the master and waits up to 2 s
    // for the console to see the port closed.
    prompts.onPause = [&](int) {
        if (prompts.pauses.size() == 3) {
            pty.closeMaster();
            waitUntil([&] { return !console->comm().PortOpen(); }, 2000);
        }
    };
    upload->click();
    // Whatever the loss queued is handled now.
    waitUntil([] { return false; }, 300);

    // No pause follows the loss: the upload stops at the third.
    EXPECT_EQ(prompts.pauses.size(), 3);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Invio dati al server interrotto")))
        << prompts.boxes[0].text.toStdString();
    EXPECT_FALSE(console->comm().PortOpen());
    EXPECT_FALSE(window->connectedLampShown());
}

// ---------------------------------------------------------------------------
// A store file the console did not write.

QString storeFile()
{
    // The path of the file the store reads and writes.
    return PortSettingsStore::open()->fileName();
}

// A SHA-256 of the file's contents, or empty when it cannot be opened. Equal digests before and
// after a start show that the file was not rewritten.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Each test puts something odd at the store's path, starts and closes a window on it, and checks
// the values that were restored, the boxes that were shown, and that the file was left alone.
class OddStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = storeFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Any store left by an earlier test is removed, so each test starts with nothing at the
        // path.
        removeStore();
    }
    void TearDown() override
    {
        ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0700);
        removeStore();
    }
    // Removes whatever stands at the path, a file or a folder put in its place.
    void removeStore()
    {
        QFileInfo info(path);
        if (info.isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    void write(const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An ASSERT in a helper only ends the helper; a short write still fails the test.
        ASSERT_EQ(file.write(contents), contents.size());
    }

    // Starts the window on the store as it is, and closes it again.
    void startAndClose()
    {
        // Both are local, and the window, declared second, goes first. The values needed are
        // copied out before it closes.
        Console console(prompts);
        frmTerminal window(console);
        window.show();
        // Lets the events queued by show() run before the values are read.
        QCoreApplication::processEvents();
        settings = console.comm().Settings();
        commPort = console.comm().CommPort();
        handshaking = console.comm().Handshaking();
        echo = console.Echo();
        // Starting on any store must leave the port closed.
        EXPECT_FALSE(console.comm().PortOpen());
        window.close();
    }

    QString path;
    ScriptedPrompts prompts;
    QString settings;
    int commPort = 0;
    // The starting values differ from the ones the tests expect, so a match proves the value was
    // actually read.
    int handshaking = -1;
    bool echo = true;
};

TEST_F(OddStore, BinaryGarbageReadsAsEmptyWithoutAMessageAndStaysAsItWas)
{
    QByteArray garbage;
    // The fixed seed 7 makes the same 64 KiB every run.
    std::mt19937 random(7);
    for (int i = 0; i < 64 * 1024; ++i)
        garbage.append(static_cast<char>(random() & 0xFF));
    // With no '[' or '=' left, no section header or key line can form.
    garbage.replace('[', '\x01').replace('=', '\x02');
    write(garbage);
    const QByteArray before = digestOf(path);

    startAndClose();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The defaults: 9600,n,8,1 on port 1, no handshaking, no echo.
    EXPECT_EQ(settings, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(commPort, 1);
    EXPECT_EQ(handshaking, 0);
    EXPECT_FALSE(echo);
    EXPECT_EQ(digestOf(path), before);
}

TEST_F(OddStore, HugeFileWithAHugeSettingsTextGivesOneReadableBoxAndStaysAsItWas)
{
    // A Settings value of 200,000 sevens followed by ",n,8,1", then filler keys until the file
    // reaches 8 MiB.
    QByteArray contents = "[Properties]\nSettings=" + QByteArray(200 * 1000, '7') + ",n,8,1\nCommPort=2\nEcho=True\n";
    contents += "[Filler]\n";
    for (int i = 0; contents.size() < 8 * 1024 * 1024; ++i)
        contents += "key" + QByteArray::number(i) + "=" + QByteArray(200, 'x') + "\n";
    write(contents);
    const QByteArray before = digestOf(path);

    startAndClose();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
    // The box stays under 400 characters yet still shows a run of the sevens, so the long value is
    // cut short in it.
    EXPECT_LT(prompts.boxes[0].text.size(), 400) << prompts.boxes[0].text.left(400).toStdString();
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("7777777777"))) << prompts.boxes[0].text.toStdString();
    // Refused: nothing after it is restored.
    EXPECT_EQ(settings, QStringLiteral("9600,n,8,1"));
    // Port 2 and echo in the file are ignored; the defaults remain.
    EXPECT_EQ(commPort, 1);
    EXPECT_FALSE(echo);
    EXPECT_EQ(digestOf(path), before);
}

TEST_F(OddStore, FolderInPlaceOfTheFileReadsAsEmptyAndStays)
{
    // A folder with a file inside stands where the store file should be.
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(QFile(path + QStringLiteral("/inside")).open(QIODevice::WriteOnly));

    startAndClose();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(settings, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The folder and its content are still there after the start.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/inside")));
}

TEST_F(OddStore, ReadOnlyFolderIsRestoredFromAndLeftAlone)
{
    // Every value differs from the defaults, so each one checked below must have come from the
    // file.
    write("[Properties]\nSettings=57600,n,8,2\nCommPort=3\nHandshaking=1\nEcho=True\n");
    const QByteArray before = digestOf(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Mode 0500 leaves the folder readable and traversable but not writable.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    // Hidden names are included, so any file left behind in the folder, a hidden one too, shows up
    // in the comparison.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    startAndClose();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(settings, QStringLiteral("57600,n,8,2"));
    EXPECT_EQ(commPort, 3);
    EXPECT_EQ(handshaking, 1);
    EXPECT_TRUE(echo);
    EXPECT_EQ(digestOf(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
}

} // namespace
