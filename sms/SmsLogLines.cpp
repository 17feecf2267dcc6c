/*
 * Builds the session log's line for a sent SMS and for a received one, each on a single line: the
 * station by name and number, and the message's line breaks written as their codes. A sent message
 * always appears by its masked text.
 */
#include "sms/SmsLogLines.h"

#include "sms/SmsMessage.h"
#include "sms/SmsModem.h"
#include "stationbook/SendRecord.h"

namespace {

// Line breaks of a message kept on one line.
QString oneLine(QString text)
{
    // A text "a\r\nb" becomes "a<0D><0A>b", so a message never spreads one log entry over two
    // lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<0D><0A>"));
    text.replace(u'\r', QStringLiteral("<0D>"));
    text.replace(u'\n', QStringLiteral("<0A>"));
    return text;
}

QString who(const QString& name, const QString& number)
{
    // An empty name leaves only the number, without brackets.
    return name.isEmpty() ? number : QStringLiteral("%1 (%2)").arg(name, number);
}

} // namespace

QString SmsLogLines::sent(const QString& stationName, const QString& number, const SmsMessage& message,
                          const SendOutcome& outcome)
{
    const QString line = QStringLiteral("SMS a %1: \"%2\" - ").arg(who(stationName, number), oneLine(message.maskedText()));
    // A failed send ends with the outcome's reason in place of the word for sent.
    return outcome.sent ? line + SendRecord::word(SendRecord::CommandOutcome::Sent) : line + oneLine(outcome.reason);
}

QString SmsLogLines::received(const SmsInbox::Entry& entry)
{
    return QStringLiteral("SMS ricevuto da %1 alle %2: \"%3\"")
        .arg(who(SmsInbox::senderName(entry), entry.sms.number),
             entry.sms.time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), oneLine(entry.sms.text));
}
