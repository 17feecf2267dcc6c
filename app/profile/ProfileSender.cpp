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

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <type_traits>

namespace {

// The fixed commands that read no input: tests, queries and switches. They
// are no part of a station's settings.
bool readsNoInput(const PanelCommand& command)
{
    for (const commands::FixedCommand& fixed : commands::fixedCommands()) {
        const QString name = QString::fromUtf8(fixed.button.data(), qsizetype(fixed.button.size()));
        if (command.objectName == name || command.objectName.startsWith(name + QLatin1Char('_')))
            return true;
    }
    return false;
}

QString smsShown(const std::string& sms)
{
    return QStringLiteral("«") + Windows1252::decode(QByteArray::fromStdString(sms)) + QStringLiteral("»");
}

// What one command shows in the list, or why it is refused; nothing when
// its inputs build no command.
struct Preview {
    bool builds = false;
    QString bytes;
    QString sms;
    QString refusal; // the builder's own text
};

Preview preview(const PanelCommand& command)
{
    Preview shown;
    const BuiltCommand built = command.build();
    std::visit(
        [&shown](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, commands::ServerSettings>) {
                const auto upload = commands::serverSettingsUpload(value);
                shown.builds = true;
                if (const auto* refusal = std::get_if<commands::Refusal>(&upload)) {
                    shown.refusal = QString::fromStdString(refusal->message);
                    return;
                }
                QStringList blocks;
                for (const commands::UploadBlock& block : std::get<commands::ServerUpload>(upload).blocks) {
                    // The password's block is never shown.
                    if (commands::carriesPassword(block))
                        blocks.append(QString::fromLatin1(commands::kPasswordBlockHead.data(),
                                                          qsizetype(commands::kPasswordBlockHead.size()))
                                      + QStringLiteral(" (password nascosta)"));
                    else
                        blocks.append(ProfileSender::readableBytes(block.text)
                                      + QStringLiteral(" +%1 CR").arg(block.carriageReturns));
                }
                shown.bytes = blocks.join(QStringLiteral(" | "));
                shown.sms = smsShown(std::get<commands::ServerUpload>(upload).sms);
            } else if constexpr (std::is_same_v<T, commands::OptionCommand>) {
                shown.builds = true;
                shown.bytes = ProfileSender::readableBytes(value.command.text);
                shown.sms = smsShown(value.command.sms);
            } else {
                if (const auto* sent = std::get_if<commands::Command>(&value)) {
                    shown.builds = true;
                    shown.bytes = ProfileSender::readableBytes(sent->text);
                    shown.sms = smsShown(sent->sms);
                } else if (const auto* refusal = std::get_if<commands::Refusal>(&value)) {
                    shown.builds = true;
                    shown.refusal = QString::fromStdString(refusal->message);
                }
            }
        },
        built);
    return shown;
}

} // namespace

ProfileSender::ProfileSender(Panels& panels, MSComm1& comm, Prompts& prompts, commands::CommandSink& sink,
                             QWidget* window)
    : panels_(panels), comm_(comm), prompts_(prompts), sink_(sink), window_(window)
{
}

QString ProfileSender::readableBytes(const std::string& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            out += QLatin1Char(char(u));
        else
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QList<ProfileSender::Item> ProfileSender::plan(const QList<std::pair<QString, QString>>& panelOrder,
                                               QStringList* left)
{
    QList<Item> items;
    const std::vector<const CommandPanel*> all = panels_.commandPanels();
    for (const auto& [name, title] : panelOrder) {
        for (const CommandPanel* panel : all) {
            if (!panel || panel->name() != name)
                continue;
            for (const PanelCommand& command : panel->commands()) {
                if (command.destructive || readsNoInput(command))
                    continue;
                const Preview shown = preview(command);
                if (!shown.builds) {
                    if (left)
                        left->append(title + QStringLiteral(": ") + command.caption);
                    continue;
                }
                Item item;
                item.command = &command;
                item.row.panel = title;
                item.row.caption = command.caption;
                item.row.bytes = shown.refusal.isEmpty() ? shown.bytes
                                                         : QStringLiteral("(rifiutato: ") + shown.refusal
                                                               + QLatin1Char(')');
                item.row.sms = shown.sms;
                items.append(item);
            }
        }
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
        const Preview shown = preview(*item->command);
        if (!shown.refusal.isEmpty())
            refusals.append(item->row.panel + QStringLiteral(", \"") + item->row.caption + QStringLiteral("\": ")
                            + shown.refusal);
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
    for (int i = 0; i < chosen.size(); ++i) {
        const Item& item = *chosen.at(i);
        if (!comm_.PortOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
        const bool last = i + 1 == chosen.size();
        progress->showCommand(i + 1, item.row.panel, item.row.caption, last ? 0 : pauseMs);
        QCoreApplication::processEvents();
        if (progress->stopRequested()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        // The button's own press: the command is built now (the clock reads
        // the time of this moment) and delivered as a click would.
        item.command->button->click();
        if (!comm_.PortOpen()) {
            // The server settings upload stops on its own when the port goes.
            result.outcome = Outcome::PortClosed;
            break;
        }
        ++result.sent;
        if (last)
            break;
        pause(pauseMs, *progress);
        // Clicks held back during the pause (Stop) arrive now.
        QCoreApplication::processEvents();
        if (progress->stopRequested()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        if (!comm_.PortOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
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
