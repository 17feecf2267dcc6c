#pragma once

#include "panelmodel/InputModel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A station's values for zarno-cli: a profile file read with the console's
// own checks (all or nothing), then the overrides "panel.key=value", each
// through the same checks.
struct ProfileLoad {
    bool ok = false;
    QString station;       // the profile's station name
    panelmodel::InputModel values;
    QStringList errors;    // Italian, one line each, naming the key
    QStringList skipped;   // keys of a newer minor format, left aside

    static ProfileLoad fromFile(const QString& fileName);
    // Sets one override "panel.key=value" (or panel.key and value apart).
    bool override(const QString& assignment);
    bool override(const QString& target, const QString& value);
};
