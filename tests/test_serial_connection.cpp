// Port events and their report: the two message slots decide whether the
// line error box appears; boxes never stack; Cancel closes the port.
#include "PtyPair.h"
#include "core/PortSettingsStore.h"
#include "ScriptedPrompts.h"

#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "core/TerminalModel.h"

#include <QSettings>

#include <functional>

#include "support/StoreEntries.h"

#include <gtest/gtest.h>

namespace {

// Fixture: each test starts with a pseudo-terminal mapped to Com1 and the port already opened
// through the connection. Received text goes to a pane, and lamp changes are counted from the end
// of setup.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a working pty nothing below can open a device, so the test stops here.
        ASSERT_TRUE(pty.isValid());
        QObject::connect(&connection, &SerialConnection::received,
                         [this](const QString& text) { pane.append(text); });
        // Points Com1 at the pty's device side in the settings store; false keeps the entries
        // already there.
        store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);
        // TogglePort on a closed port opens it, and the assertion below confirms that direction.
        connection.TogglePort();
        ASSERT_TRUE(comm.PortOpen());
        // Connected only after the opening toggle, so lampChanges counts changes made by the test
        // body alone, starting at zero.
        QObject::connect(&connection, &SerialConnection::portStateChanged, [this] { ++lampChanges; });
    }

    PtyPair pty;
    MSComm1 comm;
    ScriptedPrompts prompts;
    SerialConnection connection{comm, prompts};
    // The response pane's text, fed as the window feeds the pane.
    TerminalModel pane;
    int lampChanges = 0;
};

// Code 1005, the unused 1012 and 0 all give the generic text.
TEST(ConnectionTexts, EveryCodeHasItsText)
{
    const std::vector<std::pair<int, const char*>> table = {
        {3, "Change in CTS Detected"}, {4, "Change in DSR Detected"}, {5, "Change in CD Detected"},
        {6, "The Phone is Ringing"}, {7, "End of File Detected"}, {1001, "Break Received"},
        {1002, "CTS Timeout"}, {1003, "DSR Timeout"}, {1004, "Framing Error"},
        {1005, "Unknown error or event"}, {1006, "Overrun Error"}, {1007, "Carrier Detect Timeout"},
        {1008, "Receive Buffer Overflow"}, {1009, "Parity Error"}, {1010, "Transmit Buffer Full"},
        {1011, "Error retrieving DCB"}, {1012, "Unknown error or event"}, {0, "Unknown error or event"},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(SerialConnection::textForEvent(code), QString::fromLatin1(text)) << code;
}

// A framing error with no event text set gives one beep and one OK/Cancel box. The default
// scripted answer keeps the port open.
TEST_F(ConnectionTest, ErrorWithoutEventTextBeepsAndAsksEveryTimeOkKeepsThePortOpen)
{
    connection.handleEvent(MSComm1::ErFrame);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("okCancel"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Framing Error"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Click Cancel to quit, OK to ignore."));
    EXPECT_TRUE(comm.PortOpen());

    // A reply afterwards is added to the pane, then the box comes back with the latest error.
    connection.handleEvent(MSComm1::ErOverrun);
    // The overrun and the reply's arrival bring the box count to three. The newest box reports the
    // overrun because the error slot holds the latest error.
    pty.write("OK\r\n");
    // waitUntil runs the event loop so the pty's bytes are read and handled.
    ASSERT_TRUE(waitUntil([&] { return prompts.boxes.size() == 3; }));
    EXPECT_EQ(pane.text(), QStringLiteral("OK\r\n"));
    EXPECT_EQ(prompts.boxes[2].text, QStringLiteral("Overrun Error"));
    EXPECT_EQ(prompts.beeps, 3);
}

TEST_F(ConnectionTest, CancelClosesThePortAndTheSlotsStaySet)
{
    // Cancel is the first scripted answer, so the first box closes the port.
    prompts.answers = {Prompts::Answer::Cancel};
    connection.handleEvent(MSComm1::ErRxParity);
    EXPECT_FALSE(comm.PortOpen());
    // Closing by Cancel emits exactly one lamp change.
    EXPECT_EQ(lampChanges, 1);
    // The error slot keeps its text after the port closes.
    EXPECT_EQ(connection.errorText(), QStringLiteral("Parity Error"));

    // After reopening, the next event of any kind brings the box back.
    connection.TogglePort();
    ASSERT_TRUE(comm.PortOpen());
    // A send event is not an error, yet it brings the box back because the error slot is still
    // set.
    connection.handleEvent(MSComm1::EvSend);
    EXPECT_EQ(prompts.boxes.size(), 2);
}

TEST_F(ConnectionTest, AnEventTextSilencesEveryLaterReport)
{
    // Ring fills the event text slot. After that, later errors record their text but show no box
    // and give no beep.
    connection.handleEvent(MSComm1::EvRing);
    connection.handleEvent(MSComm1::ErBreak);
    // A raw code with the generic text also stays silent, but it still overwrites the error slot.
    connection.handleEvent(1005);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.beeps, 0);
    EXPECT_EQ(connection.eventText(), QStringLiteral("The Phone is Ringing"));
    EXPECT_EQ(connection.errorText(), QStringLiteral("Unknown error or event"));
}

// A box that stays open while more events arrive: they update the slots and
// the pane but open no second box.
class NestingPrompts : public ScriptedPrompts {
public:
    // Runs once, inside the first okCancel.
    std::function<void()> whileOpen;
    Answer okCancel(const QString& text, const QString& caption) override
    {
        // Records the box and takes the scripted answer first, then runs the nested events while
        // this box is still showing.
        const Answer a = ScriptedPrompts::okCancel(text, caption);
        if (whileOpen) {
            // Moving the function out empties whileOpen, so a nested okCancel would not run it
            // again.
            auto f = std::move(whileOpen);
            f();
        }
        return a;
    }
};

// The setup is built by hand because the prompts must be NestingPrompts.
TEST(ConnectionBoxes, NeverStack)
{
    PtyPair pty;
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);
    MSComm1 comm;
    NestingPrompts prompts;
    SerialConnection connection(comm, prompts);
    TerminalModel pane;
    QObject::connect(&connection, &SerialConnection::received, [&](const QString& text) { pane.append(text); });
    connection.TogglePort();
    ASSERT_TRUE(comm.PortOpen());

    // Runs while the first box is open: a second error and a reply arrive, and the wait lets the
    // reply be read before the box returns.
    prompts.whileOpen = [&] {
        connection.handleEvent(MSComm1::ErOverrun);
        pty.write("late\r");
        waitUntil([&] { return pane.text() == QStringLiteral("late\r\n"); });
    };
    connection.handleEvent(MSComm1::ErFrame);
    // Only the outer box opened. The nested overrun and reply changed the slots and the pane
    // instead.
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(connection.errorText(), QStringLiteral("Overrun Error"));
    EXPECT_EQ(pane.text(), QStringLiteral("late\r\n"));
}

} // namespace
