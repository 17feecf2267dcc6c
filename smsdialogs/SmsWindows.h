#pragma once

#include <QString>

// The windows of the remote by SMS, as the main window opens them from its
// "SMS" menu. Each call shows (or raises) a window that is not modal, and
// returns at once.
class SmsWindows {
public:
    virtual ~SmsWindows() = default;

    // "Stazioni...": the station book.
    virtual void showStations() = 0;
    // "Invia comando per SMS...": the SMS box's text as it stands after the
    // latest press, and the station name of the loaded profile (empty without
    // one), which picks the station when the book has it.
    virtual void showSend(const QString& smsBoxText, const QString& profileStationName) = 0;
    // "Messaggi ricevuti...".
    virtual void showReceived() = 0;
};
