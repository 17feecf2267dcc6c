#pragma once

#include "panelmodel/InputModel.h"
#include "stationbook/StationRegister.h"

#include <QList>
#include <QString>

namespace panelmodel {

// Where a profile differs from what a station was last sent, key by key,
// for the keys the profile gives and a profile send would send (an input
// read only by a command that erases something is none of them). A panel's
// option buttons are one choice, compared as one. What the register never
// holds (the PIN, the password) is listed as not comparable: never counted
// as equal, never as different.
struct ProfileDifference {
    enum class Kind {
        Differs,       // sent, with another value
        NeverSent,     // never sent to the station
        NotComparable, // the register never holds it
    };
    Kind kind = Kind::Differs;
    QString panel;
    QString panelTitle;
    QString key;         // the input's key; an option group's: the profile's chosen button
    QString description; // the input's, or the option group's
    QString profileValue;
    QString sent;        // Differs: the value last sent
    // The keys a send of this difference sends (an option group: its buttons).
    QStringList keys;
};

class ProfileDifferences {
public:
    // What `profile` gives and its send would carry: read once, compared
    // with as many stations as asked.
    explicit ProfileDifferences(const InputModel& profile);
    QList<ProfileDifference> against(const StationRegister::Values& lastSent) const;
    static QList<ProfileDifference> between(const InputModel& profile, const StationRegister::Values& lastSent)
    {
        return ProfileDifferences(profile).against(lastSent);
    }
    // Whether any of `differences` is a difference (not comparable ones are not).
    static bool anyDiffers(const QList<ProfileDifference>& differences);
    static int count(const QList<ProfileDifference>& differences, ProfileDifference::Kind kind);
    // One line per difference, for a terminal or a list.
    static QString line(const ProfileDifference& difference);
    // The last-sent column of the window's list: the value, "mai inviato"
    // or "non confrontabile".
    static QString sentText(const ProfileDifference& difference);
    // Whether `key` of `panel` may be in a register (not a secret, not the PIN).
    static bool registered(const QString& panel, const QString& key);

private:
    // One input to compare, or a panel's option group (`options` set).
    struct Wanted {
        const ProfilePanel* panel = nullptr;
        QString key;
        QStringList options;
        bool comparable = true;
    };
    InputModel profile_;
    QList<Wanted> wanted_;
};

} // namespace panelmodel
