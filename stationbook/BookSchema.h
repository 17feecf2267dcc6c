#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The tables of the station book's file and how an older file is brought up
// to date: version 1 held the stations; version 2 adds the register of what
// every station was sent; version 3 says why a command was left out. The book and the register both prepare the file
// through here, in one transaction, whichever opens it first.
namespace BookSchema {

inline constexpr int kVersion = 3;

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
// The register's tables on a PostgreSQL server (a team's register), made
// when missing.
bool preparePostgres(QSqlDatabase& db, QString* why);

} // namespace BookSchema
