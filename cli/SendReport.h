#pragma once

#include "cli/StationSender.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What zarno-cli tells of a send or a batch: per station what went out, when,
// the controller's replies and how it ended, as JSON (--report) and as one
// summary line per station. Written whole (never torn), readable by its
// owner only. The server password and the PIN are never in it: commands are
// recorded as the profile's list shows them, the password's block hidden
// and the PIN as '*'. Its fields are described in zarno-cli(1).
class SendReport {
public:
    // The report's own format, raised when a field changes meaning.
    static constexpr int kFormat = 2;

    enum class State {
        Done,    // "inviata": every command went
        Partial, // "parziale": some went, not all
        Failed,  // "fallita": none went (the port, the controller)
        NotSent, // "non inviata": refused, or not reached
        Skipped, // "saltata": sent by an earlier run (--resume)
    };
    struct Station {
        QString name;
        int line = 0;        // in the CSV; 0 for a send
        QString port;
        QString profile;
        State state = State::NotSent;
        QString message;
        QDateTime started;
        QDateTime ended;
        bool portUnavailable = false; // the port could not be opened
        bool refused = false;         // its input was refused
        QList<StationSender::Record> records;
    };

    QList<Station> stations;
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
    // "stazione X: inviata (12 di 12 comandi)".
    static QString summary(const Station& station);
    static QString stateName(State state);
    // The stations an earlier report marks sent, by name; nothing (and
    // `why`) when it is no report of this program.
    static std::optional<QSet<QString>> sentIn(const QString& fileName, QString* why);
    // The exit status: 0 all sent (or skipped), 3 a port not available, 2 all
    // refused, 1 otherwise.
    int exitStatus() const;
};
