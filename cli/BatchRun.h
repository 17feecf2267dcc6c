#pragma once

#include "cli/SendReport.h"
#include "cli/SendJob.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class StopSignals;

// A batch's stations sent, once everything has been checked: the rows of
// each port one after the other, waiting for the controller to be swapped
// between them; the ports at the same time, up to `jobs` of them, each on a
// thread of its own. The report is written whole after each station.
class BatchRun {
public:
    struct Entry {
        int station = -1;   // index in the report's stations
        QString port;       // as given
        QString device;     // what it opens: rows of one device share its queue
        // Makes the row's send when its turn comes (its plan was checked
        // before the first byte): a fleet's rows are never all held at once.
        std::function<std::unique_ptr<SendJob>()> sender;
    };
    struct Options {
        QString settings;
        QString logFolder;
        QString reportFile;   // empty: none
        int jobs = 0;         // 0: one per port
        bool keepGoing = false;
        bool waitDevice = false; // wait for the adapter to go and come back between rows
        int waitTimeoutMs = 600000; // how long at most; then the row is skipped
        bool terminal = false;   // progress lines in place; the swap may be confirmed with Enter
        QString book;            // the register each station's send is recorded in; empty: none
        QString bookLocal;       // the laptop's file, when the register is a server
    };

    BatchRun(SendReport& report, StopSignals& stop, Options options);
    // Runs every entry; returns when all are done or stopped.
    void run(std::vector<Entry>& entries);

private:
    class Impl;
    SendReport& report_;
    StopSignals& stop_;
    Options options_;
};
