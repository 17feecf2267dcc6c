#pragma once

#include "devices/PortTies.h"

#include <QDialog>

#include <functional>

class DeviceChooser;
class MSComm1;
class Prompts;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The port settings dialog: port number, line settings, flow control and the
// echo flag. It shows what the serial component holds when it is built; OK
// applies the choices to the component, stores them and closes; Cancel and the
// close button change nothing.
class frmProperties : public QDialog {
    Q_OBJECT
public:
    // `echo` is the application's echo flag, changed by OK. `refreshPortIndicator`
    // shows the lamp that matches the port's state after OK has closed or
    // reopened the port.
    frmProperties(MSComm1& comm, bool& echo, Prompts& prompts, std::function<void()> refreshPortIndicator,
                  QWidget* parent = nullptr);
    ~frmProperties() override;

    // The remembered option choices: the selected optFlow member (the
    // handshaking value) and whether optEcho "On" is selected.
    int flowChoice() const { return flowChoice_; }
    bool echoChoice() const { return echoChoice_; }

    // The ties of port numbers to devices as OK will store them.
    const PortTies& ties() const { return ties_; }
    // Runs the device chooser in place of its modal loop (tests answer it
    // here); gives back the chooser's result code.
    void setChooserRunner(std::function<int(DeviceChooser&)> runner) { chooserRunner_ = std::move(runner); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void Load();
    void centreOnScreen();
    void LoadPropertySettings();
    void cmdOK_Click();
    // Applies a new port number (OK step 3); false when it failed and was reported.
    bool changePort(int oldPort, int newPort);
    // Shows the pending failure, if any; true when the click must end.
    bool checkPending();
    void keep(bool succeeded);
    // The text under cmdCancel: what the selected cboPort entry opens.
    void showSelectedDevice();
    // The line over the settings: what the open port runs with, or nothing.
    void showPortInUse();
    void chooseDevice();
    int selectedPort() const;

    MSComm1& comm_;
    bool& echo_;
    Prompts& prompts_;
    std::function<void()> refreshPortIndicator_;

    QFrame* tabSettings_ = nullptr;
    QFrame* fraSettings_ = nullptr;
    QComboBox* cboPort_ = nullptr;
    QComboBox* cboSpeed_ = nullptr;
    QComboBox* cboDataBits_ = nullptr;
    QComboBox* cboParity_ = nullptr;
    QComboBox* cboStopBits_ = nullptr;
    QButtonGroup* optEcho_ = nullptr;
    QButtonGroup* optFlow_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPlainTextEdit* txtDevice_ = nullptr;
    QPushButton* cmdDevices_ = nullptr;
    QLineEdit* txtInUse_ = nullptr;

    int flowChoice_ = 0;
    bool echoChoice_ = false;
    // The latest failure of the OK click, until a check shows it.
    QString pending_;
    bool centred_ = false;
    // The ties as loaded, and as the operator has chosen them since.
    PortTies tiesAtLoad_;
    PortTies ties_;
    std::function<int(DeviceChooser&)> chooserRunner_;
};
