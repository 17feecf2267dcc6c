#pragma once

#include "panelmodel/InputModel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace panelmodel {

// Where a profile differs from what a station was last sent, key by key:
// every input the profile gives (secrets and the PIN aside, which the
// register never holds), with the value last sent, or none when it was
// never sent.
struct ProfileDifference {
    QString panel;
    QString panelTitle;
    QString key;
    QString description;
    QString profileValue;
    std::optional<QString> sent;
};

class ProfileDifferences {
public:
    // `lastSent` by "panel.key", as the register gives it.
    static QList<ProfileDifference> between(const InputModel& profile, const QHash<QString, QString>& lastSent);
    // One line per difference, for a terminal or a list.
    static QString line(const ProfileDifference& difference);
    // Whether `key` of `panel` may be in a register (not a secret, not the PIN).
    static bool registered(const QString& panel, const QString& key);
};

} // namespace panelmodel
