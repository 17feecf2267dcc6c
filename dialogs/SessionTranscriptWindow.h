#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class SessionTranscript;
class TranscriptListModel;

// The current session's log as it grows, in a window of its own that leaves
// the console usable: time at the left, sent lines (→) and received lines (←)
// in two colours, a search field, text or hexadecimal bytes, and copying of
// the selected lines.
class SessionTranscriptWindow : public QWidget {
    Q_OBJECT
public:
    // `transcript` may be null (no log this session); `source` tells where
    // the log is written, shown above the lines.
    SessionTranscriptWindow(const SessionTranscript* transcript, const QString& source, QWidget* parent = nullptr);

    TranscriptListModel& model() const { return *model_; }
    QListView& view() const { return *view_; }
    // Selects the next line holding the search field's text (or `backwards`
    // the previous one), wrapping around. False when no line holds it.
    bool findNext(bool backwards = false);
    // Copies the selected lines, as shown, to the clipboard.
    void copySelection();
    // Brings the list up to date with the transcript.
    void refresh();

    static constexpr int kRefreshMs = 250;

private:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    const SessionTranscript* transcript_;
    TranscriptListModel* model_;
    QListView* view_;
    QLineEdit* search_;
    QRadioButton* hex_;
    QLabel* status_;
    QTimer refresh_;
};
