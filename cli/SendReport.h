#pragma once

#include "stationbook/SendRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What zarno-cli tells of a send or a batch: per station what went out, when,
// the controller's replies and how it ended, as JSON (--report) and as one
// summary line per station. Written whole (never torn), readable by its
// owner only. It reads each station's send record: the server password and
// the PIN are never in it (the password's block hidden, the PIN as '*'). Its
// fields are described in zarno-cli(1).
class SendReport {
public:
    // The report's own format, raised when a field changes meaning (3: the
    // commands left out listed with their reason, a send cut in flight
    // "interrotta").
    static constexpr int kFormat = 3;

    // "inviata", "parziale", "fallita", "non inviata", "interrotta", "saltata".
    using State = SendRecord::Outcome;
    struct Entry {
        int line = 0;        // in the CSV; 0 for a send
        QString port;
        QString profile;     // the profile file as given
        QString message;
        bool portUnavailable = false; // the port could not be opened
        bool refused = false;         // its input was refused
        bool neverSent = false;       // skipped without having gone, now or before (a swap not made)
        SendRecord record;   // the station, its outcome, times and commands
        const QString& name() const { return record.station; }
        State state() const { return record.outcome; }
    };

    QList<Entry> stations;
    QString profile;
    QString port;
    QDateTime started;
    QDateTime ended;

    QJsonObject toJson() const;
    // Writes the JSON to `fileName` whole, mode 0600; an Italian reason when it cannot.
    QString write(const QString& fileName) const;
    // Whether `fileName` can be written (checked before anything is sent);
    // an Italian reason when not. Leaves no file behind.
    static QString checkWritable(const QString& fileName);
    // "stazione X: inviata (12 di 12 comandi)", and those left out.
    static QString summary(const Entry& station);
    // The stations an earlier report marks sent, by name; nothing (and
    // `why`) when it is no report of this program.
    static std::optional<QSet<QString>> sentIn(const QString& fileName, QString* why);
    // The exit status: 0 all sent (or skipped), 3 a port not available, 2 all
    // refused, 1 otherwise.
    int exitStatus() const;
};
