#include "stationbook/BookSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The register: a send to a station, its commands, the values they carried.
// Rows are keyed by the send's own identifier (a UUID), so that a send
// recorded on a laptop and later copied to the team's server is never there
// twice.
QStringList registerTables(bool postgres)
{
    const QString text = QStringLiteral("TEXT");
    const QString integer = postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sends (uid %1 PRIMARY KEY, station %1 NOT NULL, at %1 NOT NULL, "
                       "way %1 NOT NULL, profile_file %1 NOT NULL DEFAULT '', profile_hash %1 NOT NULL DEFAULT '', "
                       "outcome %1 NOT NULL, pending %2 NOT NULL DEFAULT 0)")
            .arg(text, integer),
        QStringLiteral("CREATE INDEX IF NOT EXISTS sends_station ON sends (station, at)"),
        // Each station's last send and how many: kept with every send, so
        // that a fleet's list is read without going through every send.
        QStringLiteral("CREATE TABLE IF NOT EXISTS station_last (station %1 PRIMARY KEY, at %1 NOT NULL, way %1 NOT NULL, "
                       "outcome %1 NOT NULL, sends %2 NOT NULL)")
            .arg(text, integer),
        QStringLiteral("CREATE TABLE IF NOT EXISTS send_commands (send_uid %1 NOT NULL, position %2 NOT NULL, "
                       "panel %1 NOT NULL, command %1 NOT NULL, caption %1 NOT NULL, text %1 NOT NULL, "
                       "outcome %1 NOT NULL, replies %1 NOT NULL DEFAULT '', PRIMARY KEY (send_uid, position))")
            .arg(text, integer),
        QStringLiteral("CREATE TABLE IF NOT EXISTS send_values (send_uid %1 NOT NULL, position %2 NOT NULL, "
                       "panel %1 NOT NULL, key %1 NOT NULL, value %1 NOT NULL, "
                       "PRIMARY KEY (send_uid, position, panel, key))")
            .arg(text, integer),
    };
}

bool run(QSqlDatabase& db, const QStringList& statements, QString* why)
{
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *why = query.lastError().databaseText().isEmpty() ? query.lastError().text() : query.lastError().databaseText();
            return false;
        }
    }
    return true;
}

} // namespace

namespace BookSchema {

// The version the file says it is; -1 (with `why`) when it cannot be read.
int versionOf(QSqlDatabase& db, QString* why)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *why = query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

bool prepareSqlite(QSqlDatabase& db, QString* why)
{
    int version = versionOf(db, why);
    if (version < 0)
        return false;
    if (version == kVersion)
        return true;
    if (version > kVersion) {
        *why = QStringLiteral("versione %1 del file, più recente della console (%2)").arg(version).arg(kVersion);
        return false;
    }
    // Taken for writing before the version is read again: another program
    // preparing the same file at the same moment finishes first, and this one
    // then finds the file ready.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *why = begin.lastError().databaseText().isEmpty() ? begin.lastError().text() : begin.lastError().databaseText();
        return false;
    }
    version = versionOf(db, why);
    QStringList statements;
    if (version >= 0 && version < 1)
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS stations (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                                     "number TEXT NOT NULL, note TEXT NOT NULL DEFAULT '')")
                   << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS stations_name ON stations (name COLLATE NOCASE)");
    if (version >= 0 && version < kVersion)
        statements << registerTables(false) << QStringLiteral("PRAGMA user_version = %1").arg(kVersion);
    const bool done = version >= 0 && run(db, statements, why);
    QSqlQuery end(db);
    if (!done || !end.exec(QStringLiteral("COMMIT"))) {
        if (why->isEmpty())
            *why = end.lastError().text();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool preparePostgres(QSqlDatabase& db, QString* why)
{
    // "Already exists, skipping" is no news for a table made before.
    return run(db, QStringList{QStringLiteral("SET client_min_messages TO WARNING")} + registerTables(true), why);
}

} // namespace BookSchema
