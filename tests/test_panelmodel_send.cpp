// The model of a station's inputs and the profile's plan, without a port:
// what a profile sets is what goes, and a value the controller cannot take
// is refused naming its key. (The send itself: test_send_command.)

#include "panelmodel/ProfileSend.h"
#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/InputModel.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using panelmodel::Origin;
using panelmodel::ProfileSend;
using panelmodel::InputModel;
using Outcome = panelmodel::ProfileSend::Outcome;

namespace {

// Tests, without a port, how an InputModel of per-panel values becomes a ProfileSend plan, checked
// through public calls only. A ProfileSend is built from a filled InputModel and exposes items(),
// each with caption, objectName, bytes, refusal and given(), plus given(), the indices of the
// items it will send. The cases cover which commands a partial profile chooses, why the rest are
// left out, which values set() refuses and how, how values typed by an operator are refused at
// send time, origins and observer calls, and how copies of InputModel and PanelValues behave.
const QString kClock = QStringLiteral("Imposta orologio interno");

// Keeps the order of send.given(), so callers comparing the result with EXPECT_EQ depend on that
// order as well as on the captions.
QStringList chosenCaptions(const ProfileSend& send)
{
    QStringList captions;
    for (int index : send.given())
        captions.append(send.items().at(index).caption);
    return captions;
}

// Returns the first item with that objectName, or nullptr. The pointer points into send.items(),
// so it is only usable while send is alive.
const ProfileSend::Item* itemNamed(const ProfileSend& send, const QString& objectName)
{
    for (const ProfileSend::Item& item : send.items())
        if (item.objectName == objectName)
            return &item;
    return nullptr;
}

// What a profile of these values sends, and the bytes of one of them.
struct PartialCase {
    const char* name;
    QList<StationProfile::Value> values;
    QStringList chosen; // besides the clock
    // A null objectName skips the byte check, and bytes is then unused. When set, the named item's
    // bytes must equal bytes exactly and it must carry no refusal.
    const char* objectName;
    const char* bytes;
};

class PartialProfile : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialProfile, SendsOnlyTheCommandsItGivesEveryInputOf)
{
    const PartialCase& c = GetParam();
    InputModel values;
    values.apply(c.values);
    ProfileSend send(values);
    QStringList chosen = chosenCaptions(send);
    // removeOne removes a single copy and fails if the clock is absent, so what remains must match
    // c.chosen exactly, order included.
    ASSERT_TRUE(chosen.removeOne(kClock)) << "the clock reads no input: always given";
    EXPECT_EQ(chosen, c.chosen);
    if (c.objectName) {
        const ProfileSend::Item* item = itemNamed(send, QString::fromLatin1(c.objectName));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->bytes, QString::fromLatin1(c.bytes));
        EXPECT_TRUE(item->refusal.isEmpty()) << item->refusal.toStdString();
    }
    // Everything else says what it lacks.
    for (const ProfileSend::Item& item : send.items()) {
        // Only items left out are checked here. A given item with a refusal, as in
        // AValueTheOperatorTypedOutsideItsListIsRefusedBySend, passes this loop unchecked.
        if (!item.given()) {
            EXPECT_TRUE(item.whyNotGiven().startsWith(QStringLiteral("non inviato: mancano ")))
                << item.caption.toStdString();
        }
    }
}

// Empty chooses nothing besides the clock, yet Command22 still has bytes "PIN123" and no refusal,
// so an item's bytes are built even when it is not given. OneThresholdOfTwo shows that soglia1
// alone sends nothing, while BothThresholds sends the threshold command.
const PartialCase kPartialCases[] = {
    {"Empty", {}, {}, "Command22", "PIN123"},
    {"BothThresholds",
     {{"allarmi", "soglia1", "5 m/s"}, {"allarmi", "soglia2", "8 m/s"}},
     {QStringLiteral("Invio soglie velocita' vento")}, "Command8", "P##586"},
    {"OneThresholdOfTwo", {{"allarmi", "soglia1", "5 m/s"}}, {}, nullptr, nullptr},
    {"PinAlone", {{"impostazioni", "Text9", "456"}}, {QStringLiteral("CAMBIA PIN")}, "Command22", "PIN456"},
    // One option chosen says the others of its group are off.
    {"OneOptionOfTheGroup", {{"internet", "Option3", "1"}}, {QStringLiteral("Cambia Gestore Telefonico")}, nullptr,
     nullptr},
    // A whole server section without the password, which no profile holds.
    {"ServerWithoutPassword",
     {{"internet", "Option1", "1"}, {"internet", "Text1_4", "10"}, {"internet", "Text1_1", "0"},
      {"internet", "Text1_2", "0"}, {"internet", "Text1_3", "1"}, {"internet", "Text2_1", "utente"},
      {"internet", "Text4_1", "meteo.it"}, {"internet", "Text5_1", "dati.php"}, {"internet", "Text7_1", "meteo"}},
     {QStringLiteral("Cambia Gestore Telefonico")}, nullptr, nullptr},
};

// The generator names each instance after its case, so every name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PartialProfile, ::testing::ValuesIn(kPartialCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(InputModel, TheServerUploadNeedsThePasswordGivenApart)
{
    InputModel values;
    values.apply({{"internet", "Option1", "1"}, {"internet", "Text1_4", "10"}, {"internet", "Text1_1", "0"},
                  {"internet", "Text1_2", "0"}, {"internet", "Text1_3", "1"}, {"internet", "Text2_1", "utente"},
                  {"internet", "Text4_1", "meteo.it"}, {"internet", "Text5_1", "dati.php"},
                  {"internet", "Text7_1", "meteo"}});
    const panelmodel::InputCommand* upload = panelmodel::findCommand(QStringLiteral("internet"),
                                                                   QStringLiteral("Command105_1"));
    ASSERT_NE(upload, nullptr);
    // missing() lists the captions of the command's inputs that have no value. Here only the
    // password is absent.
    EXPECT_EQ(values.missing(*upload), QStringList{QStringLiteral("Password server o php file")});
    // set() returns an empty string when it accepts the value, and otherwise the reason for
    // refusing it.
    ASSERT_EQ(values.set(QStringLiteral("internet"), QStringLiteral("Text3_1"), QStringLiteral("s3greta")), QString());
    EXPECT_TRUE(values.missing(*upload).isEmpty());
    ProfileSend send(values);
    EXPECT_TRUE(chosenCaptions(send).contains(QStringLiteral("Invia dati impostazione del server")));
    // The list never shows it.
    const ProfileSend::Item* item = itemNamed(send, QStringLiteral("Command105_1"));
    ASSERT_NE(item, nullptr);
    // The upload is given once the password is set, but its shown bytes must not contain the
    // password text.
    EXPECT_FALSE(item->bytes.contains(QStringLiteral("s3greta")));
}

// Values the controller cannot take, refused with their key, and their
// neighbours that it can.
struct ValueCase {
    const char* panel;
    const char* key;
    const char* value;
    bool taken;
};

class ValueCheck : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueCheck, RefusesWhatTheControllerCannotTake)
{
    const ValueCase& c = GetParam();
    InputModel values;
    // The value is read as UTF-8, while the panel and key are read as Latin-1.
    const QString why = values.set(QString::fromLatin1(c.panel), QString::fromLatin1(c.key), QString::fromUtf8(c.value));
    EXPECT_EQ(why.isEmpty(), c.taken) << why.toStdString();
    if (!c.taken) {
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.key))) << why.toStdString();
    }
}

// Worked cases: for orario_0, "8" is refused while "08" is taken, and for orario_1, "23" is taken
// while "24" is refused. For Text9, only the three-digit "012" passes, while "12", "4321" and
// "12a" are refused.
const ValueCase kValueCases[] = {
    {"allarmi", "orario_0", "8", false},      {"allarmi", "orario_0", "99", false},
    {"allarmi", "orario_0", "08", true},      {"allarmi", "orario_1", "23", true},
    {"allarmi", "orario_1", "24", false},     {"allarmi", "soglia1", "15 m/s", false},
    {"allarmi", "soglia1", "9 m/s", true},    {"pagina_web", "Combo2", "12 nodi", false},
    {"pagina_web", "Combo2", "3 nodi", true}, {"webcam", "Combo7", "ogni 10 connessioni", false},
    {"webcam", "Combo7", "ogni 3 connessioni", true}, {"impostazioni", "Text9", "4321", false},
    {"impostazioni", "Text9", "12a", false},  {"impostazioni", "Text9", "12", false},
    {"impostazioni", "Text9", "012", true},   {"impostazioni", "Check5", "2", false},
};

// There is no name generator here, so instances are numbered by their index in kValueCases.
INSTANTIATE_TEST_SUITE_P(Cases, ValueCheck, ::testing::ValuesIn(kValueCases));

TEST(InputModel, AValueTheOperatorTypedOutsideItsListIsRefusedBySend)
{
    InputModel values;
    // put() stores "8", which set() refuses in kValueCases. The refusal then shows on the send
    // item, and the item still counts as given.
    values.put(QStringLiteral("allarmi"), QStringLiteral("orario_0"), QStringLiteral("8"), Origin::Operator);
    ProfileSend send(values);
    const ProfileSend::Item* item = itemNamed(send, QStringLiteral("Command18"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->given());
    EXPECT_TRUE(item->refusal.contains(QStringLiteral("orario_0"))) << item->refusal.toStdString();
}

TEST(InputModel, OriginsAndOptionGroups)
{
    InputModel values;
    QStringList seen;
    values.setObserver([&](const QString& panel, const QString& key, const QString& value) {
        seen.append(panel + QLatin1Char('.') + key + QLatin1Char('=') + value);
    });
    // A key that no profile or operator has touched reports Origin::Start.
    EXPECT_EQ(values.origin(QStringLiteral("utenti"), QStringLiteral("Option13_1")), Origin::Start);
    // apply() returns the panels whose values changed. Choosing Option13_1 also marks its group
    // siblings Option12_1 and Option14_1 with Origin::Profile.
    const QStringList changed = values.apply({{"utenti", "Option13_1", "1"}});
    EXPECT_EQ(changed, QStringList{QStringLiteral("utenti")});
    for (const char* key : {"Option12_1", "Option13_1", "Option14_1"})
        EXPECT_EQ(values.origin(QStringLiteral("utenti"), QString::fromLatin1(key)), Origin::Profile) << key;
    EXPECT_EQ(values.value(QStringLiteral("utenti"), QStringLiteral("Option13_1")), QStringLiteral("1"));
    EXPECT_TRUE(seen.contains(QStringLiteral("utenti.Option13_1=1")));
    // The same values again change nothing.
    seen.clear();
    // Applying equal values again returns no panels and does not call the observer.
    EXPECT_TRUE(values.apply({{"utenti", "Option13_1", "1"}}).isEmpty());
    EXPECT_TRUE(seen.isEmpty());
    // A copy looks, it does not show.
    InputModel copy = values;
    copy.put(QStringLiteral("utenti"), QStringLiteral("Text12"), QStringLiteral("77"), Origin::Operator);
    EXPECT_TRUE(seen.isEmpty());
    // Secrets only when asked.
    bool password = false;
    // Scans values() to check that no entry has the key Text3_1.
    for (const StationProfile::Value& v : values.values())
        password = password || v.key == QLatin1String("Text3_1");
    EXPECT_FALSE(password);
}

} // namespace

namespace {

// What one build read and wrote is its own: a copy starts afresh, so that a
// later build does not take an earlier one's writes for its own.
TEST(InputModel, ACopyOfAPanelsValuesStartsWithNothingReadOrWritten)
{
    // PanelValues records the keys read through value() and written through set(). A copy keeps
    // the contents returned by all() but starts with empty read and written lists.
    panelmodel::PanelValues values(QHash<QString, QString>{{QStringLiteral("Text8"), QStringLiteral("5")}});
    (void)values.value(QStringLiteral("Text8"));
    values.set(QStringLiteral("Text8"), QStringLiteral("0"));
    ASSERT_EQ(values.read(), QStringList{QStringLiteral("Text8")});
    ASSERT_EQ(values.written(), QStringList{QStringLiteral("Text8")});
    const panelmodel::PanelValues copy = values;
    EXPECT_TRUE(copy.read().isEmpty());
    EXPECT_TRUE(copy.written().isEmpty());
    EXPECT_EQ(copy.all().value(QStringLiteral("Text8")), QStringLiteral("0"));
}

} // namespace
