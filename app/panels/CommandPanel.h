#pragma once

#include "app/panels/ControlTable.h"

#include <QObject>

#include <functional>
#include <string>

class PanelContext;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// One command panel: builds its controls from its table and wires its
// buttons. The fixed-command buttons it holds are wired by name; the panel's
// own commands are wired by the subclass.
class CommandPanel : public QObject {
    Q_OBJECT
public:
    CommandPanel(PanelContext& context, QWidget* area, const panels::PanelLook& look,
                 std::span<const panels::Row> rows, const QHash<QString, QStringList>& lists = {});

    QWidget* widget() const { return panel_; }

protected:
    // Runs `handler` on each click of the button.
    void onPress(const char* name, int index, std::function<void()> handler);

    QAbstractButton* button(const char* name, int index = -1) const;
    QCheckBox* check(const char* name, int index = -1) const;
    QRadioButton* option(const char* name, int index = -1) const;
    QComboBox* combo(const char* name, int index = -1) const;
    QLineEdit* edit(const char* name, int index = -1) const;

    bool ticked(const char* name, int index = -1) const;
    bool selected(const char* name, int index = -1) const;
    // Text of a combo or text box as the bytes a builder takes.
    std::string comboText(const char* name, int index = -1) const;
    std::string editText(const char* name, int index = -1) const;

    PanelContext& context_;

private:
    // Wires every button of this panel that sends one of the fixed commands.
    void wireFixedCommands();

    QWidget* panel_;
};
