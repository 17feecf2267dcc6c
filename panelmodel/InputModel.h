#pragma once

#include "profile/StationProfile.h"
#include "panelmodel/BuiltCommand.h"
#include "panelmodel/PanelValues.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace panelmodel {

struct BuildContext;
struct InputCommand;

// Where an input's value came from.
enum class Origin {
    Start,    // the value the window starts with: nobody chose it
    Profile,  // read from a profile file
    Override, // given apart from the profile (zarno-cli's --set, a CSV column, a prompt)
    Operator, // typed or chosen in the window
};

// The model of a station's inputs: every input of every command panel as a
// value, with where the value came from, without widgets. The window's
// panels show it and write into it, a press builds from it; zarno-cli, the
// profile reader and writer and the PDF summary read the same model.
// Setting an option of a panel lets the other options of its group go, as
// the window's exclusive group does.
class InputModel {
public:
    // Every panel's start values.
    InputModel();
    // A copy holds the values and their origins; the observer stays with
    // the original (a copy is for looking, not for showing).
    InputModel(const InputModel& other) : panels_(other.panels_), origins_(other.origins_) {}
    InputModel& operator=(const InputModel& other)
    {
        panels_ = other.panels_;
        origins_ = other.origins_;
        return *this;
    }

    // Sets every input that `values` names; the others keep their value and
    // origin. The values must have passed the profile's checks. Returns the
    // panels (objectNames) of which at least one input changed value.
    QStringList apply(const QList<StationProfile::Value>& values, Origin origin = Origin::Profile);

    // Sets one input after the profile's checks of its field; the reason in
    // Italian (naming panel and key) when the value is refused or there is
    // no such input. Secret fields (the server password) may be set here.
    QString set(const QString& panel, const QString& key, const QString& value, Origin origin = Origin::Override);
    // Sets one input without checks (what a widget holds, what a build
    // wrote back): the window's controls take what they take.
    void put(const QString& panel, const QString& key, const QString& value, Origin origin);

    QString value(const QString& panel, const QString& key) const { return panels_.value(panel).all().value(key); }
    Origin origin(const QString& panel, const QString& key) const;

    // Every input's value in schema order; the secret ones only when asked.
    QList<StationProfile::Value> values(bool withSecrets = false) const;

    // A copy of panel `name`'s values, for one build.
    PanelValues panel(const QString& name) const { return panels_.value(name); }

    // Builds `command` from the values as they are; what the build writes
    // back is kept (as `origin`), as a press shows it in its panel.
    BuiltCommand build(const InputCommand& command, const BuildContext& context, Origin origin = Origin::Operator);
    // The values of the withheld inputs (the PIN, the password) the last
    // build read, taken once: what a log masks in that command's texts.
    QStringList takeSecrets() { return std::exchange(lastSecrets_, {}); }

    // The inputs `command` reads with the values as they are, by key.
    QStringList inputsOf(const InputCommand& command) const;
    // The descriptions of the inputs `command` reads that nobody gave (still
    // at their start value); empty when every one was given.
    QStringList missing(const InputCommand& command) const { return missing(command, inputsOf(command)); }
    // The same, of the inputs `read` that a build of it read.
    QStringList missing(const InputCommand& command, const QStringList& read) const;
    // Why a value `command` reads cannot be sent (the field's own check,
    // naming its key); empty when all can.
    // (`read`: the inputs a build of it read.)
    QString invalid(const InputCommand& command, const QStringList& read) const;

    // `text` (a command's bytes or SMS text as shown) with the values that
    // are never shown in a report (the PIN) that `command` reads made '*'.
    QString masked(const InputCommand& command, const QStringList& read, const QString& text) const;

    // Told of every value that changes, with its new value.
    using Observer = std::function<void(const QString& panel, const QString& key, const QString& value)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void setOne(const QString& panel, const QString& key, const QString& value, Origin origin);
    void store(const QString& panel, const QString& key, const QString& value, Origin origin);

    QHash<QString, PanelValues> panels_;
    QHash<QString, Origin> origins_; // "panel.key"; absent: Start
    Observer observer_;
    QStringList lastSecrets_;
};

} // namespace panelmodel
