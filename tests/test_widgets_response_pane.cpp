// The response pane widget: it shows its model after every update, whatever
// the updates did (cuts, replaced last characters, split line ends), and
// typed keys are announced and edit the model as a text box would.
#include "widgets/ResponsePane.h"
#include "core/TerminalModel.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

// gtest prints QString values in failure messages through this, giving the length first and making
// CR, LF and backspace visible, so long texts that differ only in control characters can be told
// apart.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.size() << " chars: "
        << QString(s).replace("\r", "<CR>").replace("\n", "<LF>").replace("\b", "<BS>").toStdString() << '"';
}

namespace {

// Sends a press and then a release with the same key, modifiers and text. sendEvent delivers them
// synchronously, so the widget has handled both before the next line of the test runs.
void key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

class ResponsePaneTest : public ::testing::Test {
protected:
    // The pane gets a size and is shown before each test. Every character it announces through
    // characterTyped is collected in `typed`, which the tests compare at their end.
    void SetUp() override
    {
        pane.resize(200, 300);
        pane.show();
        QObject::connect(&pane, &ResponsePane::characterTyped, [this](QChar c) { typed.append(c); });
    }

    // The widget shows the model, caret at the end.
    void expectShowsModel()
    {
        // render gives the text the widget should show for a model text: in these tests a model
        // "T=21\r\nH=40\r\n" shows as "T=21\nH=40\n".
        EXPECT_EQ(pane.toPlainText(), TerminalModel::render(pane.modelText()));
    }

    // Positions count in the shown text, not in the model text; setPosition with its default mode
    // also drops any selection.
    void setCaret(int shown)
    {
        QTextCursor cursor = pane.textCursor();
        cursor.setPosition(shown);
        pane.setTextCursor(cursor);
    }

    ResponsePane pane;
    QString typed;
};

// Each round compares the pane with a separate TerminalModel fed the same chunks, so any flush
// whose result differs from the model's own result fails at that round.
TEST_F(ResponsePaneTest, ShowsTheModelAfterEveryFlushWhateverTheUpdatesDid)
{
    // Random chunks of letters, CR, LF and backspaces, flushed after a random
    // number of them: single and repeated cuts, leading backspaces on shown
    // and unshown text, pairs split by the cut or over two receives.
    std::mt19937 random(1234);
    // CR appears twice among the nine characters, so it is drawn with probability 2/9 against 1/9
    // for each other character.
    const QString alphabet = QStringLiteral("abcde\r\r\n\b");
    TerminalModel reference;
    for (int round = 0; round < 300; ++round) {
        // From 0 to 3 chunks per round, so some rounds flush with nothing appended.
        const int chunks = int(random() % 4);
        for (int c = 0; c < chunks; ++c) {
            QString chunk;
            const int length = int(random() % 6000);
            for (int i = 0; i < length; ++i)
                chunk.append(alphabet[int(random() % alphabet.size())]);
            // One chunk in three starts with a backspace, which then acts on text left by an
            // earlier chunk or round.
            if (random() % 3 == 0)
                chunk.prepend(QChar(8));
            reference.append(chunk);
            pane.AppendToTerminal(chunk);
        }
        pane.flush();
        ASSERT_EQ(pane.modelText(), reference.text()) << "round " << round;
        ASSERT_EQ(pane.toPlainText(), TerminalModel::render(reference.text())) << "round " << round;
        // characterCount includes the document's final paragraph separator, so subtracting one
        // gives the position at the end of the text.
        ASSERT_EQ(pane.textCursor().position(), pane.document()->characterCount() - 1);
    }
}

// The expected text shows that everything up to and including the CR was dropped, so the LF the
// model adds after that CR now begins both the model and the widget.
TEST_F(ResponsePaneTest, CutBetweenCarriageReturnAndLineFeedShowsTheLoneLineFeed)
{
    pane.AppendToTerminal(QString(4095, u'x') + "\r" + QString(12000, u'y'));
    pane.flush();
    pane.AppendToTerminal(QStringLiteral("z"));
    pane.flush();
    EXPECT_EQ(pane.modelText(), "\n" + QString(12000, u'y') + "z");
    EXPECT_EQ(pane.toPlainText(), "\n" + QString(12000, u'y') + "z");
}

// The caret sits inside "line one", yet the backspace removes the last 'o' of "two" and the '!'
// lands at the end; the closing CR becomes CR LF.
TEST_F(ResponsePaneTest, AppendGoesToTheEndWhereverTheCaretIs)
{
    pane.AppendToTerminal(QStringLiteral("line one\rline two"));
    pane.flush();
    setCaret(3);
    pane.AppendToTerminal(QStringLiteral("\b!\r"));
    pane.flush();
    EXPECT_EQ(pane.modelText(), QStringLiteral("line one\r\nline tw!\r\n"));
    expectShowsModel();
    EXPECT_EQ(pane.textCursor().position(), pane.toPlainText().size());
}

TEST_F(ResponsePaneTest, TypedKeysAreAnnounced)
{
    key(&pane, Qt::Key_A, Qt::NoModifier, "a");
    key(&pane, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    key(&pane, Qt::Key_Return, Qt::NoModifier, "\r");
    key(&pane, Qt::Key_Enter, Qt::KeypadModifier, "\r");
    key(&pane, Qt::Key_B, Qt::ControlModifier);
    key(&pane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    key(&pane, Qt::Key_Backspace, Qt::NoModifier, "\b");
    key(&pane, Qt::Key_I, Qt::ControlModifier);
    key(&pane, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    key(&pane, Qt::Key_Left);
    key(&pane, Qt::Key_F5);
    EXPECT_EQ(typed, QString::fromUtf16(u"a\u00e9\r\r\x02\x1a\b\t\x1b"));
    // Printable characters and line breaks show; control characters do not;
    // the backspace took the second line break.
    EXPECT_EQ(pane.modelText(), QString::fromUtf16(u"a\u00e9\r\n"));
    expectShowsModel();
}

// Shown "AB\nCD": position 1 lies between A and B. After the x, position 4 is before C, so the
// backspace removes both CR and LF and leaves the caret at 3.
TEST_F(ResponsePaneTest, TypingEditsTheModelAtTheCaret)
{
    pane.AppendToTerminal(QStringLiteral("AB\rCD"));
    pane.flush(); // shown: A B \n C D

    setCaret(1);
    key(&pane, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(pane.modelText(), QStringLiteral("AxB\r\nCD"));

    setCaret(4); // before C: the backspace takes the whole line break
    key(&pane, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(pane.modelText(), QStringLiteral("AxBCD"));
    expectShowsModel();
    EXPECT_EQ(pane.textCursor().position(), 3);

    key(&pane, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(pane.modelText(), QStringLiteral("AxB\r\nCD"));

    // A selection is replaced by the typed character.
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(1);
    // In the shown "AxB\nCD", positions 1 to 5 cover x, B, the line end and C; all four leave the
    // model and q takes their place.
    cursor.setPosition(5, QTextCursor::KeepAnchor); // x B \n C
    pane.setTextCursor(cursor);
    key(&pane, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(pane.modelText(), QStringLiteral("AqD"));
    expectShowsModel();

    // Delete removes the D after the caret but is not announced: `typed` ends with q.
    key(&pane, Qt::Key_Delete);
    EXPECT_EQ(pane.modelText(), QStringLiteral("Aq"));
    expectShowsModel();
    EXPECT_EQ(typed, QStringLiteral("x\b\rq"));
}

// "READY" is appended without a flush and the caret is at 1, yet the q goes after READY at the end
// of the model.
TEST_F(ResponsePaneTest, TypingAfterUnshownReplyGoesAfterIt)
{
    pane.AppendToTerminal(QStringLiteral("OK\r"));
    pane.flush();
    setCaret(1);
    pane.AppendToTerminal(QStringLiteral("READY"));
    key(&pane, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(pane.modelText(), QStringLiteral("OK\r\nREADYq"));
    expectShowsModel();
}

// Ctrl+A and Ctrl+C are announced as 0x01 and 0x03 and still select and copy. The clipboard gets
// the shown text with LF only, and the model is left as it was.
TEST_F(ResponsePaneTest, SelectAllAndCopyKeepWorkingAndAreAnnounced)
{
    pane.AppendToTerminal(QStringLiteral("T=21\rH=40\r"));
    pane.flush();
    QApplication::clipboard()->clear();
    key(&pane, Qt::Key_A, Qt::ControlModifier);
    key(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("T=21\nH=40\n"));
    EXPECT_EQ(typed, QString::fromUtf16(u"\x01\x03"));
    EXPECT_EQ(pane.modelText(), QStringLiteral("T=21\r\nH=40\r\n"));
}

// Both the CR LF pair and the lone LF from the clipboard are typed as a single CR, which the model
// then stores as CR LF.
TEST_F(ResponsePaneTest, PasteIsTypedCharacterByCharacter)
{
    pane.AppendToTerminal(QStringLiteral(">"));
    pane.flush();
    QApplication::clipboard()->setText(QStringLiteral("P#1\r\nP#2\n"));
    key(&pane, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(typed, QStringLiteral("P#1\rP#2\r"));
    EXPECT_EQ(pane.modelText(), QStringLiteral(">P#1\r\nP#2\r\n"));
    expectShowsModel();
}

// Shown "ab\ncd": positions 1 to 4 cover b, the line end and c. The clipboard gets "b\nc", the
// model loses "b\r\nc", and only 0x18 is announced.
TEST_F(ResponsePaneTest, CutRemovesTheSelectionFromTheModel)
{
    pane.AppendToTerminal(QStringLiteral("ab\rcd"));
    pane.flush();
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor); // b \n c
    pane.setTextCursor(cursor);
    key(&pane, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("b\nc"));
    EXPECT_EQ(pane.modelText(), QStringLiteral("ad"));
    EXPECT_EQ(typed, QString::fromUtf16(u"\x18"));
    expectShowsModel();
}

TEST_F(ResponsePaneTest, ContextMenuOffersNoDirectEditAndItsPasteIsTyped)
{
    pane.AppendToTerminal(QStringLiteral("ab"));
    pane.flush();
    QApplication::clipboard()->setText(QStringLiteral("Z"));
    QStringList offered;
    // sendEvent below is synchronous and the checks follow right after it, so this zero timer has
    // to fire inside the event loop the menu runs while it is open; with no popup menu, nothing is
    // recorded.
    QTimer::singleShot(0, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            // Only actions with an object name are listed, so separators and unnamed actions are
            // not compared.
            if (!action->objectName().isEmpty())
                offered.append(action->objectName());
            if (action->objectName() == QStringLiteral("edit-paste"))
                action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pane.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(pane.viewport(), &event);

    EXPECT_EQ(offered, QStringList({"edit-copy", "edit-paste", "select-all"}));
    EXPECT_EQ(typed, QStringLiteral("Z"));
    EXPECT_EQ(pane.modelText(), QStringLiteral("abZ"));
    expectShowsModel();
}

TEST_F(ResponsePaneTest, WidgetEditBehindTheModelsBackIsUndone)
{
    pane.AppendToTerminal(QStringLiteral("kept\r"));
    pane.flush();
    // A copy of the widget cursor inserts text straight into the document, without any key event.
    // processEvents then lets the pane react before the model and the widget are checked.
    pane.textCursor().insertText(QStringLiteral("stray"));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.modelText(), QStringLiteral("kept\r\n"));
    expectShowsModel();
}

TEST_F(ResponsePaneTest, ClearPaneEmptiesModelAndWidget)
{
    pane.AppendToTerminal(QStringLiteral("old\r"));
    pane.flush();
    pane.AppendToTerminal(QStringLiteral("pending"));
    // The pending "pending" text was appended after the last flush, and it is dropped as well: the
    // flush that follows shows nothing.
    pane.clearPane();
    pane.flush();
    EXPECT_EQ(pane.modelText(), QString());
    EXPECT_EQ(pane.toPlainText(), QString());
}

TEST(ResponsePaneReceive, TextThatPiledUpKeepsThePaneBounded)
{
    ResponsePane pane;
    const QString flood = QString(40000, QLatin1Char('x')) + QStringLiteral("END");
    // Two appends with no flush between them: the model stays within the bound and still ends with
    // the latest text.
    pane.AppendToTerminal(flood);
    pane.AppendToTerminal(flood);
    EXPECT_LE(pane.modelText().size(), 16000 + 4096 + 4096);
    EXPECT_TRUE(pane.modelText().endsWith(QStringLiteral("xxxEND")));

    // Bare carriage returns, each shown as a line end, keep it bounded too,
    // and the widget shows what the model holds.
    for (int round = 0; round < 50; ++round) {
        // Each round adds 9000 CRs without a flush, and after every append the model must stay
        // within kBound.
        pane.AppendToTerminal(QString(9000, QChar(13)));
        ASSERT_LE(pane.modelText().size(), TerminalModel::kBound);
    }
    pane.flush();
    EXPECT_EQ(pane.toPlainText(), TerminalModel::render(pane.modelText()));
}

} // namespace
