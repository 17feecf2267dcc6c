#pragma once

#include <QPlainTextEdit>
#include <QString>

class QTimer;

// The response pane txtTerm. Its text lives in a model string (CR LF counted
// as two characters, as the controller sends them); the widget only shows the
// model and is brought up to date at most once per frame.
class ResponsePane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResponsePane(QWidget* parent = nullptr);

    // Adds received text at the end by the pane's rules (backspaces, line
    // ends, the cut of the oldest 4096 characters beyond 16000).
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
};
