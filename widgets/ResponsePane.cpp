/*
 * Shows the text held in a TerminalModel in a QPlainTextEdit and keeps the widget a rendering of
 * that model. Received text enters the model through AppendToTerminal and reaches the widget on a
 * single-shot timer. It arrives either as an incremental edit, which removes a cut from the start
 * and appends the new tail, or as a full setPlainText. Typed keys, pastes and input-method text
 * each emit characterTyped and are then applied to the model through replaceShown, which edits the
 * widget to match. shownKept_ counts how much of the model the widget already shows, and any
 * change to the document that this class did not make is undone by rendering the model again.
 */
#include "widgets/ResponsePane.h"

#include "core/ControlCharacters.h"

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
constexpr int kFlushIntervalMs = 40;

using control::kBackspace;
using control::kCarriageReturn;
using control::kDelete;
using control::kEscape;
using control::kLineFeed;

bool isPrintable(QChar c)
{
    // Anything from space upward except DEL counts as printable, including each half of a
    // surrogate pair.
    return c.unicode() >= 32 && c.unicode() != kDelete;
}

// Ctrl+A .. Ctrl+Z give the codes 1..26 (Ctrl+Alt is AltGr on some systems).
int controlLetterCode(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl together with Alt or Meta gives no code, so AltGr combinations fall through to the
    // key's text. Ctrl+C gives 3 and Ctrl+Z gives 26.
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    if (e->key() < Qt::Key_A || e->key() > Qt::Key_Z)
        return 0;
    return e->key() - Qt::Key_A + 1;
}

// The characters a key types, as the port would get them; empty when the key
// types nothing (navigation, function keys, Alt combinations).
QString typedCharacters(const QKeyEvent* e)
{
    // A Ctrl letter takes priority over the key's text, so Ctrl+M sends 13 whatever text the
    // platform attached to the event.
    if (const int code = controlLetterCode(e))
        return QString(QChar(code));
    switch (e->key()) {
    case Qt::Key_Backspace:
        return QString(QChar(kBackspace));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(kCarriageReturn));
    case Qt::Key_Escape:
        return QString(QChar(kEscape));
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl+Alt is treated as AltGr and its character is typed. Ctrl, Alt or Meta on its own types
    // nothing.
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    if (!altGr && (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    QString typed;
    // Control characters in the event's text are dropped, so the text only contributes printable
    // characters.
    for (QChar c : e->text()) {
        if (isPrintable(c))
            typed.append(c);
    }
    return typed;
}

// Keys handed to the widget to move the caret or the selection. Bare modifier keys are listed so
// that pressing them is not ignored.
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
    return pos > 0 && pos < text.size() && text[pos - 1] == kCarriageReturn && text[pos] == kLineFeed;
}

} // namespace

ResponsePane::ResponsePane(QWidget* parent)
    : QPlainTextEdit(parent)
    , timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("txtTerm"));
    // Undo is off because an undo would change the widget without changing the model.
    setUndoRedoEnabled(false);
    setReadOnly(false);
    // Tab moves the focus on, as in any form; Ctrl+I still types code 9.
    setTabChangesFocus(true);
    setAcceptDrops(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The timer is single-shot and scheduleFlush starts it only when it is not running, so a
    // steady stream of appends is shown about every 40 ms rather than postponed until the stream
    // stops.
    timer_->setSingleShot(true);
    timer_->setInterval(kFlushIntervalMs);
    connect(timer_, &QTimer::timeout, this, &ResponsePane::flush);

    // Any change of the widget's text that did not come from the model is
    // undone by showing the model again.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) {
        // Edits made by this class set updating_ and are skipped. Once a check is queued, it
        // covers any further changes.
        if (updating_ || checkQueued_)
            return;
        checkQueued_ = true;
        // The check is queued so it runs after the edit that caused it has finished, on a settled
        // document.
        QMetaObject::invokeMethod(this, &ResponsePane::checkWidget, Qt::QueuedConnection);
    });
}

void ResponsePane::AppendToTerminal(const QString& received)
{
    const TerminalModel::Appended what = model_.append(received);

    if (what.cut) {
        // One cut of text the widget already shows is removed from its start;
        // anything else is shown again whole.
        if (cuts_ == 0 && !what.cutSplitPair && shownKept_ >= TerminalModel::kCutLength) {
            cutShown_ = what.cutShown;
            // The shown count drops by the cut's model length, so the tail still to append still
            // starts at shownKept_.
            shownKept_ -= TerminalModel::kCutLength;
        } else {
            fullRender_ = true;
        }
        ++cuts_;
    }
    // An append that changed text at a position already shown leaves the widget stale, so
    // everything is rendered again.
    if (what.replacedLast && what.addedAt < shownKept_)
        fullRender_ = true;
    if (what.cutAfter)
        fullRender_ = true;
    // A tail of more than kCutAbove unshown characters is rendered whole instead of appended.
    if (model_.length() - shownKept_ > TerminalModel::kCutAbove)
        fullRender_ = true;

    scheduleFlush();
}

const QString& ResponsePane::modelText() const
{
    return model_.text();
}

void ResponsePane::clearPane()
{
    model_.clear();
    timer_->stop();
    pending_ = false;
    renderAll();
}

void ResponsePane::scheduleFlush()
{
    pending_ = true;
    if (!timer_->isActive())
        timer_->start();
}

void ResponsePane::flush()
{
    // Flushing with nothing pending returns at once. The edit paths call flush first and depend on
    // this being cheap.
    if (!pending_)
        return;
    timer_->stop();

    const QString& text = model_.text();
    // A tail that starts with LF right after a shown CR would have to merge with it, which an
    // append cannot do.
    const bool full = fullRender_ || joinsPair(text, shownKept_);
    updating_ = true;
    if (full) {
        setPlainText(TerminalModel::render(text));
    } else {
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        // The cut comes off the front before the tail is added. cutShown_ counts characters in the
        // rendered document, not in the model.
        if (cutShown_ > 0) {
            cursor.setPosition(0);
            cursor.setPosition(int(cutShown_), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (shownKept_ < text.size()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(TerminalModel::render(QStringView(text).mid(shownKept_)));
        }
        cursor.endEditBlock();
    }
    // Every flush moves the caret to the end and drops any selection.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    updating_ = false;
    ensureCursorVisible();

    pending_ = false;
    fullRender_ = false;
    cuts_ = 0;
    cutShown_ = 0;
    // The whole model is now shown, so the next tail starts here.
    shownKept_ = text.size();
}

void ResponsePane::renderAll()
{
    updating_ = true;
    setPlainText(TerminalModel::render(model_.text()));
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    updating_ = false;
    fullRender_ = false;
    cuts_ = 0;
    cutShown_ = 0;
    shownKept_ = model_.length();
}

void ResponsePane::checkWidget()
{
    checkQueued_ = false;
    // With a flush pending, that flush is simply made a full render, which also undoes the stray
    // change.
    if (pending_) {
        fullRender_ = true;
        return;
    }
    // toRawText returns paragraph breaks as U+2029. They are turned into LF so the text can be
    // compared with the render.
    QString shown = document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    if (shown != TerminalModel::render(model_.text())) {
        renderAll();
        ensureCursorVisible();
    }
}

void ResponsePane::replaceShown(qsizetype from, qsizetype to, const QString& modelText)
{
    // Shown positions differ from model positions wherever a CR LF pair shows as one break, so
    // both ends are converted.
    const qsizetype modelFrom = model_.toModelPosition(from);
    const qsizetype modelTo = model_.toModelPosition(to);
    model_.replace(modelFrom, modelTo - modelFrom, modelText);
    // The caret goes just after the inserted text, counted in model positions.
    const qsizetype caret = modelFrom + modelText.size();
    const QString& text = model_.text();

    updating_ = true;
    // Example: deleting x from CR x LF leaves a CR LF pair, so two breaks become one. A local edit
    // would still show two, so the text is rendered again and the caret is mapped back to a shown
    // position.
    if (joinsPair(text, modelFrom) || joinsPair(text, caret)) {
        // The edit made a new CR LF pair: two line breaks became one.
        setPlainText(TerminalModel::render(text));
        QTextCursor cursor(document());
        cursor.setPosition(int(model_.toShownPosition(caret)));
        setTextCursor(cursor);
    } else {
        QTextCursor cursor(document());
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        if (!modelText.isEmpty())
            cursor.insertText(TerminalModel::render(modelText));
        setTextCursor(cursor);
    }
    updating_ = false;
    // After an edit the whole model is shown, so later appends go after it.
    shownKept_ = model_.length();
    ensureCursorVisible();
}

void ResponsePane::typeCharacter(QChar c)
{
    // The character is announced before it is applied, so listeners see it even when applying
    // changes nothing, as with a control character.
    emit characterTyped(c);
    applyTyped(c);
}

void ResponsePane::typeText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // Any line break is one Enter.
        if (c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed)
            ++i;
        else if (c == kLineFeed || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QChar(kCarriageReturn);
        typeCharacter(c);
    }
}

void ResponsePane::applyTyped(QChar c)
{
    // Pending received text is shown first, so the selection refers to the current document.
    flush();
    const QTextCursor cursor = textCursor();
    qsizetype from = cursor.selectionStart();
    const qsizetype to = cursor.selectionEnd();

    if (c == kBackspace) {
        if (from == to) {
            if (from == 0)
                return;
            --from;
            // Backspace removes a whole surrogate pair rather than half of one.
            if (from > 0 && document()->characterAt(int(from)).isLowSurrogate()
                && document()->characterAt(int(from) - 1).isHighSurrogate())
                --from;
        }
        replaceShown(from, to, QString());
    } else if (c == kCarriageReturn) {
        // Enter becomes CR LF in the model, which shows as one line break.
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
    // The selection is copied to the clipboard before it is removed through the model.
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
        // characterCount includes the document's closing paragraph separator, hence the minus one.
        const qsizetype shownLength = document()->characterCount() - 1;
        if (to >= shownLength)
            return;
        ++to;
        // A high surrogate followed by its low half is deleted as one character.
        if (to < shownLength && document()->characterAt(int(to) - 1).isHighSurrogate()
            && document()->characterAt(int(to)).isLowSurrogate())
            ++to;
    }
    replaceShown(from, to, QString());
}

void ResponsePane::keyPressEvent(QKeyEvent* e)
{
    // Paste is tested first, so Ctrl+V never sends its letter code. The pasted text is typed
    // instead.
    if (e->matches(QKeySequence::Paste)) {
        paste(); // through insertFromMimeData: typed one by one
        e->accept();
        return;
    }
    const int letterCode = controlLetterCode(e);
    // When Copy or Select All comes from a Ctrl letter, that code (3 or 1) is sent too. The widget
    // then acts normally.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
        if (letterCode)
            emit characterTyped(QChar(letterCode));
        flush();
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (letterCode)
            emit characterTyped(QChar(letterCode));
        cutSelection();
        e->accept();
        return;
    }
    // Delete edits through the model and sends nothing to the port.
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
    // Only the preedit and its attributes are passed on. The commit string has already been typed,
    // and the widget would otherwise insert it a second time.
    QInputMethodEvent preedit(e->preeditString(), e->attributes());
    QPlainTextEdit::inputMethodEvent(&preedit);
    e->accept();
}

void ResponsePane::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        typeText(source->text());
}

void ResponsePane::contextMenuEvent(QContextMenuEvent* e)
{
    // Pending text is shown first, so the menu acts on the current document.
    flush();
    QMenu* menu = createStandardContextMenu(e->pos());
    // Keep copying, pasting (typed) and selecting; drop what edits the
    // widget directly.
    static const QStringList editing = {QStringLiteral("edit-undo"), QStringLiteral("edit-redo"),
                                        QStringLiteral("edit-cut"), QStringLiteral("edit-delete")};
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // Actions are matched by object name. Paste stays in the menu and goes through
        // insertFromMimeData like a typed paste.
        if (editing.contains(action->objectName()))
            menu->removeAction(action);
    }
    menu->exec(e->globalPos());
    // A new menu is made for each event and deleted once exec returns.
    delete menu;
}

void ResponsePane::mousePressEvent(QMouseEvent* e)
{
    // Every press flushes first, so a click places the caret in the current text.
    flush();
    if (e->button() == Qt::MiddleButton) {
        e->accept(); // no paste of the mouse selection
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

void ResponsePane::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle release is swallowed too, matching the swallowed press.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void ResponsePane::dragEnterEvent(QDragEnterEvent* e)
{
    // Drags are refused here as well as by setAcceptDrops(false), so dropped text never edits the
    // widget.
    e->ignore();
}

void ResponsePane::dropEvent(QDropEvent* e)
{
    e->ignore();
}
