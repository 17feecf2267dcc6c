// The SMS command: PIN plus the command's SMS text, its alphabet and length,
// the hints that are no command, the numbers of the book and the log lines.
#include "commands/FixedCommands.h"
#include "sms/CommandBoxText.h"
#include "sms/ControllerPin.h"
#include "stationbook/PhoneNumber.h"
#include "sms/SmsLogLines.h"
#include "sms/SmsMessage.h"
#include "sms/SmsModem.h"

#include <gtest/gtest.h>

namespace {

// Builds a string of n copies of one Latin-1 character, used to hit the limits exactly: after a
// three-digit PIN, repeated('A', 157) gives 160 characters.
QString repeated(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

// One row of the build table: the PIN and box text going in, and what SmsMessage must report about
// the joined message; ucs2 lists the characters that force UCS-2 and is empty when the message
// stays in GSM 7-bit.
struct MessageCase {
    const char* name;
    QString pin;
    QString text;
    QString expected;
    SmsMessage::Coding coding;
    int length;
    QString ucs2;
    bool sendable;
};

TEST(SmsMessageBuild, PinAndTextMakeTheMessageCountedInTheRightAlphabet)
{
    using C = SmsMessage::Coding;
    const QString degree = QStringLiteral("\u00B0");
    // Lengths are counted in the chosen alphabet. "123C{x}" is 7 characters but 9 septets, because
    // { and } each take two. The ten extension characters after "123" give 3 + 20 = 23. In UCS-2
    // each character is one unit, so "123" + "°" + 66 A's is exactly 70. The forcing list keeps
    // each character once, in first-seen order: "â°xâł" gives "â°ł".
    const MessageCase cases[]{
        {"fixed command", "123", "C##Q9", "123C##Q9", C::Gsm7, 8, "", true},
        {"trailing hashes kept", "123", "G###########", "123G###########", C::Gsm7, 15, "", true},
        {"trailing blanks kept", "007", "C###*       ", "007C###*       ", C::Gsm7, 15, "", true},
        {"pin change", "123", "IN456       ", "123IN456       ", C::Gsm7, 15, "", true},
        {"accents of the alphabet", "123", "\u00E8\u00E9\u00F9\u00EC\u00F2\u00E0", "123\u00E8\u00E9\u00F9\u00EC\u00F2\u00E0",
         C::Gsm7, 9, "", true},
        {"extension counted twice", "123", "C{x}", "123C{x}", C::Gsm7, 9, "", true},
        {"every extension character", "123", "^{}\\[~]|\u20AC\f", "123^{}\\[~]|\u20AC\f", C::Gsm7, 23, "", true},
        {"160 septets fit", "123", repeated('A', 157), "123" + repeated('A', 157), C::Gsm7, 160, "", true},
        {"161 septets do not", "123", repeated('A', 158), "123" + repeated('A', 158), C::Gsm7, 161, "", false},
        {"extension tips over 160", "123", repeated('A', 156) + "\u20AC", "123" + repeated('A', 156) + "\u20AC",
         C::Gsm7, 161, "", false},
        {"extension just fits", "123", repeated('A', 155) + "^", "123" + repeated('A', 155) + "^", C::Gsm7, 160, "",
         true},
        {"degree sign forces UCS-2", "123", "T" + degree, "123T" + degree, C::Ucs2, 5, degree, true},
        {"each forcing character once, in order", "123", "\u00E2" + degree + "x\u00E2\u0142",
         "123\u00E2" + degree + "x\u00E2\u0142", C::Ucs2, 8, "\u00E2" + degree + "\u0142", true},
        {"70 units fit in UCS-2", "123", degree + repeated('A', 66), "123" + degree + repeated('A', 66), C::Ucs2, 70,
         degree, true},
        {"71 units do not", "123", degree + repeated('A', 67), "123" + degree + repeated('A', 67), C::Ucs2, 71,
         degree, false},
    };
    // All rows share the same expectations, so the trace names the row in any failure.
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SmsMessage message(c.pin, c.text);
        EXPECT_EQ(message.text(), c.expected);
        EXPECT_EQ(message.coding(), c.coding);
        EXPECT_EQ(message.length(), c.length);
        // The limit follows the coding alone: 160 septets for GSM 7-bit, 70 units for UCS-2.
        EXPECT_EQ(message.limit(), c.coding == C::Gsm7 ? 160 : 70);
        EXPECT_EQ(message.ucs2Characters(), c.ucs2);
        EXPECT_EQ(message.sendable(), c.sendable) << message.problem().toStdString();
        // A coding warning appears exactly when some character forces UCS-2.
        EXPECT_EQ(message.codingWarning().isEmpty(), c.ucs2.isEmpty());
        // Every PIN in the table has three digits, so the masked text is three asterisks followed
        // by the box text unchanged.
        EXPECT_EQ(message.maskedText(), "***" + c.text);
    }
}

TEST(SmsMessageBuild, TooLongIsRefusedSayingHowLongAndTheLimitNeverSplit)
{
    // 3 + 158 = 161 septets, one over the limit. The refusal must give both numbers and say the
    // message is not split into parts.
    const SmsMessage gsm(QStringLiteral("123"), repeated('A', 158));
    EXPECT_TRUE(gsm.problem().contains(QStringLiteral("161"))) << gsm.problem().toStdString();
    EXPECT_TRUE(gsm.problem().contains(QStringLiteral("160")));
    EXPECT_TRUE(gsm.problem().contains(QStringLiteral("non viene diviso")));

    // 3 + "°" + 67 = 71 units. The refusal and the coding warning both name the forcing character
    // between guillemets.
    const SmsMessage ucs2(QStringLiteral("123"), QStringLiteral("\u00B0") + repeated('A', 67));
    EXPECT_TRUE(ucs2.problem().contains(QStringLiteral("71"))) << ucs2.problem().toStdString();
    EXPECT_TRUE(ucs2.problem().contains(QStringLiteral("70")));
    EXPECT_TRUE(ucs2.problem().contains(QStringLiteral("«\u00B0»")));
    EXPECT_TRUE(ucs2.codingWarning().contains(QStringLiteral("«\u00B0»"))) << ucs2.codingWarning().toStdString();
}

TEST(SmsMessageBuild, OnlyAThreeDigitPinIsTaken)
{
    // Only three ASCII digits pass. Empty, two, four, a letter, a leading blank and full-width
    // digits are all refused.
    const struct {
        QString pin;
        bool good;
    } cases[]{{"123", true}, {"000", true}, {"", false}, {"12", false}, {"1234", false},
              {"12a", false}, {" 12", false}, {"\uFF11\uFF12\uFF13", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin.toStdString());
        EXPECT_EQ(ControllerPin::problem(c.pin).isEmpty(), c.good) << ControllerPin::problem(c.pin).toStdString();
        // A bad PIN alone makes a valid command unsendable, and the problem then mentions the PIN.
        const SmsMessage message(c.pin, QStringLiteral("C##Q9"));
        EXPECT_EQ(message.sendable(), c.good);
        if (!c.good) {
            EXPECT_TRUE(message.problem().contains(QStringLiteral("PIN")));
        }
    }
}

TEST(SmsBoxText, HintsAndTheEmptyBoxAreNothingToSend)
{
    // reasonHolds is a fragment the refusal must contain; an empty fragment marks a command text,
    // for which no problem is expected.
    const struct {
        QString box;
        const char* reasonHolds; // empty: a command text
    } cases[]{
        {"C##Q9", ""},
        {"C###*       ", ""},
        {"G###########", ""},
        {"Solo da PC", "solo dal PC"},
        {"SOLO DA PC   ", "solo dal PC"},
        {"Solo da Seriale PC", "solo dal PC"},
        {"Comando non in SMS", "non esiste in forma di SMS"},
        {"Testo per SMS", "Non è stato ancora premuto"},
        {"", "non c'è niente da inviare"},
        {"          ", "non c'è niente da inviare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        // Hints are recognised regardless of case and trailing blanks, so "SOLO DA PC   " is
        // refused like "Solo da PC". A box holding only blanks counts as empty.
        const QString problem = CommandBoxText::problem(c.box);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.reasonHolds))) << problem.toStdString();
        // The test *c.reasonHolds == '\0' picks out the rows with an empty fragment, the ones that
        // must yield no problem at all.
        EXPECT_EQ(problem.isEmpty(), *c.reasonHolds == '\0');
        // With a valid PIN, the message reports the box check's refusal word for word.
        EXPECT_EQ(SmsMessage(QStringLiteral("123"), c.box).problem(), problem);
    }
}

// Every SMS text of the fixed commands: the hints (words with lower-case
// letters or blanks between them) are refused, the command texts go.
TEST(SmsBoxText, EveryFixedCommandIsEitherSendableOrAKnownHint)
{
    for (const commands::FixedCommand& command : commands::fixedCommands()) {
        // command.sms is a byte sequence with a size, read as Latin-1 with that explicit size so
        // trailing blanks are kept.
        const QString sms = QString::fromLatin1(command.sms.data(), qsizetype(command.sms.size()));
        SCOPED_TRACE(sms.toStdString());
        const QString bare = sms.trimmed();
        // The hint rule after trimming is a blank inside or any lower-case letter. "C###*       "
        // trims to "C###*" and is a command; "Solo da PC" has both blanks and lower case.
        const bool hint = bare.contains(u' ') || bare != bare.toUpper();
        EXPECT_EQ(CommandBoxText::problem(sms).isEmpty(), !hint) << CommandBoxText::problem(sms).toStdString();
    }
}

TEST(SmsPhoneNumber, InternationalFormIsCheckedAndCompared)
{
    // cleaned drops blanks, dashes and dots and turns a leading 00 into +; a number without + is
    // kept as it is but refused. Eight digits after + ("+39347123") pass, seven or seventeen fail,
    // and a letter fails.
    const struct {
        QString number;
        QString cleaned;
        bool good;
    } cases[]{
        {"+393471234567", "+393471234567", true},
        {"+39 347 123 4567", "+393471234567", true},
        {"0039-347-1234567", "+393471234567", true},
        {"+41 79 123.45.67", "+41791234567", true},
        {"3471234567", "3471234567", false},
        {"+39347123456789012", "+39347123456789012", false},
        {"+39347123", "+39347123", true},
        {"+3934712", "+3934712", false},
        {"+393471", "+393471", false},
        {"+39347x234567", "+39347x234567", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(PhoneNumber::cleaned(c.number), c.cleaned);
        EXPECT_EQ(PhoneNumber::problem(c.number).isEmpty(), c.good) << PhoneNumber::problem(c.number).toStdString();
    }

    // same lets a national number match its international form in either order, e.g. "3471234567"
    // and "+393471234567". A short tail such as "4567", another country code, or two empty numbers
    // do not match.
    const struct {
        QString a;
        QString b;
        bool same;
    } pairs[]{
        {"+393471234567", "+39 347 1234567", true},
        {"+393471234567", "003934712345 67", true},
        {"+393471234567", "3471234567", true},
        {"3471234567", "+393471234567", true},
        {"+393471234567", "+393471234568", false},
        {"+393471234567", "4567", false},
        {"+393471234567", "+413471234567", false},
        {"3471234567", "3471234567", true},
        {"", "", false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE((p.a + " / " + p.b).toStdString());
        EXPECT_EQ(PhoneNumber::same(p.a, p.b), p.same);
    }
}

TEST(SmsLog, SentLinesHideThePinAndCarryTheOutcome)
{
    // With PIN 987 it is easy to check below that no log line carries the PIN.
    const SmsMessage message(QStringLiteral("987"), QStringLiteral("C##Q9"));
    const QString sent = SmsLogLines::sent(QStringLiteral("Monte Baldo"), QStringLiteral("+393471234567"), message,
                                           SendOutcome{true, {}});
    // On success the line ends in "inviato"; on failure the outcome's reason takes that place
    // verbatim.
    EXPECT_EQ(sent, QStringLiteral("SMS a Monte Baldo (+393471234567): \"***C##Q9\" - inviato"));

    const QString failed = SmsLogLines::sent(QStringLiteral("Monte Baldo"), QStringLiteral("+393471234567"), message,
                                             SendOutcome{false, QStringLiteral("SMS non inviato: nel modem non c'è la SIM.")});
    EXPECT_EQ(failed, QStringLiteral("SMS a Monte Baldo (+393471234567): \"***C##Q9\" - "
                                     "SMS non inviato: nel modem non c'è la SIM."));
    EXPECT_FALSE(sent.contains(QStringLiteral("987")));
    EXPECT_FALSE(failed.contains(QStringLiteral("987")));
}

TEST(SmsLog, ReceivedLinesNameTheStationOrTheUnknownSender)
{
    ReceivedSms sms;
    sms.time = QDateTime(QDate(2025, 3, 12), QTime(10, 15, 2));
    sms.number = QStringLiteral("+393471234567");
    // The newline is written in the log as <0A>, so each received message stays on one log line.
    // The time is formatted day/month/year with seconds.
    sms.text = QStringLiteral("T+12C\nOK");
    // Without a book entry the sender is named "sconosciuto".
    SmsInbox::Entry unknown{sms, std::nullopt};
    EXPECT_EQ(SmsLogLines::received(unknown),
              QStringLiteral("SMS ricevuto da sconosciuto (+393471234567) alle 12/03/2025 10:15:02: \"T+12C<0A>OK\""));
    // With a book entry its name replaces "sconosciuto"; the number shown is still the message's
    // own.
    SmsInbox::Entry known{sms, BookEntry{1, QStringLiteral("Monte Baldo"), sms.number, {}}};
    EXPECT_EQ(SmsLogLines::received(known), QStringLiteral("SMS ricevuto da Monte Baldo (+393471234567) alle "
                                                           "12/03/2025 10:15:02: \"T+12C<0A>OK\""));
}

} // namespace
