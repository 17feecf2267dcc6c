#pragma once

#include "stations/ProfilePlan.h"
#include "stations/StationCommand.h"
#include "stations/StationValues.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MSComm1;
class SerialConnection;
class SessionLog;

// What zarno-cli sends of a station: the commands a profile builds, planned,
// built and paced by the same rules as the console's "Invia profilo", each
// delivered through the connection's one write path.
class StationSender {
public:
    struct Options {
        int pauseMs = stations::kDefaultPauseMs;
        bool withClock = true;  // the clock setting, when the profile arms it
        QStringList only;       // panels (objectNames) to send; empty: all
    };
    // One command as it went (or did not).
    struct Record {
        QString panel;      // objectName
        QString panelTitle;
        QString objectName;
        QString caption;
        QString bytes;      // readable; the password's block hidden
        QString sms;
        QStringList replies; // the controller's lines until the next command
        bool sent = false;
    };
    enum class Outcome { Done, Stopped, PortClosed };
    struct Result {
        Outcome outcome = Outcome::Done;
        QList<Record> records; // every planned command, sent or not
    };
    // How long the last command waits for reply lines at most.
    static constexpr int kLastReplyMaxMs = 1000;

    StationSender(const stations::StationValues& values, Options options);

    // The commands the values build now, grouped by panel in profile order.
    // `left` gets those whose inputs build nothing.
    const QList<stations::PlanItem>& plan(QStringList* left = nullptr);
    // The refusal of every planned command that is refused, one line each,
    // naming panel, button and key; empty when every one builds.
    QStringList refusals();

    // Sends the plan, paced. `stopAsked` is looked at before each command and
    // during each pause; `progress` hears of each command as it goes.
    Result send(MSComm1& comm, SerialConnection& connection, SessionLog* log, std::function<bool()> stopAsked,
                std::function<void(int number, int total, const Record&)> progress = {});

    // The clock the clock setting reads (tests set one).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    struct Candidate {
        QString panel;
        const stations::StationCommand* command = nullptr;
    };
    BuiltCommand build(const Candidate& candidate);

    stations::StationValues values_;
    Options options_;
    std::string optionCode_;
    std::function<QDateTime()> clock_;
    QList<Candidate> candidates_;
    QList<stations::PlanCandidate> planCandidates_;
    QList<stations::PlanItem> plan_;
    bool planned_ = false;
};
