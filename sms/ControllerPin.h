#pragma once

#include <QString>

// The controller's PIN, the code every SMS command begins with: three digits,
// as the PIN change of the station panel sets it.
class ControllerPin {
public:
    static constexpr int kDigits = 3;

    // Why `pin` cannot be the controller's PIN, in Italian; empty when it can.
    static QString problem(const QString& pin);
};
