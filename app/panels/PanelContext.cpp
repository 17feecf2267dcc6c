#include "app/panels/PanelContext.h"

#include "app/panels/ServerSettingsUpload.h"
#include "commands/CommandSink.h"
#include "serial/Windows1252.h"

PanelContext::PanelContext(commands::CommandSink& sink, std::string& optionCode, ServerSettingsUpload& upload)
    : sink_(sink), optionCode_(optionCode), upload_(upload)
{
}

bool PanelContext::mayPress() const
{
    return !upload_.running();
}

void PanelContext::deliver(const commands::Command& command)
{
    if (mayPress())
        commands::deliver(sink_, command);
}

void PanelContext::deliver(const commands::Outcome& outcome)
{
    if (mayPress())
        commands::deliver(sink_, outcome);
}

void PanelContext::deliver(const std::optional<commands::Command>& command)
{
    if (command)
        deliver(*command);
}

void PanelContext::deliver(const commands::OptionCommand& command)
{
    if (!mayPress())
        return;
    optionCode_ = command.optionCode;
    commands::deliver(sink_, command.command);
}

std::string toBytes(const QString& text)
{
    return Windows1252::encode(text).toStdString();
}

QString fromBytes(const std::string& bytes)
{
    return Windows1252::decode(QByteArray::fromStdString(bytes));
}
