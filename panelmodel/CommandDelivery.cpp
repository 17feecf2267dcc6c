/*
 * Sends built panel commands to a DeliveryTarget and records what went in the session log. press
 * wraps the build and its delivery between the log's pressBegins and pressEnds calls. deliver
 * branches on the variant: server settings go to the paced upload, an option command stores its
 * new code in the shared option code and is written as an Outcome, and an Outcome is written as it
 * is. Before logging a command, record masks each withheld value in it.
 */
#include "panelmodel/CommandDelivery.h"

#include <type_traits>

namespace panelmodel {

bool CommandDelivery::press(const SessionLog::Origin& origin, const std::function<BuiltCommand()>& build)
{
    // Without a log there is no press to bracket, so the command is built and delivered and
    // nothing is recorded.
    if (!log_)
        return deliver(build());
    // Whatever the press writes or shows is recorded with its button.
    struct Press {
        SessionLog& log;
        // The destructor runs when press leaves scope, even if build or deliver throws, so an
        // exception never leaves a press open in the log.
        ~Press() { log.pressEnds(); }
    } press{*log_};
    log_->pressBegins(origin);
    return deliver(build());
}

bool CommandDelivery::deliver(const BuiltCommand& built)
{
    return std::visit(
        [this](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, commands::ServerSettings>) {
                // The upload decides itself whether it may start.
                return target_.upload(value);
            } else {
                // While the target forbids presses, neither kind is written or recorded. The
                // upload branch above skips this check.
                if (!target_.mayPress())
                    return false;
                if constexpr (std::is_same_v<T, commands::OptionCommand>) {
                    // The new option code is stored before the write and stays stored even when
                    // the write returns false.
                    optionCode_ = value.optionCode;
                    record(value.command);
                    return target_.write(commands::Outcome{value.command});
                } else {
                    // Only an Outcome that holds a Command is logged. A refusal or an empty
                    // Outcome is written with no record.
                    if (const auto* command = std::get_if<commands::Command>(&value))
                        record(*command);
                    return target_.write(value);
                }
            }
        },
        built);
}

void CommandDelivery::record(const commands::Command& command) const
{
    if (!log_)
        return;
    QByteArray text = QByteArray::fromStdString(command.text);
    QByteArray sms = QByteArray::fromStdString(command.sms);
    // The new PIN of a PIN change, like any withheld value, never reaches the log.
    if (secrets_)
        for (const QString& secret : secrets_()) {
            // Withheld values shorter than three characters are left unmasked.
            if (secret.size() < 3)
                continue;
            const QByteArray bytes = secret.toLatin1();
            // Each occurrence becomes as many asterisks as it has Latin-1 bytes. With a secret of
            // 1234, the text AB1234CD is logged as AB****CD.
            text.replace(bytes, QByteArray(bytes.size(), '*'));
            sms.replace(bytes, QByteArray(bytes.size(), '*'));
        }
    log_->commandDelivered(text, sms);
}

} // namespace panelmodel
