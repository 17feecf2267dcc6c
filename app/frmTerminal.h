#pragma once

#include "commands/CommandSink.h"
#include "serial/SessionLogOptions.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class MSComm1;
class Panels;
class ProfileActions;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class ReplugWatcher;
class ResponsePane;
class SerialConnection;
class SessionLog;
class SessionTranscriptWindow;
class QUrl;

// The console's main window: the top strip with the connect button, the
// connection lamp and the SMS box, the panel area and the response pane.
class frmTerminal : public QMainWindow, public commands::CommandSink {
    Q_OBJECT
public:
    // `prompts` answers the boxes; null shows real message boxes. `log`
    // says whether and where the session log is written (by default not).
    explicit frmTerminal(Prompts* prompts = nullptr, QWidget* parent = nullptr,
                         const SessionLogOptions& log = {});
    ~frmTerminal() override;

    MSComm1& comm() const;
    ResponsePane& pane() const;
    Panels& panels() const;
    SerialConnection& connection() const;
    // Waits for a lost adapter to come back and reopens the port on it.
    ReplugWatcher& replugWatcher() const;
    // The session log; null when it is turned off.
    SessionLog* sessionLog() const { return log_; }
    // The "&Registro" menu: the transcript window (made on first use) and the
    // log folder in the desktop's file manager.
    SessionTranscriptWindow* showSessionTranscript();
    void openLogFolder();
    // How a folder is opened (the desktop's file manager unless a test sets it).
    void setFolderOpener(std::function<bool(const QUrl&)> opener) { folderOpener_ = std::move(opener); }
    // The "&Profilo" menu's commands.
    bool Echo() const { return echo_; }
    void setEcho(bool echo) { echo_ = echo; }
    const std::string& OptionCode() const { return optionCode_; }

    // Opens or closes the port (the connect button).
    void TogglePort();
    // Shows the lamp that matches the port's open state.
    void RefreshPortIndicator();
    // True while the green lamp is in front.
    bool connectedLampShown() const;
    // Gives the lamp its state as text ("Porta aperta", "Porta chiusa", or
    // while waiting for the adapter its tooltip's text).
    void describeLamp();

    // commands::CommandSink
    void SendToController(const std::string& text) override;
    void ShowSmsText(const std::string& sms) override;
    void ShowRefusal(const std::string& message) override;

private:
    void Load();
    void buildTopStrip(QWidget* client);
    void buildMenus();
    void showServiceWarning();
    void showInfo();
    void showPortSettings();
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_;
    MSComm1* comm_ = nullptr;
    ResponsePane* pane_ = nullptr;
    SerialConnection* connection_ = nullptr;
    ReplugWatcher* replug_ = nullptr;
    Panels* panels_ = nullptr;
    ProfileActions* profiles_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QLabel* imgConnected_ = nullptr;
    QLabel* imgNotConnected_ = nullptr;
    QLineEdit* text10_ = nullptr;
    SessionLog* log_ = nullptr;
    QString logFolder_;
    std::unique_ptr<Prompts> loggingPrompts_;
    SessionTranscriptWindow* transcriptWindow_ = nullptr;
    std::function<bool(const QUrl&)> folderOpener_;
    bool echo_ = false;
    std::string optionCode_;
};
