#include "app/panels/PanelContext.h"

#include "app/panels/ServerSettingsUpload.h"
#include "commands/CommandSink.h"
#include "sessionlog/SessionLog.h"
#include "core/Windows1252.h"

#include <type_traits>

PanelContext::PanelContext(commands::CommandSink& sink, std::string& optionCode, ServerSettingsUpload& upload)
    : sink_(sink), optionCode_(optionCode), upload_(upload)
{
}

bool PanelContext::mayPress() const
{
    return !upload_.running();
}

void PanelContext::deliver(const commands::Outcome& outcome)
{
    if (!mayPress())
        return;
    if (const auto* command = std::get_if<commands::Command>(&outcome))
        record(*command);
    commands::deliver(sink_, outcome);
}

void PanelContext::deliver(const commands::OptionCommand& command)
{
    if (!mayPress())
        return;
    optionCode_ = command.optionCode;
    record(command.command);
    commands::deliver(sink_, command.command);
}

void PanelContext::deliver(const BuiltCommand& built)
{
    std::visit(
        [this](const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, commands::ServerSettings>)
                upload_.run(value); // the upload decides itself whether it may start
            else
                deliver(value);
        },
        built);
}

void PanelContext::send(const PanelCommand& command)
{
    if (!log_) {
        deliver(command.build());
        return;
    }
    // Whatever the press writes or shows is recorded with its button.
    struct Press {
        SessionLog& log;
        ~Press() { log.pressEnds(); }
    } press{*log_};
    log_->pressBegins({command.panel, command.objectName, command.caption});
    deliver(command.build());
}

void PanelContext::record(const commands::Command& command) const
{
    if (log_)
        log_->commandDelivered(QByteArray::fromStdString(command.text), QByteArray::fromStdString(command.sms));
}

std::string toBytes(const QString& text)
{
    return Windows1252::encode(text).toStdString();
}

QString fromBytes(const std::string& bytes)
{
    return Windows1252::decode(QByteArray::fromStdString(bytes));
}
