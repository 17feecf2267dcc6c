#pragma once

#include "app/panels/ControlTable.h"
#include "app/panels/PanelCommand.h"
#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"

#include <QObject>

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class PanelContext;
class QAbstractButton;
class QComboBox;
class QLineEdit;

// One command panel: builds its controls from its table and registers its
// command buttons. The fixed-command buttons it holds are registered by name;
// the panel's own commands are registered by the subclass, which fetches the
// controls they read once, while it is built.
class CommandPanel : public QObject {
    Q_OBJECT
public:
    CommandPanel(PanelContext& context, QWidget* area, const panels::PanelLook& look,
                 std::span<const panels::ControlRow> rows, const QHash<QString, QStringList>& lists = {});

    QWidget* widget() const { return panel_; }
    // objectName of the panel, e.g. "impostazioni".
    QString name() const;

    // Every command button of this panel, in the order of its table. Clicks
    // go through these entries; nothing else sends from this panel.
    const std::vector<PanelCommand>& commands() const { return commands_; }
    // The entry of the button with that objectName; null for none.
    const PanelCommand* command(const QString& objectName) const;

    // Every control of this panel that takes the focus, in Tab order.
    const std::vector<QWidget*>& tabStops() const { return tabStops_; }

protected:
    enum class Effect { Keeps, Erases };

    // The control `control` (index `index`) of this panel's table. A control the
    // table lacks is a fault of the program: it throws std::logic_error
    // naming the panel and the control, in every build.
    template <typename T>
    T* require(const char* control, int index = -1) const
    {
        T* found = panels::findControl<T>(panel_, control, index);
        if (!found)
            missingControl(control, index, T::staticMetaObject.className());
        return found;
    }

    // Names each input after the label that describes it (see InputLabel);
    // then every text box and combo of the panel must have a name, or this
    // throws std::logic_error naming the one without.
    void nameInputs(std::span<const panels::InputLabel> labels);
    // Sets the Tab order of the panel. Every control that takes the focus
    // must be listed once, or this throws std::logic_error.
    void setTabStops(std::span<const panels::TabStop> stops);

    // Registers `button` and what it sends; its clicks deliver build().
    void addCommand(QAbstractButton* button, Effect effect, std::function<BuiltCommand()> build);
    // Registers the server settings upload button.
    void addServerUpload(QAbstractButton* button, std::function<commands::ServerSettings()> read);
    // Registers every command of this panel that panelmodel/ describes: a
    // click builds it with the shared builder from the panel's inputs as
    // they are then (what the build writes back is shown in the panel).
    void addModelCommands();

    // The fixed command's text, as a build function returns it.
    static BuiltCommand built(commands::Command command) { return commands::Outcome{std::move(command)}; }

    PanelContext& context_;

private:
    [[noreturn]] void missingControl(const char* control, int index, const char* type) const;
    [[noreturn]] void fault(const QString& what) const;
    // Registers every button of this panel that sends one of the fixed commands.
    void addFixedCommands();
    void add(PanelCommand command);
    // Binds the panel's inputs to the model: each shows its value, and
    // what the operator changes goes into it.
    void bindInputs();

    QWidget* panel_;
    std::span<const panels::ControlRow> rows_;
    std::vector<PanelCommand> commands_;
    std::vector<QWidget*> tabStops_;
    // True while a control is set from the model (not the operator).
    bool showing_ = false;
};
