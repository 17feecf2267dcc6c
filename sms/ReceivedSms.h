#pragma once

#include <QDateTime>
#include <QString>

// An SMS the modem received: when the network says it was sent, the sender's
// number as the network gives it and the text.
struct ReceivedSms {
    QDateTime time;
    QString number;
    QString text;
    // ModemManager's object of the message; tells repeats apart.
    QString path;
    // Already in the modem when the console first looked (not new).
    bool stored = false;
};
