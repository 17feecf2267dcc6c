#include "app/profile/ProfileSender.h"

#include "app/panels/Panels.h"
#include "commands/CommandSink.h"
#include "core/Prompts.h"
#include "dialogs/ProfileSendProgress.h"
#include "serial/MSComm1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>


ProfileSender::ProfileSender(Panels& panels, MSComm1& comm, Prompts& prompts, commands::CommandSink& sink,
                             QWidget* window)
    : panels_(panels), comm_(comm), prompts_(prompts), sink_(sink), window_(window)
{
}

void ProfileSender::pause(int milliseconds, ProfileSendProgress& progress)
{
    if (!livePauses_) {
        prompts_.pause(milliseconds);
        return;
    }
    // The progress window is modal: the only clicks and keys that reach
    // anything are its own. Stop, a lost device or a port closed otherwise
    // ends the wait at once.
    QElapsedTimer waited;
    waited.start();
    while (!progress.stopRequested() && comm_.PortOpen()) {
        const qint64 left = milliseconds - waited.elapsed();
        if (left <= 0)
            break;
        QEventLoop loop;
        QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        QObject::connect(&progress, &ProfileSendProgress::stopAsked, &loop, &QEventLoop::quit);
        QObject::connect(&comm_, &MSComm1::deviceLost, &loop, &QEventLoop::quit);
        QObject::connect(&comm_, &MSComm1::portCommanded, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QWidget* ProfileSender::progressWindow() const
{
    return progress_.data();
}

ProfileSender::Result ProfileSender::send(panelmodel::ProfileSend& send, const QList<int>& ticked, int pauseMs,
                                          SendRecord* record, const std::function<QString(const Result&)>& ended)
{
    // The console's side of the send: the progress window, made only when
    // the first command goes (a send refused before it never shows one),
    // its Stop, and the pauses.
    struct ConsoleHost : panelmodel::ProfileSendHost {
        ProfileSender& self;
        const panelmodel::ProfileSend& send;
        int total;
        std::unique_ptr<ProfileSendProgress> progress;
        ConsoleHost(ProfileSender& s, const panelmodel::ProfileSend& p, int t) : self(s), send(p), total(t) {}
        ProfileSendProgress& window()
        {
            if (!progress) {
                progress = std::make_unique<ProfileSendProgress>(total, self.window_ ? self.window_->window() : nullptr);
                progress->setAttribute(Qt::WA_DeleteOnClose, false);
                self.progress_ = progress.get();
            }
            return *progress;
        }
        bool portOpen() override { return self.comm_.PortOpen(); }
        void announce(int item, int number, int, int pauseAfter) override
        {
            const panelmodel::ProfileSend::Item& shown = send.items().at(item);
            window().showCommand(number, shown.panelTitle, shown.caption, pauseAfter);
        }
        bool stopRequested() override
        {
            // Clicks held back meanwhile (Stop) arrive now.
            QCoreApplication::processEvents();
            return window().stopRequested();
        }
        void pause(int milliseconds) override { self.pause(milliseconds, window()); }
    } host(*this, send, int(ticked.size()));

    const Result result = send.run(ticked, host, panels_.delivery(), pauseMs, record);
    if (host.progress)
        host.progress->finish();
    host.progress.reset();

    QString text = panelmodel::ProfileSend::message(result);
    if (ended)
        if (const QString note = ended(result); !note.isEmpty())
            text += QLatin1Char('\n') + note;
    switch (result.outcome) {
    case Outcome::Done:
        prompts_.information(text, applicationTitle());
        break;
    case Outcome::Refused:
        sink_.ShowRefusal(text.toStdString());
        break;
    default:
        prompts_.warning(text);
        break;
    }
    return result;
}
