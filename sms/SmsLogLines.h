#pragma once

#include "sms/SmsInbox.h"

#include <QString>

class SmsMessage;
struct SendOutcome;

// The session log's lines about SMS. The PIN never appears: a sent message is
// written with "***" in its place.
class SmsLogLines {
public:
    // SMS a Monte Baldo (+393471234567): "***C##Q9" - inviato
    // SMS a Monte Baldo (+393471234567): "***C##Q9" - SMS non inviato: <reason>
    static QString sent(const QString& stationName, const QString& number, const SmsMessage& message,
                        const SendOutcome& outcome);
    // SMS ricevuto da Monte Baldo (+393471234567) alle 12/03/2025 10:15:02: "<text>"
    // SMS ricevuto da sconosciuto (+393471234567) alle ...
    static QString received(const SmsInbox::Entry& entry);
};
