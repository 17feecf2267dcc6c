#pragma once

#include <QDBusError>
#include <QString>

// ModemManager's failures in words the operator reads.
class ModemManagerErrors {
public:
    // What went wrong, in Italian: the common errors of ModemManager and of
    // the bus by name, any other by its own message and name.
    static QString describe(const QString& name, const QString& message);
    static QString describe(const QDBusError& error) { return describe(error.name(), error.message()); }
};
