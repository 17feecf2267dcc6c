// The console recording a session: a scripted session on a pty gives exactly
// the expected log, the upload's password is masked, a folder that cannot be
// written is told once, old logs go, the transcript window follows the
// session, and --no-log writes nothing.
#include "PtyPair.h"
#include "ScriptedPrompts.h"
#include "support/ConsoleOnPty.h"

#include "app/panels/Panels.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "app/panels/PanelCommand.h"
#include "dialogs/SessionTranscriptWindow.h"
#include "dialogs/TranscriptListModel.h"
#include "sessionlog/LogFolder.h"
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"
#include "sessionlog/SessionLog.h"
#include "widgets/ResponsePane.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "support/ReceivedFromLog.h"
#include "support/StoreEntries.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The log with its times (and the date of its date line) masked.
QString masked(const QByteArray& log)
{
    QString text = QString::fromUtf8(log);
    // The (?m) flag makes ^ and $ match at every line, so each leading stamp such as "23:11:05.123
    // " becomes "T ", and "23:11:05.123 Sessione iniziata" reads "T Sessione iniziata".
    text.replace(QRegularExpression(QStringLiteral("(?m)^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ")), QStringLiteral("T "));
    // This runs after the time mask, so it matches the already masked "T " prefix and turns the
    // date line into "T Data: D".
    text.replace(QRegularExpression(QStringLiteral("(?m)^T Data: \\d{4}-\\d\\d-\\d\\d$")), QStringLiteral("T Data: D"));
    return text;
}

// Builds its window only through makeWindow, with each test's own log folder and options, and
// keeps the pty, prompts and console of ConsoleOnPty.
class SessionLogTest : public ConsoleOnPty {
protected:
    // Cleared before SetUp runs, so the base SetUp leaves the window to each test's makeWindow
    // call.
    SessionLogTest() { windowAtStart = false; }

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any window or log exists, so no test writes logs
        // outside the temporary folder.
        ASSERT_TRUE(logs.isValid());
        ConsoleOnPty::SetUp();
    }

    // A fresh window whose session log goes into `folder`.
    void makeWindow(const QString& folder)
    {
        ConsoleOnPty::makeWindow(SessionLogOptions{true, folder});
        // Handles events queued while the window was built before the test looks at the console,
        // the prompts or the folder.
        QCoreApplication::processEvents();
    }
    using ConsoleOnPty::makeWindow;

    // Sends a reply and waits until the console has taken it off the line.
    void reply(const QByteArray& bytes, const QString& shownInPane)
    {
        pty.write(bytes);
        // Waits up to 3000 ms for the pane to end with the expected text. An ASSERT inside a void
        // helper only returns from the helper, so the calling test goes on after a failure.
        ASSERT_TRUE(waitUntil([&] { return paneOf(*window).modelText().endsWith(shownInPane); }, 3000))
            << paneOf(*window).modelText().toStdString();
    }

    bool transcriptHas(const QString& text) const
    {
        // Gives false when the console keeps no session log, as with --no-log. find gives a
        // negative index when the text is absent.
        const SessionLog* log = console->sessionLog();
        return log && log->transcript().find(text, 0) >= 0;
    }

    // Removed with the fixture, so no logs outlive the test.
    QTemporaryDir logs;
};

TEST_F(SessionLogTest, AScriptedSessionGivesExactlyTheseLines)
{
    makeWindow(logs.path());
    const QString path = console->sessionLog()->filePath();
    // The log file must lie directly in the chosen folder, and its name must be one LogFolder
    // recognises as a log.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(logs.path()).absoluteFilePath());
    EXPECT_TRUE(LogFolder::isLogName(QFileInfo(path).fileName())) << path.toStdString();

    open();
    press("impostazioni", "Command29");
    EXPECT_EQ(pty.read(6), QByteArray("PK####"));
    // One reply split over receive events, the CR ending the first and the LF
    // opening the second.
    reply("ORA 23:11\r", QStringLiteral("ORA 23:11\r\n"));
    reply("\n12/12/26\r\n", QStringLiteral("12/12/26\r\n"));

    press("allarmi", "Command8");
    EXPECT_EQ(pty.read(6), QByteArray("P##476"));
    // A line that never ends: written after a silence.
    reply("PARZIALE", QStringLiteral("PARZIALE"));
    EXPECT_TRUE(waitUntil([&] { return transcriptHas(QStringLiteral("PARZIALE")); }, 3000));

    press("pagina_web", "Command37");
    EXPECT_EQ(pty.read(6), QByteArray("P##5K9"));

    // A refusal: the frequency is no number.
    panelsOf(*window).ShowPanel(QStringLiteral("pagina_web"));
    window->findChild<QComboBox*>(QStringLiteral("Combo5"))->setEditText(QStringLiteral("xx"));
    press("pagina_web", "Command1");
    // "xx" is refused, which gives exactly one box. Its text is reused below as the expected
    // "Avviso" line.
    ASSERT_EQ(prompts.boxes.size(), 1);
    const QString refusal = prompts.boxes[0].text;

    // The controller hangs up.
    pty.closeMaster();
    // Closing the master end makes the console lose the port and show a second box, whose text the
    // log records twice: as the loss and as a warning.
    ASSERT_TRUE(waitUntil([&] { return prompts.boxes.size() == 2; }, 3000));
    const QString loss = prompts.boxes[1].text;
    EXPECT_FALSE(console->comm().PortOpen());

    window.reset();

    // The log is read only after the window and console are gone, so it ends with "Sessione
    // terminata".
    console.reset();
    const QString device = pty.slavePath();
    // %1 is the native log path, %2 the pty slave path, %3 the refusal text and %4 the loss text.
    const QString expected =
        QStringLiteral("T Data: D\n"
                       "T Sessione iniziata\n"
                       "T Registro: %1\n"
                       "T Porta aperta: Com1 (%2), 9600,n,8,1, controllo di flusso nessuno\n"
                       "T → \"PK####\"; pannello impostazioni, pulsante Command29 \"Leggi orologio interno\"; "
                       "SMS \"Solo da PC\"\n"
                       "T ← ORA 23:11\n"
                       "T ← 12/12/26\n"
                       "T → \"P##476\"; pannello allarmi, pulsante Command8 \"Invio soglie velocita' vento\"; "
                       "SMS \"C#476\"\n"
                       "T ← PARZIALE\n"
                       "T → \"P##5K9\"; pannello pagina_web, pulsante Command37 "
                       "\"Invio soglia vento filtro aggiornamento dati\"; SMS \"C#5K9\"\n"
                       "T Avviso: %3; pannello pagina_web, pulsante Command1 "
                       "\"Imposta frequenza aggiornamento pagina web\"\n"
                       "T Porta persa: %4\n"
                       "T Avviso: %4\n"
                       "T Sessione terminata\n")
            .arg(QDir::toNativeSeparators(path), device, refusal, loss);
    EXPECT_EQ(masked(readAll(path)).toStdString(), expected.toStdString());
}

TEST_F(SessionLogTest, TheUploadIsLoggedBlockByBlockWithThePasswordMasked)
{
    makeWindow(logs.path());
    open();
    panelsOf(*window).ShowPanel(QStringLiteral("internet"));
    // The ASSERT inside the lambda returns only from the lambda, so a missing field reports its
    // name and the test goes on.
    auto retype = [&](const char* name, const char* text) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(QString::fromLatin1(text));
    };
    window->findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
    retype("Text1_4", "192");
    retype("Text1_1", "168");
    retype("Text1_2", "1");
    retype("Text1_3", "10");
    retype("Text2_1", "utente");
    retype("Text3_1", "segreta!");
    retype("Text4_1", "meteo.example.it");
    retype("Text5_1", "b");
    press("internet", "Command105_1");
    // The line gets the password itself.
    EXPECT_TRUE(pty.readFor(300).contains("G3segreta!\r"));
    const QString path = console->sessionLog()->filePath();
    window.reset();
    console.reset();

    const QByteArray log = readAll(path);
    EXPECT_FALSE(log.contains("segreta")) << log.constData();
    // The eight characters of "segreta!" become eight asterisks, and the eleven CRs of block 4
    // appear as eleven "<0D>" marks.
    EXPECT_TRUE(log.contains("\"G3********" + QByteArray("<0D>").repeated(11) + "\" invio dati al server, blocco 4 di 7"))
        << log.constData();
    const QString text = masked(log);
    for (int block = 1; block <= 7; ++block)
        EXPECT_TRUE(text.contains(QStringLiteral("invio dati al server, blocco %1 di 7").arg(block))) << block;
    // Block 1 is the two bytes "PJ", logged with its place in the upload and its panel.
    EXPECT_TRUE(text.contains(QStringLiteral("T → \"PJ\" invio dati al server, blocco 1 di 7; pannello internet")))
        << text.toStdString();
}

TEST_F(SessionLogTest, AFolderThatCannotBeWrittenIsToldOnceAndTheConsoleWorksOn)
{
    // A plain file named "occupato" means the folder "occupato/registri" cannot be created under
    // it.
    QFile blocker(logs.filePath("occupato"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = logs.filePath("occupato/registri");
    makeWindow(folder);
    QCoreApplication::processEvents();

    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(QDir::toNativeSeparators(folder))) << prompts.boxes[0].text.toStdString();
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("senza registro")));

    open();
    press("impostazioni", "Command29");
    EXPECT_EQ(pty.read(6), QByteArray("PK####"));
    reply("OK\r\n", QStringLiteral("OK\r\n"));
    window.reset();
    console.reset();
    // Still one box after a whole session, so the failure is told only at start.
    EXPECT_EQ(prompts.boxes.size(), 1);
    // Only the blocking file is there: nothing was written anywhere in the temporary folder.
    EXPECT_EQ(QDir(logs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"occupato"});
}

TEST_F(SessionLogTest, StartingRemovesLogsBeyondTheFolderLimits)
{
    const QDateTime now = QDateTime::currentDateTime();
    // One day past kMaxAgeDays, so this log is removed at start. The log from one day ago, and
    // "appunti.txt", which is not a log name, stay.
    const QString old = LogFolder::fileName(now.addDays(-LogFolder::kMaxAgeDays - 1));
    const QString recent = LogFolder::fileName(now.addDays(-1));
    for (const QString& name : {old, recent, QStringLiteral("appunti.txt")}) {
        QFile f(logs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\n");
    }
    makeWindow(logs.path());
    const QString current = QFileInfo(console->sessionLog()->filePath()).fileName();
    // Sorted by name, the kept files and the new log come out as recent, current, then
    // "appunti.txt".
    EXPECT_EQ(QDir(logs.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{recent, current, QStringLiteral("appunti.txt")}));
    window.reset();
    console.reset();
    // The new session's log names each old file it removed.
    EXPECT_TRUE(readAll(logs.filePath(current)).contains(("registri vecchi rimossi: " + old).toUtf8()));
}

TEST_F(SessionLogTest, TheTranscriptWindowShowsTheSessionInOrderAndFindsAWord)
{
    makeWindow(logs.path());
    open();
    press("impostazioni", "Command29");
    EXPECT_EQ(pty.read(6), QByteArray("PK####"));
    reply("ORA 23:11\r\n", QStringLiteral("ORA 23:11\r\n"));

    SessionTranscriptWindow* shown = window->showSessionTranscript();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    // Not modal, so the session goes on while the window is open, as checked below.
    EXPECT_FALSE(shown->isModal());
    TranscriptListModel& model = shown->model();
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.text(r);
    // indexOf gives -1 when no row matches, which the ASSERT_GE below catches.
    const int sent = int(rows.indexOf(QRegularExpression(QStringLiteral(".* → \"PK####\".*"))));
    const int received = int(rows.indexOf(QRegularExpression(QStringLiteral(".* ← ORA 23:11"))));
    ASSERT_GE(sent, 0) << rows.join('\n').toStdString();
    ASSERT_GT(received, sent) << rows.join('\n').toStdString();
    EXPECT_EQ(model.data(model.index(sent), Qt::ForegroundRole).value<QColor>(), TranscriptListModel::sentColour());
    EXPECT_EQ(model.data(model.index(received), Qt::ForegroundRole).value<QColor>(),
              TranscriptListModel::receivedColour());

    // Lines that come later show up while the window is open.
    reply("UMIDITA 80\r\n", QStringLiteral("UMIDITA 80\r\n"));
    // The model takes later lines while shown: the last row must become the new reply within 3 s.
    EXPECT_TRUE(waitUntil([&] { return model.text(model.rowCount() - 1).endsWith(QStringLiteral("UMIDITA 80")); },
                          3000));

    // "ora 23" must find "ORA 23:11", so the search ignores case.
    shown->findChild<QLineEdit*>(QStringLiteral("transcriptSearch"))->setText(QStringLiteral("ora 23"));
    ASSERT_TRUE(shown->findNext());
    EXPECT_EQ(shown->view().currentIndex().row(), received);
    shown->findChild<QLineEdit*>(QStringLiteral("transcriptSearch"))->setText(QStringLiteral("assente"));
    EXPECT_FALSE(shown->findNext());

    shown->findChild<QRadioButton*>(QStringLiteral("transcriptHex"))->click();
    // In hex view the bytes of "PK####" read 50 4B 23 23 23 23, and "ORA 23:11" reads 4F 52 41 20
    // 32 33 3A 31 31.
    EXPECT_TRUE(model.text(sent).contains(QStringLiteral("\"50 4B 23 23 23 23\""))) << model.text(sent).toStdString();
    EXPECT_TRUE(model.text(received).endsWith(QStringLiteral("← 4F 52 41 20 32 33 3A 31 31")));
}

TEST_F(SessionLogTest, TheRegistroMenuSitsBetweenCommPortAndInfo)
{
    makeWindow(logs.path());
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    const qsizetype registro = titles.indexOf(QStringLiteral("&Registro"));
    EXPECT_GT(registro, titles.indexOf(QStringLiteral("&CommPort"))) << titles.join(' ').toStdString();
    EXPECT_LT(registro, titles.indexOf(QStringLiteral("&Info"))) << titles.join(' ').toStdString();

    QUrl opened;
    // The opener is replaced so that no desktop folder is opened. Returning true means success, so
    // no box is expected.
    window->setFolderOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    window->findChild<QAction*>(QStringLiteral("mnuApriCartellaRegistri"))->trigger();
    EXPECT_EQ(opened, QUrl::fromLocalFile(QFileInfo(logs.path()).absoluteFilePath()));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(SessionLogTest, NoLogWritesNothing)
{
    QString error;
    // The program name comes first, as in argv. An empty result would stop the test here.
    const auto options = SessionLogOptions::fromArguments({"zarno-console", "--no-log"}, &error);
    ASSERT_TRUE(options);
    // Points the data folder at the temporary folder, so a log written to any default place would
    // show up in the check after the session.
    qputenv("XDG_DATA_HOME", QFile::encodeName(logs.path()));
    makeWindow(*options);
    EXPECT_EQ(console->sessionLog(), nullptr);
    open();
    press("impostazioni", "Command29");
    EXPECT_EQ(pty.read(6), QByteArray("PK####"));
    reply("OK\r\n", QStringLiteral("OK\r\n"));
    SessionTranscriptWindow* shown = window->showSessionTranscript();
    // The transcript window still opens, but with no session log it has zero rows.
    EXPECT_EQ(shown->model().rowCount(), 0);
    window.reset();
    console.reset();
    qunsetenv("XDG_DATA_HOME");
    // The variable is unset before this check, so later tests run without it.
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// A flood of a few MB through the whole console, with small file limits:
// the session goes on in numbered files, the transcript keeps its bound, and
// every received byte comes back from the files in order (a silence under
// load may end a line early, so the bytes are compared without line ends).
TEST_F(SessionLogTest, AFloodOfAFewMegabytesIsAllInTheNumberedFiles)
{
    // The fixed seed gives the same flood on every run.
    std::mt19937 random(3);
    QByteArray bytes;
    // Long 'x' lines, runs of bare CRs, random bytes and a reply with backspaces are added until
    // about 3 MB.
    while (bytes.size() < 3 * 1000 * 1000) {
        switch (random() % 4) {
        case 0: bytes.append(QByteArray(int(random() % 9000), 'x')); break;        // long lines
        case 1: bytes.append(QByteArray(int(random() % 500), '\r')); break;       // runs of empty lines
        case 2: for (int i = 0; i < 300; ++i) bytes.append(char(random())); break; // anything
        default: bytes.append("UMIDITA 80\b\b81\r\n"); break;
        }
    }
    // Random bytes could contain the end marker, so any copy of it is lowered, leaving the single
    // "#FINE#" at the end as the only one.
    bytes.replace("#FINE#", "#fine#");
    // Files of at most 1000 * 1000 bytes, so about 3 MB spans at least three numbered files.
    makeWindow(SessionLogOptions{true, logs.path(), 1000 * 1000, 0});
    QCoreApplication::processEvents();
    open();
    // Kept before the flood, since the console moves on to numbered files later.
    const QString first = console->sessionLog()->filePath();

    const QByteArray all = bytes + "\r\n#FINE#\r\n";
    std::thread writer([&] {
        for (qsizetype at = 0; at < all.size();) {
            // At most 4096 bytes per write. A short or failed write waits up to 20 ms for the pty
            // to accept more.
            const ssize_t n = ::write(pty.masterFd(), all.constData() + at, size_t(std::min<qsizetype>(all.size() - at, 4096)));
            if (n > 0) {
                at += n;
            } else {
                pollfd p{pty.masterFd(), POLLOUT, 0};
                ::poll(&p, 1, 20);
            }
        }
    });
    // The main thread waits up to 120 s for the marker in the transcript while the writer thread
    // fills the line.
    const bool done = waitUntil([&] { return transcriptHas(QStringLiteral("#FINE#")); }, 120000);
    // Joined before the ASSERT, since leaving a joinable std::thread to be destroyed would call
    // std::terminate.
    writer.join();
    ASSERT_TRUE(done);
    // Under the flood the transcript stays within kMaxBytes.
    EXPECT_LE(console->sessionLog()->transcript().bytes(), SessionTranscript::kMaxBytes);
    window.reset();
    console.reset();

    const QList<QString> files = received_from_log::sessionFiles(first);
    EXPECT_GE(files.size(), 3);
    for (const QString& file : files)
        EXPECT_LE(QFileInfo(file).size(), 1000 * 1000 + 20000) << file.toStdString();
    QByteArray restored = received_from_log::restore(received_from_log::readSession(first));
    restored.replace("\n", "");
    QByteArray expected = all;
    // Both sides drop CR and LF, since a silence under load can end a line early.
    expected.replace("\r", "").replace("\n", "");
    ASSERT_EQ(restored.size(), expected.size());
    EXPECT_TRUE(restored == expected);
}

} // namespace
