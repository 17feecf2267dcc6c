// Restoring the port settings and the echo flag from the per-user store at
// startup: which values are restored, when a warning box appears and with
// what text, and that what is saved is restored.
#include "serial/MSComm1.h"
#include "app/PortSettingsRestore.h"
#include "core/PortSettingsStore.h"
#include "core/Prompts.h"

#include "support/ScriptedPrompts.h"
#include "support/StoreEntries.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace store_entries;

// What a fresh component says when it refuses a value.
template <typename Refuse>
QString refusal(Refuse refuse)
{
    // A fresh component is used so that the text is exactly what it reports for this one refused
    // value.
    MSComm1 comm;
    EXPECT_FALSE(refuse(comm));
    return comm.errorDescription();
}

// The defaults are a fresh component's values with the echo flag off. The empty-store case expects
// all of them unchanged.
struct Outcome {
    QString settings = QStringLiteral("9600,n,8,1");
    int commPort = 1;
    int handshaking = 0;
    bool echo = false;
};

struct RestoreCase {
    const char* name;
    Entries entries;
    // A failure from an earlier startup step, handed to the restore; empty when there is none.
    QString pending;
    // The echo flag before the restore, so that cases can show a value left alone.
    bool echoBefore;
    Outcome expected;
    // Empty: no box. Otherwise one warning box holding each of these texts.
    QStringList warningHolds;
};

} // namespace

TEST(PortSettingsRestore, RestoresWhatTheStoreHoldsAndStopsAtTheTwoTests)
{
    // The expected warning texts come from the component itself, so the cases do not depend on its
    // wording.
    const QString badSettings = refusal([](MSComm1& c) { return c.setSettings(QStringLiteral("9600,x,8,1")); });
    const QString badHandshaking = refusal([](MSComm1& c) { return c.setHandshaking(9); });
    const QString portZero = refusal([](MSComm1& c) { return c.setCommPort(0); });
    const QString earlier = QStringLiteral("Errore di un passo precedente dell'avvio.");

    // As the cases show, Settings is applied first, with its parity letter lowercased (19200,E,7,2
    // reads back as 19200,e,7,2). The first test follows and stops everything after it if a
    // failure is pending. Next comes CommPort: a bad one is only recorded, replacing any earlier
    // failure, and 2.5 gives 2. Handshaking follows, and only when it is present does the second
    // test run, stopping before Echo. Echo takes true or false in any letter case and otherwise
    // leaves the flag. A pending failure that no test reaches is dropped without a box.
    const std::vector<RestoreCase> cases = {
        {"empty store", {}, {}, false, {}, {}},
        {"all four keys",
         {{"Settings", "19200,E,7,2"}, {"CommPort", "12"}, {"Handshaking", "3"}, {"Echo", "True"}},
         {}, false, {"19200,e,7,2", 12, 3, true}, {}},
        {"settings the line cannot carry are only kept: nothing opens",
         {{"Settings", "9600,n,4,1"}}, {}, false, {"9600,n,4,1", 1, 0, false}, {}},

        {"Echo alone: True", {{"Echo", "True"}}, {}, false, {.echo = true}, {}},
        {"Echo alone: true", {{"Echo", "true"}}, {}, false, {.echo = true}, {}},
        {"Echo alone: TRUE", {{"Echo", "TRUE"}}, {}, false, {.echo = true}, {}},
        {"Echo alone: False", {{"Echo", "False"}}, {}, true, {.echo = false}, {}},
        {"Echo alone: fALSE", {{"Echo", "fALSE"}}, {}, true, {.echo = false}, {}},
        {"Echo not a boolean leaves the flag on", {{"Echo", "1"}}, {}, true, {.echo = true}, {}},
        {"Echo not a boolean leaves the flag off", {{"Echo", "yes"}}, {}, false, {.echo = false}, {}},
        {"Echo Truee leaves the flag", {{"Echo", "Truee"}}, {}, false, {.echo = false}, {}},
        {"Echo 0 leaves the flag", {{"Echo", "0"}}, {}, true, {.echo = true}, {}},

        {"CommPort not a number, Handshaking present: reported at the second test",
         {{"CommPort", "abc"}, {"Handshaking", "2"}, {"Echo", "True"}}, {}, false,
         {.handshaking = 2, .echo = false}, {"CommPort", "\"abc\""}},
        {"CommPort not a number, Handshaking absent: never reported",
         {{"CommPort", "abc"}, {"Echo", "True"}}, {}, false, {.echo = true}, {}},
        {"CommPort out of 16 bits", {{"CommPort", "70000"}, {"Handshaking", "1"}}, {}, false,
         {.handshaking = 1}, {"CommPort", "70000"}},
        {"CommPort the component refuses", {{"CommPort", "0"}, {"Handshaking", "1"}}, {}, false,
         {.handshaking = 1}, {portZero}},
        {"CommPort with a fraction is rounded", {{"CommPort", "2.5"}, {"Handshaking", "1"}}, {}, false,
         {.commPort = 2, .handshaking = 1}, {}},
        {"bad CommPort and bad Handshaking: the later failure is shown",
         {{"CommPort", "abc"}, {"Handshaking", "9"}, {"Echo", "True"}}, {}, false, {}, {badHandshaking}},
        {"Handshaking not a number", {{"Handshaking", "two"}, {"Echo", "True"}}, {}, false, {},
         {"Handshaking", "\"two\""}},

        {"refused Settings: nothing else restored",
         {{"Settings", "9600,x,8,1"}, {"CommPort", "3"}, {"Handshaking", "2"}, {"Echo", "True"}}, {}, false, {},
         {badSettings}},

        {"pending failure shown at the first test",
         {{"Settings", "57600,N,8,1"}, {"CommPort", "3"}, {"Handshaking", "2"}, {"Echo", "True"}}, earlier, false,
         {.settings = "57600,n,8,1"}, {earlier}},
        {"pending failure with Settings absent shown at the second test",
         {{"CommPort", "3"}, {"Handshaking", "2"}, {"Echo", "True"}}, earlier, false,
         {.commPort = 3, .handshaking = 2}, {earlier}},
        {"pending failure replaced by a later one",
         {{"CommPort", "abc"}, {"Handshaking", "1"}}, earlier, false, {.handshaking = 1}, {"\"abc\""}},
        {"pending failure dropped when no test runs",
         {{"CommPort", "3"}, {"Echo", "True"}}, earlier, false, {.commPort = 3, .echo = true}, {}},
    };

    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a store holding only its own entries, and from a new component.
        replaceProperties(c.entries);
        MSComm1 comm;
        bool echo = c.echoBefore;
        ScriptedPrompts prompts;

        RestorePortSettings(comm, echo, prompts, c.pending);

        EXPECT_EQ(comm.Settings(), c.expected.settings);
        EXPECT_EQ(comm.CommPort(), c.expected.commPort);
        EXPECT_EQ(comm.Handshaking(), c.expected.handshaking);
        EXPECT_EQ(echo, c.expected.echo);
        // No case opens the port, not even with settings the line cannot carry.
        EXPECT_FALSE(comm.PortOpen());
        // Warnings come only as a box, never with a beep.
        EXPECT_EQ(prompts.beeps, 0);
        if (c.warningHolds.isEmpty()) {
            EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();
        } else {
            // A case that expects warnings gets exactly one box, of kind warning, holding each
            // listed part.
            ASSERT_EQ(prompts.boxes.size(), 1);
            EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
            for (const QString& part : c.warningHolds)
                EXPECT_TRUE(prompts.boxes[0].text.contains(part)) << prompts.boxes[0].text.toStdString();
        }
    }
}

TEST(PortSettingsSave, WhatIsSavedIsRestored)
{
    replaceProperties({});
    MSComm1 saved;
    ASSERT_TRUE(saved.setSettings(QStringLiteral("19200,S,6,1")));
    ASSERT_TRUE(saved.setCommPort(16));
    ASSERT_TRUE(saved.setHandshaking(3));
    // The second argument is the echo flag, which is expected back as true below.
    SavePortSettings(saved, true);

    MSComm1 restored;
    bool echo = false;
    ScriptedPrompts prompts;
    // No pending failure is passed, so any box here would come from the stored values.
    RestorePortSettings(restored, echo, prompts);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // 19200,S,6,1 comes back with its parity letter lowercased.
    EXPECT_EQ(restored.Settings(), QStringLiteral("19200,s,6,1"));
    EXPECT_EQ(restored.CommPort(), 16);
    EXPECT_EQ(restored.Handshaking(), 3);
    EXPECT_TRUE(echo);
}
