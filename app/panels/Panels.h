#pragma once

#include <QObject>
#include <QString>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class Prompts;
class SerialConnection;
class SessionLog;
class CommandPanel;
class PanelContext;
struct PanelCommand;
class ServerUploadProgress;
namespace panelmodel { class InputModel; }
class CommandSend;

// The ten stacked panels of the panel area, the eight selector buttons and
// every command button's handler.
class Panels : public QObject {
    Q_OBJECT
public:
    // `window` is the main window's client area, below the menu bar: the
    // panels and selector buttons are created as its children.
    // Every press goes through `send` (with the window's OptionCode).
    Panels(QWidget* window, CommandSend& send, QObject* parent = nullptr);
    ~Panels() override;

    // Shows one panel (by objectName, e.g. "impostazioni") and hides the others.
    void ShowPanel(const QString& name);
    // The panel of that name, built on first use (hidden); null for no panel.
    QWidget* panel(const QString& name);

    // The selector button that shows panel `name`; null for the service
    // panel, which has none.
    QWidget* selectorFor(const QString& name) const;
    // The last of the selector buttons in Tab order: the shown panel's
    // controls follow it.
    QWidget* lastSelector() const { return selectors_.isEmpty() ? nullptr : selectors_.last().data(); }
    // Puts the selector buttons, in their order, right after `previous` in
    // Tab order: for controls of the window made after the buttons that Tab
    // reaches before them.
    void placeSelectorsAfter(QWidget* previous);

    // The model of the station's inputs that the panels show.
    panelmodel::InputModel& model();
    // Where every press and the profile's send go.
    CommandSend& send();

    // Every command panel in layout order, each built now if not yet built
    // (hidden): their command() registries list every command button.
    std::vector<const CommandPanel*> commandPanels();
    // The command button `objectName` of panel `panelName` (built if need
    // be); null when there is no such panel or button.
    const PanelCommand* command(const QString& panelName, const QString& objectName);

private:
    QWidget* makeStartPicture(QWidget* window);
    void makeSelectorButtons(QWidget* window);
    QWidget* build(int index);
    CommandPanel* commandPanel(const QString& name);

    QWidget* window_;
    QList<QPointer<QWidget>> selectors_;

    std::unique_ptr<ServerUploadProgress> upload_;
    std::unique_ptr<PanelContext> context_;
    // The ten panels in layout order (null until first used), and the
    // objects holding their handlers.
    QList<QPointer<QWidget>> panels_;
    QList<QPointer<CommandPanel>> commandPanels_;
};
