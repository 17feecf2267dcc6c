#include "app/profile/ProfileSender.h"

#include "app/panels/Panels.h"
#include "app/panels/CommandPanel.h"
#include "app/panels/PanelCommand.h"
#include "commands/CommandSink.h"
#include "commands/FixedCommands.h"
#include "commands/WebCommands.h"
#include "dialogs/ProfileSendProgress.h"
#include "serial/MSComm1.h"
#include "core/Prompts.h"
#include "core/Windows1252.h"
#include "stations/ProfilePlan.h"
#include "stations/ProfileRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace {

// The console's side of a profile's send: the progress window, its Stop,
// and each command delivered as its button's own press.
class ConsoleRunHost : public stations::ProfileRunHost {
public:
    ConsoleRunHost(MSComm1& comm, ProfileSendProgress& progress, const QList<const ProfileSender::Item*>& chosen,
                   std::function<void(int)> pause)
        : comm_(comm), progress_(progress), chosen_(chosen), pause_(std::move(pause))
    {
    }
    bool portOpen() override { return comm_.PortOpen(); }
    void announce(int index, int number, int, int pauseAfter) override
    {
        const ProfileSender::Item& item = *chosen_.at(index);
        progress_.showCommand(number, item.row.panel, item.row.caption, pauseAfter);
    }
    bool stopRequested() override
    {
        // Clicks held back meanwhile (Stop) arrive now.
        QCoreApplication::processEvents();
        return progress_.stopRequested();
    }
    // The button's own press: built now and delivered as a click would.
    void deliver(int index) override { chosen_.at(index)->command->button->click(); }
    void pause(int milliseconds) override { pause_(milliseconds); }

private:
    MSComm1& comm_;
    ProfileSendProgress& progress_;
    const QList<const ProfileSender::Item*>& chosen_;
    std::function<void(int)> pause_;
};

} // namespace

ProfileSender::ProfileSender(Panels& panels, MSComm1& comm, Prompts& prompts, commands::CommandSink& sink,
                             QWidget* window)
    : panels_(panels), comm_(comm), prompts_(prompts), sink_(sink), window_(window)
{
}

QString ProfileSender::readableBytes(const std::string& bytes)
{
    return stations::readableBytes(bytes);
}

QList<ProfileSender::Item> ProfileSender::plan(const QList<std::pair<QString, QString>>& panelOrder,
                                               QStringList* left)
{
    QList<stations::PlanCandidate> candidates;
    QList<const PanelCommand*> commands;
    const std::vector<const CommandPanel*> all = panels_.commandPanels();
    for (const auto& [name, title] : panelOrder) {
        for (const CommandPanel* panel : all) {
            if (!panel || panel->name() != name)
                continue;
            for (const PanelCommand& command : panel->commands()) {
                candidates.append({title, command.objectName, command.caption, command.destructive, command.build});
                commands.append(&command);
            }
        }
    }
    QList<Item> items;
    for (const stations::PlanItem& planned : stations::plan(candidates, left)) {
        Item item;
        item.command = commands.at(planned.candidate);
        item.row.panel = planned.panel;
        item.row.caption = planned.caption;
        item.row.bytes = planned.bytes;
        item.row.sms = planned.sms;
        items.append(item);
    }
    return items;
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

ProfileSender::Result ProfileSender::send(const QList<Item>& items, const QList<int>& ticked, int pauseMs)
{
    Result result;
    QList<const Item*> chosen;
    for (int index : ticked)
        if (index >= 0 && index < items.size())
            chosen.append(&items.at(index));
    result.total = int(chosen.size());
    if (chosen.isEmpty()) {
        result.outcome = Outcome::NothingTicked;
        prompts_.warning(QStringLiteral("Nessun comando spuntato: non è stato inviato nulla."));
        return result;
    }
    if (!comm_.PortOpen()) {
        result.outcome = Outcome::PortClosedBefore;
        prompts_.warning(QStringLiteral("La porta seriale è chiusa: aprirla con \"Connetti/Disconnetti Seriale\" "
                                        "e ripetere l'invio. Non è stato inviato nulla."));
        return result;
    }

    // Everything is built before the first byte goes out.
    QStringList refusals;
    for (const Item* item : std::as_const(chosen)) {
        const stations::Preview shown = stations::preview(item->command->build());
        if (!shown.refusal.isEmpty())
            refusals.append(stations::refusalLine(item->row.panel, item->row.caption, shown.refusal));
    }
    if (!refusals.isEmpty()) {
        result.outcome = Outcome::Refused;
        sink_.ShowRefusal((QStringLiteral("Il profilo non è stato inviato: nessun comando è partito.\n")
                           + refusals.join(QLatin1Char('\n')))
                              .toStdString());
        return result;
    }

    auto* progress = new ProfileSendProgress(result.total, window_ ? window_->window() : nullptr);
    progress->setAttribute(Qt::WA_DeleteOnClose, false);
    progress_ = progress;
    ConsoleRunHost host(comm_, *progress, chosen, [this, progress](int ms) { pause(ms, *progress); });
    const stations::ProfileRun::Result run = stations::ProfileRun::run(host, int(chosen.size()), pauseMs);
    result.sent = run.sent;
    switch (run.outcome) {
    case stations::ProfileRun::Outcome::Done:
        result.outcome = Outcome::Done;
        break;
    case stations::ProfileRun::Outcome::Stopped:
        result.outcome = Outcome::Stopped;
        break;
    case stations::ProfileRun::Outcome::PortClosed:
        result.outcome = Outcome::PortClosed;
        break;
    }
    progress->finish();
    delete progress;

    const QString count = QStringLiteral("Comandi inviati: %1 di %2.").arg(result.sent).arg(result.total);
    switch (result.outcome) {
    case Outcome::Done:
        prompts_.information(QStringLiteral("Profilo inviato. ") + count, applicationTitle());
        break;
    case Outcome::Stopped:
        prompts_.warning(QStringLiteral("Invio del profilo fermato dall'operatore. ") + count);
        break;
    case Outcome::PortClosed:
        prompts_.warning(QStringLiteral("Invio del profilo interrotto: la porta seriale si è chiusa. ") + count);
        break;
    default:
        break;
    }
    return result;
}
