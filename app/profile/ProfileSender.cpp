/*
 * Runs a profile's send through the panels' CommandSend and ProfileRun, and shows the operator its
 * progress and its end. The progress window is made only when the first command starts, and Stop
 * is wired to the send. This sender's live-pause choice applies only for the run; the previous
 * choice is put back afterwards.
 */
#include "app/profile/ProfileSender.h"

#include "app/panels/Panels.h"
#include "core/Prompts.h"
#include "dialogs/ProfileSendProgress.h"
#include "send/CommandSend.h"
#include "send/ProfileRun.h"

#include <memory>

ProfileSender::ProfileSender(Panels& panels, Prompts& prompts, QWidget* window)
    : panels_(panels), prompts_(prompts), window_(window)
{
}

QWidget* ProfileSender::progressWindow() const
{
    return progress_.data();
}

ProfileSender::Result ProfileSender::send(panelmodel::ProfileSend& send, const QList<int>& ticked, int pauseMs,
                                          SendRecord* record, const std::function<QString(const Result&)>& ended)
{
    CommandSend& commandSend = panels_.send();
    // The progress window, made only when the first command goes (a send
    // refused before it never shows one); its Stop stops the send.
    std::unique_ptr<ProfileSendProgress> progress;
    // The connection hangs on this local object, so it is dropped on return and later sends from
    // the buttons never reach this call's progress window.
    QObject context;
    QObject::connect(&commandSend, &CommandSend::commandStarts, &context,
                     [&](int item, int number, int, int pauseAfter) {
                         if (!progress) {
                             progress = std::make_unique<ProfileSendProgress>(
                                 int(ticked.size()), window_ ? window_->window() : nullptr);
                             // The unique_ptr owns the window, so closing it must not delete it as
                             // well.
                             progress->setAttribute(Qt::WA_DeleteOnClose, false);
                             // progress_ becomes null once reset() destroys the window, so
                             // progressWindow() only answers during the send.
                             progress_ = progress.get();
                             QObject::connect(progress.get(), &ProfileSendProgress::stopAsked, &commandSend,
                                              &CommandSend::stop);
                         }
                         const panelmodel::ProfileSend::Item& shown = send.items().at(item);
                         progress->showCommand(number, shown.panelTitle, shown.caption, pauseAfter);
                     });
    // Put back after the run so other sends through the same CommandSend keep their own pause
    // mode.
    const bool wasLive = commandSend.livePauses();
    commandSend.setLivePauses(livePauses_);
    const Result result = ProfileRun::run(commandSend, send, ticked, pauseMs, record);
    commandSend.setLivePauses(wasLive);
    if (progress)
        progress->finish();
    progress.reset();

    QString text = panelmodel::ProfileSend::message(result, record);
    // A non-empty word from `ended` goes on its own line after the send's message.
    if (ended)
        if (const QString note = ended(result); !note.isEmpty())
            text += QLatin1Char('\n') + note;
    // Only Done is told as information; a stop or failure becomes a warning.
    if (result.outcome == Outcome::Done)
        prompts_.information(text, applicationTitle());
    else
        prompts_.warning(text);
    return result;
}
