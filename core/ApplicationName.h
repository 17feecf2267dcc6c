#pragma once

#include <QString>

// The application title: caption of every box without a caption of its own,
// and the application name of the settings store.
inline QString applicationTitle() { return QStringLiteral("Zarno on line program"); }
