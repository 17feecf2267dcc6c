#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class Console;
class Panels;
class ProfileActions;
class RegisterThread;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class ResponsePane;
class SessionLogSmsSink;
class SessionTranscriptWindow;
class SmsWindows;
class QUrl;

// The console's main window: the top strip with the connect button, the
// connection lamp and the SMS box, the panel area and the response pane,
// built on the console's port, connection and log and connected to them.
class frmTerminal : public QMainWindow {
    Q_OBJECT
public:
    explicit frmTerminal(Console& console, QWidget* parent = nullptr);
    ~frmTerminal() override;

    // The "&Registro" menu: the transcript window (made on first use) and the
    // log folder in the desktop's file manager.
    SessionTranscriptWindow* showSessionTranscript();
    void openLogFolder();
    // How a folder is opened (the desktop's file manager unless a test sets it).
    void setFolderOpener(std::function<bool(const QUrl&)> opener) { folderOpener_ = std::move(opener); }

    // The "S&MS" menu's windows: the station book, the send window with the
    // SMS box's text, the received messages. The remote by SMS starts on
    // first use, or when told to start listening for the stations' answers
    // (startSms: only where ModemManager runs).
    SmsWindows& sms();
    void startSms();

    // Opens or closes the port (the connect button).
    void TogglePort();
    // Shows the lamp that matches the port's open state.
    void RefreshPortIndicator();
    // True while the green lamp is in front.
    bool connectedLampShown() const;
    // Gives the lamp its state as text ("Porta aperta", "Porta chiusa", or
    // while waiting for the adapter its tooltip's text).
    void describeLamp();

private:
    void Load();
    void buildTopStrip(QWidget* client);
    void buildMenus();
    void showServiceWarning();
    void showInfo();
    void showPortSettings();
    void resizeEvent(QResizeEvent* event) override;

    Console& console_;
    Prompts& prompts_;
    ResponsePane* pane_ = nullptr;
    Panels* panels_ = nullptr;
    ProfileActions* profiles_ = nullptr;
    RegisterThread* register_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QLabel* imgConnected_ = nullptr;
    QLabel* imgNotConnected_ = nullptr;
    QLineEdit* text10_ = nullptr;
    SessionTranscriptWindow* transcriptWindow_ = nullptr;
    std::function<bool(const QUrl&)> folderOpener_;
    std::unique_ptr<SessionLogSmsSink> smsLog_;
    SmsWindows* sms_ = nullptr;
};
