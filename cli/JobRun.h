#pragma once

#include "cli/SendReport.h"
#include "cli/SendJob.h"

#include <QString>

#include <functional>

class StopSignals;

// One station's send by zarno-cli, from the open port to the closed one: the
// port opened, the session logged, the commands paced, the port closed (its
// lock file gone) whatever happened.
struct JobRun {
    QString port;
    QString settings;     // empty: the store's
    QString logFolder;    // empty: the console's folder; "-" no log
    StopSignals* stopSignals = nullptr;
    bool progressLine = false; // a progress line on stderr (a terminal)
    // Told of each command as it goes, in place of the progress line.
    std::function<void(int number, int total, const SendJob::Record&)> progress;
    // Told of the record once the port is open, before the first command
    // ("interrotta" until it ends), after each command, and at its end.
    std::function<void(const SendRecord&)> recorded;
    // Told just before the port opens and just after (whether it opened):
    // a batch's hold on the port hands over to the row's own.
    std::function<void()> beforeOpen;
    std::function<void()> afterOpen;

    // Sends `station.record` (as the sender planned it) and fills in how it
    // went: outcome, times, each command, the message.
    void run(SendReport::Entry& station, SendJob& sender);
};
