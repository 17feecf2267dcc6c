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
    // The pane is cut when longer than kCutAbove, by its first kCutLength
    // characters, once per received text.
    static constexpr qsizetype kCutAbove = 16000;
    static constexpr qsizetype kCutLength = 4096;
    // The text never stays longer than this: where one cut is not enough
    // (a piece of bare carriage returns doubles, as each gains a line feed),
    // further cuts of kCutLength follow the addition.
    static constexpr qsizetype kBound = kCutAbove + kCutLength;

    // What one append did, for whoever shows the text.
    struct Appended {
        bool cut = false;            // the first kCutLength characters went
        qsizetype cutShown = 0;      // how many shown characters they were
        bool cutSplitPair = false;   // the cut fell between a CR and its LF
        bool replacedLast = false;   // a leading backspace took the last character
        qsizetype addedAt = 0;       // where the added text starts now
        bool cutAfter = false;       // more went after the addition to keep the bound
    };

    // Adds a received text by the pane's rules: cut beyond kCutAbove,
    // backspaces, line feeds dropped, a line feed after every carriage
    // return. A text opening with a backspace replaces the last character;
    // on an empty pane it erases nothing.
    Appended append(const QString& received);

    const QString& text() const { return text_; }
    qsizetype length() const { return text_.size(); }
    void clear() { text_.clear(); }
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
    QString text_;
    // Working buffers of append(), kept so that they are not allocated anew
    // for every received text.
    QString unerased_;
    QString added_;
};
