#pragma once

#include "profile/StationProfile.h"
#include "stations/PanelValues.h"

#include <QHash>
#include <QString>

namespace stations {

// The inputs of every command panel as values, without widgets: what the
// window's panels hold at start, with a profile's values set on them the way
// loading a profile sets the panels (an option chosen leaves its group's
// other options off).
class StationValues {
public:
    // Every panel's start values.
    StationValues();

    // Sets every input that `values` names; the others keep their value.
    // The values must have passed the profile's checks.
    void apply(const QList<StationProfile::Value>& values);

    // Sets one input after the profile's checks of its field; the reason in
    // Italian (naming panel and key) when the value is refused or there is
    // no such input. Secret fields (the server password) may be set here.
    QString set(const QString& panel, const QString& key, const QString& value);

    PanelValues& panel(const QString& name) { return panels_[name]; }
    PanelValues panel(const QString& name) const { return panels_.value(name); }

private:
    void setOne(const QString& panel, const QString& key, const QString& value);

    QHash<QString, PanelValues> panels_;
};

} // namespace stations
