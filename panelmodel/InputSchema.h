#pragma once

#include "profile/ProfileSchema.h"
#include "profile/StationProfile.h"
#include "panelmodel/PanelValues.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

namespace panelmodel {

// What the operator reads for inputs whose own text does not say it: text
// boxes and combos, and check boxes with a bare caption.
struct InputText {
    const char* key;
    const char* description;
    int numberMax = -1;
    bool secret = false;
    // A combo whose command knows only the entries of its list: another text
    // builds nothing (Combo6), sends the last choice again (Combo8 to 10) or
    // sends a character the controller reads as another value (an hour
    // without its leading zero, a threshold with two digits).
    bool listOnly = false;
    // A text of exactly this many digits (the PIN); 0: no such rule.
    int digits = 0;
    // Never shown in a report or a register (the PIN); the password, which
    // is `secret`, is never shown anywhere.
    bool masked = false;
};
// The text of input `key`; null when its own caption says it.
const InputText* inputText(const QString& key);

// The entries of the combos of panel `panel` (by objectName), as the builders
// in commands/ list them.
QHash<QString, QStringList> comboLists(const QString& panel);

// The panels' inputs without their widgets: what a profile may hold (the
// schema, from the panels' tables) and the values the window starts with.
class InputSchema {
public:
    // The schema the window's panels describe, every panel in profile order.
    static const ProfileSchema& schema();

    // Every input of `panel` with the value the window starts with.
    static PanelValues startValues(const QString& panel);
};

} // namespace panelmodel
