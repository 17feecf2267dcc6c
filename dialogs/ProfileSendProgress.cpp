/*
 * Shows a profile send's progress, driven by the sender. Each showCommand() sets the current
 * command and restarts a clock, and a timer firing every kTickMs moves the bar through that
 * command's pause. The bar has kSteps steps per command, so its range is total × kSteps. reject()
 * and closeEvent() only raise stopAsked() until finish() is called; after that they close the
 * dialog normally.
 */
#include "dialogs/ProfileSendProgress.h"

#include "core/Prompts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kSteps = 1000; // bar steps per command
}

ProfileSendProgress::ProfileSendProgress(int total, QWidget* parent) : QDialog(parent), total_(total)
{
    setObjectName(QStringLiteral("profileSendProgress"));
    setWindowTitle(QStringLiteral("Invio profilo - ") + applicationTitle());
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    command_ = new QLabel(this);
    command_->setObjectName(QStringLiteral("command"));
    command_->setWordWrap(true);
    command_->setMinimumWidth(420);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar"));
    // At least one command's worth of range, so a zero total still gives a valid bar.
    bar_->setRange(0, std::max(1, total_) * kSteps);
    bar_->setTextVisible(false);
    stop_ = new QPushButton(QStringLiteral("&Stop"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setDefault(true);
    stop_->setAutoDefault(true);
    layout->addWidget(count_);
    layout->addWidget(command_);
    layout->addWidget(bar_);
    layout->addWidget(stop_, 0, Qt::AlignRight);
    connect(stop_, &QPushButton::clicked, this, &ProfileSendProgress::reject);

    ticker_ = new QTimer(this);
    ticker_->setTimerType(Qt::PreciseTimer);
    ticker_->setInterval(kTickMs);
    connect(ticker_, &QTimer::timeout, this, &ProfileSendProgress::tick);
}

void ProfileSendProgress::showCommand(int number, const QString& panel, const QString& caption, int pauseMs)
{
    current_ = number;
    pauseMs_ = pauseMs;
    sinceCommand_.start();
    count_->setText(QStringLiteral("Invio del comando %1 di %2").arg(number).arg(total_));
    command_->setText(panel + QStringLiteral(": ") + caption);
    // The bar jumps to the start of this command's slot; for example, command 3 of 5 sets 2000 out
    // of 5000.
    bar_->setValue((number - 1) * kSteps);
    if (!isVisible()) {
        show();
        stop_->setFocus();
    }
    if (!ticker_->isActive())
        ticker_->start();
}

void ProfileSendProgress::tick()
{
    // The bar moves on through the pause that follows the current command.
    const qint64 elapsed = sinceCommand_.isValid() ? sinceCommand_.elapsed() : 0;
    // The share of the pause that has passed, in steps, capped at kSteps. For example, 400 ms into
    // a 1000 ms pause gives 400. With no pause, the slot is full at once.
    const int within = pauseMs_ > 0 ? int(std::min<qint64>(kSteps, elapsed * kSteps / pauseMs_)) : kSteps;
    bar_->setValue(std::max(0, current_ - 1) * kSteps + within);
    bar_->update();
}

void ProfileSendProgress::reject()
{
    if (finished_) {
        QDialog::reject();
        return;
    }
    // Later requests are ignored, so stopAsked() is emitted at most once.
    if (stopRequested_)
        return;
    stopRequested_ = true;
    stop_->setEnabled(false);
    count_->setText(QStringLiteral("Arresto in corso: nessun altro comando verrà inviato."));
    emit stopAsked();
}

void ProfileSendProgress::closeEvent(QCloseEvent* event)
{
    if (finished_) {
        QDialog::closeEvent(event);
        return;
    }
    // While sending, the close is refused and becomes a stop request instead.
    event->ignore();
    reject();
}

void ProfileSendProgress::finish()
{
    // Once finished_ is set, any later Stop, Escape or close goes through QDialog and closes the
    // window.
    finished_ = true;
    ticker_->stop();
    hide();
}
