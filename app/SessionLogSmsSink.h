#pragma once

#include "sms/SmsLogSink.h"

class SessionLog;

// The remote by SMS records what it sends and receives in the session log,
// when there is one.
class SessionLogSmsSink : public SmsLogSink {
public:
    explicit SessionLogSmsSink(SessionLog* log) : log_(log) {}
    void logLine(const QString& line) override;

private:
    SessionLog* log_;
};
