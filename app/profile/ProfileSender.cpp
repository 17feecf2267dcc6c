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

#include <functional>

namespace {

// The console's side of a profile's send: the progress window and its Stop.
class ConsoleSendHost : public panelmodel::ProfileSendHost {
public:
    ConsoleSendHost(MSComm1& comm, ProfileSendProgress* progress, const panelmodel::ProfileSend& send,
                    std::function<void(int)> pause)
        : comm_(comm), progress_(progress), send_(send), pause_(std::move(pause))
    {
    }
    bool portOpen() override { return comm_.PortOpen(); }
    void announce(int item, int number, int, int pauseAfter) override
    {
        const panelmodel::ProfileSend::Item& shown = send_.items().at(item);
        progress_->showCommand(number, shown.panelTitle, shown.caption, pauseAfter);
    }
    bool stopRequested() override
    {
        // Clicks held back meanwhile (Stop) arrive now.
        QCoreApplication::processEvents();
        return progress_->stopRequested();
    }
    void pause(int milliseconds) override { pause_(milliseconds); }

private:
    MSComm1& comm_;
    ProfileSendProgress* progress_;
    const panelmodel::ProfileSend& send_;
    std::function<void(int)> pause_;
};

} // namespace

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

ProfileSender::Result ProfileSender::send(panelmodel::ProfileSend& send, const QList<int>& ticked, int pauseMs)
{
    // The progress window is made only when something will go: the send
    // refuses before the first command otherwise, and the host is not asked.
    ProfileSendProgress* progress = nullptr;
    struct LazyHost : panelmodel::ProfileSendHost {
        ProfileSender& self;
        panelmodel::ProfileSend& send;
        int total;
        ProfileSendProgress*& progress;
        std::unique_ptr<ConsoleSendHost> host;
        LazyHost(ProfileSender& s, panelmodel::ProfileSend& p, int t, ProfileSendProgress*& w)
            : self(s), send(p), total(t), progress(w) {}
        ConsoleSendHost& console()
        {
            if (!host) {
                progress = new ProfileSendProgress(total, self.window_ ? self.window_->window() : nullptr);
                progress->setAttribute(Qt::WA_DeleteOnClose, false);
                self.progress_ = progress;
                host = std::make_unique<ConsoleSendHost>(self.comm_, progress, send,
                                                         [this](int ms) { self.pause(ms, *progress); });
            }
            return *host;
        }
        bool portOpen() override { return self.comm_.PortOpen(); }
        void announce(int item, int number, int all, int pauseAfter) override
        {
            console().announce(item, number, all, pauseAfter);
        }
        bool stopRequested() override { return console().stopRequested(); }
        void pause(int milliseconds) override { console().pause(milliseconds); }
    } host(*this, send, int(ticked.size()), progress);

    const Result result = send.run(ticked, host, panels_.delivery(), pauseMs);
    if (progress) {
        progress->finish();
        delete progress;
    }

    const QString text = panelmodel::ProfileSend::message(result);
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
