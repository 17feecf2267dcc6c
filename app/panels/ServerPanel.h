#pragma once

#include "app/panels/CommandPanel.h"

#include "commands/WebCommands.h"

#include <array>

class QLineEdit;
class QRadioButton;

// `internet`: the web server's connection parameters, the operator group,
// the operator change and the server settings upload.
class ServerPanel : public CommandPanel {
    Q_OBJECT
public:
    // `rows` is the panel's control table; a control the panel needs that
    // the table lacks makes construction throw std::logic_error.
    ServerPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows = controlRows());

    // The panel's control table, as the form lays it out.
    static std::span<const panels::ControlRow> controlRows();

    // What the server settings upload (Command105) sends, read from the
    // panel's fields now.
    commands::ServerSettings serverSettings() const;

private:
    commands::Operator selectedOperator() const;

    // Text1 index 4, 1, 2, 3: the address boxes from left to right.
    std::array<QLineEdit*, 4> octets_;
    QLineEdit* userName_;  // Text2
    QLineEdit* password_;  // Text3
    QLineEdit* siteUrl_;   // Text4
    QLineEdit* phpFile_;   // Text5
    QLineEdit* directory_; // Text7
    // Option1, Option2, Option3, Option7: TIM, VODAFONE, WIND, WIND.BIZ.
    std::array<QRadioButton*, 4> operators_;
};
