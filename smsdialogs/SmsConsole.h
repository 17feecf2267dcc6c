#pragma once

#include "pinstore/SecretStore.h"
#include "smsdialogs/SmsWindows.h"

#include <QObject>
#include <QPointer>

#include <memory>

class RegisterThread;
struct SendOutcome;

class PinKeeper;
class ReceivedSmsDialog;
class SendSmsDialog;
class SmsInbox;
class SmsLogSink;
class SmsModem;
class StationBook;
class StationsDialog;
class QWidget;

// The remote by SMS of the console: the station book, the PINs, the modem and
// the received messages for the whole session, and the three windows over
// them. Received messages are logged as they come, whether a window is open
// or not.
class SmsConsole : public QObject, public SmsWindows {
    Q_OBJECT
public:
    // The book at StationBook::defaultPath(), the desktop's secret store, and
    // ModemManager on the system bus. `log` may be null; `parent` is the
    // windows' parent (the main window). `stationRegister`, the window's
    // register (null: one of its own beside the book), must outlive it.
    SmsConsole(SmsLogSink* log, QWidget* parent, RegisterThread* stationRegister = nullptr);
    // The parts given (tests): book file, secret store (may be null) and modem.
    SmsConsole(const QString& bookPath, std::unique_ptr<SecretStore> store, std::unique_ptr<SmsModem> modem,
               SmsLogSink* log, QWidget* parent, RegisterThread* stationRegister = nullptr);
    ~SmsConsole() override;

    void showStations() override;
    void showSend(const QString& smsBoxText, const QString& profileStationName) override;
    void showReceived() override;

    // Shows, in "Stazioni...", how each station stands against a profile.
    void showStationsComparison(const QString& profileName, const QHash<QString, QString>& byStation,
                                const QString& summary);

    StationBook& book() { return *book_; }
    SmsModem& modem() { return *modem_; }
    // The register SMS sends are recorded in.
    RegisterThread& stationRegister() { return *register_; }

signals:
    // "Stazioni..." asks for a comparison with a profile (offered only when
    // something listens).
    void stationsCompareAsked();

private:
    void bookChanged();
    void recordSms(const QString& station, const QString& number, const QString& maskedText, const SendOutcome& outcome);

    QWidget* parent_;
    SmsLogSink* log_;
    QString bookPath_;
    std::unique_ptr<StationBook> book_;
    std::unique_ptr<SecretStore> store_;
    std::unique_ptr<PinKeeper> pins_;
    std::unique_ptr<SmsModem> modem_;
    std::unique_ptr<SmsInbox> inbox_;
    QPointer<StationsDialog> stations_;
    QPointer<SendSmsDialog> send_;
    QPointer<ReceivedSmsDialog> received_;
    std::unique_ptr<RegisterThread> ownRegister_;
    RegisterThread* register_;
};
