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

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QDirIterator>
#include <QSqlError>
#include <QUrl>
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

#include <atomic>
#include <memory>
#include <thread>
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

    const Register::Values last = reg.lastValues(QStringLiteral("Colle"));
    EXPECT_EQ(last.value(QStringLiteral("allarmi.soglia1")).value, QStringLiteral("5 m/s"));
    EXPECT_EQ(last.value(QStringLiteral("allarmi.soglia2")).value, QStringLiteral("8 m/s"));
    // The fleet's last values agree with each station's history.
    const QHash<QString, Register::Values> fleet = reg.allLastValues();
    EXPECT_EQ(fleet.value(QStringLiteral("Colle")).value(QStringLiteral("allarmi.soglia1")).value, QStringLiteral("5 m/s"));
    EXPECT_EQ(fleet.value(QStringLiteral("Lago")).value(QStringLiteral("allarmi.soglia2")).value, QStringLiteral("2 m/s"));
    EXPECT_EQ(reg.stationsWhere(QStringLiteral("allarmi"), QStringLiteral("soglia1"), QStringLiteral("5 m/s")),
              QStringList{QStringLiteral("Colle")});
    EXPECT_TRUE(reg.stationsWhere(QStringLiteral("allarmi"), QStringLiteral("soglia1"), QStringLiteral("9 m/s")).isEmpty())
        << "a value that never went";
    // One station whatever the case or compatibility form of its name.
    EXPECT_EQ(reg.knownName(QStringLiteral("COLLE")), QStringLiteral("Colle"));
    EXPECT_EQ(reg.knownName(QStringLiteral("\uFF23olle")), QStringLiteral("Colle")); // a fullwidth C
    EXPECT_TRUE(reg.knownName(QStringLiteral("Colline")).isEmpty());
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    ASSERT_TRUE(reg.writeCsv(csv));
    EXPECT_TRUE(csv.data().contains("Lago;"));
    QBuffer json;
    json.open(QIODevice::WriteOnly);
    ASSERT_TRUE(reg.writeJson(json));
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json.data(), &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << json.data().constData();
    EXPECT_EQ(document.array().size(), 4);
    EXPECT_TRUE(json.data().contains("\"Colle\""));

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
    EXPECT_EQ(reg.lastValues(QStringLiteral("Lago")).value(QStringLiteral("allarmi.soglia1")).value, QStringLiteral("3 m/s"));
    EXPECT_EQ(reg.allLastValues().value(QStringLiteral("Lago")).value(QStringLiteral("allarmi.soglia1")).value,
              QStringLiteral("3 m/s"));
    // Another spelling of a known station is recorded as that station.
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("LAGO"), march.addDays(30).addSecs(60), {thresholds("3 m/s", "6 m/s", "escluso")})));
    EXPECT_EQ(reg.history(QStringLiteral("Lago")).size(), 3);
    EXPECT_EQ(reg.stations().size(), 2);

    // A withheld input's value never enters it.
    SendRecord::withhold(QStringLiteral("Text9"));
    Register::Send pin = sendTo(QStringLiteral("Lago"), march.addDays(31), {thresholds("3 m/s", "6 m/s")});
    pin.commands[0].values.append({QStringLiteral("impostazioni"), QStringLiteral("Text9"), QStringLiteral("456")});
    EXPECT_FALSE(reg.record(pin));
    EXPECT_TRUE(reg.error().contains(QStringLiteral("impostazioni.Text9"))) << reg.error().toStdString();
    EXPECT_EQ(reg.history(QStringLiteral("Lago")).size(), 3);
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
    struct Sent {
        const char* key;
        const char* value;
        int day = 0; // later days are later sends
    };
    struct Case {
        const char* what;
        QList<StationProfile::Value> profile;
        QList<Sent> sent;
        QStringList found; // "panel.key kind"
    };
    const Case cases[] = {
        {"nothing sent yet", {{"allarmi", "soglia1", "5 m/s"}, {"allarmi", "soglia2", "8 m/s"}}, {},
         {"allarmi.soglia1 mai", "allarmi.soglia2 mai"}},
        {"the same", {{"allarmi", "soglia1", "5 m/s"}, {"allarmi", "soglia2", "8 m/s"}},
         {{"allarmi.soglia1", "5 m/s"}, {"allarmi.soglia2", "8 m/s"}}, {}},
        {"another value", {{"allarmi", "soglia1", "6 m/s"}, {"allarmi", "soglia2", "8 m/s"}},
         {{"allarmi.soglia1", "5 m/s"}, {"allarmi.soglia2", "8 m/s"}}, {"allarmi.soglia1 differisce"}},
        // Its command needs both thresholds: a profile send would not send it.
        {"a value no send of the profile carries", {{"allarmi", "soglia1", "6 m/s"}}, {{"allarmi.soglia1", "5 m/s"}}, {}},
        // The option group is one choice, said once.
        {"another choice of a group", {{"internet", "Option3", "1"}},
         {{"internet.Option1", "1"}, {"internet.Option3", "0"}}, {"internet.Option3 differisce"}},
        {"the group's latest choice is the profile's", {{"internet", "Option3", "1"}},
         {{"internet.Option1", "1", 1}, {"internet.Option3", "1", 2}}, {}},
        {"a group never sent", {{"internet", "Option3", "1"}}, {}, {"internet.Option3 mai"}},
        // The PIN never enters a register: neither equal nor different.
        {"the PIN", {{"impostazioni", "Text9", "456"}}, {}, {"impostazioni.Text9 non confrontabile"}},
        // The memories to clear are read by erasing commands only.
        {"an input of an erasing command", {{"setting", "Option8", "1"}}, {}, {}},
        {"what the profile does not give", {}, {{"allarmi.soglia1", "5 m/s"}}, {}},
    };
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panelmodel::InputModel profile;
        profile.apply(c.profile);
        Register::Values sent;
        for (const Sent& one : c.sent)
            sent.insert(QString::fromUtf8(one.key), {QString::fromUtf8(one.value), start.addDays(one.day)});
        QStringList found;
        const QList<panelmodel::ProfileDifference> differences = panelmodel::ProfileDifferences::between(profile, sent);
        for (const panelmodel::ProfileDifference& d : differences)
            found.append(d.panel + QLatin1Char('.') + d.key + QLatin1Char(' ')
                         + (d.kind == panelmodel::ProfileDifference::Kind::Differs     ? QStringLiteral("differisce")
                            : d.kind == panelmodel::ProfileDifference::Kind::NeverSent ? QStringLiteral("mai")
                                                                                        : QStringLiteral("non confrontabile")));
        EXPECT_EQ(found, c.found);
        const bool notComparableOnly = c.found.size() == 1 && c.found.first().endsWith(QLatin1String("confrontabile"));
        EXPECT_EQ(panelmodel::ProfileDifferences::anyDiffers(differences), !c.found.isEmpty() && !notComparableOnly);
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

// A team's server that stops answering, locks its tables, or refuses a
// setting: the send is recorded on the laptop within the watch's time, the
// operator told once what happened, and the server is not waited on again.
namespace {

// A second connection holding its own session, as another program would.
QSqlDatabase serverSession(const PostgresServer& server, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    const QUrl url(server.address());
    db.setHostName(url.host());
    db.setPort(url.port());
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName());
    db.open();
    return db;
}

qsizetype sendsOnServer(PostgresServer& server)
{
    QString output;
    if (!server.sql(QStringLiteral("SELECT count(*) FROM sends"), &output))
        return -1;
    return output.trimmed().toLongLong();
}

} // namespace

TEST_F(ServerRegister, AFrozenServerCostsSecondsNeverTheSend)
{
    Register reg(server->address(), local());
    reg.setServerMs(2000);
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})));
    ASSERT_TRUE(server->freeze());
    // Three stations of a batch, the server frozen under the first.
    for (const char* name : {"Lago", "Rifugio", "Passo"})
        ASSERT_TRUE(reg.record(sendTo(QString::fromUtf8(name), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
            << reg.error().toStdString();
    const QString notice = reg.takeNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("non ha risposto entro 2 secondi"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("quando risponderà"))) << notice.toStdString();
    EXPECT_TRUE(reg.takeNotice().isEmpty()) << "said once";
    EXPECT_FALSE(reg.serverUp());
    ASSERT_TRUE(server->thaw());
    // The next run copies them on, each once.
    Register next(server->address(), local());
    ASSERT_TRUE(next.open()) << next.error().toStdString();
    EXPECT_EQ(next.stations().size(), 4);
    EXPECT_EQ(sendsOnServer(*server), 4);
}

TEST_F(ServerRegister, AStopEndsACallTheFrozenServerHolds)
{
    std::atomic<bool> stop = false;
    std::atomic<bool> opened = false;
    std::atomic<bool> done = false;
    std::atomic<qsizetype> kept = -1;
    // The register lives on the thread that uses it, as a batch's port does.
    std::thread recording([&] {
        Register reg(server->address(), local());
        reg.setStop(&stop);
        reg.setServerMs(600000); // only the stop can end it
        opened = reg.open();
        while (!done.exchange(false) && opened)
            QThread::msleep(10); // the server freezes meanwhile
        reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")}));
        kept = reg.history(QStringLiteral("Colle")).size();
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return opened.load(); }, 10000));
    ASSERT_TRUE(server->freeze());
    done = true; // go
    QThread::msleep(300);
    stop = true;
    const bool ended = waitUntil([&] { return kept.load() >= 0; }, 10000);
    server->thaw();
    recording.join();
    EXPECT_TRUE(ended) << "the stop ended the call";
    EXPECT_EQ(kept.load(), 1) << "kept on the laptop";
}

TEST_F(ServerRegister, ALockedTableCostsSecondsNeverTheSend)
{
    Register reg(server->address(), local());
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    {
        QSqlDatabase other = serverSession(*server, QStringLiteral("holder"));
        ASSERT_TRUE(other.isOpen()) << other.lastError().text().toStdString();
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(hold.exec(QStringLiteral("LOCK TABLE sends IN ACCESS EXCLUSIVE MODE")));
        ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})))
            << reg.error().toStdString();
        const QString notice = reg.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("bloccate da un'altra sessione"))) << notice.toStdString();
        hold.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    EXPECT_EQ(reg.history(QStringLiteral("Colle")).size(), 1) << "kept on the laptop";
}

// Sends kept for one register go to that one only.
TEST_F(ServerRegister, AKeptSendGoesOnlyToItsOwnRegister)
{
    ASSERT_TRUE(server->sql(QStringLiteral("CREATE DATABASE altro")));
    QUrl url(server->address());
    url.setPath(QStringLiteral("/lotto"));
    const QString lotto = url.toString();
    url.setPath(QStringLiteral("/altro"));
    const QString altro = url.toString();
    {
        // "lotto" does not exist yet: the send is kept for it.
        Register reg(lotto, local());
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        const QString notice = reg.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("il database \"lotto\" non esiste"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("quando risponderà"))) << "a setting, not a wait";
        ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})));
    }
    {
        Register other(altro, local());
        ASSERT_TRUE(other.open()) << other.error().toStdString();
        EXPECT_TRUE(other.serverUp());
        EXPECT_TRUE(other.stations().isEmpty()) << "never copied to another register";
    }
    ASSERT_TRUE(server->sql(QStringLiteral("CREATE DATABASE lotto")));
    Register reg(lotto, local());
    ASSERT_TRUE(reg.open()) << reg.error().toStdString();
    EXPECT_EQ(reg.stations().size(), 1) << "copied where it was meant to go";
}

// Ten programs copying the same kept sends at once: each on the server once,
// and none of them says an error.
TEST_F(ServerRegister, TenProcessesCopyKeptSendsExactlyOnce)
{
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString laptop = data + QStringLiteral("/") + QCoreApplication::organizationName();
    ASSERT_TRUE(server->stop());
    {
        // The laptop's file where zarno-cli finds it (the console's data folder).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QProcess probe;
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        probe.setProcessEnvironment(env);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"),
                    {QStringLiteral("stations"), QStringLiteral("--book"), server->address()});
        ASSERT_TRUE(probe.waitForFinished(30000));
    }
    QString file;
    for (QDirIterator it(data, {QStringLiteral("stazioni.sqlite")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file = it.next();
    ASSERT_FALSE(file.isEmpty()) << "zarno-cli made its laptop file";
    {
        Register reg(server->address(), file);
        ASSERT_TRUE(reg.open());
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Stazione %1").arg(i % 7), QDateTime::currentDateTime().addSecs(i),
                                          {thresholds("4 m/s", "7 m/s")})));
    }
    ASSERT_TRUE(server->start());
    std::vector<std::unique_ptr<QProcess>> copiers;
    for (int i = 0; i < 10; ++i) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"),
                       {QStringLiteral("stations"), QStringLiteral("--book"), server->address()});
        copiers.push_back(std::move(process));
    }
    for (auto& process : copiers) {
        ASSERT_TRUE(process->waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process->readAllStandardError());
        EXPECT_EQ(process->exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
    EXPECT_EQ(sendsOnServer(*server), 30);
    QString output;
    ASSERT_TRUE(server->sql(QStringLiteral("SELECT sum(sends) FROM station_last"), &output));
    EXPECT_EQ(output.trimmed(), QStringLiteral("30")) << "each counted once";
    Q_UNUSED(laptop);
}

// A team: the owner prepares the register once; a member with the role
// records; one without it, or with a wrong password, is told what to mend.
TEST_F(ServerRegister, ATeamsRolesAndTheirFaults)
{
    QString member = server->address();
    member.replace(QStringLiteral("postgres@"), QStringLiteral("alice@"));
    QString stranger = server->address();
    stranger.replace(QStringLiteral("postgres@"), QStringLiteral("bob@"));
    ASSERT_TRUE(server->sql(QStringLiteral("CREATE ROLE alice LOGIN; CREATE ROLE bob LOGIN")));
    {
        // Before the owner prepared it: the member may not make the tables.
        Register reg(member, local());
        ASSERT_TRUE(reg.open());
        const QString notice = reg.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("registro prepara"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("quando risponderà"))) << notice.toStdString();
    }
    QString message;
    ASSERT_TRUE(StationRegister::prepareServer(server->address(), QStringLiteral("zarno_registro"), &message))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("GRANT zarno_registro TO"))) << message.toStdString();
    ASSERT_TRUE(StationRegister::prepareServer(server->address(), QStringLiteral("zarno_registro"), &message))
        << "again, harmlessly: " << message.toStdString();
    EXPECT_FALSE(StationRegister::prepareServer(server->address(), QStringLiteral("x; DROP TABLE sends"), &message));
    ASSERT_TRUE(server->sql(QStringLiteral("GRANT zarno_registro TO alice")));
    {
        Register reg(member, dir.filePath(QStringLiteral("alice.sqlite")));
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        EXPECT_TRUE(reg.serverUp()) << reg.takeNotice().toStdString();
        ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Colle"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})));
        EXPECT_TRUE(reg.takeNotice().isEmpty());
    }
    EXPECT_EQ(sendsOnServer(*server), 1) << "the member's send is on the server";
    {
        Register reg(stranger, dir.filePath(QStringLiteral("bob.sqlite")));
        ASSERT_TRUE(reg.open());
        ASSERT_TRUE(reg.record(sendTo(QStringLiteral("Lago"), QDateTime::currentDateTime(), {thresholds("4 m/s", "7 m/s")})));
        const QString notice = reg.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("non ha i permessi"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("quando risponderà"))) << notice.toStdString();
    }
    // A password the server does not take, given the documented way.
    ASSERT_TRUE(server->sql(QStringLiteral("CREATE ROLE carol LOGIN PASSWORD 'giusta'; GRANT zarno_registro TO carol")));
    ASSERT_TRUE(server->requirePassword(QStringLiteral("carol")));
    QString carol = server->address();
    carol.replace(QStringLiteral("postgres@"), QStringLiteral("carol@"));
    const QByteArray before = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", "sbagliata");
    {
        Register reg(carol, dir.filePath(QStringLiteral("carol.sqlite")));
        ASSERT_TRUE(reg.open());
        const QString notice = reg.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("non accetta la password"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral(".pgpass"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("sbagliata"))) << "the password never shown";
    }
    qputenv("PGPASSWORD", "giusta");
    {
        Register reg(carol, dir.filePath(QStringLiteral("carol.sqlite")));
        ASSERT_TRUE(reg.open());
        EXPECT_TRUE(reg.serverUp()) << reg.takeNotice().toStdString();
    }
    if (before.isNull())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", before);
}

// zarno-cli against a team's server that freezes once the send has begun:
// the send goes on and ends, the sends kept on the laptop, said once, in
// Italian, with nothing of libpq's or Qt's own on the terminal.
TEST_F(ServerRegister, ZarnoCliGoesOnWhenTheServerFreezesMidSend)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    const QString profile = dir.filePath(QStringLiteral("colle.zarno"));
    {
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[profilo]\nformato = 1.0\nstazione = \"Colle\"\n[allarmi]\nsoglia1 = \"5 m/s\"\nsoglia2 = \"8 m/s\"\n"
                   "orario_0 = \"08\"\norario_1 = \"19\"\n");
    }
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    cli.setProcessEnvironment(env);
    cli.setStandardInputFile(QProcess::nullDevice());
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"),
              {QStringLiteral("send"), profile, QStringLiteral("--port"), pty.slavePath(), QStringLiteral("--no-clock"),
               QStringLiteral("--no-log"), QStringLiteral("--pause"), QStringLiteral("500"), QStringLiteral("--book"),
               server->address()});
    // The first command on the line: the register was reached before it.
    QByteArray wire = pty.read(6, 20000);
    ASSERT_FALSE(wire.isEmpty()) << cli.readAllStandardError().toStdString();
    ASSERT_TRUE(server->freeze());
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        wire += pty.readFor(50);
        ended = cli.state() == QProcess::NotRunning || cli.waitForFinished(1);
    }
    server->thaw();
    ASSERT_TRUE(ended || cli.waitForFinished(5000)) << "the send never held";
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(wire.contains("P##586")) << wire.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("questo computer")), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("non ha risposto entro"))) << err.toStdString();
    for (const char* foreign : {"QPSQL", "WARNING", "terminating", "server closed"})
        EXPECT_FALSE(err.contains(QLatin1String(foreign))) << foreign << ": " << err.toStdString();
    // Copied on at the next opening, once.
    QString kept;
    for (QDirIterator it(dir.filePath(QStringLiteral("data")), {QStringLiteral("stazioni.sqlite")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        kept = it.next();
    ASSERT_FALSE(kept.isEmpty());
    Register next(server->address(), kept);
    ASSERT_TRUE(next.open()) << next.error().toStdString();
    const QList<Register::Send> history = next.history(QStringLiteral("Colle"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().outcome, SendRecord::Outcome::Done);
}
