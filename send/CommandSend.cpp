#include "send/CommandSend.h"

#include "core/Prompts.h"
#include "core/Windows1252.h"
#include "send/ServerUploadBlocks.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>
#include <type_traits>


CommandSend::CommandSend(SerialConnection& connection, Prompts& prompts, std::string& optionCode, QObject* parent)
    : QObject(parent), connection_(connection), prompts_(prompts), optionCode_(optionCode)
{
}

bool CommandSend::press(const SessionLog::Origin& origin, const std::function<BuiltCommand()>& build)
{
    if (!log_)
        return deliver(build());
    // Whatever the press writes or shows is recorded with its button.
    struct Press {
        SessionLog& log;
        ~Press() { log.pressEnds(); }
    } press{*log_};
    log_->pressBegins(origin);
    return deliver(build());
}

bool CommandSend::deliver(const BuiltCommand& built)
{
    return std::visit(
        [this](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, commands::ServerSettings>) {
                return upload(value);
            } else {
                if (uploading_)
                    return false;
                if constexpr (std::is_same_v<T, commands::OptionCommand>) {
                    optionCode_ = value.optionCode;
                    return write(value.command);
                } else if (const auto* command = std::get_if<commands::Command>(&value)) {
                    return write(*command);
                } else if (const auto* refusal = std::get_if<commands::Refusal>(&value)) {
                    emit refused(QString::fromStdString(refusal->message));
                }
                return false;
            }
        },
        built);
}

bool CommandSend::write(const commands::Command& command)
{
    const QByteArray text = QByteArray::fromStdString(command.text);
    const QByteArray sms = QByteArray::fromStdString(command.sms);
    if (log_) {
        // The new PIN of a PIN change, like any withheld value, never reaches the log.
        QByteArray shown = text;
        QByteArray shownSms = sms;
        if (secrets_)
            for (const QString& secret : secrets_()) {
                if (secret.size() < 3)
                    continue;
                const QByteArray bytes = secret.toLatin1();
                shown.replace(bytes, QByteArray(bytes.size(), '*'));
                shownSms.replace(bytes, QByteArray(bytes.size(), '*'));
            }
        log_->commandDelivered(shown, shownSms);
    }
    const bool written = connection_.SendToController(text);
    emit delivered(text, sms);
    emit smsText(Windows1252::decode(sms));
    return written;
}

bool CommandSend::upload(const commands::ServerSettings& settings)
{
    uploadPartial_ = false;
    // Nothing at all while the port is closed or another upload runs.
    if (uploading_ || !connection_.comm().PortOpen())
        return false;
    const auto built = commands::serverSettingsUpload(settings);
    if (const auto* refusal = std::get_if<commands::Refusal>(&built)) {
        emit refused(QString::fromStdString(refusal->message));
        return false;
    }
    const commands::ServerUpload& blocks = std::get<commands::ServerUpload>(built);

    // While it runs no port event is acted on: what the controller answers
    // meanwhile is handed out when the last block has gone.
    uploading_ = true;
    connection_.holdEvents();
    emit smsText(Windows1252::decode(QByteArray::fromStdString(blocks.sms)));
    bool writeFailed = false;
    const int brokeAt = writeBlocks(blocks, &writeFailed);
    // Clicks and keys that came in meanwhile reach the window while its
    // progress box still blocks it, and so are dropped.
    QCoreApplication::processEvents();
    const QString loss = brokeAt > 0 ? connection_.takeLossWhileHeld() : QString();
    emit uploadEnded();
    uploading_ = false;
    connection_.releaseEvents();
    if (brokeAt == 0)
        return true;
    // Part of it is on the controller only once a whole block went before
    // the one it broke at: a first block that failed may have put nothing there.
    uploadPartial_ = brokeAt > 1;
    const int count = int(blocks.blocks.size());
    QString text = QStringLiteral("Invio dati al server interrotto %1: la porta seriale non è più aperta. Riaprire "
                                  "la porta e ripetere l'invio.")
                       .arg(writeFailed ? QStringLiteral("durante il blocco %1 di %2").arg(brokeAt).arg(count)
                                        : QStringLiteral("prima del blocco %1 di %2").arg(brokeAt).arg(count));
    // One loss, one box: the device's loss is told here, with the upload.
    const QString reason = loss.isEmpty() ? connection_.comm().errorDescription() : loss;
    if ((writeFailed || !loss.isEmpty()) && !reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    prompts_.warning(text);
    return false;
}

int CommandSend::writeBlocks(const commands::ServerUpload& upload, bool* writeFailed)
{
    const int blocks = int(upload.blocks.size());
    for (int i = 0; i < blocks; ++i) {
        emit uploadBlock(i + 1, blocks);
        const commands::UploadBlock& block = upload.blocks[size_t(i)];
        bool written = connection_.SendToController(QByteArray::fromStdString(block.text));
        for (int cr = 0; written && cr < block.carriageReturns; ++cr)
            written = connection_.SendToController(QByteArray(1, '\r'));
        if (log_)
            log_->uploadBlock(i + 1, blocks, ServerUploadBlocks::shown(block), written,
                              i == 0 ? QByteArray::fromStdString(upload.sms) : QByteArray());
        if (!written) {
            *writeFailed = true;
            return i + 1;
        }
        if (i + 1 < blocks) {
            // The blocks belong together: a stop waits for their end.
            if (livePauses_)
                waitUntil(ServerUploadBlocks::kPauseMs, false);
            else
                prompts_.pause(ServerUploadBlocks::kPauseMs);
            if (!connection_.comm().PortOpen())
                return i + 2;
        }
    }
    return 0;
}

void CommandSend::stop()
{
    stopAsked_ = true;
    emit stopRequested();
}

bool CommandSend::stopAsked()
{
    // What the operator or a signal asked meanwhile is taken first.
    QCoreApplication::processEvents();
    return stopAsked_;
}

void CommandSend::wait(int ms)
{
    if (livePauses_)
        waitUntil(ms, true);
    else
        prompts_.pause(ms);
}

void CommandSend::waitUntil(int ms, bool stoppable)
{
    // The loop's timers wake on whole milliseconds and can be one late,
    // which over a send would add to every pause: the loop runs until the
    // last two milliseconds, which are slept to the end exactly.
    using namespace std::chrono;
    const steady_clock::time_point end = steady_clock::now() + std::chrono::milliseconds(ms);
    constexpr std::chrono::milliseconds kSlept(2);
    MSComm1& comm = connection_.comm();
    const auto over = [&] { return stoppable && (stopAsked_ || !comm.PortOpen()); };
    for (;;) {
        if (over())
            return;
        const steady_clock::duration left = end - steady_clock::now();
        if (left <= kSlept)
            break;
        QEventLoop loop;
        QTimer::singleShot(std::min(duration_cast<std::chrono::milliseconds>(left - kSlept), std::chrono::milliseconds(20)),
                           Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (stoppable) {
            connect(this, &CommandSend::stopRequested, &loop, &QEventLoop::quit);
            connect(&comm, &MSComm1::deviceLost, &loop, &QEventLoop::quit);
            connect(&comm, &MSComm1::portCommanded, &loop, &QEventLoop::quit);
        }
        loop.exec();
    }
    QCoreApplication::processEvents();
    if (over())
        return;
    std::this_thread::sleep_until(end);
}

