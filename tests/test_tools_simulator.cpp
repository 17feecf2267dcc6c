// The controller simulator (centralina-sim), run as its own process on a pty:
// each command, ended by a quiet gap or by its known length in the server
// upload, gets one Italian line, CR LF ended, saying what was understood; the
// line survives the console closing its port; the options change how and
// whether it answers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Fixture that runs centralina-sim from the test binary's directory and talks to it through the
// pseudo-terminal whose path the simulator prints as its first line on standard output.
class Simulator : public ::testing::Test {
protected:
    // Every test begins with a simulator started without options; tests that need options call
    // start again, which replaces it.
    void SetUp() override { start({}); }

    void start(const QStringList& arguments)
    {
        // A simulator left from SetUp or from an earlier start is killed first, so sim_ and
        // device_ always belong to one process and its own terminal.
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(2000);
        }
        sim_.setProgram(QCoreApplication::applicationDirPath() + "/centralina-sim");
        sim_.setArguments(arguments);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000)) << "centralina-sim not built next to the tests";
        // The first output line is the device path; the prefix check also rejects a simulator that
        // printed anything else first.
        ASSERT_TRUE(sim_.waitForReadyRead(5000));
        device_ = QString::fromLocal8Bit(sim_.readLine()).trimmed().toStdString();
        ASSERT_EQ(device_.rfind("/dev/pts/", 0), 0u) << device_;
    }

    void TearDown() override
    {
        closeDevice();
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(2000);
        }
    }

    void openDevice()
    {
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and
        // O_NONBLOCK lets receive rely on poll instead of a blocking read.
        fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd_, 0);
        // Raw mode turns off echo and the line discipline's CR and NL translation, so CR LF
        // endings and lone CR bytes cross the terminal unchanged; the flush drops anything queued
        // before the test writes.
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
        ::tcflush(fd_, TCIOFLUSH);
    }

    void closeDevice()
    {
        // Closing twice is harmless because fd_ goes back to -1, which TearDown relies on after
        // tests that closed the port themselves.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // The whole string must go out in a single write call, so each string reaches the simulator as
    // one piece of input.
    void send(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Everything the simulator writes until `count` bytes came or `limit`
    // passed.
    std::string receive(std::size_t count, std::chrono::milliseconds limit = 3s)
    {
        std::string got;
        // The limit is one deadline for the whole call, rechecked after each 20 ms poll slice.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // A read may bring more than count bytes, and on timeout the partial text is returned,
            // so a failed comparison shows what did arrive.
            if (::poll(&p, 1, 20) > 0) {
                char buf[512];
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, std::size_t(n));
            }
        }
        return got;
    }

    QProcess sim_;
    // Path of the pseudo-terminal printed by the current simulator.
    std::string device_;
    // -1 whenever the port is closed.
    int fd_ = -1;
};

TEST_F(Simulator, AnswersEachCommandWithWhatItUnderstood)
{
    struct Case {
        std::vector<std::string> writes; // written back to back, no gap
        std::string reply;
    };
    // A lone carriage return, sent as a write of its own.
    const std::string cr(1, '\r');
    // The cases share one simulator and one open port, in order: the km/h unit set by the second
    // case shows in the third, and the count in the fifth sees the number added by the fourth. The
    // NUL in the seventh needs the explicit length 5; with the following "9" it makes one six-byte
    // text answered in hex.
    const std::vector<Case> cases = {
        {{"P##476"}, "Soglie allarme vento: soglia 1 = 4 m/s, soglia 2 = 7 m/s\r\n"},
        {{"P##2V9"}, "Unita' di misura: km/h\r\n"},
        {{"P##476"}, "Soglie allarme vento: soglia 1 = 4 km/h, soglia 2 = 7 km/h\r\n"},
        {{"PW1", "3331234567"}, "Numero 3331234567 inserito in lista 1 (1 numeri)\r\n"},
        {{"P###11"}, "Utenti lista 1: 1\r\n"},
        {{"\r"}, "Comando non riconosciuto: 0D\r\n"},
        {{std::string("P##\x00\xE9", 5), "9"}, "Comando non riconosciuto: 50 23 23 00 E9 39\r\n"},
        {{"G5a", cr, cr, cr, cr, cr}, "Server: nome file PHP \"a\"\r\n"},
    };
    openDevice();
    for (const Case& c : cases) {
        for (const std::string& w : c.writes)
            send(w);
        // Waiting for exactly the reply's length means a missing reply costs the full three
        // seconds.
        EXPECT_EQ(receive(c.reply.size()), c.reply);
    }
}

TEST_F(Simulator, UploadBlocksSentBackToBackAreReadOneByOneAndThePasswordNeverReturns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("sim.log");
    // With --log the simulator also writes each reply to a file, checked after the process ends.
    start({"--log", log});
    openDevice();
    // "PJ" and the six blocks without the pauses between them, each CR in a
    // write of its own as the console sends them.
    const std::vector<std::pair<std::string, int>> blocks = {
        {"PJ", 0},
        {std::string("G12\xC0\xA8\x01\x0A" "Pa", 9), 0},
        {"G2utente", 24},
        {"G3segreta!", 11},
        {"G4meteo.example.it", 14},
        {"G5b", 5},
        {"G6", 30},
    };
    // Every piece is its own write with no pause, so only the block lengths can split the stream:
    // G1 is 9 bytes, G2, G4 and G6 are 32 with their carriage returns ("utente" is 2 + 6 + 24), G3
    // is 21 and G5 is 8.
    for (const auto& [text, crs] : blocks) {
        send(text);
        for (int i = 0; i < crs; ++i)
            send("\r");
    }
    // The password line gives only the length, 8 characters for "segreta!".
    const std::string expected = "Impostazioni server: attendo i blocchi da G1 a G6\r\n"
                                 "Server: gestore VODAFONE, IP 192.168.1.10\r\n"
                                 "Server: user name FTP \"utente\"\r\n"
                                 "Server: password ricevuta (8 caratteri)\r\n"
                                 "Server: URL sito \"meteo.example.it\"\r\n"
                                 "Server: nome file PHP \"b\"\r\n"
                                 "Server: directory primaria \"\"\r\n";
    EXPECT_EQ(receive(expected.size()), expected);

    // The log is read only after the process has ended on SIGTERM, so it holds everything the
    // simulator wrote.
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(3000));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    QByteArray expectedLog = QByteArray::fromStdString(expected);
    // The log holds the same lines, ended by LF alone.
    expectedLog.replace("\r\n", "\n");
    EXPECT_EQ(logged, expectedLog);
    EXPECT_FALSE(logged.contains("segreta"));
    EXPECT_FALSE(sim_.readAllStandardError().contains("segreta"));
}

TEST_F(Simulator, SilentLogsButNeverAnswersAndReplyDelayHoldsTheAnswerBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("silent.log");
    start({"--silent", "--log", log});
    openDevice();
    // With --silent not a single byte arrives within 400 ms, yet the log records the line it would
    // have sent.
    send("PV");
    EXPECT_EQ(receive(1, 400ms), "");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Radio VHF/LPD attivata\n"));
    // The port is closed before restarting because the new simulator prints a new device path.
    closeDevice();

    start({"--reply-delay", "600"});
    openDevice();
    send("PV");
    // Generous bounds: nothing in the first 300 ms, the answer within 3 s.
    EXPECT_EQ(receive(1, 300ms), "");
    // 24 is the length of the reply with its CR LF.
    EXPECT_EQ(receive(24), "Radio VHF/LPD attivata\r\n");
}

TEST_F(Simulator, CloseAfterHangsUpTheLineAndEnds)
{
    // With --close-after 1 the simulator ends on its own with status 0, and the still-open console
    // side then sees the line hung up as POLLHUP or POLLERR.
    start({"--close-after", "1"});
    openDevice();
    ASSERT_TRUE(sim_.waitForFinished(5000));
    EXPECT_EQ(sim_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim_.exitCode(), 0);
    pollfd p{fd_, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR)) << p.revents;
}

TEST_F(Simulator, RefusesAnOptionItDoesNotKnowWithAnItalianMessage)
{
    // A negative delay, a non-number, --log without a file and an unknown option.
    for (const QStringList& args : {QStringList{"--reply-delay", "-5"}, QStringList{"--close-after", "x"},
                                    QStringList{"--log"}, QStringList{"--bogus"}}) {
        QProcess bad;
        bad.start(QCoreApplication::applicationDirPath() + "/centralina-sim", args);
        ASSERT_TRUE(bad.waitForFinished(3000));
        // Each is refused with exit code 2, the message on standard error and nothing on standard
        // output, so no device path is printed.
        EXPECT_EQ(bad.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(bad.readAllStandardError().contains("opzione non valida")) << args.join(' ').toStdString();
        EXPECT_TRUE(bad.readAllStandardOutput().isEmpty());
    }
}

TEST_F(Simulator, QuietGapSeparatesCommandsAndPortReopens)
{
    openDevice();
    send("PG");
    // 200 ms of silence ends "PG" before "PV" starts, so each gets its own line.
    std::this_thread::sleep_for(200ms);
    send("PV");
    const std::string both = "Test aggiornamento pagina web avviato\r\nRadio VHF/LPD attivata\r\n";
    EXPECT_EQ(receive(both.size()), both);

    // After the console closes and reopens its end, the same simulator still answers and is still
    // running.
    closeDevice();
    std::this_thread::sleep_for(100ms);
    openDevice();
    send("P+");
    const std::string test = "Test invio immagine al server avviato\r\n";
    EXPECT_EQ(receive(test.size()), test);
    EXPECT_EQ(sim_.state(), QProcess::Running);
}

TEST_F(Simulator, StopsCleanlyOnSigtermAndSigint)
{
    // The first signal goes to the simulator SetUp started; before SIGINT it is started again with
    // the same empty arguments, and waiting for its first output line ensures it is up before the
    // signal arrives.
    for (const int sig : {SIGTERM, SIGINT}) {
        if (sig == SIGINT) {
            sim_.start();
            ASSERT_TRUE(sim_.waitForReadyRead(5000));
        }
        ::kill(pid_t(sim_.processId()), sig);
        // Both signals must lead to a normal exit with code 0, not a crash or a death by the
        // signal.
        ASSERT_TRUE(sim_.waitForFinished(3000));
        EXPECT_EQ(sim_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim_.exitCode(), 0);
    }
}

} // namespace
