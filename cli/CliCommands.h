#pragma once

#include <QStringList>

// The commands of zarno-cli, each from its own arguments (the command's
// name first). They return the program's exit code:
//   0 all sent, 1 a station or command failed, 2 refused input (nothing
//   sent), 3 port not available.
namespace cli {

enum Exit { kDone = 0, kFailed = 1, kRefused = 2, kPortUnavailable = 3 };

int ports(const QStringList& arguments);
int show(const QStringList& arguments);
int send(const QStringList& arguments);
int batch(const QStringList& arguments);
int profileTemplate(const QStringList& arguments);
int stations(const QStringList& arguments);
int history(const QStringList& arguments);
int diff(const QStringList& arguments);
int registerSetup(const QStringList& arguments);
int exportBook(const QStringList& arguments);

} // namespace cli
