#pragma once

#include "panelmodel/ProfilePlan.h"
#include "panelmodel/ProfileSend.h"
#include "panelmodel/InputModel.h"
#include "stationbook/SendRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Prompts;
class SerialConnection;
class SessionLog;

// What zarno-cli sends of a station: the profile's send, planned once by
// the same code as the console's "Invia profilo...", of which it sends only
// the commands whose every input the profile (with the overrides) gives;
// each command goes through the send (ProfileRun), with the
// controller's replies collected.
class SendJob {
public:
    struct Options {
        int pauseMs = panelmodel::kDefaultPauseMs;
        bool withClock = true;  // the clock setting
        QStringList only;       // panels (objectNames) to send; empty: all
    };
    // One command as it went, did not, or was left out: the record's.
    using Record = SendRecord::Command;
    struct Result {
        panelmodel::ProfileSend::Result run;
    };
    // How long the last command waits for reply lines at most.
    static constexpr int kLastReplyMaxMs = 1000;

    SendJob(const panelmodel::InputModel& values, Options options);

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

    // Sends the chosen commands, paced, into `record` (as planned() made
    // it): each command's outcome, times and replies as it ends, the
    // controller's replies masked. `stopAsked` is looked at before each
    // command and during each pause; `progress` hears of each command as it
    // goes, `stepped` of the record after each one.
    Result send(SerialConnection& connection, Prompts& prompts, SessionLog* log, std::function<bool()> stopAsked,
                SendRecord& record, std::function<void(int number, int total, const Record&)> progress = {},
                std::function<void(const SendRecord&)> stepped = {});

    // The clock the clock setting reads (tests set one).
    void setClock(std::function<QDateTime()> clock) { send_->setClock(std::move(clock)); }

    // The record of a send of `station` from `profileFile` as planned:
    // every command the profile's send lists, in order, the chosen ones not
    // yet sent, the others left out with the reason; way "zarno-cli".
    SendRecord planned(const QString& station, const QString& profileFile) const;

private:
    panelmodel::InputModel values_;
    Options options_;
    std::unique_ptr<panelmodel::ProfileSend> send_;
    QList<int> chosen_;
};
