/*
 * Passes each SMS log line to the session log as a note, and drops it when no log exists.
 */
#include "app/SessionLogSmsSink.h"

#include "sessionlog/SessionLog.h"

void SessionLogSmsSink::logLine(const QString& line)
{
    if (log_)
        log_->note(line);
}
