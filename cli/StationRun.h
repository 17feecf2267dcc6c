#pragma once

#include "cli/SendReport.h"
#include "cli/StationSender.h"

#include <QString>

class StopSignals;

// One station's send by zarno-cli, from the open port to the closed one: the
// port opened, the session logged, the commands paced, the port closed (its
// lock file gone) whatever happened.
struct StationRun {
    QString port;
    QString settings;     // empty: the store's
    QString logFolder;    // empty: the console's folder; "-" no log
    StopSignals* stopSignals = nullptr;
    bool progressLine = false; // a progress line on stderr (a terminal)

    SendReport::Station run(const QString& name, StationSender& sender);
};
