// zarno-cli batch for a fleet: everything checked before the first byte, the
// ports sent at once, the swap between two rows of one port, no guessing
// without a terminal, the dry run, the resume and the report.

#include "cli/PortHold.h"
#include "serial/DeviceLock.h"
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kProfile = "[profilo]\nformato = 1.0\n[allarmi]\nsoglia1 = \"5 m/s\"\nsoglia2 = \"8 m/s\"\n";

class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const auto& pty : ptys)
            ASSERT_TRUE(pty->isValid()) << pty->failure().toStdString();
        write(QStringLiteral("a.zarno"), kProfile);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray portOf(int i) const { return ptys.at(size_t(i))->slavePath().toUtf8(); }

    // Runs zarno-cli to its end, reading every pty meanwhile; `during` is
    // called every 50 ms with what the lines carried so far.
    int run(const QStringList& arguments, const std::function<void()>& during = {}, int timeoutMs = 60000)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"));
        process.setArguments(arguments);
        process.setWorkingDirectory(dir.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        EXPECT_TRUE(process.waitForStarted(5000));
        if (starting)
            starting(process);
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
            for (size_t i = 0; i < ptys.size(); ++i)
                wires[i] += ptys[i]->readFor(15);
            if (during)
                during();
        }
        process.waitForFinished(1000);
        for (size_t i = 0; i < ptys.size(); ++i)
            wires[i] += ptys[i]->readFor(30);
        err = QString::fromLocal8Bit(process.readAllStandardError());
        out = QString::fromLocal8Bit(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QJsonObject report(const QString& name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QStringList states(const QString& name) const
    {
        QStringList all;
        for (const QJsonValue& station : report(name)[QStringLiteral("stazioni")].toArray())
            all.append(station[QStringLiteral("esito")].toString());
        return all;
    }
    bool nothingOnAnyLine() const
    {
        for (const QByteArray& wire : wires)
            if (!wire.isEmpty())
                return false;
        return true;
    }

    QTemporaryDir dir;
    std::array<std::unique_ptr<PtyPair>, 3> ptys{std::make_unique<PtyPair>(), std::make_unique<PtyPair>(),
                                                 std::make_unique<PtyPair>()};
    std::array<QByteArray, 3> wires;
    // Told of the program once it has started.
    std::function<void(QProcess&)> starting;
    QString err;
    QString out;
};

// Any fault anywhere in the batch: nothing on any line, status 2 (3 when
// the fault is only a port that is missing or held), the fault named.
TEST_F(Batch, AnyFaultSendsNothingAndIsNamed)
{
    const QByteArray head = "stazione;porta;profilo;impostazioni.Text9\n";
    const QByteArray good = "Alfa;" + portOf(0) + ";a.zarno;111\nBeta;" + portOf(1) + ";a.zarno;222\n";
    struct Case {
        const char* what;
        QByteArray csv;
        QStringList extra;
        const char* named;
        int status = 2;
    };
    const Case cases[] = {
        {"a bad value in the last row", head + good + "Gamma;" + portOf(2) + ";a.zarno;12345\n", {}, "riga 4"},
        {"an unknown column", "stazione;porta;profilo;impostazioni.Text99\nAlfa;" + portOf(0) + ";a.zarno;1\n", {},
         "Text99"},
        {"a column twice", "stazione;porta;porta\nAlfa;" + portOf(0) + ";" + portOf(1) + "\n", {"--profile", "a.zarno"},
         "due volte"},
        {"a station twice", head + good + "alfa;" + portOf(2) + ";a.zarno;333\n", {}, "riga 2"},
        {"a station without a name", head + good + ";" + portOf(2) + ";a.zarno;333\n", {}, "vuoto"},
        // Station names under the book's rules.
        {"a right-to-left override in a name", head + "Al\xe2\x80\xae" "fa;" + portOf(0) + ";a.zarno;111\n", {}, "U+202E"},
        {"a zero-width space in a name", head + "Al\xe2\x80\x8b" "fa;" + portOf(0) + ";a.zarno;111\n", {}, "U+200B"},
        {"a tab in a name", head + "Al\tfa;" + portOf(0) + ";a.zarno;111\n", {}, "U+0009"},
        {"a name of 61 characters", head + QByteArray(61, 'x') + ";" + portOf(0) + ";a.zarno;111\n", {}, "61 caratteri"},
        {"a missing profile", head + "Alfa;" + portOf(0) + ";manca.zarno;111\n", {}, "manca.zarno"},
        {"a missing port", head + "Alfa;/dev/nessuna-porta-zarno;a.zarno;111\n", {}, "nessuna-porta-zarno", 3},
        {"Latin-1", head + "Citt\xe0;" + portOf(0) + ";a.zarno;111\n", {}, "UTF-8"},
        {"UTF-16", QByteArray("\xff\xfes\0t\0", 6), {}, "UTF-16"},
        {"an unknown panel", head + good, {"--only", "allarme"}, "allarme"},
        {"a report that cannot be written", head + good, {"--report", "/nonexistent/zarno/r.json"}, "/nonexistent"},
        {"two rows on one port without a terminal",
         head + "Alfa;" + portOf(0) + ";a.zarno;111\nBeta;" + portOf(0) + ";a.zarno;222\n", {}, "--wait-device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("s.csv"), c.csv);
        QStringList arguments{"batch", "s.csv", "--no-log", "--pause", "200"};
        arguments += c.extra;
        EXPECT_EQ(run(arguments), c.status) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.named))) << err.toStdString();
        EXPECT_TRUE(nothingOnAnyLine());
    }
    // Another running program's lock on a port, in the ten-digit form.
    {
        SCOPED_TRACE("a port another program holds");
        const QString lock = DeviceLock::path(ptys[1]->slavePath());
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("%1\n").arg(::getpid(), 10).toLatin1());
        file.close();
        write(QStringLiteral("s.csv"), head + good);
        EXPECT_EQ(run({"batch", "s.csv", "--no-log"}), 3) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("processo %1").arg(::getpid()))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("riga 3"))) << err.toStdString();
        EXPECT_TRUE(nothingOnAnyLine());
        EXPECT_TRUE(QFile::exists(lock)) << "another's lock file stays";
        QFile::remove(lock);
    }
    // A named pipe is refused at once, never waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    EXPECT_EQ(run({"batch", "pipe.csv", "--profile", "a.zarno"}, {}, 5000), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("pipe"))) << err.toStdString();
}

// Three rows on three ports: all sent at once, each line its own PIN, the
// report whole, 0600, the PIN never in it.
TEST_F(Batch, ThreePortsAreSentAtOnce)
{
    write(QStringLiteral("s.csv"), "stazione;porta;profilo;impostazioni.Text9\nAlfa;" + portOf(0) + ";a.zarno;111\nBeta;"
                                       + portOf(1) + ";a.zarno;222\nGamma;" + portOf(2) + ";a.zarno;333\n");
    EXPECT_EQ(run({"batch", "s.csv", "--no-log", "--no-clock", "--pause", "200", "--report", "r.json"}), 0)
        << err.toStdString();
    const QByteArray pins[] = {"PIN111", "PIN222", "PIN333"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(wires[i].startsWith(pins[i])) << wires[i].toStdString();
        EXPECT_TRUE(wires[i].contains("P##586")) << wires[i].toStdString();
    }
    EXPECT_EQ(states(QStringLiteral("r.json")), (QStringList{"inviata", "inviata", "inviata"}));
    const QJsonObject whole = report(QStringLiteral("r.json"));
    EXPECT_EQ(whole[QStringLiteral("formato")].toInt(), 3);
    const QJsonObject first = whole[QStringLiteral("stazioni")].toArray().at(0).toObject();
    EXPECT_FALSE(first[QStringLiteral("inizio")].toString().isEmpty());
    for (const QJsonValue command : first[QStringLiteral("comandi")].toArray())
        EXPECT_EQ(command[QStringLiteral("fine")].toString().isEmpty(),
                  command[QStringLiteral("esito")].toString() != QLatin1String("inviato"));
    QFile file(path(QStringLiteral("r.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The PIN in a command's bytes, its SMS text or the controller's reply
    // (the times' milliseconds may hold the same three digits by chance).
    for (const QByteArray& pin : {QByteArray("111"), QByteArray("222"), QByteArray("333")})
        for (const QByteArray& around : {"PIN" + pin, "IN" + pin, ": " + pin})
            EXPECT_FALSE(text.contains(around)) << around.constData();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("r.json"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The table at the end names each station.
    for (const char* name : {"Alfa", "Beta", "Gamma"})
        EXPECT_TRUE(out.contains(QLatin1String(name))) << out.toStdString();
}

// Two rows on one port with --wait-device: the second goes only once the
// adapter has gone and come back (a link standing in for its stable name).
TEST_F(Batch, TwoRowsOnOnePortWaitForTheSwap)
{
    const QString link = path(QStringLiteral("adattatore"));
    ASSERT_TRUE(QFile::link(ptys[0]->slavePath(), link));
    write(QStringLiteral("s.csv"), "stazione;impostazioni.Text9\nAlfa;111\nBeta;222\n");
    bool swapped = false;
    const auto swap = [&] {
        // Once the first station's last command is on the line, the adapter goes and comes back.
        if (!swapped && wires[0].contains("P##586")) {
            swapped = true;
            QFile::remove(link);
            QThread::msleep(400);
            for (int i = 0; i < 5; ++i)
                wires[0] += ptys[0]->readFor(10);
            EXPECT_EQ(wires[0].count("PIN"), 1) << "nothing for the second station before the swap";
            QFile::link(ptys[0]->slavePath(), link);
        }
    };
    EXPECT_EQ(run({"batch", "s.csv", "--profile", "a.zarno", "--port", link, "--wait-device", "--no-log", "--no-clock",
                   "--pause", "200", "--report", "r.json"},
                  swap),
              0)
        << err.toStdString();
    EXPECT_TRUE(swapped);
    EXPECT_EQ(wires[0].count("PIN111"), 1);
    EXPECT_EQ(wires[0].count("PIN222"), 1);
    EXPECT_LT(wires[0].indexOf("PIN111"), wires[0].indexOf("PIN222"));
    EXPECT_EQ(states(QStringLiteral("r.json")), (QStringList{"inviata", "inviata"}));
}

// An empty cell is no value: the profile's stays, whether the cell is empty,
// blank or quoted empty; a value in the cell takes its place.
TEST_F(Batch, AnEmptyCellLeavesTheProfilesValue)
{
    const struct {
        const char* what;
        QByteArray cell;
        const char* goes;
    } cases[] = {
        {"empty", "", "P##586"},
        {"blanks", "   ", "P##586"},
        {"quoted empty", "\"\"", "P##586"},
        {"a value", "7 m/s", "P##786"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("s.csv"), "stazione;porta;profilo;allarmi.soglia1\nAlfa;" + portOf(0) + ";a.zarno;" + c.cell + "\n");
        EXPECT_EQ(run({"batch", "s.csv", "--dry-run", "--no-clock"}), 0) << err.toStdString();
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.goes))) << out.toStdString();
    }
}

// --wait-device says what it waits for, on which port and for which
// station; when the adapter does not go and come back in time, that row is
// skipped with the reason and the batch goes on.
TEST_F(Batch, AWaitForTheSwapIsSaidAndEnds)
{
    const QString link = path(QStringLiteral("adattatore"));
    ASSERT_TRUE(QFile::link(ptys[0]->slavePath(), link));
    write(QStringLiteral("s.csv"), "stazione;impostazioni.Text9\nAlfa;111\nBeta;222\n");
    EXPECT_EQ(run({"batch", "s.csv", "--profile", "a.zarno", "--port", link, "--wait-device", "--wait-timeout", "1",
                   "--no-log", "--no-clock", "--pause", "200", "--report", "r.json"}),
              1)
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("in attesa che l'adattatore sia scollegato e ricollegato")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("\"Beta\""))) << err.toStdString();
    EXPECT_EQ(wires[0].count("PIN222"), 0) << wires[0].toStdString();
    EXPECT_EQ(states(QStringLiteral("r.json")), (QStringList{"inviata", "saltata"}));
    const QJsonValue beta = report(QStringLiteral("r.json"))[QStringLiteral("stazioni")].toArray().at(1);
    EXPECT_TRUE(beta[QStringLiteral("messaggio")].toString().contains(QStringLiteral("entro 1 s")))
        << beta[QStringLiteral("messaggio")].toString().toStdString();
}

// Ctrl+C twice: the batch ends at once, and still leaves its report (the
// stations in flight "interrotta", with the commands that went) and no lock
// file of its ports.
TEST_F(Batch, ASecondInterruptStillLeavesTheReportAndNoLock)
{
    // The server settings upload: its blocks belong together, so a first
    // Ctrl+C waits for its end (six seconds); the second one does not.
    write(QStringLiteral("u.zarno"), "[profilo]\nformato = 1.0\n[internet]\nText1_4 = \"192\"\nText1_1 = \"168\"\n"
                                     "Text1_2 = \"1\"\nText1_3 = \"10\"\nText4_1 = \"meteo.example.it\"\n"
                                     "Text2_1 = \"utente\"\nText5_1 = \"b\"\nText7_1 = \"meteo.example.it\"\n"
                                     "Option1 = 0\nOption2 = 1\nOption3 = 0\nOption7 = 0\n");
    write(QStringLiteral("s.csv"), "stazione;porta;profilo;internet.Text3_1\nAlfa;" + portOf(0) + ";u.zarno;segreta1\nBeta;"
                                       + portOf(1) + ";u.zarno;segreta2\n");
    QProcess* running = nullptr;
    bool interrupted = false;
    const auto interrupt = [&] {
        if (!interrupted && wires[0].contains("G1") && wires[1].contains("G1")) {
            interrupted = true;
            ::kill(pid_t(running->processId()), SIGINT);
            QThread::msleep(100);
            ::kill(pid_t(running->processId()), SIGINT);
        }
    };
    starting = [&](QProcess& process) { running = &process; };
    EXPECT_EQ(run({"batch", "s.csv", "--no-log", "--no-clock", "--only", "internet", "--report", "r.json"}, interrupt),
              130)
        << err.toStdString();
    EXPECT_TRUE(interrupted);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(wires[i].contains("G6")) << wires[i].toStdString();
        EXPECT_FALSE(QFile::exists(DeviceLock::path(ptys[i]->slavePath()))) << i;
    }
    EXPECT_EQ(states(QStringLiteral("r.json")), (QStringList{"interrotta", "interrotta"}));
}

// Ctrl+C in the middle of a batch: each port ends its command in flight and
// sends nothing more; the report says which went and which did not.
TEST_F(Batch, AnInterruptStopsEveryPortAfterItsCommandInFlight)
{
    write(QStringLiteral("s.csv"), "stazione;porta;profilo;impostazioni.Text9\nAlfa;" + portOf(0) + ";a.zarno;111\nBeta;"
                                       + portOf(1) + ";a.zarno;222\n");
    QProcess* running = nullptr;
    bool interrupted = false;
    const auto interrupt = [&] {
        if (!interrupted && wires[0].contains("PIN111") && wires[1].contains("PIN222")) {
            interrupted = true;
            ::kill(pid_t(running->processId()), SIGINT);
        }
    };
    starting = [&](QProcess& process) { running = &process; };
    EXPECT_EQ(run({"batch", "s.csv", "--no-log", "--no-clock", "--pause", "1500", "--report", "r.json"}, interrupt), 1)
        << err.toStdString();
    EXPECT_TRUE(interrupted);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(wires[i].contains("P##586")) << wires[i].toStdString();
    EXPECT_EQ(states(QStringLiteral("r.json")), (QStringList{"interrotta", "interrotta"}));
}

// A dry run opens nothing and writes the report as planned; a resume skips
// what an earlier report marks sent.
// The dry run runs every check the run runs, and ends with the same status:
// two rows on one port without a terminal, a port another program holds.
TEST_F(Batch, TheDryRunSaysWhatTheRunDoes)
{
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    const QString lock = DeviceLock::path(ptys[1]->slavePath());
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("%1\n").arg(other.processId(), 10).toLatin1());
    }
    // The third port held by a terminal program with flock() alone.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {ptys[2]->slavePath(), QStringLiteral("sleep"), QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !PortHold::flockHolder(ptys[2]->slavePath()).isEmpty(); }, 5000));
    write(QStringLiteral("straniero.sqlite"), QByteArray());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("straniero"));
        db.setDatabaseName(path(QStringLiteral("straniero.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE altro (x)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("straniero"));

    struct Case {
        const char* what;
        QByteArray csv;
        QStringList options;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"two rows on one port, no terminal", "stazione;porta;profilo\nAlfa;" + portOf(0) + ";a.zarno\nBeta;" + portOf(0) + ";a.zarno\n",
         {"--no-book"}, 2, "--wait-device"},
        {"a live lock file", "stazione;porta;profilo\nAlfa;" + portOf(1) + ";a.zarno\n", {"--no-book"}, 3, "riga 2"},
        {"a register that cannot be used", "stazione;porta;profilo\nAlfa;" + portOf(0) + ";a.zarno\n",
         {"--book", path(QStringLiteral("straniero.sqlite"))}, 2, "--no-book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("s.csv"), c.csv);
        const int dry = run(QStringList{"batch", "s.csv", "--dry-run", "--no-clock"} + c.options);
        const QString dryErr = err;
        const int real = run(QStringList{"batch", "s.csv", "--no-clock", "--no-log"} + c.options);
        EXPECT_EQ(dry, real) << dryErr.toStdString() << "\n" << err.toStdString();
        EXPECT_EQ(dry, c.status) << dryErr.toStdString();
        EXPECT_TRUE(dryErr.contains(QString::fromUtf8(c.says))) << dryErr.toStdString();
        EXPECT_TRUE(nothingOnAnyLine());
    }
    // The third row's port held with flock: nothing on the first either,
    // the row, the port and the holder named, the path once.
    write(QStringLiteral("s.csv"), "stazione;porta;profilo\nAlfa;" + portOf(0) + ";a.zarno\nGamma;" + portOf(2) + ";a.zarno\n");
    const int dry = run({"batch", "s.csv", "--dry-run", "--no-clock", "--no-book"});
    const QString dryErr = err;
    const int real = run({"batch", "s.csv", "--no-clock", "--no-log", "--no-book", "--report", "r.json"});
    EXPECT_EQ(dry, 3) << dryErr.toStdString();
    EXPECT_EQ(real, 3) << err.toStdString();
    for (const QString& said : {dryErr, err}) {
        EXPECT_TRUE(said.contains(QStringLiteral("riga 3"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("sleep (processo")) || said.contains(QStringLiteral("flock (processo")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(ptys[2]->slavePath())) << said.toStdString();
        EXPECT_EQ(said.count(ptys[2]->slavePath()), 1) << "the path said once: " << said.toStdString();
    }
    EXPECT_TRUE(nothingOnAnyLine());
    holder.kill();
    holder.waitForFinished();
    QFile::remove(lock);
    other.kill();
    other.waitForFinished();
}

TEST_F(Batch, DryRunAndResume)
{
    write(QStringLiteral("s.csv"), "stazione;porta;profilo;impostazioni.Text9\nAlfa;" + portOf(0) + ";a.zarno;111\nBeta;"
                                       + portOf(1) + ";a.zarno;222\n");
    EXPECT_EQ(run({"batch", "s.csv", "--dry-run", "--no-clock", "--report", "plan.json"}), 0) << err.toStdString();
    EXPECT_TRUE(nothingOnAnyLine());
    EXPECT_TRUE(out.contains(QStringLiteral("PIN111"))) << out.toStdString();
    EXPECT_EQ(states(QStringLiteral("plan.json")), (QStringList{"non inviata", "non inviata"}));

    // An earlier run sent Alfa.
    write(QStringLiteral("earlier.json"), R"({"programma": "zarno-cli", "formato": 2, "stazioni": [
        {"stazione": "Alfa", "esito": "inviata"}, {"stazione": "Beta", "esito": "fallita"}]})");
    EXPECT_EQ(run({"batch", "s.csv", "--resume", "earlier.json", "--no-log", "--no-clock", "--pause", "200",
                   "--report", "r.json"}),
              0)
        << err.toStdString();
    EXPECT_TRUE(wires[0].isEmpty()) << wires[0].toStdString();
    EXPECT_TRUE(wires[1].startsWith("PIN222")) << wires[1].toStdString();
    EXPECT_EQ(states(QStringLiteral("r.json")), (QStringList{"saltata", "inviata"}));
}

// What a profile cannot give is never sent, and nothing left is status 2.
TEST_F(Batch, TheTemplateLoadsAndHelpIsItalian)
{
    EXPECT_EQ(run({"template", "allarmi"}), 0) << err.toStdString();
    const QString unedited = out;
    // Unedited, it sets nothing: show says so as send would, and nothing goes.
    write(QStringLiteral("t.zarno"), unedited.toUtf8());
    EXPECT_EQ(run({"show", "t.zarno"}), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Nessun comando"))) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("P##"))) << out.toStdString();
    EXPECT_EQ(run({"send", "t.zarno", "--port", QString::fromUtf8(portOf(0)), "--no-log", "--no-book"}), 2)
        << err.toStdString();
    EXPECT_TRUE(wires[0].isEmpty()) << wires[0].toStdString();
    // Its values taken as they are (the ; taken away): the panel's commands go.
    QString edited = unedited;
    edited.replace(QRegularExpression(QStringLiteral("^; (\\w+ = )"), QRegularExpression::MultilineOption),
                   QStringLiteral("\\1"));
    write(QStringLiteral("t.zarno"), edited.toUtf8());
    EXPECT_EQ(run({"show", "t.zarno"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("P##476"))) << out.toStdString();
    for (const char* command : {"send", "batch", "show", "ports", "template"}) {
        EXPECT_EQ(run({command, "--help"}), 0) << command;
        EXPECT_TRUE(out.startsWith(QStringLiteral("Uso: zarno-cli ") + QLatin1String(command))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("Displays"))) << out.toStdString();
    }
    EXPECT_EQ(run({"send", "a.zarno", "--bogus"}), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("Opzione sconosciuta: --bogus"))) << err.toStdString();
    EXPECT_EQ(run({"template", "nessuno"}), 2);
}

} // namespace

namespace {

// README's examples, as written, against two simulators: the adapters'
// names in them stand for links to the simulators' lines.
TEST(ReadmeExamples, RunAsWritten)
{
    QFile readme(QStringLiteral(ZARNO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("### zarno-cli"));
    ASSERT_GE(section, 0);
    const qsizetype begin = text.indexOf(QStringLiteral("```sh\n"), section);
    const qsizetype end = text.indexOf(QStringLiteral("```"), begin + 6);
    ASSERT_GT(end, begin);
    const QStringList lines = text.mid(begin + 6, end - begin - 6).split(QLatin1Char('\n'));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QProcess*> simulators;
    QStringList devices;
    for (int i = 0; i < 2; ++i) {
        auto* sim = new QProcess;
        sim->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/centralina-sim"));
        sim->start();
        ASSERT_TRUE(sim->waitForStarted(5000));
        ASSERT_TRUE(sim->waitForReadyRead(5000));
        const QString pty = QString::fromLocal8Bit(sim->readLine()).trimmed();
        const QString link = dir.filePath(QStringLiteral("ttyUSB%1").arg(i));
        ASSERT_TRUE(QFile::link(pty, link)) << pty.toStdString();
        devices.append(link);
        simulators.append(sim);
    }
    const auto local = [&](QString command) {
        for (int i = 0; i < 2; ++i)
            command.replace(QStringLiteral("/dev/ttyUSB%1").arg(i), devices.at(i));
        return command;
    };

    int ran = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("$ ")))
            continue;
        const QString command = lines.at(i).mid(2);
        if (command.startsWith(QStringLiteral("cat "))) {
            // The file's content follows, up to the next command.
            QFile file(dir.filePath(command.mid(4).trimmed()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            for (qsizetype j = i + 1; j < lines.size() && !lines.at(j).startsWith(QStringLiteral("$ ")); ++j)
                file.write(local(lines.at(j)).toUtf8() + '\n');
            continue;
        }
        SCOPED_TRACE(command.toStdString());
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), QCoreApplication::applicationDirPath() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(dir.path());
        shell.setStandardInputFile(QProcess::nullDevice());
        // The examples' pause is the default second: the batch's two stations go at once.
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), local(command)});
        ASSERT_TRUE(shell.waitForFinished(120000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        ++ran;
    }
    EXPECT_GE(ran, 6);
    for (QProcess* sim : simulators) {
        sim->kill();
        sim->waitForFinished();
        delete sim;
    }
}

} // namespace
