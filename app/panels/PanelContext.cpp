/*
 * Owns the input model, created on first use, and forwards presses, deliveries and the option code
 * to CommandSend. The model's observer hands each change to the view that watch registered for
 * that panel.
 */
#include "app/panels/PanelContext.h"

#include "send/CommandSend.h"

PanelContext::PanelContext(CommandSend& send) : send_(send)
{
    // Before the model exists this gives an empty list and does not create the model.
    send_.setSecrets([this] { return model_ ? model_->takeSecrets() : QStringList(); });
}

panelmodel::InputModel& PanelContext::model()
{
    if (!model_) {
        model_ = std::make_unique<panelmodel::InputModel>();
        model_->setObserver([this](const QString& panel, const QString& key, const QString& value) {
            // A change for a panel with no registered view is dropped.
            if (const auto view = views_.value(panel))
                view(key, value);
        });
    }
    return *model_;
}

const std::string& PanelContext::optionCode() const
{
    return send_.optionCode();
}

bool PanelContext::mayPress() const
{
    return !send_.busy();
}

void PanelContext::deliver(const BuiltCommand& built)
{
    send_.deliver(built);
}

void PanelContext::send(const PanelCommand& command)
{
    send_.press({command.panel, command.objectName, command.caption}, command.build);
}

void PanelContext::watch(const QString& panel, std::function<void(const QString&, const QString&)> view)
{
    // QHash insert replaces any earlier view registered for the same panel.
    views_.insert(panel, std::move(view));
}
