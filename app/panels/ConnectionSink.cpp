/*
 * Passes the command sink's three outputs on: command text goes to the serial connection as bytes,
 * SMS text is decoded from Windows-1252 and handed to the window's callback, and a refusal becomes
 * a warning prompt.
 */
#include "app/panels/ConnectionSink.h"

#include "core/Prompts.h"
#include "core/Windows1252.h"
#include "serial/SerialConnection.h"

ConnectionSink::ConnectionSink(SerialConnection& connection, Prompts& prompts)
    : connection_(connection), prompts_(prompts)
{
}

void ConnectionSink::SendToController(const std::string& text)
{
    connection_.SendToController(QByteArray::fromStdString(text));
}

void ConnectionSink::ShowSmsText(const std::string& sms)
{
    // With no SMS box set, the text is dropped.
    if (showSms_)
        showSms_(Windows1252::decode(QByteArray::fromStdString(sms)));
}

void ConnectionSink::ShowRefusal(const std::string& message)
{
    prompts_.warning(QString::fromStdString(message));
}
