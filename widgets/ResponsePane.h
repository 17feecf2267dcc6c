#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "core/TerminalModel.h"

class QTimer;

// The response pane txtTerm. Its text lives in a model string (CR LF counted
// as two characters, as the controller sends them); the widget only shows the
// model and is brought up to date at most once per frame.
class ResponsePane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResponsePane(QWidget* parent = nullptr);

    // Adds received text at the end by the pane's rules (backspaces, line
    // ends, the cut of the oldest 4096 characters beyond 16000). Where that
    // one cut is not enough, more follow, so that the pane stays bounded
    // however much arrives at once and whatever line ends it uses.
    void AppendToTerminal(const QString& received);

    // The pane's text as the model holds it.
    const QString& modelText() const;
    // Empties the pane (startup).
    void clearPane();
    // Brings the widget up to date with the model now.
    void flush();

signals:
    // Every character typed into the pane (printable, backspace 8, carriage
    // return 13, Ctrl+letter codes 1..26), before the pane handles it.
    void characterTyped(QChar c);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Paste (keys and menu): the clipboard's text is typed character by character.
    void insertFromMimeData(const QMimeData* source) override;

private:
    // One typed character: announced, then handled as the text box does.
    void typeCharacter(QChar c);
    void typeText(const QString& text);
    void applyTyped(QChar c);
    void cutSelection();
    void deleteForward();
    // Replaces the shown characters [from, to) with a model text, in the
    // model and in the widget; the caret goes after the new text.
    void replaceShown(qsizetype from, qsizetype to, const QString& modelText);
    void renderAll();
    void scheduleFlush();
    void checkWidget();

    TerminalModel model_;
    QTimer* timer_ = nullptr;

    // Changes since the widget was last brought up to date.
    bool pending_ = false;
    bool fullRender_ = false;
    int cuts_ = 0;
    qsizetype cutShown_ = 0;   // widget characters to remove from the start
    qsizetype shownKept_ = 0;  // leading model characters the widget still shows

    bool updating_ = false;    // the pane itself is changing the widget
    bool checkQueued_ = false;
};
