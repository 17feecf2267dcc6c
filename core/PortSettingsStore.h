#pragma once

#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The port settings and the echo flag as the store holds them, read and
// converted but not yet applied. A key that is absent or empty reads as
// nothing; a number that cannot be read leaves the reason instead.
struct StoredPortSettings {
    QString settings;                 // "Settings", as stored
    std::optional<qint16> commPort;   // "CommPort"
    QString commPortFailure;          // why "CommPort" could not be read
    bool hasHandshaking = false;      // "Handshaking" holds some text
    std::optional<qint32> handshaking;
    QString handshakingFailure;       // why "Handshaking" could not be read
    std::optional<bool> echo;         // "Echo": True or False in any letter case
};

// The values a save writes.
struct PortSettingsValues {
    QString settings;
    int commPort = 1;
    int handshaking = 0;
    bool echo = false;
};

// The per-user store of the port settings and the echo flag: QSettings in its
// native format, organization "Zarno", application "Zarno on line program",
// section "Properties". It only reads and writes: applying the values to the
// port and reporting refusals belong to whoever calls it.
class PortSettingsStore {
public:
    static StoredPortSettings load();
    // Writes "Settings", "CommPort", "Handshaking", "Echo". Returns why the
    // store could not keep them (Italian, without the file's name), or empty.
    [[nodiscard]] static QString save(const PortSettingsValues& values);
    // The file the store is kept in.
    static QString fileName();

    // The store itself (also holds the "Ports" section of port devices).
    // Every reader and writer of the store opens it here.
    static std::unique_ptr<QSettings> open();
    // The settings file and the console's folder made their owner's alone.
    static void keepPrivate(const QString& fileName);
};
