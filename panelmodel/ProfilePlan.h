#pragma once

#include "panelmodel/BuiltCommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>

namespace panelmodel {

// What one command shows in a profile's list, or why it is refused; nothing
// when its inputs build no command.
struct Preview {
    bool builds = false;
    QString bytes;   // what goes on the line, readable; the password's block hidden
    QString sms;     // «SMS text»
    QString refusal; // the builder's own text
};
Preview preview(const BuiltCommand& built);

// What goes on the line, readable: printable characters as they are,
// others as <hex>.
QString readableBytes(const std::string& bytes);

// Whether a command may be part of a profile's send: never one that erases
// or resets something on the controller, never a fixed test, query or
// switch that reads no input.
bool inProfileSend(const QString& objectName, bool destructive);

// The pause between two commands of a profile's send.
inline constexpr int kMinPauseMs = 200;
inline constexpr int kMaxPauseMs = 10000;
inline constexpr int kDefaultPauseMs = 1000;

// One line of a refused send: panel, "caption": the builder's text.
QString refusalLine(const QString& panel, const QString& caption, const QString& refusal);

} // namespace panelmodel
