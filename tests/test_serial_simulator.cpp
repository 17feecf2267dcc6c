// The controller simulator (centralina-sim), run as its own process on a pty:
// each command, ended by a quiet gap, gets "OK " and the command in printable
// form, CR LF ended; the line survives the console closing its port.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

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

class Simulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator binary is looked up in the test executable's own folder, so both must be
        // built into the same directory.
        sim_.setProgram(QCoreApplication::applicationDirPath() + "/centralina-sim");
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000)) << "centralina-sim not built next to the tests";
        // The simulator's first output line is the path of its pty, and waiting for that line
        // means the port exists before any test opens it.
        ASSERT_TRUE(sim_.waitForReadyRead(5000));
        device_ = QString::fromLocal8Bit(sim_.readLine()).trimmed().toStdString();
        // rfind at position 0 is a prefix test: it returns 0 only when the line begins with
        // "/dev/pts/".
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
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_NONBLOCK
        // lets receive() rely on poll instead of blocking in read.
        fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd_, 0);
        // Raw mode turns off echo and line editing so CR, NUL and high bytes pass unchanged, and
        // the flush drops anything left from an earlier open.
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
        ::tcflush(fd_, TCIOFLUSH);
    }

    void closeDevice()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // Resetting to -1 makes a second call, such as TearDown after a test already closed the
        // port, do nothing.
        fd_ = -1;
    }

    // A short write fails the test instead of being retried.
    void send(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Everything the simulator writes until `count` bytes came or 3 s passed.
    std::string receive(std::size_t count)
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + 3s;
        // Polling in 20 ms slices against a 3 s deadline returns as soon as the expected count has
        // arrived; on silence it returns whatever came, so the comparison shows the difference.
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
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
    std::string device_;
    int fd_ = -1;
};

TEST_F(Simulator, AnswersEachCommandWithItsPrintableForm)
{
    struct Case {
        std::vector<std::string> writes; // written back to back, no gap
        std::string reply;
    };
    // Each case is sent and answered before the next one, so one reply never runs into the next
    // command.
    const std::vector<Case> cases = {
        {{"PK####"}, "OK PK####\r\n"},
        {{"\r"}, "OK <0D>\r\n"},
        {{"x"}, "OK x\r\n"},
        {{std::string("P##\x00\xE9", 5), "9"}, "OK P##<00><E9>9\r\n"},
        {{"G5a", "\r", "\r", "\r", "\r", "\r"}, "OK G5a<0D><0D><0D><0D><0D>\r\n"},
        {{"<~ \x7F\x1F"}, "OK <~ <7F><1F>\r\n"},
    };
    openDevice();
    for (const Case& c : cases) {
        // Writes within one case go out with no pause, so the simulator sees them as one command:
        // the NUL and 0xE9 written with "9" give a single reply.
        for (const std::string& w : c.writes)
            send(w);
        EXPECT_EQ(receive(c.reply.size()), c.reply);
    }
}

TEST_F(Simulator, QuietGapSeparatesCommandsAndPortReopens)
{
    openDevice();
    send("PG");
    // 200 ms of silence ends "PG" before "PV" starts, giving two replies of 7 bytes each, hence
    // 14.
    std::this_thread::sleep_for(200ms);
    send("PV");
    EXPECT_EQ(receive(14), "OK PG\r\nOK PV\r\n");

    closeDevice();
    // After the close the simulator must keep running and accept a fresh open of the same pty
    // path.
    std::this_thread::sleep_for(100ms);
    openDevice();
    send("P+");
    EXPECT_EQ(receive(7), "OK P+\r\n");
    EXPECT_EQ(sim_.state(), QProcess::Running);
}

TEST_F(Simulator, StopsCleanlyOnSigtermAndSigint)
{
    // SIGTERM goes to the process started in SetUp; once that has exited, the loop starts a new
    // one for SIGINT and waits for its first output before signalling.
    for (const int sig : {SIGTERM, SIGINT}) {
        if (sig == SIGINT) {
            sim_.start();
            ASSERT_TRUE(sim_.waitForReadyRead(5000));
        }
        ::kill(pid_t(sim_.processId()), sig);
        ASSERT_TRUE(sim_.waitForFinished(3000));
        // A normal exit with code 0 shows the signal was handled, not that it ended the process.
        EXPECT_EQ(sim_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim_.exitCode(), 0);
    }
}

} // namespace
