/*
 * Terminal pane that keeps its text in a TerminalModel and uses the QPlainTextEdit only as a view
 * of it. Received text goes into the model, and a single-shot timer lets the widget catch up:
 * either the unshown tail is appended and one cut is trimmed from the start, or everything is
 * rendered again. Typed keys, pastes and input-method commits are first emitted through
 * characterTyped and then applied to the model through replaceShown. Any other change to the
 * widget is noticed and undone. m_shownKept counts the model characters the widget already
 * reflects.
 */
#include "serial/ResponsePane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// About one frame: the widget follows the model at most this often.
constexpr int FlushIntervalMs = 40;

constexpr char16_t Backspace = 8;
constexpr char16_t LineFeed = 10;
constexpr char16_t CarriageReturn = 13;
constexpr char16_t Delete = 127;

// Codes below 32 and DEL are control characters and are never shown; every other character counts
// as printable.
bool isPrintable(QChar c)
{
    return c.unicode() >= 32 && c.unicode() != Delete;
}

// Ctrl+A .. Ctrl+Z give the codes 1..26 (Ctrl+Alt is AltGr on some systems).
int controlLetterCode(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Alt or Meta together with Ctrl gives 0, so AltGr letters are typed as text rather than as
    // control codes.
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    if (e->key() < Qt::Key_A || e->key() > Qt::Key_Z)
        return 0;
    // Ctrl+C gives 3 and Ctrl+Z gives 26.
    return e->key() - Qt::Key_A + 1;
}

// The characters a key types, as the port would get them; empty when the key
// types nothing (navigation, function keys, Alt combinations).
QString typedCharacters(const QKeyEvent* e)
{
    // Ctrl+letter is tested before anything else, so Ctrl+H types 8, the same code as Backspace.
    if (const int code = controlLetterCode(e))
        return QString(QChar(code));
    switch (e->key()) {
    case Qt::Key_Backspace:
        return QString(QChar(Backspace));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(CarriageReturn));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl+Alt together counts as AltGr and its text passes through; any other modifier
    // combination types nothing.
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    if (!altGr && (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    QString typed;
    // Control characters inside the event text, such as a tab, are dropped.
    for (QChar c : e->text()) {
        if (isPrintable(c))
            typed.append(c);
    }
    return typed;
}

// These keys only move the caret, change the selection or are bare modifiers, so the base widget
// may handle them.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

// A CR at pos - 1 followed by an LF at pos: the two show as one line break.
bool joinsPair(const QString& text, qsizetype pos)
{
    return pos > 0 && pos < text.size() && text[pos - 1] == CarriageReturn && text[pos] == LineFeed;
}

} // namespace

ResponsePane::ResponsePane(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("txtTerm"));
    // Undo and redo would change the widget's text without going through the model.
    setUndoRedoEnabled(false);
    setReadOnly(false);
    // Tab moves the focus on, as in any form; Ctrl+I still types code 9.
    setTabChangesFocus(true);
    setAcceptDrops(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_timer->setSingleShot(true);
    m_timer->setInterval(FlushIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ResponsePane::flush);

    // Any change of the widget's text that did not come from the model is
    // undone by showing the model again.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) {
        // Edits made by the pane itself run with m_updating set and are ignored; a burst of
        // foreign changes queues a single check.
        if (m_updating || m_checkQueued)
            return;
        m_checkQueued = true;
        // Queued, so the check runs after the widget has finished its own edit.
        QMetaObject::invokeMethod(this, &ResponsePane::checkWidget, Qt::QueuedConnection);
    });
}

void ResponsePane::AppendToTerminal(const QString& received)
{
    const TerminalModel::Appended what = m_model.append(received);

    // A cut can be trimmed from the widget only when it is the first cut since the last flush, it
    // does not split a CR LF pair, and the widget shows at least CutLength characters. For
    // example, m_shownKept 16000 becomes 11904 and flush removes m_cutShown characters from the
    // start.
    if (what.cut) {
        // One cut of text the widget already shows is removed from its start;
        // anything else is shown again whole.
        if (m_cuts == 0 && !what.cutSplitPair && m_shownKept >= TerminalModel::CutLength) {
            m_cutShown = what.cutShown;
            m_shownKept -= TerminalModel::CutLength;
        } else {
            m_fullRender = true;
        }
        ++m_cuts;
    }
    // A change at a position the widget already shows cannot be expressed by appending a tail, so
    // the whole text is redrawn.
    if (what.replacedLast && what.addedAt < m_shownKept)
        m_fullRender = true;
    // A tail longer than CutAbove is rendered whole rather than appended.
    if (m_model.length() - m_shownKept > TerminalModel::CutAbove)
        m_fullRender = true;

    scheduleFlush();
}

const QString& ResponsePane::modelText() const
{
    return m_model.text();
}

void ResponsePane::clearPane()
{
    m_model.clear();
    // The pending flush is dropped and the empty pane is drawn at once.
    m_timer->stop();
    m_pending = false;
    renderAll();
}

void ResponsePane::scheduleFlush()
{
    m_pending = true;
    // The timer is started only when it is idle, so a steady stream still gets one flush per 40 ms
    // instead of pushing it back each time.
    if (!m_timer->isActive())
        m_timer->start();
}

void ResponsePane::flush()
{
    if (!m_pending)
        return;
    m_timer->stop();

    const QString& text = m_model.text();
    // If the widget ends in a CR and the model continues with an LF, appending the two pieces
    // separately would draw two breaks; a full render joins them into one.
    const bool full = m_fullRender || joinsPair(text, m_shownKept);
    m_updating = true;
    if (full) {
        setPlainText(TerminalModel::render(text));
    } else {
        QTextCursor cursor(document());
        // One edit block makes the removal and the insertion a single document change.
        cursor.beginEditBlock();
        if (m_cutShown > 0) {
            cursor.setPosition(0);
            // m_cutShown is counted in shown characters, not model characters.
            cursor.setPosition(int(m_cutShown), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (m_shownKept < text.size()) {
            cursor.movePosition(QTextCursor::End);
            // Only the part of the model past m_shownKept is rendered and appended.
            cursor.insertText(TerminalModel::render(QStringView(text).mid(m_shownKept)));
        }
        cursor.endEditBlock();
    }
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    m_updating = false;
    ensureCursorVisible();

    m_pending = false;
    m_fullRender = false;
    m_cuts = 0;
    m_cutShown = 0;
    // The widget now reflects the whole model.
    m_shownKept = text.size();
}

void ResponsePane::renderAll()
{
    m_updating = true;
    setPlainText(TerminalModel::render(m_model.text()));
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    m_updating = false;
    m_fullRender = false;
    m_cuts = 0;
    m_cutShown = 0;
    m_shownKept = m_model.length();
}

void ResponsePane::checkWidget()
{
    m_checkQueued = false;
    // While a flush is pending the widget cannot be compared with the model, so the coming flush
    // is simply made a full redraw.
    if (m_pending) {
        m_fullRender = true;
        return;
    }
    QString shown = document()->toRawText();
    // Line breaks come back from the document as paragraph separators; they are turned into "\n"
    // to match render's output.
    shown.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    if (shown != TerminalModel::render(m_model.text())) {
        renderAll();
        ensureCursorVisible();
    }
}

void ResponsePane::replaceShown(qsizetype from, qsizetype to, const QString& modelText)
{
    // from and to are shown positions, where a CR LF pair is one character, so they are mapped to
    // model positions before the model is edited.
    const qsizetype modelFrom = m_model.toModelPosition(from);
    const qsizetype modelTo = m_model.toModelPosition(to);
    m_model.replace(modelFrom, modelTo - modelFrom, modelText);
    const qsizetype caret = modelFrom + modelText.size();
    const QString& text = m_model.text();

    m_updating = true;
    // The edit can bring a CR right before an LF at either edge, e.g. deleting "x" from "\rx\n",
    // which joins two breaks into one, so the widget must be redrawn.
    if (joinsPair(text, modelFrom) || joinsPair(text, caret)) {
        // The edit made a new CR LF pair: two line breaks became one.
        setPlainText(TerminalModel::render(text));
        QTextCursor cursor(document());
        // After the redraw the caret's model position is mapped back to a shown position.
        cursor.setPosition(int(m_model.toShownPosition(caret)));
        setTextCursor(cursor);
    } else {
        QTextCursor cursor(document());
        // Otherwise the same edit is made directly on the widget in shown positions.
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        if (!modelText.isEmpty())
            cursor.insertText(TerminalModel::render(modelText));
        setTextCursor(cursor);
    }
    m_updating = false;
    // Every caller flushes first, so after this edit the widget reflects the whole model.
    m_shownKept = m_model.length();
    ensureCursorVisible();
}

void ResponsePane::typeCharacter(QChar c)
{
    // The signal goes out before the local edit, so the port also receives codes the pane does not
    // show.
    emit characterTyped(c);
    applyTyped(c);
}

void ResponsePane::typeText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // Any line break is one Enter.
        if (c == CarriageReturn && i + 1 < text.size() && text[i + 1] == LineFeed)
            ++i;
        else if (c == LineFeed || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QChar(CarriageReturn);
        typeCharacter(c);
    }
}

void ResponsePane::applyTyped(QChar c)
{
    // Flushing first makes the cursor's shown positions agree with the model.
    flush();
    const QTextCursor cursor = textCursor();
    qsizetype from = cursor.selectionStart();
    const qsizetype to = cursor.selectionEnd();

    if (c == Backspace) {
        if (from == to) {
            if (from == 0)
                return;
            --from;
            // Backspace over a surrogate pair removes both halves.
            if (from > 0 && document()->characterAt(int(from)).isLowSurrogate()
                && document()->characterAt(int(from) - 1).isHighSurrogate())
                --from;
        }
        replaceShown(from, to, QString());
    } else if (c == CarriageReturn) {
        // Enter stores CR LF in the model, the line end the controller sends.
        replaceShown(from, to, QStringLiteral("\r\n"));
    } else if (isPrintable(c)) {
        replaceShown(from, to, QString(c));
    }
    // Other control characters go to the port only.
}

void ResponsePane::cutSelection()
{
    flush();
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    copy();
    replaceShown(cursor.selectionStart(), cursor.selectionEnd(), QString());
}

void ResponsePane::deleteForward()
{
    flush();
    const QTextCursor cursor = textCursor();
    const qsizetype from = cursor.selectionStart();
    qsizetype to = cursor.selectionEnd();
    if (from == to) {
        // characterCount includes the final paragraph separator, so one less is the shown length;
        // Delete at the end does nothing.
        const qsizetype shownLength = document()->characterCount() - 1;
        if (to >= shownLength)
            return;
        ++to;
        // Deleting forward onto a high surrogate also takes the low surrogate that follows it.
        if (to < shownLength && document()->characterAt(int(to) - 1).isHighSurrogate()
            && document()->characterAt(int(to)).isLowSurrogate())
            ++to;
    }
    replaceShown(from, to, QString());
}

void ResponsePane::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        paste(); // through insertFromMimeData: typed one by one
        e->accept();
        return;
    }
    const int letterCode = controlLetterCode(e);
    // Ctrl+C and Ctrl+A still send codes 3 and 1 to the port, and the base widget then copies or
    // selects.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
        if (letterCode)
            emit characterTyped(QChar(letterCode));
        flush();
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    // Ctrl+X sends 24 and cuts through the model, so the model and the widget stay alike.
    if (e->matches(QKeySequence::Cut)) {
        if (letterCode)
            emit characterTyped(QChar(letterCode));
        cutSelection();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Delete)) {
        deleteForward();
        e->accept();
        return;
    }
    const QString typed = typedCharacters(e);
    if (!typed.isEmpty()) {
        for (QChar c : typed)
            typeCharacter(c);
        e->accept();
        return;
    }
    if (isNavigationKey(e->key())) {
        flush();
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    // Anything else would edit the widget behind the model's back.
    e->ignore();
}

void ResponsePane::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed characters (dead keys, input methods) are typed like keys;
    // only the composition in progress is left to the widget to draw.
    const QString committed = e->commitString();
    for (QChar c : committed) {
        if (isPrintable(c))
            typeCharacter(c);
    }
    // Only the composition in progress goes to the widget; the committed text has already been
    // typed above.
    QInputMethodEvent preedit(e->preeditString(), e->attributes());
    QPlainTextEdit::inputMethodEvent(&preedit);
    e->accept();
}

void ResponsePane::insertFromMimeData(const QMimeData* source)
{
    // Pastes from the keyboard and from the menu arrive here and are typed one character at a
    // time; drops are refused.
    if (source && source->hasText())
        typeText(source->text());
}

void ResponsePane::contextMenuEvent(QContextMenuEvent* e)
{
    flush();
    QMenu* menu = createStandardContextMenu(e->pos());
    // Keep copying, pasting (typed) and selecting; drop what edits the
    // widget directly.
    static const QStringList editing = {QStringLiteral("edit-undo"), QStringLiteral("edit-redo"),
                                        QStringLiteral("edit-cut"), QStringLiteral("edit-delete")};
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // Actions are matched by their object names.
        if (editing.contains(action->objectName()))
            menu->removeAction(action);
    }
    menu->exec(e->globalPos());
    // The menu from createStandardContextMenu belongs to the caller, so it is deleted after exec.
    delete menu;
}

void ResponsePane::mousePressEvent(QMouseEvent* e)
{
    flush();
    // A middle click would paste the mouse selection into the widget, bypassing the model.
    if (e->button() == Qt::MiddleButton) {
        e->accept(); // no paste of the mouse selection
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

void ResponsePane::mouseReleaseEvent(QMouseEvent* e)
{
    // The release of the middle button is swallowed as well, to match its press.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void ResponsePane::dragEnterEvent(QDragEnterEvent* e)
{
    e->ignore();
}

void ResponsePane::dropEvent(QDropEvent* e)
{
    e->ignore();
}
