#pragma once

#include <QString>

// Where the SMS windows record what they send and receive: the console's
// session log takes the lines (see SmsLogLines).
class SmsLogSink {
public:
    virtual ~SmsLogSink() = default;
    virtual void logLine(const QString& line) = 0;
};
