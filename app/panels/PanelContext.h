#pragma once

#include "app/panels/PanelCommand.h"
#include "panelmodel/InputModel.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class CommandSend;

// What the command buttons of every panel work with: the model of the
// station's inputs the panels show, and the send every press goes through
// (the window's OptionCode with it; nothing else goes while the server
// settings upload runs).
class PanelContext {
public:
    explicit PanelContext(CommandSend& send);

    // The station's inputs, which the panels' controls show and change;
    // made when first asked for (a panel shown, a profile used), not at start.
    panelmodel::InputModel& model();
    // Where every press and the profile's send go.
    CommandSend& send() { return send_; }

    // The window's OptionCode, as the builders read it.
    const std::string& optionCode() const;

    // False while the server settings upload runs: a press then does nothing.
    bool mayPress() const;

    // Delivers what a panel command built; server settings start the upload.
    void deliver(const BuiltCommand& built);

    // A press of a panel's command button: deliver(command.build()).
    void send(const PanelCommand& command);

    // Panel `panel` shows the model's values: told of each change of one
    // of its inputs.
    void watch(const QString& panel, std::function<void(const QString& key, const QString& value)> view);

private:
    CommandSend& send_;
    std::unique_ptr<panelmodel::InputModel> model_;
    QHash<QString, std::function<void(const QString&, const QString&)>> views_;
};
