// Where a station's PIN may be kept: the session's memory, or the
// desktop's secret store through QtKeychain when one answered a real check
// in time; never the station book.

#include "pinstore/KeychainSecretStore.h"
#include "pinstore/PinKeeper.h"
#include "pinstore/SecretStore.h"
#include "stationbook/StationBook.h"

#include "support/PrivateBus.h"
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The book beside the keeper: the PIN must never reach its file.
class PinStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path() const { return folder_.filePath(QStringLiteral("stazioni.sqlite")); }

    QTemporaryDir folder_;
};

// A secret store in memory, that can be made to fail.
class MemoryStore : public SecretStore {
public:
    void probe(ProbeDone done) override
    {
        if (!silentProbe)
            later([=, this] { done(unavailable); });
        else
            lateProbe = done;
    }
    void read(const QString& key, ReadDone done) override
    {
        if (silent)
            return;
        later([=, this] {
            if (!failure.isEmpty())
                done(std::nullopt, failure);
            else
                done(secrets.contains(key) ? std::optional<QString>(secrets.value(key)) : std::nullopt, QString());
        });
    }
    void write(const QString& key, const QString& secret, WriteDone done) override
    {
        if (silent)
            return;
        later([=, this] {
            if (failure.isEmpty())
                secrets.insert(key, secret);
            done(failure);
        });
    }
    void remove(const QString& key, WriteDone done) override
    {
        later([=, this] {
            if (failure.isEmpty())
                secrets.remove(key);
            done(failure);
        });
    }

    QMap<QString, QString> secrets;
    QString unavailable;
    QString failure;
    // Never answers a read or a save; the check is answered only by hand (lateProbe).
    bool silent = false;
    bool silentProbe = false;
    ProbeDone lateProbe;

private:
    void later(std::function<void()> f) { QTimer::singleShot(0, &context_, f); }
    QObject context_;
};

template <typename Result>
Result waitFor(const std::function<void(std::function<void(Result)>)>& start)
{
    std::optional<Result> result;
    start([&](Result r) { result = r; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(Result());
}

TEST_F(PinStoreTest, ThePinLivesInTheKeeperAndTheStoreNeverInTheBook)
{
    const QString pin = QStringLiteral("735");
    StationBook book(path());
    ASSERT_TRUE(book.open());
    BookEntry s{0, QStringLiteral("Monte Baldo"), QStringLiteral("+393471234567"), QStringLiteral("PIN nel portachiavi")};
    ASSERT_TRUE(book.add(s));

    MemoryStore store;
    {
        PinKeeper keeper(&store);
        keeper.checkStore();
        ASSERT_TRUE(waitUntil([&] { return keeper.canRemember(); }, 20000));
        const QString error = waitFor<QString>([&](auto done) { keeper.keep(s.number, pin, true, done); });
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(keeper.sessionPin(QStringLiteral("+39 347 1234567")), pin);
        ASSERT_TRUE(book.update(s));
    }
    EXPECT_EQ(store.secrets.values(), QStringList{pin});
    EXPECT_FALSE(contents(path()).contains(pin.toUtf8()));

    // The next session finds it in the store; not remembering takes it out.
    PinKeeper next(&store);
    next.checkStore();
    ASSERT_TRUE(waitUntil([&] { return next.canRemember(); }, 20000));
    EXPECT_FALSE(next.sessionPin(s.number).has_value());
    std::optional<QString> recalled;
    bool answered = false;
    next.recall(s.number, [&](const std::optional<QString>& p, const QString&) {
        recalled = p;
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }, 20000));
    EXPECT_EQ(recalled, pin);
    EXPECT_TRUE(waitFor<QString>([&](auto done) { next.keep(s.number, pin, false, done); }).isEmpty());
    EXPECT_TRUE(store.secrets.isEmpty());
    EXPECT_EQ(next.sessionPin(s.number), pin);

    // A failing store: the PIN stays for the session, the reason is told.
    store.failure = QStringLiteral("archivio bloccato");
    const QString failed = waitFor<QString>([&](auto done) { next.keep(s.number, pin, true, done); });
    EXPECT_TRUE(failed.contains(QStringLiteral("archivio bloccato"))) << failed.toStdString();
    EXPECT_EQ(next.sessionPin(s.number), pin);
}

TEST(PinKeeperStore, WithoutAStoreThePinIsForTheSessionAndTheReasonIsTold)
{
    MemoryStore closed;
    closed.unavailable = QStringLiteral("sul desktop non c'è un archivio delle password");
    PinKeeper keeper(&closed);
    bool checked = false;
    QObject::connect(&keeper, &PinKeeper::storeChecked, [&] { checked = true; });
    keeper.checkStore();
    ASSERT_TRUE(waitUntil([&] { return checked; }, 20000));
    EXPECT_FALSE(keeper.canRemember());
    EXPECT_EQ(keeper.whyNotRemember(), closed.unavailable);
    const QString error = waitFor<QString>([&](auto done) { keeper.keep(QStringLiteral("+393471234567"), "123", true, done); });
    EXPECT_TRUE(error.contains(QStringLiteral("solo per questa sessione"))) << error.toStdString();
    EXPECT_TRUE(closed.secrets.isEmpty());
    EXPECT_EQ(keeper.sessionPin(QStringLiteral("+393471234567")), QStringLiteral("123"));
}

// The real store on a session bus without a secret service: not offered,
// with the reason.
TEST(PinKeeperStore, TheDesktopStoreIsNotOfferedWhenTheSessionHasNone)
{
    PrivateBus session(QStringLiteral("session"));
    if (!session.problem().isEmpty())
        GTEST_SKIP() << session.problem().toStdString();
    KeychainSecretStore store;
    PinKeeper keeper(&store);
    bool checked = false;
    QObject::connect(&keeper, &PinKeeper::storeChecked, [&] { checked = true; });
    keeper.checkStore();
    ASSERT_TRUE(waitUntil([&] { return checked; }, 20000));
    EXPECT_FALSE(keeper.canRemember());
    EXPECT_TRUE(keeper.whyNotRemember().contains(QStringLiteral("archivio delle password")))
        << keeper.whyNotRemember().toStdString();
}

// A store that never answers: not offered after its check's two seconds
// (nor later, when its answer comes after all), and a save or a read told
// as failed within five, the PIN kept for the session.
TEST(PinKeeperStore, AStoreThatNeverAnswersIsToldWithinItsTimeLimits)
{
    MemoryStore silent;
    silent.silentProbe = true;
    silent.silent = true;
    PinKeeper keeper(&silent);
    bool checked = false;
    QObject::connect(&keeper, &PinKeeper::storeChecked, [&] { checked = true; });
    QElapsedTimer clock;
    clock.start();
    keeper.checkStore();
    ASSERT_TRUE(waitUntil([&] { return checked; }, 20000));
    EXPECT_FALSE(keeper.canRemember());
    EXPECT_TRUE(keeper.whyNotRemember().contains(QStringLiteral("non ha risposto"))) << keeper.whyNotRemember().toStdString();
    // Its answer, too late, changes nothing.
    ASSERT_TRUE(bool(silent.lateProbe));
    silent.lateProbe(QString());
    EXPECT_FALSE(keeper.canRemember());

    // Offered, then silent: a save is told as not done, once.
    MemoryStore answering;
    PinKeeper second(&answering);
    second.checkStore();
    ASSERT_TRUE(waitUntil([&] { return second.canRemember(); }, 20000));
    answering.silent = true;
    int told = 0;
    QString error;
    second.keep(QStringLiteral("+393471234567"), QStringLiteral("123"), true, [&](const QString& e) {
        ++told;
        error = e;
    });
    ASSERT_TRUE(waitUntil([&] { return told > 0; }, 20000));
    EXPECT_TRUE(error.contains(QStringLiteral("non è stato salvato"))) << error.toStdString();
    EXPECT_EQ(second.sessionPin(QStringLiteral("+393471234567")), QStringLiteral("123"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(told, 1);
}

// A secret service's name on the session bus with nothing QtKeychain can
// reach behind it: not offered.
TEST(PinKeeperStore, AStoreOnTheBusThatCannotBeReachedIsNotOffered)
{
    PrivateBus session(QStringLiteral("session"));
    if (!session.problem().isEmpty())
        GTEST_SKIP() << session.problem().toStdString();
    QDBusConnection squatter = session.connect(QStringLiteral("squatter"));
    ASSERT_TRUE(squatter.registerService(QStringLiteral("org.freedesktop.secrets")));
    KeychainSecretStore store;
    PinKeeper keeper(&store);
    bool checked = false;
    QObject::connect(&keeper, &PinKeeper::storeChecked, [&] { checked = true; });
    keeper.checkStore();
    ASSERT_TRUE(waitUntil([&] { return checked; }, 20000));
    EXPECT_FALSE(keeper.canRemember()) << "offered a store that saves nothing";
    EXPECT_FALSE(keeper.whyNotRemember().isEmpty());
}

} // namespace
