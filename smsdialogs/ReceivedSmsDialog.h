#pragma once

#include <QDialog>

class SmsInbox;
class SmsModem;
class QLabel;
class QTableView;

// The messages received during the session, newest first, with the station
// that sent each (or "sconosciuto"), and the modem's state when it cannot
// receive.
class ReceivedSmsDialog : public QDialog {
    Q_OBJECT
public:
    ReceivedSmsDialog(SmsInbox& inbox, SmsModem& modem, QWidget* parent = nullptr);

private:
    void showModem();

    SmsModem& modem_;
    QTableView* table_;
    QLabel* modemState_;
    QLabel* unreadable_ = nullptr;
};
