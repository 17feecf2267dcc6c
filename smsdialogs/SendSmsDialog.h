#pragma once

#include "sms/SmsModem.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class PinKeeper;
class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class QLineEdit;
class QPushButton;
class SmsLogSink;
class SmsMessage;
class StationBook;

// Sends the latest command by SMS: the station (its SIM number from the
// book), the PIN, the message as it will go (PIN hidden) with its length and
// alphabet, its QR code for a phone, and the modem's state. "Invia" is on only
// when the message can go and the modem is ready; otherwise the window says
// why. The outcome shows in the window and goes to the log.
class SendSmsDialog : public QDialog {
    Q_OBJECT
public:
    // Everything must outlive the window; `log` may be null.
    SendSmsDialog(StationBook& book, PinKeeper& pins, SmsModem& modem, SmsLogSink* log, QWidget* parent = nullptr);
    ~SendSmsDialog() override;

    // The SMS box's text, and the loaded profile's station name (picks the
    // station when the book has it).
    void setCommand(const QString& smsBoxText, const QString& profileStationName);
    // Fills the station list again from the book.
    void reloadStations();

signals:
    // A send ended: the station, its number, the message with the PIN as
    // ***, and how it went.
    void smsSent(const QString& station, const QString& number, const QString& maskedText, const SendOutcome& outcome);

private:
    void stationChosen();
    void refresh();
    void showModem(const ModemStatus& status);
    void sendNow();
    void sendFinished(quint64 id, const SendOutcome& outcome);
    QString chosenName() const;
    QString chosenNumber() const;

    StationBook& book_;
    PinKeeper& pins_;
    SmsModem& modem_;
    SmsLogSink* log_;
    QString boxText_;
    QComboBox* station_;
    QLabel* number_;
    QLineEdit* pin_;
    QCheckBox* remember_;
    QLabel* command_;
    QLabel* length_;
    QLabel* warning_;
    QLabel* problem_;
    QLabel* qrCode_;
    QLabel* modemState_;
    QLabel* outcome_;
    // The PIN store's own word (saved or not, read or not): never in the
    // place of the send's outcome.
    QLabel* storeNote_ = nullptr;
    // Why the tick "Ricorda il PIN" is off, in the window itself.
    QLabel* rememberWhy_ = nullptr;
    // The send in flight, told each second with the time it may still take.
    QTimer* ticking_ = nullptr;
    QElapsedTimer pendingSince_;
    QPushButton* send_;
    quint64 pending_ = 0;
    // What the pending send was, for its log line.
    QString pendingName_;
    QString pendingNumber_;
    std::unique_ptr<SmsMessage> pendingMessage_;
    void showPending();
    void fitScreen();
    void showEvent(QShowEvent* event) override;
    bool sized_ = false;
    class QScrollArea* fields_ = nullptr;
    bool codeShown_ = false;
};
