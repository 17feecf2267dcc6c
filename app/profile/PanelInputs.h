#pragma once

#include "profile/ProfileSchema.h"
#include "profile/StationProfile.h"

#include <QList>
#include <QString>
#include <QStringList>

class Panels;
class QWidget;

// The inputs of the command panels (text boxes, combos, check boxes and
// option buttons) as a station profile sees them: the window's model of the
// station's inputs, read and set by objectName, panel by panel, in each
// panel's table order; and the controls that show them.
class PanelInputs {
public:
    explicit PanelInputs(Panels& panels);

    // The panels in the order a profile lists them, with their inputs.
    static const ProfileSchema& schema();

    // Every input's value (the secret ones left out), in schema order.
    QList<StationProfile::Value> read();

    // Sets every input that `values` names; the others keep their content.
    // The values must have passed the profile's checks. Returns the panels
    // (objectNames) of which at least one input changed.
    QStringList apply(const QList<StationProfile::Value>& values);

    // The input `key` of panel `panel`, or null.
    QWidget* input(const QString& panel, const QString& key);

    // The value of one input as the profile holds it.
    static QString valueOf(const QWidget* input);
    // Shows `value` in one input as a profile sets it.
    static void setValue(QWidget* input, const QString& value);

private:

    Panels& panels_;
};
