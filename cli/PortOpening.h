#pragma once

#include <QString>
#include <QStringList>

class MSComm1;

// How zarno-cli opens its port: a device path opens that device, "COMn"
// (or "Comn", "n") the device the console's number n opens, with the line
// settings the console's store holds (as its startup restores them) or
// `settings` when given.
class PortOpening {
public:
    enum class Result { Open, BadInput, Unavailable };
    static Result open(MSComm1& comm, const QString& port, const QString& settings, QString* message);
    // Everything open() would meet, checked without opening anything: the
    // line settings, the port's device there, no other program holding it.
    // `device` gets the device the port opens.
    static Result check(const QString& port, const QString& settings, QString* message, QString* device = nullptr);
    // Removes the lock files this process holds for `ports` (as given:
    // paths or COMn), for a program that must end at once.
    static void dropLocks(const QStringList& ports);
    // Why a send or a batch row has no port: where to give it.
    static QString missingPort(bool batch);
    // The number of "COM3", "Com3" or "3"; 0 when `port` is no such name.
    static int portNumber(const QString& port);
};
