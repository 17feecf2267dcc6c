// zarno-cli as the installer runs it: the program started on a pty standing
// in for the controller, its exit codes, messages, report and log.

#include "serial/DeviceLock.h"
#include "profile/StationProfile.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/InputModel.h"
#include "stationbook/StationRegister.h"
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
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString cliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli");
}

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
        profile = dir.filePath(QStringLiteral("stazione.zarno"));
        // A profile saved whole: every input of the window as it starts.
        writeProfile(profile, panelmodel::InputModel().values());
    }

    static void writeProfile(const QString& fileName, const QList<StationProfile::Value>& values)
    {
        StationProfile p;
        p.header.format = QStringLiteral("1.0");
        p.header.console = QStringLiteral("6.4");
        p.header.station = QStringLiteral("Rifugio");
        p.values = values;
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(p.toText(panelmodel::InputSchema::schema()));
    }

    // Runs zarno-cli to its end, with the settings store and logs in the
    // temporary folder and standard input closed.
    int run(const QStringList& arguments, int timeoutMs = 60000)
    {
        QProcess process;
        setUp(process, arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted(5000));
        // What the program writes on the line is read meanwhile.
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
            wire += pty.readFor(50);
        process.waitForFinished(1000);
        wire += pty.readFor(50);
        err = QString::fromLocal8Bit(process.readAllStandardError());
        out = QString::fromLocal8Bit(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void setUp(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.setProgram(cliPath());
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
    }

    QJsonObject report(const QString& fileName) const
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir dir;
    PtyPair pty;
    QString profile;
    QByteArray wire;
    QString err;
    QString out;
};

// Any refusal of the input: nothing written, exit 2, the message names the key.
TEST_F(CliProcess, ARefusedProfileOrOverrideSendsNothing)
{
    const QString bad = dir.filePath(QStringLiteral("cattivo.zarno"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[profilo]\nformato = 1.0\n[impostazioni]\nText9 = \"12345\"\n");
    file.close();
    struct Case {
        const char* what;
        QStringList arguments;
        const char* named;
    };
    const Case cases[] = {
        {"value too long", {"--set", "impostazioni.Text9=12345"}, "Text9"},
        {"no such key", {"--set", "impostazioni.Text99=1"}, "Text99"},
        {"flag not 0 or 1", {"--set", "allarmi.Check6=sì"}, "Check6"},
        {"number out of range", {"--set", "internet.Text1_4=300"}, "Text1_4"},
        {"no panel", {"--set", "Text9=1"}, "Text9"},
        // The station's name under the book's rules.
        {"a right-to-left override in the name", {"--set", "profilo.stazione=Al\u202Efa"}, "U+202E"},
        {"a zero-width space in the name", {"--set", "profilo.stazione=Al\u200Bfa"}, "U+200B"},
        {"a tab in the name", {"--set", "profilo.stazione=Al\tfa"}, "U+0009"},
        {"a name of 61 characters", {"--set", "profilo.stazione=" + QString(61, QLatin1Char('x'))}, "61 caratteri"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments{"send", profile, "--port", pty.slavePath(), "--no-log"};
        arguments += c.arguments;
        EXPECT_EQ(run(arguments), 2) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.named))) << err.toStdString();
    }
    EXPECT_EQ(run({"send", bad, "--port", pty.slavePath(), "--no-log"}), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("Text9"))) << err.toStdString();
    EXPECT_EQ(wire, QByteArray());
}

TEST_F(CliProcess, ADryRunOpensNothingAndShowsWhatWouldGo)
{
    // What the run would meet, the dry run meets too: a missing port ends it
    // with the run's status.
    const QString missing = dir.filePath(QStringLiteral("nessuna-porta"));
    EXPECT_EQ(run({"send", profile, "--port", missing, "--dry-run", "--set", "impostazioni.Text9=432"}), 3)
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("nessuna-porta"))) << err.toStdString();
    EXPECT_EQ(run({"send", profile, "--port", pty.slavePath(), "--dry-run", "--set", "impostazioni.Text9=432"}), 0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("PIN432"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Azzera contatori")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data"))));
    EXPECT_EQ(wire, QByteArray());
}

TEST_F(CliProcess, AMissingPortIsExitThree)
{
    const QString report = dir.filePath(QStringLiteral("r.json"));
    EXPECT_EQ(run({"send", profile, "--port", dir.filePath(QStringLiteral("assente")), "--no-log", "--report",
                   report}),
              3)
        << err.toStdString();
    const QJsonValue station = this->report(report)[QStringLiteral("stazioni")].toArray().at(0);
    EXPECT_EQ(station[QStringLiteral("esito")].toString(), QStringLiteral("fallita"));
    EXPECT_TRUE(station[QStringLiteral("messaggio")].toString().contains(QStringLiteral("porta non disponibile")));
    EXPECT_EQ(wire, QByteArray());
}

// SIGINT while sending: the command in flight ends, the port closes without
// a lock file left, and the report lists what went out.
TEST_F(CliProcess, AnInterruptStopsAfterTheCommandInFlight)
{
    const QString reportFile = dir.filePath(QStringLiteral("stop.json"));
    QProcess process;
    setUp(process, {"send", profile, "--port", pty.slavePath(), "--only", "impostazioni,allarmi", "--no-clock",
                    "--pause", "1500", "--no-log", "--report", reportFile});
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
    wire = pty.read(6, 10000); // the first command
    ASSERT_EQ(wire, QByteArray("P##0V9"));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    wire += pty.readFor(100);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(DeviceLock::path(pty.slavePath()))) << DeviceLock::path(pty.slavePath()).toStdString();
    const QJsonObject station = report(reportFile)[QStringLiteral("stazioni")].toArray().at(0).toObject();
    // Cut by the operator after some of its commands went, not all.
    EXPECT_EQ(station[QStringLiteral("esito")].toString(), QStringLiteral("interrotta"));
    const int sent = station[QStringLiteral("comandi_inviati")].toInt();
    EXPECT_GE(sent, 1);
    EXPECT_LT(sent, station[QStringLiteral("comandi_previsti")].toInt());
    // What the report says went out is what the line carried.
    QByteArray told;
    for (const QJsonValue& command : station[QStringLiteral("comandi")].toArray())
        if (command[QStringLiteral("inviato")].toBool())
            told += command[QStringLiteral("byte")].toString().toLatin1();
    EXPECT_EQ(told, wire);
}

TEST_F(CliProcess, ThePasswordIsNeverInTheLogOrTheReport)
{
    const QString secret = QStringLiteral("Zq7segretissima");
    const QString reportFile = dir.filePath(QStringLiteral("p.json"));
    const QString logs = dir.filePath(QStringLiteral("registri"));
    EXPECT_EQ(run({"send", profile, "--port", pty.slavePath(), "--only", "internet", "--pause", "200", "--set",
                   "internet.Text3_1=" + secret, "--log-dir", logs, "--report", reportFile}),
              0)
        << err.toStdString();
    EXPECT_TRUE(wire.contains(secret.toLatin1())); // it did go to the controller
    QFile reportText(reportFile);
    ASSERT_TRUE(reportText.open(QIODevice::ReadOnly));
    EXPECT_FALSE(reportText.readAll().contains(secret.toLatin1()));
    const QStringList files = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile log(QDir(logs).filePath(files.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("G3")) << logged.constData();
    EXPECT_FALSE(logged.contains(secret.toLatin1()));
    EXPECT_FALSE(err.contains(secret));
}

// Killed outright mid-send: the register holds the attempt from before its
// first byte, "interrotta", with the commands that went.
TEST_F(CliProcess, AKilledSendStaysInTheRegisterWithWhatWent)
{
    const QString book = dir.filePath(QStringLiteral("registro.sqlite"));
    QProcess process;
    setUp(process, {"send", profile, "--port", pty.slavePath(), "--only", "impostazioni,allarmi", "--no-clock",
                    "--pause", "2000", "--no-log", "--book", book});
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
    wire = pty.read(6, 10000);
    ASSERT_EQ(wire, QByteArray("P##0V9"));
    // Well inside the pause after the first command.
    wire += pty.readFor(700);
    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(wire, QByteArray("P##0V9"));

    StationRegister reg(book, QString());
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    const QList<StationRegister::Send> history = reg.history(QStringLiteral("Rifugio"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().outcome, SendRecord::Outcome::Interrupted);
    EXPECT_EQ(history.first().sent(), 1);
    EXPECT_GT(history.first().chosen(), 1);
    EXPECT_EQ(history.first().commands.first().text, QStringLiteral("P##0V9"));
    EXPECT_TRUE(history.first().commands.first().sent());
}

// A register that cannot be used stops the send before its first byte; a
// file of another program is named and left exactly as it was.
TEST_F(CliProcess, ARegisterThatCannotBeUsedSendsNothingAndLeavesAForeignFileAlone)
{
    const QString foreign = dir.filePath(QStringLiteral("fatture.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fatture"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE fatture (numero INTEGER, importo REAL)"));
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO fatture VALUES (1, 120.5)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fatture"));
    const auto bytesOf = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytesOf(foreign);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(run({"send", profile, "--port", pty.slavePath(), "--only", "allarmi", "--no-log", "--book", foreign}), 2)
        << err.toStdString();
    EXPECT_EQ(wire, QByteArray());
    EXPECT_TRUE(err.contains(QStringLiteral("non è una rubrica"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("--no-book"))) << err.toStdString();
    EXPECT_EQ(bytesOf(foreign), before);
    // The same send without the register goes.
    EXPECT_EQ(run({"send", profile, "--port", pty.slavePath(), "--only", "allarmi", "--no-log", "--no-book",
                   "--pause", "200"}),
              0)
        << err.toStdString();
    EXPECT_FALSE(wire.isEmpty());
}

// A register named wrongly is refused before the first byte: a password
// written into the address (it would show in `ps`) is never repeated, and a
// name that is no file and no postgresql:// address makes no folder.
TEST_F(CliProcess, ARegisterNamedWronglyIsRefusedAndThePasswordNeverShown)
{
    const struct {
        const char* book;
        const char* said;
    } cases[] = {
        {"postgresql://zarno:Segreta7@127.0.0.1:1/lotto", "~/.pgpass"},
        {"postgres:/garbage", "né un file né un indirizzo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        EXPECT_EQ(run({"send", profile, "--port", pty.slavePath(), "--only", "allarmi", "--no-log", "--book",
                       QString::fromLatin1(c.book)}),
                  2)
            << err.toStdString();
        EXPECT_EQ(wire, QByteArray());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Segreta7"))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("postgres:")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("postgres:"))));
    }
}

// The new PIN of a PIN change goes to the controller, and is masked in the
// session log as in the report and the register.
TEST_F(CliProcess, TheNewPinIsNeverInTheSessionLog)
{
    const QString logs = dir.filePath(QStringLiteral("registri"));
    EXPECT_EQ(run({"send", profile, "--port", pty.slavePath(), "--only", "impostazioni", "--no-clock", "--pause",
                   "200", "--set", "impostazioni.Text9=456", "--log-dir", logs}),
              0)
        << err.toStdString();
    EXPECT_TRUE(wire.contains("PIN456")) << wire.constData();
    const QStringList files = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile log(QDir(logs).filePath(files.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("PIN***")) << logged.constData();
    EXPECT_FALSE(logged.contains("PIN456")) << logged.constData();
    EXPECT_FALSE(logged.contains("IN456")) << logged.constData();
}

TEST_F(CliProcess, PortsAsJsonParsesAndVersionAnswers)
{
    EXPECT_EQ(run({"ports", "--json"}), 0) << err.toStdString();
    QJsonParseError error;
    const QJsonDocument list = QJsonDocument::fromJson(out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_TRUE(list.isArray());
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out.trimmed(), QStringLiteral("zarno-cli 6.4"));
    EXPECT_EQ(run({"nonsense"}), 2);
}

} // namespace

// What a controller or an older program put in the register reaches the
// terminal as text: a name's tab is no column, a reply's escape obeys
// nothing; the fleet's questions answer from the same register.
TEST_F(CliProcess, TheRegistersTextsAreShownNeverObeyed)
{
    const QString book = dir.filePath(QStringLiteral("registro.sqlite"));
    {
        StationRegister reg(book, QString());
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        SendRecord send;
        send.station = QStringLiteral("Colle\tNord");
        send.way = QStringLiteral("zarno-cli");
        send.outcome = SendRecord::Outcome::Done;
        SendRecord::Command command;
        command.panel = QStringLiteral("allarmi");
        command.objectName = QStringLiteral("Command8");
        command.caption = QStringLiteral("Invio soglie velocita' vento");
        command.text = QStringLiteral("P##586");
        command.outcome = SendRecord::CommandOutcome::Sent;
        command.replies = {QStringLiteral("OK\x1b]0;preso\x07")};
        command.values = {{QStringLiteral("allarmi"), QStringLiteral("soglia1"), QStringLiteral("5 m/s")},
                          {QStringLiteral("allarmi"), QStringLiteral("soglia2"), QStringLiteral("8 m/s")}};
        send.commands = {command};
        ASSERT_TRUE(reg.record(send)) << reg.error().toStdString();
    }
    ASSERT_EQ(run({"stations", "--book", book}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Colle\\tNord\t"))) << out.toStdString();
    EXPECT_EQ(out.trimmed().split(QLatin1Char('\t')).size(), 5) << out.toStdString();
    ASSERT_EQ(run({"history", "colle\tnord", "--book", book}), 0) << err.toStdString();
    EXPECT_FALSE(out.contains(QChar(0x1b))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("OK\\u{001b}]0;preso\\u{0007}"))) << out.toStdString();
    // Every time with its offset.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("T\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)\t")).match(out).hasMatch())
        << out.toStdString();
    ASSERT_EQ(run({"stations", "--where", "allarmi.soglia1=5 m/s", "--book", book}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Colle\\tNord"))) << out.toStdString();
    EXPECT_EQ(run({"stations", "--where", "allarmi.soglia1=9 m/s", "--book", book}), 1);
    EXPECT_EQ(run({"stations", "--where", "impostazioni.Text9=123", "--book", book}), 2) << "the PIN is never there";
    EXPECT_TRUE(err.contains(QStringLiteral("non entra mai nel registro"))) << err.toStdString();

    // The fleet against a profile: one line per station, and the status.
    QFile same(dir.filePath(QStringLiteral("uguale.zarno")));
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    same.write("[profilo]\nformato = 1.0\n[allarmi]\nsoglia1 = \"5 m/s\"\nsoglia2 = \"8 m/s\"\n[impostazioni]\nText9 = \"123\"\n");
    same.close();
    ASSERT_EQ(run({"diff", same.fileName(), "--all", "--book", book}), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("Colle\\tNord\tuguale"));
    EXPECT_TRUE(err.contains(QStringLiteral("non confrontati"), Qt::CaseInsensitive)) << err.toStdString();
    ASSERT_EQ(run({"diff", same.fileName(), "COLLE\tNORD", "--book", book}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("impostazioni.Text9 (Nuovo PIN): non confrontabile"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("123")));
    EXPECT_EQ(run({"diff", same.fileName(), "Lago", "--book", book}), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("non ha invii nel registro"))) << err.toStdString();
}
