#pragma once

#include "panelmodel/ProfileSend.h"
#include "stationbook/SendRecord.h"

#include <QList>


class CommandSend;

// A profile's send, for the window's "Invia profilo..." and for zarno-cli:
// the chosen commands of a plan the panel model built, each built again at
// the moment it goes (the clock reads that moment, the option code the one
// the command before left) and sent through `send` in order, with a pause
// after each but the last. Nothing goes when nothing is chosen, when none of
// the chosen commands carries a value (only the clock), when the port is
// closed or when any chosen command is refused. It stops before the next
// command at a stop or when the port closes, and at a command whose bytes
// were not written. With a `record` (as the plan's planned() made it), each
// command's times and outcome are written into it as it goes, and the
// send's outcome at its end.
struct ProfileRun {
    static panelmodel::ProfileSend::Result run(CommandSend& send, panelmodel::ProfileSend& plan,
                                               const QList<int>& chosen, int pauseMs, SendRecord* record = nullptr);

private:
    static panelmodel::ProfileSend::Result paced(CommandSend& send, panelmodel::ProfileSend& plan,
                                                 const QList<int>& chosen, int pauseMs, SendRecord* record);
};

