#pragma once

#include <QObject>
#include <QString>

#include <QList>
#include <QPointer>

#include <memory>
#include <string>

class Prompts;
class SerialConnection;
class CommandPanel;
class PanelContext;
class QWidget;
class ServerSettingsUpload;
namespace commands { class CommandSink; }

// The ten stacked panels of the panel area, the eight selector buttons and
// every command button's handler.
class Panels : public QObject {
    Q_OBJECT
public:
    // `window` is the main window's client area, below the menu bar: the
    // panels and selector buttons are created as its children.
    // `optionCode` is the window's OptionCode.
    Panels(QWidget* window, commands::CommandSink& sink, std::string& optionCode,
           Prompts& prompts, SerialConnection& connection, QObject* parent = nullptr);
    ~Panels() override;

    // Shows one panel (by objectName, e.g. "impostazioni") and hides the others.
    void ShowPanel(const QString& name);
    // The panel of that name, built on first use (hidden); null for no panel.
    QWidget* panel(const QString& name);

private:
    QWidget* makeStartPicture(QWidget* window);
    void makeSelectorButtons(QWidget* window);
    QWidget* build(int index);

    QWidget* window_;

    std::unique_ptr<ServerSettingsUpload> upload_;
    std::unique_ptr<PanelContext> context_;
    // The ten panels in layout order (null until first used), and the
    // objects holding their handlers.
    QList<QPointer<QWidget>> panels_;
    QList<QPointer<CommandPanel>> commandPanels_;
};
