#include "app/panels/PanelContext.h"

#include "app/panels/ServerSettingsUpload.h"
#include "commands/CommandSink.h"

PanelContext::PanelContext(commands::CommandSink& sink, std::string& optionCode, ServerSettingsUpload& upload)
    : target_(sink, upload), delivery_(target_, optionCode)
{
    delivery_.setSecrets([this] { return model_ ? model_->takeSecrets() : QStringList(); });
}

panelmodel::StationInputs& PanelContext::model()
{
    if (!model_) {
        model_ = std::make_unique<panelmodel::StationInputs>();
        model_->setObserver([this](const QString& panel, const QString& key, const QString& value) {
            if (const auto view = views_.value(panel))
                view(key, value);
        });
    }
    return *model_;
}

void PanelContext::send(const PanelCommand& command)
{
    delivery_.press({command.panel, command.objectName, command.caption}, command.build);
}

void PanelContext::watch(const QString& panel, std::function<void(const QString&, const QString&)> view)
{
    views_.insert(panel, std::move(view));
}

bool PanelContext::WindowTarget::mayPress()
{
    return !upload_.running();
}

bool PanelContext::WindowTarget::write(const commands::Outcome& outcome)
{
    commands::deliver(sink_, outcome);
    return std::holds_alternative<commands::Command>(outcome);
}

bool PanelContext::WindowTarget::upload(const commands::ServerSettings& settings)
{
    // The upload decides itself whether it may start, and tells how it went.
    upload_.run(settings);
    return true;
}
