#pragma once

#include <QString>

#include <memory>

class MSComm1;
class QSettings;
class Prompts;

// The per-user store of the port settings and the echo flag: QSettings in its
// native format, organization "Zarno", application "Zarno on line program",
// section "Properties".
class PortSettingsStore {
public:
    // Last step of startup. `pending` is a failure still pending from the
    // earlier startup steps (empty when none). Shows a warning box at the two
    // tests the restore makes, and stops there.
    static void RestorePortSettings(MSComm1& comm, bool& echo, Prompts& prompts,
                                    QString pending = QString());
    // Writes "Settings", "CommPort", "Handshaking", "Echo" from the values in
    // force; failures are skipped silently.
    static void SavePortSettings(const MSComm1& comm, bool echo);

    // The store itself (also holds the "Ports" section of port devices).
    static std::unique_ptr<QSettings> open();
};
