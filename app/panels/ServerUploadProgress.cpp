/*
 * Shows a window-modal progress box while CommandSend uploads in blocks. Each uploadBlock signal
 * creates the box on first use and moves it forward, and uploadEnded or this object's destruction
 * deletes it. The box is parented to the top-level window of the widget given, held through a
 * guarded pointer, so once that widget is gone no box is made.
 */
#include "app/panels/ServerUploadProgress.h"

#include "core/ApplicationName.h"
#include "send/CommandSend.h"

#include <QProgressDialog>
#include <QWidget>

ServerUploadProgress::ServerUploadProgress(CommandSend& send, QWidget* window, QObject* parent)
    : QObject(parent), window_(window)
{
    connect(&send, &CommandSend::uploadBlock, this, &ServerUploadProgress::show);
    connect(&send, &CommandSend::uploadEnded, this, &ServerUploadProgress::close);
}

ServerUploadProgress::~ServerUploadProgress()
{
    // The box belongs to the window rather than to this object, so it is deleted here to keep it
    // from outliving the upload tracking.
    close();
}

void ServerUploadProgress::show(int block, int blocks)
{
    // The guarded pointer reads null once the widget has been destroyed.
    if (!window_)
        return;
    if (!progress_) {
        progress_ = new QProgressDialog(window_->window());
        progress_->setObjectName(QStringLiteral("serverUploadProgress"));
        progress_->setWindowTitle(applicationTitle());
        progress_->setWindowModality(Qt::WindowModal);
        // No way to close it: the upload offers no cancelling.
        progress_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        progress_->setCancelButton(nullptr);
        // With both off, reaching the maximum neither hides nor resets the box: only close()
        // removes it.
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setMinimumDuration(0);
        // The range is set only when the box is created, so it keeps the block count of the first
        // signal until close().
        progress_->setRange(0, blocks);
    }
    progress_->setLabelText(QStringLiteral("Invio dati al server: blocco %1 di %2").arg(block).arg(blocks));
    // The bar counts blocks already done: "blocco 1 di 5" shows 0 of 5, and "blocco 5 di 5" shows
    // 4 of 5 until uploadEnded closes it.
    progress_->setValue(block - 1);
    progress_->show();
}

void ServerUploadProgress::close()
{
    if (!progress_)
        return;
    // Not in the box's own call stack: it can go at once.
    delete progress_;
    // Resetting lets the next upload build a fresh box and makes a second close() do nothing.
    progress_ = nullptr;
}
