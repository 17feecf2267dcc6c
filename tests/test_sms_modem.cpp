// The modem through ModemManager: a private dbus-daemon with a fake
// ModemManager on it stands for the system bus.
#include "sms/ModemManagerClient.h"
#include "sms/SmsInbox.h"
#include "stationbook/StationBook.h"

#include "support/FakeModemManager.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Runs the event loop until `done` holds; false if it never does (a guard
// against a hang, not a measure of speed).
bool until(const std::function<bool()>& done)
{
    // Twenty seconds is far beyond any normal wait, so a hung test fails instead of blocking the
    // run.
    QDeadlineTimer limit(20000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        // WaitForMoreEvents lets the thread sleep until a D-Bus message or timer arrives. The 50
        // ms cap makes done be checked again at least that often.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Each test gets its own private bus and fake ModemManager. The client is created on demand, so a
// test can prepare the fake first.
class SmsModemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the private bus cannot start, the test is skipped with the bus's reason instead of
        // failing.
        bus_ = std::make_unique<PrivateBus>();
        if (!bus_->problem().isEmpty())
            GTEST_SKIP() << bus_->problem().toStdString();
        // The fake has its own connection. Until its start() the client sees no ModemManager,
        // which the NoService test relies on.
        fake_ = std::make_unique<FakeModemManager>(bus_->connect(QStringLiteral("fake-mm")));
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of creation: the client and the fake go before the bus
        // their connections use.
        client_.reset();
        fake_.reset();
        bus_.reset();
    }

    // The client, after its first look has answered.
    ModemManagerClient& client()
    {
        // Created lazily, so the fake's modems and start() must be set up before the first call.
        // The wait ends once the state leaves Checking, meaning the first look has answered.
        if (!client_) {
            client_ = std::make_unique<ModemManagerClient>(bus_->connect(QStringLiteral("console")));
            EXPECT_TRUE(until([&] { return client_->status().state != ModemStatus::State::Checking; }));
        }
        return *client_;
    }

    // Sends and waits for the outcome.
    SendOutcome sendAndWait(const QString& number, const QString& text)
    {
        std::optional<SendOutcome> outcome;
        // The connection is made after send(). This relies on sendFinished arriving only once
        // until() runs the event loop. Replies are matched by id, so other sends are ignored.
        const quint64 id = client().send(number, text);
        const auto connection = QObject::connect(&client(), &SmsModem::sendFinished, &client(),
                                                 [&](quint64 done, const SendOutcome& o) {
                                                     if (done == id)
                                                         outcome = o;
                                                 });
        EXPECT_TRUE(until([&] { return outcome.has_value(); }));
        // Disconnected before returning, because the lambda holds references to locals of this
        // call.
        QObject::disconnect(connection);
        // If the wait timed out, the result is a not-sent outcome with its own reason rather than
        // an empty optional.
        return outcome.value_or(SendOutcome{false, QStringLiteral("nessuna risposta")});
    }

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<FakeModemManager> fake_;
    std::unique_ptr<ModemManagerClient> client_;
};

TEST_F(SmsModemTest, WithoutModemManagerOnTheBusSendingIsOffWithTheReason)
{
    // The fake was never started, so no ModemManager is on the bus.
    EXPECT_EQ(client().status().state, ModemStatus::State::NoService);
    EXPECT_TRUE(client().status().reason.contains(QStringLiteral("ModemManager non è in esecuzione")))
        << client().status().reason.toStdString();

    const SendOutcome outcome = sendAndWait(QStringLiteral("+393471234567"), QStringLiteral("123C##Q9"));
    EXPECT_FALSE(outcome.sent);
    EXPECT_TRUE(outcome.reason.startsWith(QStringLiteral("SMS non inviato"))) << outcome.reason.toStdString();
    // Nothing was created on the fake: the refusal came from the client without any call reaching
    // ModemManager.
    EXPECT_TRUE(fake_->created.isEmpty());
}

TEST_F(SmsModemTest, WithoutAnUsableModemTheReasonSaysWhatIsMissing)
{
    struct Case {
        const char* name;
        std::function<void(FakeModemManager&)> setUp;
        ModemStatus::State state;
        const char* reasonHolds;
    };
    // Each case shapes the fake's modems, and each changes one thing from a default Modem. State 2
    // must yield a reason naming the PIN; state 3 one saying the modem is off.
    const std::vector<Case> cases{
        {"no modem", [](FakeModemManager&) {}, ModemStatus::State::NoModem, "nessun modem"},
        {"no messaging",
         [](FakeModemManager& mm) {
             FakeModemManager::Modem modem;
             modem.messaging = false;
             mm.addModem(modem);
         },
         ModemStatus::State::NoMessaging, "non gestisce gli SMS"},
        {"SIM locked",
         [](FakeModemManager& mm) {
             FakeModemManager::Modem modem;
             modem.state = 2;
             mm.addModem(modem);
         },
         ModemStatus::State::NotReady, "PIN"},
        {"disabled",
         [](FakeModemManager& mm) {
             FakeModemManager::Modem modem;
             modem.state = 3;
             mm.addModem(modem);
         },
         ModemStatus::State::NotReady, "spento"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tearing down and setting up again gives each case a fresh bus, fake and client. The
        // client is then built only after the fake's start().
        TearDown();
        SetUp();
        c.setUp(*fake_);
        ASSERT_TRUE(fake_->start());
        EXPECT_EQ(client().status().state, c.state);
        EXPECT_TRUE(client().status().reason.contains(QString::fromUtf8(c.reasonHolds)))
            << client().status().reason.toStdString();
        // ready() is false in each of these states.
        EXPECT_FALSE(client().status().ready());
    }
}

TEST_F(SmsModemTest, ModemManagerStartedLaterIsNoticed)
{
    // The client is built before the fake starts. This checks that it notices ModemManager and its
    // modem appearing later.
    ASSERT_EQ(client().status().state, ModemStatus::State::NoService);
    fake_->addModem();
    ASSERT_TRUE(fake_->start());
    ASSERT_TRUE(until([&] { return client().status().ready(); })) << client().status().reason.toStdString();
    EXPECT_TRUE(client().status().modem.contains(QStringLiteral("Huawei E3372")));

    // The SIM locks: no longer ready.
    fake_->setModemState(QStringLiteral("/org/freedesktop/ModemManager1/Modem/0"), 2);
    // A state change alone, with no modem coming or going, moves the client from Ready to
    // NotReady.
    EXPECT_TRUE(until([&] { return client().status().state == ModemStatus::State::NotReady; }));
}

TEST_F(SmsModemTest, CreateGetsTheExactNumberAndTextAndSendIsCalledOnce)
{
    fake_->addModem();
    ASSERT_TRUE(fake_->start());
    ASSERT_TRUE(client().status().ready()) << client().status().reason.toStdString();

    // The trailing blanks must reach the modem, so the text must not be trimmed anywhere on the
    // way.
    const QString text = QStringLiteral("123C###*       ");
    const SendOutcome outcome = sendAndWait(QStringLiteral("+393471234567"), text);
    EXPECT_TRUE(outcome.sent) << outcome.reason.toStdString();
    EXPECT_TRUE(outcome.reason.isEmpty());

    ASSERT_EQ(fake_->created.size(), 1);
    const QVariantMap created = fake_->created.first();
    // Exactly two properties, number and text, with the number carried as a string.
    EXPECT_EQ(created.keys(), (QStringList{QStringLiteral("number"), QStringLiteral("text")}));
    EXPECT_EQ(created.value(QStringLiteral("number")).metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(created.value(QStringLiteral("number")).toString(), QStringLiteral("+393471234567"));
    EXPECT_EQ(created.value(QStringLiteral("text")).toString(), text);
    // Send was called once, on the one SMS object that Create made.
    EXPECT_EQ(fake_->sent, QStringList{QStringLiteral("/org/freedesktop/ModemManager1/SMS/0")});
    // Sent, it leaves the modem's list all the same: its text holds the PIN.
    EXPECT_TRUE(until([&] { return fake_->deleted == fake_->sent; }));
}

// More messages at once than the system bus lets one connection await
// replies for: those the modem held at start and a flood announced, every
// one listed.
TEST_F(SmsModemTest, AThousandHeldAndAThousandAnnouncedAreAllListed)
{
    // addModem returns the modem's path, which receive needs.
    const QString modem = fake_->addModem();
    // These messages are on the modem before start. Numbers are zero-padded to seven digits (i = 5
    // gives "+393470000005"), and every text is distinct.
    for (int i = 0; i < 1000; ++i)
        fake_->receive(modem, QStringLiteral("+39347%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("tenuto %1").arg(i),
                       QStringLiteral("2025-03-11T08:00:00Z"), false);
    ASSERT_TRUE(fake_->start());
    // Texts are kept in a set, so duplicates do not raise the count; reaching 2000 means every
    // distinct message arrived.
    QSet<QString> texts;
    QStringList failures;
    // Connected before the event loop runs again, so no held message is missed.
    client_ = std::make_unique<ModemManagerClient>(bus_->connect(QStringLiteral("console")));
    QObject::connect(client_.get(), &SmsModem::received, client_.get(),
                     [&](const ReceivedSms& sms) { texts.insert(sms.text); });
    QObject::connect(client_.get(), &SmsModem::receiveFailed, client_.get(),
                     [&](const QString&, const QString& reason) { failures.append(reason); });
    // The new messages use a different prefix and "nuovo" texts, so none can collide with a held
    // one.
    for (int i = 0; i < 1000; ++i)
        fake_->receive(modem, QStringLiteral("+39348%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("nuovo %1").arg(i));
    // A longer limit than until() uses, for 2000 messages. The loop also stops at the first
    // receiveFailed.
    QDeadlineTimer limit(120000);
    while (texts.size() < 2000 && failures.isEmpty() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(texts.size(), 2000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// ModemManager gone while a message is out: said at once, as not confirmed,
// never as sent or as surely not sent.
TEST_F(SmsModemTest, ModemManagerLeavingMidSendIsToldAtOnceAsUnconfirmed)
{
    fake_->addModem();
    ASSERT_TRUE(fake_->start());
    ASSERT_TRUE(client().status().ready());
    // The fake accepts the Send call but holds back its reply, so the message stays out.
    fake_->holdSend(true);
    std::optional<SendOutcome> outcome;
    const quint64 id = client().send(QStringLiteral("+393471234567"), QStringLiteral("123C##Q9"));
    QObject::connect(&client(), &SmsModem::sendFinished, &client(), [&](quint64 done, const SendOutcome& o) {
        if (done == id)
            outcome = o;
    });
    // Stopping only after the fake has the Send call makes sure the message is out when
    // ModemManager leaves.
    ASSERT_TRUE(until([&] { return fake_->sent.size() == 1; }));
    fake_->stop();
    // Well before the send's own time limit of a minute.
    QDeadlineTimer soon(10000);
    while (!outcome && !soon.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->sent);
    // Marked unconfirmed, not merely not sent, so the user is told to check before sending again.
    EXPECT_TRUE(outcome->unconfirmed);
    EXPECT_TRUE(outcome->reason.contains(QStringLiteral("prima di inviarlo di nuovo"))) << outcome->reason.toStdString();
}

TEST_F(SmsModemTest, ARefusedSendGivesItsReasonInItalian)
{
    struct Case {
        const char* error;
        const char* message;
        const char* reasonHolds;
    };
    // Known ModemManager errors map to Italian reasons. An unknown error keeps its own message,
    // with the error name added in brackets.
    const Case cases[]{
        {"org.freedesktop.ModemManager1.Error.MobileEquipment.SimPin", "SIM PIN required",
         "la SIM del modem chiede il suo PIN"},
        {"org.freedesktop.ModemManager1.Error.MobileEquipment.NoNetwork", "No network",
         "non è collegato alla rete"},
        {"org.freedesktop.ModemManager1.Error.Core.Unauthorized", "Not authorized", "non ha il permesso"},
        {"org.freedesktop.ModemManager1.Error.Message.SmscAddressUnknown", "SMSC unknown", "centro servizi SMS"},
        // Unknown errors keep their own words and name.
        {"org.example.Strange", "qualcosa di strano", "qualcosa di strano (org.example.Strange)"},
    };
    fake_->addModem();
    ASSERT_TRUE(fake_->start());
    ASSERT_TRUE(client().status().ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The refusal applies to the next send. Each case makes one send, and so one Send call on
        // the fake.
        fake_->refuseSend(QString::fromUtf8(c.error), QString::fromUtf8(c.message));
        const SendOutcome outcome = sendAndWait(QStringLiteral("+393471234567"), QStringLiteral("123C##Q9"));
        EXPECT_FALSE(outcome.sent);
        EXPECT_TRUE(outcome.reason.startsWith(QStringLiteral("SMS non inviato: "))) << outcome.reason.toStdString();
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reasonHolds))) << outcome.reason.toStdString();
    }
    // Each refused message was still created, and Send was called on it.
    EXPECT_EQ(fake_->sent.size(), std::size(cases));
    // Every message that did not go is removed from the modem's list again.
    for (QDeadlineTimer wait(3000); fake_->deleted.size() < fake_->sent.size() && !wait.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The loop above allows up to three seconds for the deletions, since they can come after the
    // outcome is reported.
    EXPECT_EQ(fake_->deleted, fake_->sent);
}

class SmsInboxTest : public SmsModemTest {
protected:
    void SetUp() override
    {
        SmsModemTest::SetUp();
        // GTEST_SKIP in the base SetUp only leaves that function, so the skip must be checked here
        // before the bus is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder_.isValid());
        // The book lives in the temporary folder and holds one station, Monte Baldo, for matching
        // senders.
        book_ = std::make_unique<StationBook>(folder_.filePath(QStringLiteral("stazioni.sqlite")));
        ASSERT_TRUE(book_->open()) << book_->error().toStdString();
        BookEntry monte{0, QStringLiteral("Monte Baldo"), QStringLiteral("+393471234567"), {}};
        ASSERT_TRUE(book_->add(monte)) << book_->error().toStdString();
        // The inbox is given book_ as a raw pointer. book_ is declared before inbox_, so it is
        // destroyed after it.
        inbox_ = std::make_unique<SmsInbox>(book_.get());
    }

    // The client, listening from its start (the messages already held come
    // right after its first look).
    void listen()
    {
        // received is connected before the first look completes, so messages already held also
        // reach the inbox.
        client_ = std::make_unique<ModemManagerClient>(bus_->connect(QStringLiteral("console")));
        QObject::connect(client_.get(), &SmsModem::received, inbox_.get(),
                         [this](const ReceivedSms& sms) { inbox_->add(sms); });
        EXPECT_TRUE(until([&] { return client_->status().state != ModemStatus::State::Checking; }));
    }

    QTemporaryDir folder_;
    std::unique_ptr<StationBook> book_;
    std::unique_ptr<SmsInbox> inbox_;
};

TEST_F(SmsInboxTest, IncomingMessagesAreMatchedToTheirStationOrMarkedUnknown)
{
    const QString modem = fake_->addModem();
    ASSERT_TRUE(fake_->start());
    listen();
    ASSERT_TRUE(client().status().ready());

    // The station's SIM, as the network writes it without the country code.
    fake_->receive(modem, QStringLiteral("3471234567"), QStringLiteral("T+12.5C OK"));
    // This message has an explicit time. The station message's time, checked below, is the one the
    // fake supplies by default.
    fake_->receive(modem, QStringLiteral("+393330000000"), QStringLiteral("Ciao"),
                   QStringLiteral("2025-03-12T10:16:00+01:00"));
    ASSERT_TRUE(until([&] { return inbox_->entries().size() == 2; }));

    // Newest first.
    const SmsInbox::Entry& unknown = inbox_->entries().at(0);
    const SmsInbox::Entry& fromStation = inbox_->entries().at(1);
    EXPECT_EQ(unknown.sms.number, QStringLiteral("+393330000000"));
    EXPECT_FALSE(unknown.station.has_value());
    EXPECT_EQ(SmsInbox::senderName(unknown), QStringLiteral("sconosciuto"));
    ASSERT_TRUE(fromStation.station.has_value());
    EXPECT_EQ(fromStation.station->name, QStringLiteral("Monte Baldo"));
    EXPECT_EQ(fromStation.sms.text, QStringLiteral("T+12.5C OK"));
    EXPECT_FALSE(fromStation.sms.stored);
    EXPECT_EQ(fromStation.sms.time, QDateTime::fromString(QStringLiteral("2025-03-12T10:15:02+01:00"), Qt::ISODate));
    // Row 1 is the station's message, and the model's station column shows its book name.
    EXPECT_EQ(inbox_->data(inbox_->index(1, SmsInbox::StationColumn)).toString(), QStringLiteral("Monte Baldo"));

    // The unknown number joins the book: the inbox follows.
    BookEntry other{0, QStringLiteral("Passo Rolle"), QStringLiteral("+39 333 0000000"), {}};
    ASSERT_TRUE(book_->add(other)) << book_->error().toStdString();
    // rematch() applies the new book entry to messages already listed.
    inbox_->rematch();
    EXPECT_EQ(SmsInbox::senderName(inbox_->entries().at(0)), QStringLiteral("Passo Rolle"));
}

TEST_F(SmsInboxTest, MessagesAlreadyHeldAreListedOnceAndOwnSentOnesNever)
{
    const QString modem = fake_->addModem();
    // This message is on the modem before start: it must be listed once and marked stored.
    fake_->receive(modem, QStringLiteral("+393471234567"), QStringLiteral("vecchio"), QStringLiteral("2025-03-11T08:00:00Z"),
                   false);
    ASSERT_TRUE(fake_->start());
    listen();
    ASSERT_TRUE(client().status().ready());
    ASSERT_TRUE(until([&] { return inbox_->entries().size() == 1; }));
    EXPECT_TRUE(inbox_->entries().first().sms.stored);

    // A message of the console's own is no received message; a long one
    // counts once its last part is in.
    ASSERT_TRUE(sendAndWait(QStringLiteral("+393471234567"), QStringLiteral("123C##Q9")).sent);
    // A two-part message with one part in must not be listed yet; receive returns its path for
    // complete().
    const QString partial = fake_->receive(modem, QStringLiteral("+393471234567"), QStringLiteral("lungo"),
                                           QStringLiteral("2025-03-12T09:00:00Z"), true, 2);
    // The marker arrives after the partial message, so seeing the marker listed shows the partial
    // one was passed over.
    fake_->receive(modem, QStringLiteral("+393471234567"), QStringLiteral("marcatore"),
                   QStringLiteral("2025-03-12T08:00:00Z"));
    ASSERT_TRUE(until([&] { return inbox_->entries().size() == 2; }));
    EXPECT_EQ(inbox_->entries().at(0).sms.text, QStringLiteral("marcatore"));

    // Once complete, the long message goes to the top, because its time (09:00) is newer than the
    // marker's (08:00).
    fake_->complete(partial);
    ASSERT_TRUE(until([&] { return inbox_->entries().size() == 3; }));
    EXPECT_EQ(inbox_->entries().at(0).sms.text, QStringLiteral("lungo"));
    // The console's own "123C##Q9" must not be among the listed messages.
    for (const SmsInbox::Entry& entry : inbox_->entries())
        EXPECT_NE(entry.sms.text, QStringLiteral("123C##Q9"));
}

TEST(SmsModemBus, WithoutAReachableBusTheReasonSaysSo)
{
    // The bus address points to a path that does not exist, so the client reports NoBus rather
    // than any ModemManager state.
    ModemManagerClient client(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/zarno-bus"),
                                                            QStringLiteral("nowhere")));
    EXPECT_EQ(client.status().state, ModemStatus::State::NoBus);
    EXPECT_TRUE(client.status().reason.contains(QStringLiteral("bus di sistema"))) << client.status().reason.toStdString();
}

} // namespace
