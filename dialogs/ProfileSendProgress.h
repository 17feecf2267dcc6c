#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress window of a profile send: which command goes out, how far the
// send has come and a Stop button. It repaints on its own while the sender
// pauses, so the window stays alive. Stop, Escape and closing the window all
// ask the sender to stop; the sender closes it.
class ProfileSendProgress : public QDialog {
    Q_OBJECT
public:
    // How often the bar moves on during a pause.
    static constexpr int kTickMs = 40;

    ProfileSendProgress(int total, QWidget* parent = nullptr);

    // Command `number` (from 1) of the total goes out now; the next one
    // follows after `pauseMs`.
    void showCommand(int number, const QString& panel, const QString& caption, int pauseMs);
    bool stopRequested() const { return stopRequested_; }
    // Closes the window for good.
    void finish();

    void reject() override;

signals:
    // The operator asked to stop (Stop, Escape or closing the window).
    void stopAsked();

private:
    void closeEvent(QCloseEvent* event) override;
    void tick();

    int total_;
    int current_ = 0;
    int pauseMs_ = 0;
    bool stopRequested_ = false;
    bool finished_ = false;
    QLabel* count_ = nullptr;
    QLabel* command_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* stop_ = nullptr;
    QTimer* ticker_ = nullptr;
    QElapsedTimer sinceCommand_;
};
