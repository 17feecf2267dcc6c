#pragma once

#include "cli/SendReport.h"
#include "stationbook/StationRegister.h"

#include <QString>

// What zarno-cli records in the station register of one station's send: the
// station, the way ("zarno-cli"), the profile file's name and the SHA-256 of
// its content, each command with its masked text, outcome, replies and the
// values it carried.
struct RegisterEntry {
    static StationRegister::Send of(const SendReport::Station& station, const QString& profileFile);
    // The SHA-256 of a file's content, hex; empty when it cannot be read.
    static QString hashOf(const QString& fileName);
};
