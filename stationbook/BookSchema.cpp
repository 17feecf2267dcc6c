#include "stationbook/BookSchema.h"

#include "core/SystemError.h"
#include "stationbook/SendRecord.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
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
                       "outcome %1 NOT NULL, pending %2 NOT NULL DEFAULT 0, target %1 NOT NULL DEFAULT '')")
            .arg(text, integer),
        QStringLiteral("CREATE INDEX IF NOT EXISTS sends_station ON sends (station, at)"),
        // Each station's last send and how many: kept with every send, so
        // that a fleet's list is read without going through every send.
        QStringLiteral("CREATE TABLE IF NOT EXISTS station_last (station %1 PRIMARY KEY, at %1 NOT NULL, way %1 NOT NULL, "
                       "outcome %1 NOT NULL, sends %2 NOT NULL)")
            .arg(text, integer),
        QStringLiteral("CREATE TABLE IF NOT EXISTS send_commands (send_uid %1 NOT NULL, position %2 NOT NULL, "
                       "panel %1 NOT NULL, command %1 NOT NULL, caption %1 NOT NULL, text %1 NOT NULL, "
                       "outcome %1 NOT NULL, replies %1 NOT NULL DEFAULT '', note %1 NOT NULL DEFAULT '', "
                       "PRIMARY KEY (send_uid, position))")
            .arg(text, integer),
        QStringLiteral("CREATE TABLE IF NOT EXISTS send_values (send_uid %1 NOT NULL, position %2 NOT NULL, "
                       "panel %1 NOT NULL, key %1 NOT NULL, value %1 NOT NULL, "
                       "PRIMARY KEY (send_uid, position, panel, key))")
            .arg(text, integer),
        // The value each input of each station was last sent with, kept with
        // every send: the fleet's questions ("which stations still have the
        // old address?") are read here, not from every send.
        QStringLiteral("CREATE TABLE IF NOT EXISTS station_values (station %1 NOT NULL, panel %1 NOT NULL, "
                       "key %1 NOT NULL, value %1 NOT NULL, at %1 NOT NULL, PRIMARY KEY (station, panel, key))")
            .arg(text),
        QStringLiteral("CREATE INDEX IF NOT EXISTS station_values_value ON station_values (panel, key, value)"),
    };
}

// Fills station_values from the sends an earlier version recorded: for each
// station and input, the value of its latest command that went.
QString fillStationValues(const QString& sentWord)
{
    return QStringLiteral("INSERT INTO station_values (station, panel, key, value, at) "
                          "SELECT s.station, v.panel, v.key, v.value, s.at FROM send_values v "
                          "JOIN sends s ON s.uid = v.send_uid "
                          "JOIN send_commands c ON c.send_uid = v.send_uid AND c.position = v.position "
                          "WHERE c.outcome = '%1' ORDER BY s.at "
                          "ON CONFLICT (station, panel, key) DO UPDATE SET value = excluded.value, at = excluded.at "
                          "WHERE excluded.at >= station_values.at")
        .arg(sentWord);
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

QString reasonOf(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xFF;
    if (number) {
        switch (code) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return QStringLiteral("il file è bloccato da un altro programma; si riprova alla prossima azione");
        case 8: // SQLITE_READONLY
            return QStringLiteral("il file è di sola lettura");
        case 10: // SQLITE_IOERR
            return QStringLiteral("errore di lettura o scrittura sul disco: %1").arg(text);
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            return QStringLiteral("il file è danneggiato o non è un database");
        case 13: // SQLITE_FULL
            return QStringLiteral("il disco è pieno");
        case 14: // SQLITE_CANTOPEN
            return QStringLiteral("il file non si può aprire: %1").arg(text);
        default:
            break;
        }
    }
    return text.isEmpty() ? QStringLiteral("errore sconosciuto") : QStringLiteral("errore del database: %1").arg(text);
}

namespace {

bool refuse(QSqlDatabase& db, QString* why, const QString& reason)
{
    db.close();
    *why = reason;
    return false;
}

// What the file holds, read without the right to write: its version, and
// how many things in it are not the console's.
bool look(QSqlDatabase& db, int busyMs, int* version, int* objects, QString* why)
{
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    if (!db.open())
        return refuse(db, why, QStringLiteral("apertura non riuscita: %1.").arg(reasonOf(db.lastError())));
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
            return refuse(db, why, QStringLiteral("lettura della versione non riuscita: %1.").arg(reasonOf(query.lastError())));
        *version = query.value(0).toInt();
        // Only what the console's own tables are not: a file another program
        // prepares at this very moment (its tables made, its version not
        // yet seen) is no stranger's.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name NOT IN ('stations', "
                                       "'stations_name', 'sends', 'sends_station', 'station_last', 'send_commands', "
                                       "'send_values', 'station_values', 'station_values_value') AND name NOT LIKE 'sqlite_autoindex_%'"))
            || !query.next())
            return refuse(db, why, QStringLiteral("lettura del contenuto non riuscita: %1.").arg(reasonOf(query.lastError())));
        *objects = query.value(0).toInt();
    }
    db.close();
    return true;
}

} // namespace

bool openSqlite(QSqlDatabase& db, const QString& path, int busyMs, QString* why)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *why = QStringLiteral("al suo posto c'è una cartella o un file speciale.");
        return false;
    }
    // Made by this open: removed again when it cannot be made a book, so
    // that no empty file stands in the way of the next try.
    bool fresh = false;
    if (!info.exists()) {
        // Phone numbers, server addresses and replies: the owner's alone.
        const QString folder = info.absolutePath();
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder)) {
                *why = QStringLiteral("impossibile creare la cartella «%1».").arg(QDir::toNativeSeparators(folder));
                return false;
            }
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QFile made(path);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!QFileInfo::exists(path)) {
                *why = QStringLiteral("impossibile creare il file: %1.").arg(SystemError::inItalian(made.errorString()));
                return false;
            }
        } else {
            fresh = true;
            made.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            made.close();
        }
    }
    const auto dropFresh = [&] {
        if (fresh && QFileInfo(path).size() == 0)
            QFile::remove(path);
    };
    db.setDatabaseName(path);
    int version = 0;
    int objects = 0;
    if (!look(db, busyMs, &version, &objects, why)) {
        dropFresh();
        return false;
    }
    // A file the console will not use stays exactly as it is.
    if (version > kVersion) {
        *why = QStringLiteral("il file è di una versione più recente della console (versione %1, questa console legge "
                              "fino alla %2). Aggiornare la console: il file non è stato modificato.")
                   .arg(version)
                   .arg(kVersion);
        return false;
    }
    if (version == 0 && objects > 0) {
        *why = QStringLiteral("il file non è una rubrica delle stazioni della console; non è stato modificato.");
        return false;
    }
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    if (!db.open()) {
        *why = QStringLiteral("apertura non riuscita: %1.").arg(reasonOf(db.lastError()));
        dropFresh();
        return false;
    }
    // Many writers at once (a batch's ports, the console): readers never
    // wait for a writer.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    QString reason;
    QDeadlineTimer deadline(busyMs);
    while (!prepareSqlite(db, &reason)) {
        if (deadline.hasExpired() || !reason.contains(QLatin1String("locked"))) {
            db.close();
            if (fresh)
                QFile::remove(path);
            *why = QStringLiteral("preparazione non riuscita: %1.").arg(reason);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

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
    // Version 3: why a command was left out, or did not go.
    if (version == 2)
        statements << QStringLiteral("ALTER TABLE send_commands ADD COLUMN note TEXT NOT NULL DEFAULT ''");
    // Version 4: which register a kept send is meant for; each station's
    // last values.
    if (version == 2 || version == 3)
        statements << QStringLiteral("ALTER TABLE sends ADD COLUMN target TEXT NOT NULL DEFAULT ''");
    if (version >= 0 && version < kVersion)
        statements << registerTables(false);
    if (version == 2 || version == 3)
        statements << fillStationValues(SendRecord::word(SendRecord::CommandOutcome::Sent));
    if (version >= 0 && version < kVersion)
        statements << QStringLiteral("PRAGMA user_version = %1").arg(kVersion);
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

namespace {

// Whether the server's tables are those this version writes; no lock taken,
// nothing made (a team's member may not make them).
bool postgresCurrent(QSqlDatabase& db, bool* current, QString* why)
{
    QSqlQuery query(db);
    // The catalogue, which every role may read (information_schema shows
    // only the columns the role itself may use).
    if (!query.exec(QStringLiteral(
            "SELECT to_regclass('station_values') IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('sends') AND attname = 'target' "
            "AND NOT attisdropped) "
            "AND EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('send_commands') AND attname = 'note' "
            "AND NOT attisdropped)"))
        || !query.next()) {
        *why = query.lastError().databaseText();
        return false;
    }
    *current = query.value(0).toBool();
    return true;
}

} // namespace

bool preparePostgres(QSqlDatabase& db, QString* why, QString* sqlState)
{
    bool current = false;
    if (!postgresCurrent(db, &current, why))
        return false;
    if (current)
        return true;
    // Made, or brought up to date, in one transaction: a member of the team
    // who may not make tables changes nothing and learns who may.
    QStringList statements{QStringLiteral("SET LOCAL client_min_messages TO WARNING"),
                           QStringLiteral("ALTER TABLE IF EXISTS send_commands ADD COLUMN IF NOT EXISTS note TEXT NOT "
                                          "NULL DEFAULT ''"),
                           QStringLiteral("ALTER TABLE IF EXISTS sends ADD COLUMN IF NOT EXISTS target TEXT NOT NULL "
                                          "DEFAULT ''")};
    statements << registerTables(true) << fillStationValues(SendRecord::word(SendRecord::CommandOutcome::Sent));
    if (!db.transaction()) {
        *why = db.lastError().databaseText();
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *why = query.lastError().databaseText().trimmed();
            if (sqlState)
                *sqlState = query.lastError().nativeErrorCode();
            query.finish();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *why = db.lastError().databaseText().trimmed();
        if (sqlState)
            *sqlState = db.lastError().nativeErrorCode();
        return false;
    }
    return true;
}

QStringList registerTableNames()
{
    return {QStringLiteral("sends"), QStringLiteral("station_last"), QStringLiteral("send_commands"),
            QStringLiteral("send_values"), QStringLiteral("station_values")};
}

} // namespace BookSchema
