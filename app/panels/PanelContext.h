#pragma once

#include "app/panels/PanelCommand.h"
#include "panelmodel/CommandDelivery.h"
#include "panelmodel/StationInputs.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class ServerSettingsUpload;
class SessionLog;
namespace commands { class CommandSink; }

// What the command buttons of every panel work with: the model of the
// station's inputs the panels show, the one delivery point of every press
// (the window's OptionCode with it), and the server settings upload, while
// which nothing else is sent.
class PanelContext {
public:
    PanelContext(commands::CommandSink& sink, std::string& optionCode, ServerSettingsUpload& upload);

    // The station's inputs, which the panels' controls show and change;
    // made when first asked for (a panel shown, a profile used), not at start.
    panelmodel::StationInputs& model();
    // Where every press and the profile's send deliver.
    panelmodel::CommandDelivery& delivery() { return delivery_; }

    // The window's OptionCode, as the builders read it.
    const std::string& optionCode() const { return delivery_.optionCode(); }

    // False while the server settings upload runs: a press then does nothing.
    bool mayPress() const { return delivery_.mayPress(); }

    // Delivers what a panel command built; server settings start the upload.
    void deliver(const BuiltCommand& built) { delivery_.deliver(built); }

    // A press of a panel's command button: deliver(command.build()).
    void send(const PanelCommand& command);

    // The session log that records each press's commands (none: null).
    void setSessionLog(SessionLog* log) { delivery_.setSessionLog(log); }

    // Panel `panel` shows the model's values: told of each change of one
    // of its inputs.
    void watch(const QString& panel, std::function<void(const QString& key, const QString& value)> view);

private:
    class WindowTarget : public panelmodel::DeliveryTarget {
    public:
        WindowTarget(commands::CommandSink& sink, ServerSettingsUpload& upload) : sink_(sink), upload_(upload) {}
        bool mayPress() override;
        bool write(const commands::Outcome& outcome) override;
        bool upload(const commands::ServerSettings& settings) override;

    private:
        commands::CommandSink& sink_;
        ServerSettingsUpload& upload_;
    };

    WindowTarget target_;
    panelmodel::CommandDelivery delivery_;
    std::unique_ptr<panelmodel::StationInputs> model_;
    QHash<QString, std::function<void(const QString&, const QString&)>> views_;
};
