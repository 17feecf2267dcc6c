#pragma once

#include "commands/CommandSink.h"

#include <QString>

#include <functional>

class Prompts;
class SerialConnection;

// Where every press delivers: the command's bytes to the connection's one
// write path, its SMS text to the SMS box (through the callback the window
// gives), a refusal to a warning box.
class ConnectionSink : public commands::CommandSink {
public:
    ConnectionSink(SerialConnection& connection, Prompts& prompts);

    // What shows the SMS text (the window's SMS box); none: not shown.
    void setSmsBox(std::function<void(const QString&)> show) { showSms_ = std::move(show); }

    void SendToController(const std::string& text) override;
    void ShowSmsText(const std::string& sms) override;
    void ShowRefusal(const std::string& message) override;

private:
    SerialConnection& connection_;
    Prompts& prompts_;
    std::function<void(const QString&)> showSms_;
};
