// "Invia profilo...": the commands the inputs build, written on a pty in
// order with a pause between them; refusals, Stop and a closing port.

#include "ProfileFixture.h"

#include "dialogs/ProfileSendDialog.h"
#include "dialogs/ProfileSendProgress.h"
#include "stationbook/StationRegister.h"
#include "core/PortSettingsStore.h"
#include "support/PtyPair.h"
#include "support/LoopStillness.h"
#include "support/SilentServer.h"
#include "support/StoreEntries.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Exercises the profile send end to end on a pseudo-terminal. The fixture maps COM1 to the pty's
// slave side and opens the port. The scripted asker chooses which rows the send window ticks and
// the pause between them, and the scripted prompts record each pause and message box instead of
// waiting or showing them. Tests read the master side to check the exact bytes and their order,
// and also check the returned outcome, the sent and total counts, the final message text and the
// station register. The dialog tests drive ProfileSendDialog by keyboard events alone.
const QByteArray kCr(1, '\r');

// Truncates and replaces the file, so a test can rewrite the profile the asker points at; on a
// failed open the ASSERT returns from this helper and the calling test fails.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What the start values of every panel build, in list order, without the
// clock: the commands of a station as it comes.
QList<QByteArray> startCommands()
{
    // Joined, these are the exact bytes a send of every non-clock row writes. The nine-byte G1
    // piece carries NUL bytes, so its length is given explicitly; otherwise the literal would stop
    // at the first NUL. The internet upload, PJ through G6, counts as one command but writes seven
    // pieces, which is how 30 pieces make 24 commands.
    return {
        // impostazioni
        "P##0V9", "P##D09", "PIN123", "P###)9",
        // internet: the server settings upload, then the operator change
        "PJ", QByteArray("G11\0\0\0\0Pa", 9), "G2USER NAME SERVER WEB" + kCr.repeated(10),
        "G3password" + kCr.repeated(11), "G4stazionemeteo.it" + kCr.repeated(14), "G5a" + kCr.repeated(5),
        "G6stazionemeteo.it" + kCr.repeated(14), "PC#1N9",
        // utenti
        "PW13331234567", "PS",
        // sdcard
        "P##0Q3",
        // messag
        "PZ00100000###",
        // pagina_web
        "P##5K9", QByteArray("PU\x09\x11" "1", 5), "P##5M3",
        // allarmi
        "P##476", "P##157", "P##105", "P##152",
        // webcam
        "P##2R9", "P##>C9", "P##1M9",
        // setting
        "P##0A9", "P##1E3", "P##1L9", "PPQ00########",
    };
}

// Captions that must never appear among the send window's rows; the listing test fails if any row
// carries one.
const QStringList kErasing = {
    "Azzera contatori", "Formatta SDCARD Attenzione cancella dati", "Cancella numero dalla lista selezionata",
    "Cancella utente", "Cancella memoria selezionata", "Annulla Deviazioni numero sim card",
};

// Adds a real serial line to ProfileFixture: the pty pair, COM1 mapped onto it, and the port
// opened before any test body runs.
class SendTest : public ProfileFixture {
protected:
    // Each step asserts, so a pty that failed to open stops the test with its failure text before
    // the store or the fixture is touched.
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << pty.failure().toStdString();
        // Placed before ProfileFixture::SetUp so COM1 already names the pty's slave when the
        // fixture sets up; entries already in the store are kept.
        store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);
        ProfileFixture::SetUp();
        ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    }

    // Leaves out the clock row, whose bytes depend on the moment of the send and so cannot match
    // fixed expected bytes.
    static bool notClock(const ProfileSendRow& row) { return row.caption != QLatin1String("Imposta orologio interno"); }

    // The sender's progress window exists only while a send runs; outside one this returns null,
    // which the first test checks after send() has returned.
    ProfileSendProgress* progress() const
    {
        return qobject_cast<ProfileSendProgress*>(actions->sender().progressWindow());
    }

    // A member of the fixture, so each test gets a fresh pair, read from its master side while the
    // application writes to the slave.
    PtyPair pty;
};

} // namespace

TEST_F(SendTest, WritesEveryCommandInOrderWithAPauseBetweenThem)
{
    asker.tick = notClock;
    asker.pauseMs = 700;
    QStringList progressTexts;
    // Called by the sender at each pause; reading the count label here catches the progress text
    // while the window is still up.
    prompts.onPause = [&](int) {
        if (ProfileSendProgress* p = progress())
            progressTexts << p->findChild<QLabel*>(QStringLiteral("count"))->text();
    };

    const ProfileSender::Result result = actions->send();

    const QByteArray expected = startCommands().join();
    // Reads exactly as many bytes as expected, waiting up to three seconds; the readFor below then
    // proves that nothing else followed.
    const QByteArray wire = pty.read(int(expected.size()), 3000);
    EXPECT_EQ(wire, expected) << wire.toHex(' ').toStdString() << "\n" << expected.toHex(' ').toStdString();
    EXPECT_EQ(pty.readFor(100), QByteArray());
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::Done);
    // 24 commands, although the wire carries 30 pieces: the upload's seven pieces count as one
    // command.
    EXPECT_EQ(result.sent, 24);
    EXPECT_EQ(result.total, 24);

    // 23 pauses of the chosen length between the 24 commands; the upload
    // keeps its own six of a second.
    QList<int> pauses = QList<int>(4, 700) + QList<int>(6, 1000) + QList<int>(19, 700);
    // Four pauses of 700 after the four impostazioni commands, six of 1000 between the upload's
    // seven pieces, then 19 of 700, one before each of the 19 commands after the upload. That
    // makes 29 pauses in all: 23 between commands plus the upload's six.
    EXPECT_EQ(prompts.pauses, pauses);
    // The SMS box ends with the last command's SMS text.
    EXPECT_EQ(sink.sms, "PQ00#########");
    // The first pause comes after the first command, so the label reads "1 di 24".
    EXPECT_EQ(progressTexts.value(0), QStringLiteral("Invio del comando 1 di 24"));
    // Null here shows the progress window is gone once send() returns.
    EXPECT_EQ(progress(), nullptr);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().kind, QStringLiteral("information")) << prompts.boxes.last().text.toStdString();
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("Comandi inviati: 24 di 24.")));
}

TEST_F(SendTest, TheListHoldsNoCommandThatErasesAndHidesThePassword)
{
    // A password unlike any default, so finding it in any row's bytes would mean the row shows the
    // secret.
    qobject_cast<QLineEdit*>(input("internet", "Text3_1"))->setText(QStringLiteral("Zq7-segretissima"));
    // Nothing is ticked, so the window is only listed and nothing reaches the port, as the final
    // readFor confirms.
    asker.tick = [](const ProfileSendRow&) { return false; };
    actions->send();
    ASSERT_FALSE(asker.rows.isEmpty());
    for (const ProfileSendRow& row : std::as_const(asker.rows)) {
        EXPECT_FALSE(kErasing.contains(row.caption)) << row.caption.toStdString();
        EXPECT_FALSE(row.bytes.contains(QStringLiteral("Zq7-segretissima"))) << row.bytes.toStdString();
    }
    // Pictures are taken only when PROFILE_SHOTS_DIR is set; otherwise the whole block is passed
    // over.
    if (const QString shots = qEnvironmentVariable("PROFILE_SHOTS_DIR"); !shots.isEmpty()) {
        ProfileSendDialog dialog(asker.rows, QStringLiteral("Nota di prova."));
        dialog.resize(1000, 700);
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(shots + QStringLiteral("/send-dialog.png"));
        // A progress window built on its own for the picture, showing command 3 of 24 with a 1000
        // ms pause; finish() closes it before the test goes on.
        ProfileSendProgress shown(24);
        shown.showCommand(3, QStringLiteral("Impostazioni varie"), QStringLiteral("CAMBIA PIN"), 1000);
        QApplication::processEvents();
        shown.grab().save(shots + QStringLiteral("/send-progress.png"));
        shown.finish();
    }
    // Grouped by panel, in the panels' order, the clock among them.
    EXPECT_EQ(asker.rows.first().panel, QStringLiteral("Impostazioni varie"));
    EXPECT_EQ(asker.rows.first().bytes, QStringLiteral("P##0V9"));
    // A row's SMS text differs from the bytes written to the cable, here "«C#0V9»" for "P##0V9".
    EXPECT_EQ(asker.rows.first().sms, QStringLiteral("«C#0V9»"));
    EXPECT_EQ(asker.rows.last().panel, QStringLiteral("Impostazioni di servizio"));
    EXPECT_TRUE(std::any_of(asker.rows.cbegin(), asker.rows.cend(),
                            [](const ProfileSendRow& r) { return r.caption == "Imposta orologio interno"; }));
    EXPECT_EQ(pty.readFor(100), QByteArray());
}

TEST_F(SendTest, TheClockGoesOutWithTheTimeOfTheSend)
{
    // Ticks the clock and the PIN change only, so exactly 18 bytes go out: the clock's 12, then
    // "PIN123".
    asker.tick = [](const ProfileSendRow& row) {
        return row.caption == QLatin1String("Imposta orologio interno") || row.caption == QLatin1String("CAMBIA PIN");
    };
    // The time is taken on both sides of the send, since a minute can turn over between building
    // the clock command and reading the time here.
    const QDateTime before = QDateTime::currentDateTime();
    actions->send();
    const QDateTime after = QDateTime::currentDateTime();
    const QByteArray sent = pty.read(12 + 6, 3000);
    ASSERT_EQ(sent.size(), 18);
    // The clock's row comes first in the panel's table, then the PIN change.
    EXPECT_EQ(sent.mid(12), "PIN123");
    const QByteArray clock = sent.left(12);
    // "PO" plus the ten digits of HHmmddMMyy gives the clock's 12 bytes; the time at either bound
    // is accepted.
    EXPECT_TRUE(clock == "PO" + before.toString(QStringLiteral("HHmmddMMyy")).toLatin1()
                || clock == "PO" + after.toString(QStringLiteral("HHmmddMMyy")).toLatin1())
        << clock.toStdString();
    // Two commands with one pause between them, and the pause left at its starting value.
    EXPECT_EQ(prompts.pauses, QList<int>{1000});
}

TEST_F(SendTest, ARefusalSendsNothingAndShowsTheBuildersText)
{
    asker.tick = notClock;
    // Non-numeric text in this field makes its command's builder refuse, and the refusal must stop
    // the whole send before any write.
    qobject_cast<QComboBox*>(input("pagina_web", "Combo3"))->setEditText(QStringLiteral("nove"));
    const ProfileSender::Result result = actions->send();
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::Refused);
    EXPECT_EQ(result.sent, 0);
    // 300 ms of silence on the line confirms that not even the commands listed before the refused
    // one were written.
    EXPECT_EQ(pty.readFor(300), QByteArray());
    EXPECT_TRUE(sink.sent.empty());
    // One warning box: the end message, holding the builder's text.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompts.boxes.first().text.contains(QStringLiteral("Orario inizio: inserire un numero intero da 0 a 207.")))
        << prompts.boxes.first().text.toStdString();
    EXPECT_TRUE(prompts.pauses.isEmpty());
    // The SMS box stays at "Testo per SMS", so no command's SMS text reached it.
    EXPECT_EQ(sink.sms, "Testo per SMS");
}

TEST_F(SendTest, StopEndsTheSendBeforeTheNextCommand)
{
    asker.tick = notClock;
    // Stop is clicked during the second pause, after two commands, and must keep the third from
    // being written.
    prompts.onPause = [&](int) {
        if (prompts.pauses.size() == 2)
            progress()->findChild<QPushButton*>(QStringLiteral("stopButton"))->click();
    };
    const ProfileSender::Result result = actions->send();
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::Stopped);
    EXPECT_EQ(result.sent, 2);
    // Only the two commands written before Stop, 6 bytes each; the readFor below shows nothing
    // followed.
    EXPECT_EQ(pty.read(12, 2000), "P##0V9P##D09");
    EXPECT_EQ(pty.readFor(300), QByteArray());
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("fermato dall'operatore. Comandi inviati: 2 di 24.")))
        << prompts.boxes.last().text.toStdString();
}

TEST_F(SendTest, EscapeOnTheProgressWindowStopsToo)
{
    asker.tick = notClock;
    // Escape reaches the progress window during the first pause, so only the first command has
    // gone out.
    prompts.onPause = [&](int) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(progress(), &escape);
    };
    const ProfileSender::Result result = actions->send();
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::Stopped);
    EXPECT_EQ(result.sent, 1);
}

TEST_F(SendTest, APortThatClosesStopsAtOnceAndTellsTheCount)
{
    asker.tick = notClock;
    // The port closes during the third pause; the sender must notice before writing a fourth
    // command and must not pause again.
    prompts.onPause = [&](int) {
        if (prompts.pauses.size() == 3)
            comm.setPortOpen(false);
    };
    const ProfileSender::Result result = actions->send();
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::PortClosed);
    EXPECT_EQ(result.sent, 3);
    // No fourth pause is recorded, so the sender gave up at once rather than keep pausing.
    EXPECT_EQ(prompts.pauses.size(), 3);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_TRUE(prompts.boxes.last().text.contains(
        QStringLiteral("la porta seriale si è chiusa. Comandi inviati: 3 di 24.")))
        << prompts.boxes.last().text.toStdString();
}

TEST_F(SendTest, AClosedPortSendsNothing)
{
    ASSERT_TRUE(comm.setPortOpen(false));
    asker.tick = notClock;
    const ProfileSender::Result result = actions->send();
    // A port already closed is caught before any write or pause, with its own outcome distinct
    // from PortClosed.
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::PortClosedBefore);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(prompts.pauses.isEmpty());
}

// Real pauses: the gaps between the commands on the line, read by a thread
// while the console waits. Only generous bounds here; the benchmark measures.
TEST_F(SendTest, RealPausesSeparateTheCommandsOnTheLine)
{
    // Only the four Allarmi commands, so the reader thread should see four separate arrivals.
    asker.tick = [](const ProfileSendRow& row) { return row.panel == QLatin1String("Allarmi"); };
    asker.pauseMs = 300;
    // A real wait: a nested event loop ended by a precise timer after ms. User input is excluded,
    // so no key or click is handled during the wait.
    prompts.onPause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    std::atomic<bool> stop{false};
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> arrivals;
    // Reads the master side on its own thread while send() holds the main one. Only this thread
    // touches arrivals until join(), which orders its writes before the checks below.
    std::thread reader([&] {
        while (!stop) {
            // The 20 ms poll timeout lets the loop notice stop soon after it is set.
            pollfd fd{pty.masterFd(), POLLIN, 0};
            if (poll(&fd, 1, 20) > 0) {
                char buffer[256];
                const ssize_t n = ::read(pty.masterFd(), buffer, sizeof buffer);
                if (n > 0)
                    arrivals.emplace_back(std::chrono::steady_clock::now(), std::string(buffer, size_t(n)));
            }
        }
    });
    actions->send();
    // Gives the last command time to reach the reader before the reader is told to stop.
    QThread::msleep(100);
    stop = true;
    reader.join();

    std::string all;
    for (const auto& a : arrivals)
        all += a.second;
    EXPECT_EQ(all, "P##476P##157P##105P##152");
    // Expecting four arrivals assumes each command arrives in a single read; the 300 ms pauses
    // keep them apart.
    ASSERT_EQ(arrivals.size(), 4u);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i].first
                                                                                - arrivals[i - 1].first);
        // With a 300 ms pause, each gap is only bounded between 250 and 1500 ms, which leaves room
        // for scheduling delays.
        EXPECT_GE(gap.count(), 250) << i;
        EXPECT_LT(gap.count(), 1500) << i;
    }
}

// Live pauses (the console's own): Stop and a closing port end a pause at
// once rather than when it has run out.
TEST_F(SendTest, LivePauseEndsAtOnceOnStop)
{
    // With live pauses the sender waits itself instead of calling prompts.onPause, which is why
    // prompts.pauses stays empty below.
    actions->sender().setLivePauses(true);
    asker.tick = [](const ProfileSendRow& row) { return row.panel == QLatin1String("Allarmi"); };
    asker.pauseMs = 5000;
    // Fires 300 ms into the first 5000 ms pause; the event loop must keep turning during a live
    // pause for this timer to run at all.
    QTimer::singleShot(300, [&] { progress()->findChild<QPushButton*>(QStringLiteral("stopButton"))->click(); });
    QElapsedTimer timer;
    timer.start();
    const ProfileSender::Result result = actions->send();
    // Under 3 seconds, well short of the 5000 ms pause, shows the pause ended on Stop rather than
    // running out.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::Stopped);
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(pty.read(6, 1000), "P##476");
    EXPECT_EQ(pty.readFor(200), QByteArray());
    EXPECT_TRUE(prompts.pauses.isEmpty());
}

TEST_F(SendTest, LivePauseEndsAtOnceWhenThePortCloses)
{
    actions->sender().setLivePauses(true);
    asker.tick = [](const ProfileSendRow& row) { return row.panel == QLatin1String("Allarmi"); };
    asker.pauseMs = 5000;
    QTimer::singleShot(300, [&] { comm.setPortOpen(false); });
    QElapsedTimer timer;
    timer.start();
    const ProfileSender::Result result = actions->send();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::PortClosed);
    EXPECT_EQ(result.sent, 1);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    // The total is 4, the Allarmi commands ticked, not 24.
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("Comandi inviati: 1 di 4.")))
        << prompts.boxes.last().text.toStdString();
}

TEST_F(ProfileFixture, OpeningTheSendWindowChangesNoInputAndSendsNothing)
{
    // The daily transfer's press puts "0" into Text8 while Check16 is not
    // ticked; merely listing it must not.
    qobject_cast<QLineEdit*>(input("sdcard", "Text8"))->setText(QStringLiteral("7"));
    // Every input's value before the send, compared again once the window is dismissed.
    const QMap<QString, QString> before = snapshot();
    // The asker cancels the send window, so the send ends once the rows are listed, with no
    // message box.
    asker.cancelSend = true;
    const ProfileSender::Result result = actions->send();
    EXPECT_EQ(result.sent, 0);
    EXPECT_FALSE(asker.rows.isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST(ProfileSendDialogTest, KeyboardAloneTicksChoosesThePauseAndSends)
{
    // Two panels, so the tree shows two top-level groups, the first of them holding two rows.
    const QList<ProfileSendRow> rows = {
        {"Allarmi", "Invio soglie velocita' vento", "P##476", "«C#476»"},
        {"Allarmi", "Invia soglia direzione vento", "P##157", "«C#157»"},
        {"Webcam", "Compressione immagine", "P##>C9", "«C#>C9»"},
    };
    ProfileSendDialog dialog(rows, QStringLiteral("nota"));
    dialog.show();
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("commandList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // Down to the second command, Space unticks it.
    list->setFocus();
    // child(1) of the first group is the second row. choice().ticked counts rows across groups, so
    // Space on this row leaves indices 0 and 2.
    list->setCurrentItem(list->topLevelItem(0)->child(1));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(list, &space);
    EXPECT_EQ(dialog.choice().ticked, (QList<int>{0, 2}));
    auto* pause = dialog.findChild<QSpinBox*>(QStringLiteral("pauseMs"));
    // The pause starts at 1000 ms and may range from 200 to 10000.
    EXPECT_EQ(pause->value(), 1000);
    EXPECT_EQ(pause->minimum(), 200);
    EXPECT_EQ(pause->maximum(), 10000);
    pause->setValue(1500);
    EXPECT_EQ(dialog.choice().pauseMs, 1500);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return sent to the list accepts the dialog, so a keyboard user can send without reaching a
    // button.
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ProfileSendDialogTest, EscapeCloses)
{
    ProfileSendDialog dialog({{"Allarmi", "Invio soglie velocita' vento", "P##476", "«C#476»"}}, QString());
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// A fresh window holds values nobody chose (the PIN "123", the password's
// placeholder): only what the operator set is ticked, the rest says why.
TEST_F(SendTest, OnlyWhatSomebodySetIsTicked)
{
    // Only the PIN is set here, yet the expected ticked list below holds the clock as well as the
    // PIN change.
    qobject_cast<QLineEdit*>(input("impostazioni", "Text9"))->setText(QStringLiteral("456"));
    const ProfileSender::Result result = actions->send();
    QStringList ticked;
    for (const ProfileSendRow& row : asker.rows) {
        if (row.ticked) {
            ticked.append(row.caption);
            EXPECT_TRUE(row.why.isEmpty());
        } else {
            EXPECT_TRUE(row.why.startsWith(QStringLiteral("non inviato: mancano "))) << row.caption.toStdString();
        }
    }
    // Listed in the panels' order, the clock before the PIN change, as the wire check below also
    // shows.
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Imposta orologio interno"), QStringLiteral("CAMBIA PIN")}));
    EXPECT_EQ(result.outcome, ProfileSender::Outcome::Done);
    // The clock's 12 bytes first, then the PIN. asker.tick is not set in this test, so the rows'
    // own ticks decide what goes out.
    const QByteArray sent = pty.read(12 + 6, 3000);
    EXPECT_EQ(sent.mid(12), "PIN456");
    EXPECT_EQ(pty.readFor(200), QByteArray());
}

// A send from the window is recorded in the register ("cavo"); a profile
// compared with the station lists what differs and sends those commands
// alone.
TEST_F(SendTest, TheRegisterRecordsTheSendAndTheDifferencesGoAlone)
{
    const QString file = dir.filePath(QStringLiteral("registro.sqlite"));
    actions->setRegisterLocation(file);
    // The profile names station "Colle", the key by which the register's history and last values
    // are read below.
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\nstazione = \"Colle\"\n[allarmi]\nsoglia1 = \"5 m/s\"\n"
                              "soglia2 = \"8 m/s\"\norario_0 = \"08\"\n");
    ASSERT_TRUE(actions->load());
    // Keeps the rows the profile ticked, minus the clock.
    asker.tick = [](const ProfileSendRow& row) { return row.ticked && row.caption != QLatin1String("Imposta orologio interno"); };
    ASSERT_EQ(actions->send().outcome, ProfileSender::Outcome::Done);
    pty.readFor(300);
    // A second handle on the same file, opened after the send, to read what the window recorded.
    StationRegister register_(file, QString());
    ASSERT_TRUE(register_.open()) << register_.error().toStdString();
    StationRegister* reg = &register_;
    const QList<StationRegister::Send> history = reg->history(QStringLiteral("Colle"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().way, QStringLiteral("cavo"));
    // The two commands sent, and those the profile gave no value for, named as left out.
    EXPECT_EQ(history.first().sent(), 2);
    EXPECT_EQ(history.first().chosen(), 2);
    for (const StationRegister::Command& command : history.first().commands) {
        if (!command.sent()) {
            EXPECT_TRUE(command.note.startsWith(QStringLiteral("non inviato: mancano"))) << command.caption.toStdString();
        }
    }
    // Last values are kept per field as section.key, here allarmi.soglia1 with the profile's text.
    EXPECT_EQ(reg->lastValues(QStringLiteral("Colle")).value(QStringLiteral("allarmi.soglia1")).value, QStringLiteral("5 m/s"));

    // A new profile: one threshold changed, an hour never sent.
    const QString first = asker.fileName;
    const QString other = dir.filePath(QStringLiteral("nuovo.zarno"));
    // Compared with the first profile, soglia1 goes from 5 to 6 m/s and orario_1 is added, while
    // soglia2 and orario_0 are unchanged.
    writeFile(other, "[profilo]\nformato = 1.0\nstazione = \"Colle\"\n[allarmi]\nsoglia1 = \"6 m/s\"\n"
                     "soglia2 = \"8 m/s\"\norario_0 = \"08\"\norario_1 = \"19\"\n");
    asker.fileName = other;
    asker.sendDifferences = true;
    // tick is cleared so the rows' own ticks, set from the differences, decide what is sent.
    asker.tick = {};
    asker.rows.clear();
    // The register answers on its own thread; the send window comes then.
    ASSERT_TRUE(actions->compare());
    EXPECT_EQ(asker.openTitles.last(), QStringLiteral("Confronta con un profilo"));
    ASSERT_TRUE(waitUntil([&] { return !asker.rows.isEmpty(); }, 5000));
    EXPECT_TRUE(asker.offeredStations.contains(QStringLiteral("Colle")));
    QStringList fields;
    for (const ProfileDifferenceRow& row : asker.differences)
        fields.append(row.field);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Soglia 1 velocità vento (soglia1)"),
                                   QStringLiteral("Orario fine invio allarmi (orario_1)")}));
    // Only the differing ones ticked: the thresholds and the end hour.
    QStringList ticked;
    for (const ProfileSendRow& row : asker.rows)
        if (row.ticked)
            ticked.append(row.caption);
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Invio soglie velocita' vento"), QStringLiteral("Invia orario fine")}));
    // Only the start of the wire is checked, since the differing commands write more than these
    // six bytes.
    const QByteArray wire = pty.read(12, 3000);
    EXPECT_TRUE(wire.startsWith("P##686")) << wire.toStdString();
    // The compare's send is recorded as a second entry for the same station.
    EXPECT_EQ(reg->history(QStringLiteral("Colle")).size(), 2);

    // "Stazioni..." against a profile: how each station stands, in one look.
    pty.readFor(300);
    // Runs the fleet comparison against a profile file and waits up to five seconds for the
    // callback, which hands back each station's state and a one-line summary.
    const auto fleetAgainst = [&](const QString& profileFile) {
        asker.fileName = profileFile;
        QHash<QString, QString> byStation;
        QString summary;
        EXPECT_TRUE(actions->compareFleet([&](const QString&, const QHash<QString, QString>& answer, const QString& line) {
            byStation = answer;
            summary = line;
        }));
        EXPECT_TRUE(waitUntil([&] { return !summary.isEmpty(); }, 5000));
        return std::make_pair(byStation, summary);
    };
    // Against the profile just sent, Colle matches, so 0 of the 1 station differs.
    const auto now = fleetAgainst(other);
    EXPECT_EQ(now.first.value(QStringLiteral("Colle")), QStringLiteral("uguale"));
    EXPECT_TRUE(now.second.startsWith(QStringLiteral("0 stazioni su 1"))) << now.second.toStdString();
    // Against the first profile, soglia1 still differs from the value last sent.
    const auto before = fleetAgainst(first);
    EXPECT_EQ(before.first.value(QStringLiteral("Colle")), QStringLiteral("differisce: Soglia 1 velocità vento"));
    EXPECT_TRUE(before.second.startsWith(QStringLiteral("1 stazioni su 1"))) << before.second.toStdString();
}

// A team's register on a server that takes the connection and never
// answers: the window's send is recorded on the laptop at once (to be sent
// on), the operator told once when the register's thread gives the server
// up, and the window's event loop turns all along.
TEST_F(SendTest, ASilentTeamRegisterNeverHoldsTheWindow)
{
    // The silent register is reached through Qt's PostgreSQL driver, so without that driver the
    // test is skipped rather than failed.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "Qt's PostgreSQL driver is not installed (libqt6sql6-psql; scripts/setup.sh --test installs it)";
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    actions->setRegisterLocation(silent.address());
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\nstazione = \"Colle\"\n[allarmi]\nsoglia1 = \"5 m/s\"\n"
                              "soglia2 = \"8 m/s\"\n");
    ASSERT_TRUE(actions->load());
    asker.tick = [](const ProfileSendRow& row) { return row.ticked && row.caption != QLatin1String("Imposta orologio interno"); };

    // Watches the event loop from here on; elapsedMs and longestMs are read below.
    const LoopStillness still;
    ASSERT_EQ(actions->send().outcome, ProfileSender::Outcome::Done);
    // Counts the boxes saying that sends will be copied into the shared register; the register's
    // thread should post exactly one.
    const auto notices = [&] {
        int count = 0;
        for (const ScriptedPrompts::Box& box : prompts.boxes)
            count += box.text.contains(QStringLiteral("saranno copiati nel registro condiviso")) ? 1 : 0;
        return count;
    };
    // Waits up to 15 seconds, since the notice comes only after the register's thread gives up on
    // the server.
    ASSERT_TRUE(waitUntil([&] { return notices() == 1; }, 15000));
    EXPECT_GE(still.elapsedMs(), 1500) << "the register's thread did wait for the silent server";
    // libpq's shortest connect timeout is two seconds: a wait of the window
    // on the server would show here as a beat missed by seconds.
    EXPECT_LT(still.longestMs(), 1000) << "the window's event loop stood still for " << still.longestMs() << " ms";

    // Kept on the laptop: the register's own file.
    StationRegister kept(StationRegister::defaultPath(), QString());
    ASSERT_TRUE(kept.open()) << kept.error().toStdString();
    const QList<StationRegister::Send> history = kept.history(QStringLiteral("Colle"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().way, QStringLiteral("cavo"));

    // A second send: recorded at once, nobody told again.
    asker.rows.clear();
    ASSERT_EQ(actions->send().outcome, ProfileSender::Outcome::Done);
    // The second send is in the local file at once, without waiting on the server.
    EXPECT_EQ(kept.history(QStringLiteral("Colle")).size(), 2);
    // A predicate that never holds, so this only lets 300 ms pass, long enough for a second notice
    // to appear if one were posted.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(notices(), 1);
    EXPECT_LT(still.longestMs(), 1000);
}
