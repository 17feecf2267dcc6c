#pragma once

#include "panelmodel/ProfilePlan.h"
#include "panelmodel/ProfileSend.h"
#include "panelmodel/StationInputs.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MSComm1;
class SerialConnection;
class SessionLog;

// What zarno-cli sends of a station: the profile's send, planned once by
// the same code as the console's "Invia profilo...", of which it sends only
// the commands whose every input the profile (with the overrides) gives;
// each command delivered through the connection's one write path, with the
// controller's replies collected.
class StationSender {
public:
    struct Options {
        int pauseMs = panelmodel::kDefaultPauseMs;
        bool withClock = true;  // the clock setting
        QStringList only;       // panels (objectNames) to send; empty: all
    };
    // One command as it went (or did not).
    struct Record {
        QString panel;      // objectName
        QString panelTitle;
        QString objectName;
        QString caption;
        QString bytes;      // readable; the password's block hidden, the PIN as '*'
        QString sms;        // the PIN as '*'
        QStringList replies; // the controller's lines until the next command
        bool sent = false;
        bool partial = false; // the server upload cut after some of its blocks
        QDateTime started;    // when it began to go out, and when it was out
        QDateTime ended;
        // The inputs it carried, as a register keeps them (never a secret or the PIN).
        QList<StationProfile::Value> values;
    };
    struct Result {
        panelmodel::ProfileSend::Result run;
        QList<Record> records; // every chosen command, sent or not
    };
    // How long the last command waits for reply lines at most.
    static constexpr int kLastReplyMaxMs = 1000;

    StationSender(const panelmodel::StationInputs& values, Options options);

    // Every command the values build, grouped by panel in profile order.
    const QList<panelmodel::ProfileSend::Item>& items() const { return send_->items(); }
    // "title: caption" of the commands whose inputs build nothing.
    const QStringList& left() const { return send_->left(); }
    // The items it sends: those whose inputs were all given.
    const QList<int>& chosen() const { return chosen_; }
    // The commands left out, one line each: panel, caption and what is missing.
    QStringList notSent() const;
    // The refusal of every chosen command that is refused, one line each,
    // naming panel, button and key; empty when every one builds.
    QStringList refusals() const { return send_->refusals(chosen_); }
    // Why nothing would be sent; empty when something would.
    QString nothingToSend() const;

    // Sends the chosen commands, paced. `stopAsked` is looked at before each
    // command and during each pause; `progress` hears of each command as it goes.
    Result send(MSComm1& comm, SerialConnection& connection, SessionLog* log, std::function<bool()> stopAsked,
                std::function<void(int number, int total, const Record&)> progress = {});

    // The clock the clock setting reads (tests set one).
    void setClock(std::function<QDateTime()> clock) { send_->setClock(std::move(clock)); }

    // The records of the chosen commands as planned, none sent.
    QList<Record> plannedRecords() const;

private:
    panelmodel::StationInputs values_;
    Options options_;
    std::unique_ptr<panelmodel::ProfileSend> send_;
    QList<int> chosen_;
};
