#pragma once

#include <QSqlDatabase>
#include <QString>

// The tables of the station book's file and how an older file is brought up
// to date: version 1 held the stations; version 2 adds the register of what
// every station was sent. The book and the register both prepare the file
// through here, in one transaction, whichever opens it first.
namespace BookSchema {

inline constexpr int kVersion = 2;

// Brings the SQLite file open on `db` to kVersion; false, with `why`, when
// it cannot (or when the file is of a later version).
bool prepareSqlite(QSqlDatabase& db, QString* why);
// The register's tables on a PostgreSQL server (a team's register), made
// when missing.
bool preparePostgres(QSqlDatabase& db, QString* why);

} // namespace BookSchema
