// The send: what a press delivers (bytes on the line, then the SMS text; a
// refusal only its message; nothing, nothing), and a profile's paced send
// through every one of its outcomes, with the record it fills in. The port
// is a pty.

#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileSend.h"
#include "panelmodel/InputModel.h"
#include "send/CommandSend.h"
#include "send/ProfileRun.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompts.h"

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

using Calls = std::vector<std::string>;

// Opens the pty's slave through MSComm1 and records, in order, what the send reports: the bytes
// each delivery actually put on the line, the SMS text, and any refusal.
class SendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
        ASSERT_TRUE(comm.reopen(pty.slavePath())) << comm.errorDescription().toStdString();
        // What the send tells, in order, with what reached the line between.
        QObject::connect(&send, &CommandSend::delivered, [this](const QByteArray& text, const QByteArray&) {
            // Reads from the pty as many bytes as the delivery reports, waiting up to 1000 ms, so
            // a "wire" entry holds what arrived rather than what was meant.
            calls.push_back("wire " + pty.read(int(text.size()), 1000).toStdString());
        });
        QObject::connect(&send, &CommandSend::smsText,
                         [this](const QString& sms) { calls.push_back("sms " + sms.toStdString()); });
        QObject::connect(&send, &CommandSend::refused,
                         [this](const QString& why) { calls.push_back("refusal " + why.toStdString()); });
    }
    void TearDown() override { comm.setPortOpen(false); }

    // Members are initialised in declaration order. pty, prompts and comm must therefore precede
    // connection, and connection and optionCode must precede send, which is built from them.
    PtyPair pty;
    ScriptedPrompts prompts;
    MSComm1 comm;
    SerialConnection connection{comm, prompts};
    // send fills this with an option command's code. Each row clears it first, and a row without
    // an option command expects it to stay empty.
    std::string optionCode;
    CommandSend send{connection, prompts, optionCode};
    Calls calls;
};

TEST_F(SendTest, WhatAPressDelivers)
{
    struct Row {
        const char* what;
        BuiltCommand built;
        bool written;
        Calls want;
        std::string optionCode;
    };
    // Each row gives what the builder returns and whether press reports bytes written. The third
    // row's embedded NUL and CR must reach the line unchanged.
    const std::vector<Row> rows = {
        {"no command: nothing at all", commands::Outcome{}, false, {}, ""},
        {"a command: its bytes on the line, then its SMS text", commands::Outcome{commands::Command{"P##5M3", "C#5M3"}},
         true, {"wire P##5M3", "sms C#5M3"}, ""},
        {"bytes pass unchanged", commands::Outcome{commands::Command{std::string("PU\0\r1", 5), "C####"}}, true,
         {"wire " + std::string("PU\0\r1", 5), "sms C####"}, ""},
        {"a refusal: only its message",
         commands::Outcome{commands::Refusal{"Orario fine: inserire un numero intero da 0 a 207."}}, false,
         {"refusal Orario fine: inserire un numero intero da 0 a 207."}, ""},
        {"an option command keeps its code", commands::OptionCommand{{"PF01", "F01"}, "01"}, true,
         {"wire PF01", "sms F01"}, "01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        calls.clear();
        optionCode.clear();
        // press returns true only in the rows whose command was written to the line.
        EXPECT_EQ(send.press({QStringLiteral("p"), QStringLiteral("b"), QStringLiteral("c")}, [&] { return row.built; }),
                  row.written);
        EXPECT_EQ(calls, row.want);
        EXPECT_EQ(optionCode, row.optionCode);
    }
}

// A command counts as sent only when its bytes were written: with the port
// closed nothing goes, and the press says so.
TEST_F(SendTest, ACommandOnAClosedPortIsNotSent)
{
    comm.setPortOpen(false);
    EXPECT_FALSE(send.deliver(commands::Outcome{commands::Command{"P###Q9", "C##Q9"}}));
    EXPECT_EQ(pty.readFor(100), QByteArray());
}

// Describes one profile run: its values, whether the clock command is added, hooks run as each
// command starts and ends, a port closed before the start, and a bad value put in. It also gives
// the expected outcome, sent count, bytes on the line, and record outcomes.
struct RunCase {
    const char* name;
    QList<StationProfile::Value> values;
    bool withClock;
    // What happens while it runs: told of each command as it starts and ends.
    std::function<void(CommandSend&, MSComm1&, int number)> onStart;
    std::function<void(CommandSend&, MSComm1&, int number)> onEnd;
    bool closedBefore;
    bool badValue;
    Outcome outcome;
    int sent;
    QByteArray wire;
    QList<SendRecord::CommandOutcome> commands; // the record's, in order
};

class ProfileRunTest : public SendTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ProfileRunTest, EndsAsThePortTheStopAndTheValuesSay)
{
    const RunCase& c = GetParam();
    InputModel values;
    values.apply(c.values);
    // Putting 99 into orario_0 as the operator makes the run refused before anything is written,
    // and the message must name that key.
    if (c.badValue)
        values.put(QStringLiteral("allarmi"), QStringLiteral("orario_0"), QStringLiteral("99"), Origin::Operator);
    ProfileSend::Options options;
    options.withClock = c.withClock;
    ProfileSend plan(values, options);
    // A fixed clock keeps the clock command's bytes the same in every run.
    plan.setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)); });
    SendRecord record = plan.planned(plan.given(), QStringLiteral("Colle"), QString(), QStringLiteral("zarno-cli"));
    if (c.closedBefore)
        comm.setPortOpen(false);
    int number = 0;
    // Keeps the number of the command that started so the onEnd hooks receive it, since
    // commandEnded does not carry it.
    QObject::connect(&send, &CommandSend::commandStarts, [&](int, int n, int, int) {
        number = n;
        if (c.onStart)
            c.onStart(send, comm, n);
    });
    QObject::connect(&send, &CommandSend::commandEnded, [&](int, bool) {
        if (c.onEnd)
            c.onEnd(send, comm, number);
    });
    const ProfileSend::Result result = ProfileRun::run(send, plan, plan.given(), 200, &record);
    EXPECT_EQ(result.outcome, c.outcome) << ProfileSend::message(result).toStdString();
    EXPECT_EQ(result.sent, c.sent);
    // Nothing may arrive after the run, because the delivered hook has already read every byte put
    // on the line.
    EXPECT_EQ(pty.readFor(50), QByteArray());
    QByteArray wire;
    for (const std::string& call : calls)
        if (call.rfind("wire ", 0) == 0)
            wire += QByteArray::fromStdString(call.substr(5));
    EXPECT_EQ(wire, c.wire);
    // Commands left out of the plan are dropped before comparing, so the list holds only those the
    // run was meant to send.
    QList<SendRecord::CommandOutcome> outcomes;
    for (const SendRecord::Command& command : record.commands)
        if (command.outcome != SendRecord::CommandOutcome::LeftOut)
            outcomes.append(command.outcome);
    EXPECT_EQ(outcomes, c.commands);
    EXPECT_EQ(record.sent(), c.sent);
    if (c.outcome == Outcome::Refused) {
        EXPECT_TRUE(ProfileSend::message(result).contains(QStringLiteral("orario_0")));
    }
    // The PIN never enters the record: its text is masked, its value withheld.
    EXPECT_TRUE(record.withheldValue().isEmpty());
    for (const SendRecord::Command& command : record.commands)
        EXPECT_FALSE(command.text.contains(QStringLiteral("PIN456"))) << command.text.toStdString();
}

// Text9's value 456 reaches the line inside the first command, which is why the record checks
// below look for PIN456 being masked.
const QList<StationProfile::Value> kTwo = {{"impostazioni", "Text9", "456"}, {"allarmi", "soglia1", "5 m/s"},
                                           {"allarmi", "soglia2", "8 m/s"}};
using C = SendRecord::CommandOutcome;

// In Stopped, the run stops when command 2 starts, leaving 1 sent. In PortClosed, the port closes
// after the first command ends, also leaving 1 sent. In OnlyTheClock, there is nothing but the
// clock command, which ends as NothingSet and unsent.
const RunCase kRunCases[] = {
    {"Done", kTwo, false, {}, {}, false, false, Outcome::Done, 2, "PIN456P##586", {C::Sent, C::Sent}},
    {"DoneWithTheClock", kTwo, true, {}, {}, false, false, Outcome::Done, 3, "PO0930141226PIN456P##586",
     {C::Sent, C::Sent, C::Sent}},
    {"NothingChosen", {}, false, {}, {}, false, false, Outcome::NothingChosen, 0, "", {}},
    {"OnlyTheClock", {}, true, {}, {}, false, false, Outcome::NothingSet, 0, "", {C::NotSent}},
    {"PortClosedBefore", kTwo, false, {}, {}, true, false, Outcome::PortClosedBefore, 0, "", {C::NotSent, C::NotSent}},
    {"Refused", kTwo, false, {}, {}, false, true, Outcome::Refused, 0, "", {C::NotSent, C::NotSent, C::NotSent}},
    {"Stopped", kTwo, false, [](CommandSend& s, MSComm1&, int n) { if (n == 2) s.stop(); }, {}, false, false,
     Outcome::Stopped, 1, "PIN456", {C::Sent, C::NotSent}},
    {"PortClosed", kTwo, false, {}, [](CommandSend&, MSComm1& m, int) { m.setPortOpen(false); }, false, false,
     Outcome::PortClosed, 1, "PIN456", {C::Sent, C::NotSent}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRunTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
