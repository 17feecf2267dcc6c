// The server settings upload on a real port: a pty stands in for the controller.

#include "PanelsFixture.h"
#include "core/PortSettingsStore.h"

#include "support/PtyPair.h"
#include "support/StoreEntries.h"

#include <QProgressDialog>
#include <QRadioButton>
#include <QSettings>

namespace {

// A single carriage return, the byte the expected blocks below are padded with.
const QByteArray kCr(1, '\r');

// Gives count carriage returns in a row, so crs(5) is five CR bytes.
QByteArray crs(int count)
{
    return kCr.repeated(count);
}

class UploadTest : public PanelsFixture {
protected:
    // COM1 is mapped to the pty's slave end before the fixture is set up, and the port is opened
    // only after it. A failed open stops the test with the component's own error text.
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);
        PanelsFixture::SetUp();
        ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    }

    // The server fields as an operator fills them in.
    void fillIn()
    {
        // Clicking Option2 turns the third byte of the G1 block from 1, its value with nothing
        // chosen (see StartTextsGiveTheFixedLengthBlocks), to 2.
        find<QRadioButton>("Option2")->click();
        retype("Text1_4", "192");
        retype("Text1_1", "168");
        retype("Text1_2", "1");
        retype("Text1_3", "10");
        retype("Text2_1", "utente");
        retype("Text3_1", "segreta!");
        retype("Text4_1", "meteo.example.it");
        retype("Text5_1", "b");
        // Left empty, so the last block is "G6" followed by nothing but its 30 CRs.
        retype("Text7_1", "");
    }

    // The seven writes of the upload of fillIn(), each with its CR fill.
    static QList<QByteArray> expectedBlocks()
    {
        // Each text block is padded with CRs to a fixed length: G2, G4 and G6 come to 32 bytes, G3
        // to 21 and G5 to 8. The G1 block carries the four address numbers typed in fillIn as
        // single bytes. In all, 2 + 9 + 32 + 21 + 32 + 8 + 32 = 136 bytes.
        return {
            "PJ",
            QByteArray("G12\xC0\xA8\x01\x0A" "Pa", 9),
            "G2utente" + crs(24),
            "G3segreta!" + crs(11),
            "G4meteo.example.it" + crs(14),
            "G5b" + crs(5),
            "G6" + crs(30),
        };
    }

    // Null when the window has no progress dialog child, which the tests expect once an upload is
    // over.
    QProgressDialog* progress() const { return window.findChild<QProgressDialog*>(); }

    // The controller side of the line. Its slave path is the port COM1 is mapped to in SetUp.
    PtyPair pty;
};

TEST_F(UploadTest, WritesPjAndTheSixBlocksWithAPauseAfterEachButTheLast)
{
    fillIn();
    const QList<QByteArray> blocks = expectedBlocks();
    // At each pause, exactly the writes before it have reached the line.
    QList<QByteArray> seenAtPause;
    QStringList progressTexts;
    // Each pause reads the block whose index is the number of blocks read so far, so a block that
    // is early, late or of another length breaks the match. When PANEL_SHOTS_DIR is set, the
    // progress box is saved as a picture at the second pause.
    prompts.onPause = [&](int) {
        seenAtPause << pty.read(int(blocks[seenAtPause.size()].size()), 2000);
        if (QProgressDialog* box = progress()) {
            progressTexts << (box->isVisible() ? box->labelText() : QString());
            const QString dir = qEnvironmentVariable("PANEL_SHOTS_DIR");
            if (!dir.isEmpty() && progressTexts.size() == 2)
                box->grab().save(dir + QStringLiteral("/upload-progress.png"));
        }
    };
    click("Command105_1");
    // The seventh block has no pause after it, so it is read once the click returns.
    seenAtPause << pty.read(int(blocks.last().size()), 2000);

    EXPECT_EQ(seenAtPause, blocks);
    EXPECT_EQ(seenAtPause.join().size(), 136);
    // Nothing beyond the 136 bytes arrives within 100 ms.
    EXPECT_EQ(pty.readFor(100), QByteArray());
    // Six pauses of 1000 each, one after every block but the last.
    EXPECT_EQ(prompts.pauses, QList<int>(6, 1000));
    EXPECT_EQ(progressTexts,
              (QStringList{"Invio dati al server: blocco 1 di 7", "Invio dati al server: blocco 2 di 7",
                           "Invio dati al server: blocco 3 di 7", "Invio dati al server: blocco 4 di 7",
                           "Invio dati al server: blocco 5 di 7", "Invio dati al server: blocco 6 di 7"}));
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(sink.shown, std::vector<std::string>{std::string(10, ' ')});
    // The upload never goes through the sink's send path.
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(UploadTest, StartTextsGiveTheFixedLengthBlocks)
{
    click("Command105_1");
    const QByteArray all = pty.read(136, 2000);
    ASSERT_EQ(all.size(), 136);
    // No operator selected and the address 0.0.0.0.
    EXPECT_EQ(all.left(11), QByteArray("PJG11\0\0\0\0Pa", 11));
    EXPECT_EQ(all.right(8 + 32), "G5a" + crs(5) + "G6stazionemeteo.it" + crs(14));
}

TEST_F(UploadTest, NothingElseIsSentWhileTheUploadRuns)
{
    // Buttons clicked while the upload waits reach neither the sink nor the line, and the progress
    // box is visible and modal meanwhile. The 136 bytes still arrive whole, and once the upload is
    // done the same button sends its command.
    prompts.onPause = [&](int) {
        click("Command99_0");
        click("Command29");
        EXPECT_TRUE(progress() && progress()->isVisible() && progress()->isModal());
    };
    click("Command105_1");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(sink.shown, std::vector<std::string>{std::string(10, ' ')});
    EXPECT_EQ(pty.read(136, 2000).size(), 136);

    click("Command99_0");
    EXPECT_EQ(sink.sent, std::vector<std::string>{"PC#1N9"});
}

TEST_F(UploadTest, ClosedPortDoesNothingAtAll)
{
    // With the port closed before the press, no pause, box, progress dialog or shown text occurs.
    ASSERT_TRUE(comm.setPortOpen(false));
    click("Command105_1");
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(prompts.pauses.isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(progress(), nullptr);
}

TEST_F(UploadTest, RefusedAddressWritesNothing)
{
    // 256 does not fit in one address byte, so the press ends in one refusal and nothing reaches
    // the line within 200 ms.
    retype("Text1_2", "256");
    click("Command105_1");
    EXPECT_EQ(sink.refusals.size(), 1u);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(prompts.pauses.isEmpty());
    EXPECT_EQ(pty.readFor(200), QByteArray());
}

TEST_F(UploadTest, PortClosedDuringTheUploadStopsItWithOneWarning)
{
    fillIn();
    QByteArray before;
    prompts.onPause = [&](int) {
        // The second pause comes after the PJ and G1 writes, 2 + 9 = 11 bytes. Closing the port
        // there stops the upload before block 3 of 7, with one warning.
        if (prompts.pauses.size() == 2) {
            before = pty.read(11, 2000);
            comm.setPortOpen(false);
        }
    };
    click("Command105_1");
    EXPECT_EQ(before, expectedBlocks()[0] + expectedBlocks()[1]);
    EXPECT_EQ(prompts.pauses.size(), 2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, "warning");
    EXPECT_EQ(prompts.boxes[0].text,
              QString::fromUtf8("Invio dati al server interrotto prima del blocco 3 di 7: la porta seriale "
                                "non è più aperta. Riaprire la porta e ripetere l'invio."));
    EXPECT_EQ(progress(), nullptr);

    // A later press runs again once the port is open.
    ASSERT_TRUE(comm.setPortOpen(true));
    // The later run makes its full six pauses, so the count reaches 2 + 6 = 8.
    prompts.onPause = nullptr;
    click("Command105_1");
    EXPECT_EQ(prompts.pauses.size(), 8);
}

TEST_F(UploadTest, HangUpDuringTheUploadStopsIt)
{
    prompts.onPause = [&](int) {
        // Closing the master end hangs up the line. The wait lets the component notice the hang-up
        // before the pause returns. The upload then stops with no fourth pause and one box that
        // begins with the interrupted text.
        if (prompts.pauses.size() == 3) {
            pty.closeMaster();
            waitUntil([&] { return !comm.PortOpen(); }, 2000);
        }
    };
    click("Command105_1");
    EXPECT_EQ(prompts.pauses.size(), 3);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith("Invio dati al server interrotto"));
}

} // namespace
