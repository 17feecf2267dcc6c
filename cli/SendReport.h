#pragma once

#include "cli/StationSender.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// What zarno-cli tells of a send or a batch: per station what went out, the
// controller's replies and how it ended, as JSON (--report) and as one
// summary line per station. The server password is never in it: commands
// are recorded as the profile's list shows them, the password's block hidden.
class SendReport {
public:
    enum class State { Done, Failed, Refused, Stopped, PortUnavailable, NotSent };
    struct Station {
        QString name;
        State state = State::NotSent;
        QString message;
        QList<StationSender::Record> records;
    };

    QList<Station> stations;
    QString profile;
    QString port;

    QJsonObject toJson() const;
    // Writes the JSON to `fileName`; an Italian reason when it cannot.
    QString write(const QString& fileName) const;
    // "stazione X: inviata (12 di 12 comandi)".
    static QString summary(const Station& station);
    static QString stateName(State state);
};
