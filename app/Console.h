#pragma once

#include "sessionlog/SessionLogOptions.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class MSComm1;
class Prompts;
class ReplugWatcher;
class SerialConnection;
class SessionLog;
class CommandSend;

// What the console is made of below its window: the port, the session log
// with the prompts that record every box, the watch for a lost adapter, the
// connection, and the send every press goes through. The window builds its
// widgets on these and connects them; tests and benchmarks use them directly.
class Console : public QObject {
    Q_OBJECT
public:
    // `prompts` answers the boxes (the window's message boxes, or a test's).
    // `log` says whether and where the session log is written (by default not).
    explicit Console(Prompts& prompts, const SessionLogOptions& log = {}, QObject* parent = nullptr);
    // The log's last lines go out while the port is still there to tell.
    ~Console() override;

    MSComm1& comm() const { return *comm_; }
    SerialConnection& connection() const { return *connection_; }
    // Waits for a lost adapter to come back and reopens the port on it.
    ReplugWatcher& replugWatcher() const { return *replug_; }
    // The session log; null when it is turned off.
    SessionLog* sessionLog() const { return log_; }
    // The prompts every part of the console shows its boxes through: they
    // record each box in the session log when there is one.
    Prompts& prompts() const { return *prompts_; }
    // What every press, the server upload and a profile's send go through;
    // the SMS box and the refusals' boxes listen to it.
    CommandSend& send() const { return *send_; }

    // The folder of the session logs: the one asked for, else the data
    // folder of the application.
    QString logFolder() const;
    // Opens the log's file once the event loop runs: nothing in it is seen
    // before, and the lines up to then wait in the transcript. A log that
    // cannot be written is told once, then.
    void startLog();

    // The echo flag of the port settings, and the window's OptionCode.
    bool Echo() const { return echo_; }
    bool& echo() { return echo_; }
    std::string& optionCode() { return optionCode_; }

private:
    SessionLogOptions logOptions_;
    MSComm1* comm_ = nullptr;
    SessionLog* log_ = nullptr;
    std::unique_ptr<Prompts> loggingPrompts_;
    Prompts* prompts_ = nullptr;
    ReplugWatcher* replug_ = nullptr;
    SerialConnection* connection_ = nullptr;
    CommandSend* send_ = nullptr;
    bool echo_ = false;
    std::string optionCode_;
};
