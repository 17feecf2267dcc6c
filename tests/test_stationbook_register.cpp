// The station register: in a real SQLite file and on a real PostgreSQL
// server started by the test; a book of the first version brought up to
// date; many writers at once; no secret anywhere; the differences of a
// profile against what a station was last sent.

#include "panelmodel/ProfileDifferences.h"
#include "panelmodel/InputModel.h"
#include "stationbook/StationBook.h"
#include "stationbook/RegisterThread.h"
#include "stationbook/StationRegister.h"

#include "support/PostgresServer.h"
#include "support/PtyPair.h"
#include "support/LoopStillness.h"
#include "support/SilentServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Register = StationRegister;

Register::Send sendTo(const QString& station, const QDateTime& at, const QList<Register::Command>& commands,
                      const QString& way = QStringLiteral("zarno-cli"))
{
    Register::Send send;
    send.station = station;
    send.at = at;
    send.way = way;
    send.profileFile = QStringLiteral("rifugio.zarno");
    send.profileHash = QStringLiteral("ab12");
    send.outcome = SendRecord::Outcome::Done;
    send.commands = commands;
    return send;
}

Register::Command thresholds(const char* one, const char* two, const char* outcome = "inviato")
{
    Register::Command command;
    command.panel = QStringLiteral("allarmi");
    command.objectName = QStringLiteral("Command8");
    command.caption = QStringLiteral("Invio soglie velocita' vento");
    command.text = QStringLiteral("P##586");
    command.outcome = SendRecord::commandOutcomeOf(QString::fromLatin1(outcome));
    command.replies = {QStringLiteral("Soglie")};
    command.values = {{QStringLiteral("allarmi"), QStringLiteral("soglia1"), QString::fromUtf8(one)},
                      {QStringLiteral("allarmi"), QStringLiteral("soglia2"), QString::fromUtf8(two)}};
    return command;
}

// The same behaviour whatever holds the register: a file, or a server.
void recordsAndReadsBack(Register& reg)
{
    const QDateTime march(QDate(2026, 3, 1), QTime(10, 0));
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), march, {thresholds("4 m/s", "7 m/s")}))) << reg.error().toStdString();
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), march.addDays(10), {thresholds("5 m/s", "8 m/s")})));
    // A later command that did not go changes nothing of what the station holds.
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), march.addDays(20), {thresholds("9 m/s", "9 m/s", "non inviato")},
                                  QStringLiteral("cavo"))));
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Lago"), march.addDays(2), {thresholds("1 m/s", "2 m/s")})));

    const QList<Register::LastSend> stations = reg.stations();
    ASSERT_EQ(stations.size(), 2);
    EXPECT_EQ(stations.at(0).name, QStringLiteral("Colle"));
    EXPECT_EQ(stations.at(0).sends, 3);
    EXPECT_EQ(stations.at(0).way, QStringLiteral("cavo"));
    EXPECT_EQ(stations.at(0).at, march.addDays(20));

    const QList<Register::Send> history = reg.history(QStringLiteral("Colle"));
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history.first().at, march.addDays(20)); // newest first
    ASSERT_EQ(history.last().commands.size(), 1);
    EXPECT_EQ(history.last().commands.first().replies, QStringList{QStringLiteral("Soglie")});
    EXPECT_EQ(history.last().commands.first().values.size(), 2);

    const QHash<QString, QString> last = reg.lastValues(QStringLiteral("Colle"));
    EXPECT_EQ(last.value(QStringLiteral("allarmi.soglia1")), QStringLiteral("5 m/s"));
    EXPECT_EQ(last.value(QStringLiteral("allarmi.soglia2")), QStringLiteral("8 m/s"));
    EXPECT_TRUE(reg.toCsv().contains(QStringLiteral("Lago;")));
    EXPECT_TRUE(reg.toJson().contains("\"Colle\""));

    // A send recorded in steps, as it goes: before its first command, after
    // each, at its end. One send, whose last step is what the register holds.
    Register::Send steps = sendTo(QStringLiteral("Lago"), march.addDays(30), {thresholds("3 m/s", "6 m/s", "non inviato"),
                                                                           thresholds("3 m/s", "6 m/s", "escluso")});
    steps.commands[1].note = QStringLiteral("non inviato: mancano Soglia 2");
    steps.outcome = SendRecord::Outcome::Interrupted;
    ASSERT_TRUE(reg.record(steps)) << reg.error().toStdString();
    ASSERT_FALSE(steps.uid.isEmpty());
    EXPECT_EQ(reg.history(QStringLiteral("Lago")).first().outcome, SendRecord::Outcome::Interrupted);
    steps.commands[0].outcome = SendRecord::CommandOutcome::Sent;
    ASSERT_TRUE(reg.record(steps)) << reg.error().toStdString();
    steps.outcome = steps.settled();
    ASSERT_TRUE(reg.record(steps)) << reg.error().toStdString();
    const QList<Register::Send> lake = reg.history(QStringLiteral("Lago"));
    ASSERT_EQ(lake.size(), 2);
    EXPECT_EQ(lake.first().outcome, SendRecord::Outcome::Done);
    ASSERT_EQ(lake.first().commands.size(), 2);
    EXPECT_TRUE(lake.first().commands.at(0).sent());
    EXPECT_EQ(lake.first().commands.at(1).outcome, SendRecord::CommandOutcome::LeftOut);
    EXPECT_EQ(lake.first().commands.at(1).note, QStringLiteral("non inviato: mancano Soglia 2"));
    for (const Register::LastSend& station : reg.stations())
        if (station.name == QLatin1String("Lago")) {
            EXPECT_EQ(station.sends, 2);
            EXPECT_EQ(station.outcome, QStringLiteral("inviata"));
        }
    EXPECT_EQ(reg.lastValues(QStringLiteral("Lago")).value(QStringLiteral("allarmi.soglia1")), QStringLiteral("3 m/s"));

    // A withheld input's value never enters it.
    SendRecord::withhold(QStringLiteral("Text9"));
    Register::Send pin = sendTo(QStringLiteral("Lago"), march.addDays(31), {thresholds("3 m/s", "6 m/s")});
    pin.commands[0].values.append({QStringLiteral("impostazioni"), QStringLiteral("Text9"), QStringLiteral("456")});
    EXPECT_FALSE(reg.record(pin));
    EXPECT_TRUE(reg.error().contains(QStringLiteral("impostazioni.Text9"))) << reg.error().toStdString();
    EXPECT_EQ(reg.history(QStringLiteral("Lago")).size(), 2);
}

TEST(StationRegister, InASqliteFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Register reg(dir.filePath(QStringLiteral("stazioni.sqlite")), QString());
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    recordsAndReadsBack(reg);
    // Numbers, addresses and replies: the file is its owner's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("stazioni.sqlite"))).permissions() & others, 0);
}

// A book of the first version (stations only) is brought up to date when
// the register or the book opens it: every station kept.
TEST(StationRegister, ABookOfTheFirstVersionKeepsEveryStation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stazioni.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* statement :
             {"CREATE TABLE stations (id INTEGER PRIMARY KEY, name TEXT NOT NULL, number TEXT NOT NULL, note TEXT NOT NULL DEFAULT '')",
              "CREATE UNIQUE INDEX stations_name ON stations (name COLLATE NOCASE)",
              "INSERT INTO stations (name, number, note) VALUES ('Colle', '+393471234567', 'palo nord')",
              "INSERT INTO stations (name, number, note) VALUES ('Lago', '+393471234568', '')",
              "PRAGMA user_version = 1"})
            ASSERT_TRUE(q.exec(QLatin1String(statement))) << statement;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    {
        Register reg(path, QString());
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})));
    }
    StationBook book(path);
    ASSERT_TRUE(book.open()) << book.error().toStdString();
    ASSERT_EQ(book.stations().size(), 2);
    EXPECT_EQ(book.stations().at(0).note, QStringLiteral("palo nord"));
}

// A profile against what a station was last sent, key by key.
TEST(StationRegister, DifferencesOfAProfileAgainstAStation)
{
    struct Case {
        const char* what;
        QList<StationProfile::Value> profile;
        QHash<QString, QString> sent;
        QStringList differing; // "panel.key"
    };
    const Case cases[] = {
        {"nothing sent yet", {{"allarmi", "soglia1", "5 m/s"}}, {}, {"allarmi.soglia1"}},
        {"the same", {{"allarmi", "soglia1", "5 m/s"}}, {{"allarmi.soglia1", "5 m/s"}}, {}},
        {"another value", {{"allarmi", "soglia1", "6 m/s"}}, {{"allarmi.soglia1", "5 m/s"}}, {"allarmi.soglia1"}},
        {"an option group", {{"internet", "Option3", "1"}},
         {{"internet.Option1", "1"}, {"internet.Option2", "0"}, {"internet.Option3", "0"}, {"internet.Option7", "0"}},
         {"internet.Option1", "internet.Option3"}},
        // The PIN is never in a register: never a difference either.
        {"the PIN", {{"impostazioni", "Text9", "456"}}, {}, {}},
        {"what the profile does not give", {}, {{"allarmi.soglia1", "5 m/s"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panelmodel::InputModel profile;
        profile.apply(c.profile);
        QStringList differing;
        for (const panelmodel::ProfileDifference& d : panelmodel::ProfileDifferences::between(profile, c.sent))
            differing.append(d.panel + QLatin1Char('.') + d.key);
        EXPECT_EQ(differing, c.differing);
    }
}

class ServerRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            GTEST_SKIP() << "Qt's PostgreSQL driver is not installed (libqt6sql6-psql; scripts/setup.sh --test installs it)";
        server = std::make_unique<PostgresServer>();
        if (!server->problem().isEmpty())
            GTEST_SKIP() << server->problem().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    QString local() const { return dir.filePath(QStringLiteral("stazioni.sqlite")); }

    std::unique_ptr<PostgresServer> server;
    QTemporaryDir dir;
};

TEST_F(ServerRegister, OnAPostgresServer)
{
    Register reg(server->address(), local());
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    EXPECT_TRUE(reg.takeNotice().isEmpty());
    recordsAndReadsBack(reg);
}

// The server away: the laptop records, says so once, and copies the sends
// on when the server answers again, each once.
TEST_F(ServerRegister, WithoutTheServerTheLaptopRecordsAndSendsOnOnce)
{
    ASSERT_TRUE(server->stop());
    {
        Register reg(server->address(), local());
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        const QString notice = reg.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("questo computer"))) << notice.toStdString();
        EXPECT_TRUE(reg.takeNotice().isEmpty()) << "said once";
        ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
            << reg.error().toStdString();
        EXPECT_EQ(reg.history(QStringLiteral("Colle")).size(), 1);
    }
    ASSERT_TRUE(server->start()) << server->problem().toStdString();
    for (int round = 0; round < 2; ++round) {
        Register reg(server->address(), local());
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        EXPECT_EQ(reg.history(QStringLiteral("Colle")).size(), 1) << "round " << round;
    }
}

// The window makes its register before the program takes its name, which
// names its data folder: the register finds its file at first use, where
// the station book is.
TEST(WindowRegister, FindsTheBookOfTheProgramsName)
{
    QTemporaryDir dir;
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("prima"));
    {
        RegisterThread reg{QString(), QString()};
        QCoreApplication::setApplicationName(QStringLiteral("dopo"));
        EXPECT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
            << reg.error().toStdString();
        EXPECT_EQ(reg.location(), StationBook::defaultPath());
    }
    EXPECT_TRUE(StationBook::defaultPath().contains(QStringLiteral("/dopo/")));
    EXPECT_TRUE(QFile::exists(StationBook::defaultPath()));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("prima"))).exists());
    QCoreApplication::setApplicationName(name);
    qputenv("XDG_DATA_HOME", home);
}

// A register whose file cannot be made (its folder is a file): the send and
// the reads say why, in the register's own words, and nothing is claimed.
TEST(WindowRegister, AFileThatCannotBeMadeIsSaid)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("cartella")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("cartella/stazioni.sqlite"));
    RegisterThread reg{path, path};
    EXPECT_FALSE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})));
    EXPECT_TRUE(reg.error().startsWith(QStringLiteral("Registro ("))) << reg.error().toStdString();
    QString said;
    bool answered = false;
    reg.readStations(&reg, [&](const RegisterThread::Stations& stations, const QString& error) {
        EXPECT_TRUE(stations.isEmpty());
        said = error;
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }, 5000));
    EXPECT_TRUE(said.startsWith(QStringLiteral("Registro ("))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("cartella"))) << said.toStdString();
}

// The window's register on its own thread: the server gone and back, the
// sends kept on the laptop reach it by themselves, each once; a send made
// while it answers goes on at once.
TEST_F(ServerRegister, TheThreadSendsOnWhenTheServerIsBack)
{
    ASSERT_TRUE(server->stop());
    RegisterThread reg(server->address(), local());
    reg.setRetryMs(200);
    QStringList notices;
    // Told on the thread that made the register, as a window is.
    QObject::connect(&reg, &RegisterThread::notice, &reg, [&](const QString& text) { notices.append(text); });
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
        << reg.error().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }, 10000));
    EXPECT_TRUE(notices.first().contains(QStringLiteral("questo computer"))) << notices.first().toStdString();
    EXPECT_TRUE(reg.serverAway());

    // Read meanwhile: the laptop's file answers.
    int read = -1;
    reg.readStations(&reg, [&](const RegisterThread::Stations& stations, const QString& error) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        read = int(stations.size());
    });
    ASSERT_TRUE(waitUntil([&] { return read >= 0; }, 10000));
    EXPECT_EQ(read, 1);

    ASSERT_TRUE(server->start()) << server->problem().toStdString();
    const auto onServer = [&] {
        Register there(server->address(), dir.filePath(QStringLiteral("altro.sqlite")));
        return there.open() ? there.history(QStringLiteral("Colle")).size() : qsizetype(-1);
    };
    ASSERT_TRUE(waitUntil([&] { return onServer() == 1; }, 10000)) << "the kept send reached the server";
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("5 m/s", "8 m/s")})));
    ASSERT_TRUE(waitUntil([&] { return onServer() == 2; }, 10000));
    waitUntil([] { return false; }, 600); // the thread's next tries
    EXPECT_EQ(onServer(), 2) << "never twice";
    EXPECT_EQ(notices.size(), 1) << "said once";
}

// A server that takes the connection and never answers holds the register's
// thread for libpq's whole connect timeout (seconds), never the window's:
// its event loop turns all along, the send is kept on the laptop at once,
// and the read comes, from the laptop's file, when the server is given up.
// Closing the console while its register's thread is reaching a silent
// server: the thread ends at once, its connections closed where they were
// made (Qt SQL says nothing), and the send stays marked on the laptop.
QStringList qtWarnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings.append(text);
}

TEST(SilentServerRegister, EndsAtOnceAndQuietly)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "Qt's PostgreSQL driver is not installed (libqt6sql6-psql; scripts/setup.sh --test installs it)";
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    QTemporaryDir dir;
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    auto reg = std::make_unique<RegisterThread>(silent.address(), dir.filePath(QStringLiteral("stazioni.sqlite")));
    ASSERT_TRUE(reg->record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
        << reg->error().toStdString();
    // The thread is now waiting for the silent server.
    waitUntil([] { return false; }, 300);
    QElapsedTimer ending;
    ending.start();
    reg.reset();
    const qint64 tookMs = ending.elapsed();
    qInstallMessageHandler(previous);
    EXPECT_LT(tookMs, 1000);
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join(QLatin1Char('\n')).toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("chiusura"));
        db.setDatabaseName(dir.filePath(QStringLiteral("stazioni.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT pending FROM sends")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("chiusura"));
}

TEST(SilentServerRegister, TheWindowNeverWaitsOnIt)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "Qt's PostgreSQL driver is not installed (libqt6sql6-psql; scripts/setup.sh --test installs it)";
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    QTemporaryDir dir;
    RegisterThread reg(silent.address(), dir.filePath(QStringLiteral("stazioni.sqlite")));

    const LoopStillness still;

    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
        << reg.error().toStdString();
    RegisterThread::Stations stations;
    RegisterThread::History history;
    int answers = 0;
    reg.readStations(&reg, [&](const RegisterThread::Stations& got, const QString&) { stations = got; ++answers; });
    reg.readHistory(QStringLiteral("Colle"), &reg, [&](const RegisterThread::History& got, const QString&) {
        history = got;
        ++answers;
    });
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }, 15000));
    EXPECT_GE(still.elapsedMs(), 1500) << "the thread did wait for the silent server";
    // libpq's shortest connect timeout is two seconds: a wait of the window
    // on it would show here as a beat missed by seconds.
    EXPECT_LT(still.longestMs(), 1000) << "the window's event loop stood still for " << still.longestMs() << " ms";
    ASSERT_EQ(stations.size(), 1);
    EXPECT_EQ(stations.first().name, QStringLiteral("Colle"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(reg.serverAway());
    {
        // Kept on the laptop, marked to be sent on.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("in-attesa"));
        db.setDatabaseName(dir.filePath(QStringLiteral("stazioni.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT station, pending FROM sends")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("Colle"));
        EXPECT_EQ(query.value(1).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("in-attesa"));
}

// Thirty zarno-cli processes, each sending to its own pty, recording into
// one register at once: every send is there.
class ThirtyWriters : public ::testing::TestWithParam<bool> {};

TEST_P(ThirtyWriters, EverySendIsRecorded)
{
    const bool onServer = GetParam();
    std::unique_ptr<PostgresServer> server;
    if (onServer) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            GTEST_SKIP() << "Qt's PostgreSQL driver is not installed";
        server = std::make_unique<PostgresServer>();
        if (!server->problem().isEmpty())
            GTEST_SKIP() << server->problem().toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = onServer ? server->address() : dir.filePath(QStringLiteral("registro.sqlite"));
    constexpr int kWriters = 30;
    std::vector<std::unique_ptr<PtyPair>> ptys;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < kWriters; ++i) {
        ptys.push_back(std::make_unique<PtyPair>());
        ASSERT_TRUE(ptys.back()->isValid());
        const QString profile = dir.filePath(QStringLiteral("p%1.zarno").arg(i));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[profilo]\nformato = 1.0\nstazione = \"Stazione %1\"\n[impostazioni]\nText9 = \"481\"\n")
                       .arg(i)
                       .toUtf8());
        file.close();
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        process->setProcessEnvironment(env);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"),
                       {QStringLiteral("send"), profile, QStringLiteral("--port"), ptys.back()->slavePath(),
                        QStringLiteral("--no-clock"), QStringLiteral("--no-log"), QStringLiteral("--pause"),
                        QStringLiteral("200"), QStringLiteral("--book"), book});
        processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(process->readAllStandardError());
        EXPECT_EQ(process->exitCode(), 0) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Registro"))) << err.toStdString();
    }
    Register reg(book, dir.filePath(QStringLiteral("locale.sqlite")));
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    EXPECT_EQ(reg.stations().size(), kWriters);
    // No secret anywhere in the file: the PIN the profiles set, in no table.
    if (!onServer) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scan"));
        db.setDatabaseName(book);
        ASSERT_TRUE(db.open());
        for (const char* table : {"sends", "send_commands", "send_values"}) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))));
            // The PIN as a value, in a command's text, or in a reply (a hash's
            // hex digits may hold the same three by chance).
            while (q.next())
                for (int c = 0; c < q.record().count(); ++c) {
                    const QString cell = q.value(c).toString();
                    EXPECT_NE(cell, QStringLiteral("481")) << table << " " << c;
                    EXPECT_FALSE(cell.contains(QStringLiteral("IN481")) || cell.contains(QStringLiteral(" 481")))
                        << table << " " << c << " " << cell.toStdString();
                }
        }
        db.close();
        QSqlDatabase::removeDatabase(QStringLiteral("scan"));
    }
}

INSTANTIATE_TEST_SUITE_P(Registers, ThirtyWriters, ::testing::Values(false, true),
                         [](const auto& param) { return std::string(param.param ? "PostgreSQL" : "SQLite"); });

} // namespace
