#pragma once

#include "panelmodel/ProfilePlan.h"
#include "panelmodel/InputModel.h"
#include "stationbook/SendRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace panelmodel {

struct InputCommand;

// A profile's send as the panel model plans it, for the window's "Invia
// profilo..." and for zarno-cli: planned once from the station's values
// (each command built once for the list, its refusal kept); the send
// (send::ProfileRun) builds each chosen one again at the moment it goes.
class ProfileSend {
public:
    struct Options {
        QStringList only;      // panels (objectNames) to send; empty: all
        bool withClock = true; // the clock setting
    };
    // One command a profile's send may hold.
    struct Item {
        QString panel;       // objectName
        QString panelTitle;
        const InputCommand* command = nullptr;
        QString objectName;
        QString caption;
        QString bytes;       // readable, or "(rifiutato: ...)"
        QString sms;
        QString maskedBytes; // as bytes and sms, the PIN made '*': for reports
        QString maskedSms;
        QString refusal;     // the builder's text, or why a value cannot go
        QStringList missing; // the inputs it reads that nobody gave
        QStringList inputs;  // the keys of the inputs it reads (none: the clock)
        // Chosen unless the operator says otherwise: every input given.
        bool given() const { return missing.isEmpty(); }
        // Why it is not chosen at start; empty when it is.
        QString whyNotGiven() const;
    };
    enum class Outcome { Done, NothingChosen, NothingSet, PortClosedBefore, Refused, Stopped, PortClosed, NotWritten };
    struct Result {
        Outcome outcome = Outcome::Done;
        int sent = 0;
        int total = 0;
        QStringList refusals; // one line each, naming panel, button and key
    };

    explicit ProfileSend(InputModel& values) : ProfileSend(values, Options()) {}
    ProfileSend(InputModel& values, Options options);

    const QList<Item>& items() const { return items_; }
    // "title: caption" of the commands whose inputs build nothing now.
    const QStringList& left() const { return left_; }
    // The items whose inputs were all given, in order.
    QList<int> given() const;
    // Why `chosen` would send nothing: none chosen, or none that carries a
    // value (only the clock); nothing when something would go.
    std::optional<Outcome> nothingToSend(const QList<int>& chosen) const;
    // The refusal of every chosen item that is refused, one line each.
    QStringList refusals(const QList<int>& chosen) const;

    // The record of a send of `chosen` to `station` from `profileFile` by
    // `way`, as planned: every item, in order, the chosen ones not yet
    // sent, the others left out with the reason; the values each carries
    // (never a withheld one); its own identifier.
    SendRecord planned(const QList<int>& chosen, const QString& station, const QString& profileFile,
                       const QString& way) const;
    // Why a send to a profile that names no station is not recorded.
    static QString unnamedStation();

    // Item `index` built now, with `optionCode` (the one the command
    // before left): the clock reads this moment.
    BuiltCommand build(int index, const std::string& optionCode);

    // The clock the clock setting reads (tests set one).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // How a send ended, for the operator: one text per outcome.
    // With the send's record, the count of commands sent is read from it.
    static QString message(const Result& result, const SendRecord* record = nullptr);

private:
    InputModel& values_;
    std::function<QDateTime()> clock_;
    QList<Item> items_;
    QStringList left_;
};

} // namespace panelmodel
