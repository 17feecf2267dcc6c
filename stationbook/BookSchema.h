#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// The tables of the station book's file and how an older file is brought up
// to date: version 1 held the stations; version 2 adds the register of what
// every station was sent; version 3 says why a command was left out;
// version 4 keeps each station's last values, and which register a send
// kept on the laptop is meant for. The book and the register both prepare
// the file through here, in one transaction, whichever opens it first.
namespace BookSchema {

inline constexpr int kVersion = 4;

// SQLite's reason for `error` in Italian; its own words only after a colon.
QString reasonOf(const QSqlError& error);

// Opens the station file `path` on `db` (a QSQLITE connection) for the book
// and the register alike, making it (and its folder, its owner's alone) when
// missing: a file that is not the console's (a database with other tables),
// or of a later version, is refused and left exactly as it is; a file made
// by this open that cannot be prepared is removed again. Waits up to
// `busyMs` for another program's lock. False, with the Italian reason in
// `why` (the file's path not in it), when it cannot be used.
bool openSqlite(QSqlDatabase& db, const QString& path, int busyMs, QString* why);

// Brings the SQLite file open on `db` to kVersion; false, with `why`, when
// it cannot (or when the file is of a later version).
bool prepareSqlite(QSqlDatabase& db, QString* why);
// The register's tables on a PostgreSQL server (a team's register): made, or
// brought up to date, when they are not as this version writes them (only
// their owner may); nothing is changed when they are. `sqlState`, when
// given, takes the server's code of a refusal ("42501": no privilege).
bool preparePostgres(QSqlDatabase& db, QString* why, QString* sqlState = nullptr);
// The register's tables, for the grants a team's member needs.
QStringList registerTableNames();

} // namespace BookSchema
