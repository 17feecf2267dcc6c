#pragma once

#include <QString>
#include <QStringView>

// The text of the response pane as the console keeps it: one character per
// received character, a carriage return and its line feed counted as two.
// It applies the receive rules (AppendToTerminal) and maps positions between
// this text and the text the pane shows, where every line break, CR LF, lone
// CR or lone LF, is one character.
class TerminalModel {
public:
    // The pane is cut when longer than CutAbove, by its first CutLength
    // characters, once per received text.
    static constexpr qsizetype CutAbove = 16000;
    static constexpr qsizetype CutLength = 4096;

    // What one append did, for whoever shows the text.
    struct Appended {
        bool cut = false;            // the first CutLength characters went
        qsizetype cutShown = 0;      // how many shown characters they were
        bool cutSplitPair = false;   // the cut fell between a CR and its LF
        bool replacedLast = false;   // a leading backspace took the last character
        qsizetype addedAt = 0;       // where the added text starts now
    };

    // Adds a received text by the pane's rules: cut beyond CutAbove,
    // backspaces, line feeds dropped, a line feed after every carriage
    // return. A text opening with a backspace replaces the last character;
    // on an empty pane it erases nothing.
    Appended append(const QString& received);

    const QString& text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    void clear() { m_text.clear(); }
    // Replaces the characters [pos, pos + count) with `with`.
    void replace(qsizetype pos, qsizetype count, QStringView with);

    // Position in this text of a position in the shown text (clamped to the
    // end). Never falls between a CR and its LF.
    qsizetype toModelPosition(qsizetype shown) const;
    // Position in the shown text of a position in this text.
    qsizetype toShownPosition(qsizetype pos) const;

    // The text as shown: CR LF, lone CR and lone LF each become one '\n'.
    static QString render(QStringView text);
    static qsizetype renderedLength(QStringView text);

private:
    QString m_text;
};
