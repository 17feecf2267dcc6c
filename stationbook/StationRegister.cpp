/*
 * Records what was sent to each station, either in an SQLite file or on a shared PostgreSQL
 * server, and reads that register back. A register whose location is a server also opens a file on
 * the laptop as a fallback. Sends written there while the server is away are flagged pending and
 * tagged with the server's address, and sendOnPending copies them over once the server answers.
 * Every read goes to activeConnection(); if a server read fails, serverLost() switches to the file
 * and the read is repeated there. Server statements run under a ServerWatch guard, and error_,
 * notice_ and settingFault_ carry the Italian messages between the steps.
 */
#include "stationbook/StationRegister.h"

#include "core/CsvCell.h"
#include "core/PortSettingsStore.h"
#include "stationbook/BookSchema.h"
#include "stationbook/ServerProbe.h"
#include "stationbook/StationBook.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace {

// Gives each Qt SQL connection a name of its own, so that several registers never share one. The
// counter is shared by all kinds and is atomic, so calls from different threads never get the same
// number: a first "file" call gives ...-file-1 and a following "server" call gives ...-server-2.
QString connectionName(const char* what)
{
    static QAtomicInteger<quint64> next;
    return QStringLiteral("zarno-registro-%1-%2").arg(QLatin1String(what)).arg(++next);
}

// Prefers the driver's database text and falls back to Qt's general text. When both are blank, the
// message still carries a fixed Italian reason instead of an empty one.
QString registerReason(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed().isEmpty() ? QStringLiteral("errore sconosciuto") : text.trimmed();
}

// How long a team's server is given to answer a connection.
constexpr int kConnectMs = 3000;
// The server's own limits on one statement and on waiting for another
// session's lock: below the watch's, so that a busy server answers with
// its reason before the watch cuts the connection.
constexpr int kStatementMs = 4000;
constexpr int kLockMs = 3000;

// The server's refusal of a connection or a statement that no waiting
// mends, said with what to do; empty for a server that may answer later.
QString settingToMend(const QSqlError& error, const QUrl& url)
{
    // Both texts are joined so that a phrase is found in either one. The checks are
    // case-insensitive, and each phrase is given in English and in Italian because the server may
    // report in either language.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.text();
    const QString state = error.nativeErrorCode();
    const auto has = [&](const char* words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    const QString passwordPlaces = QStringLiteral("nel file ~/.pgpass (una riga host:porta:database:utente:password, "
                                                  "permessi 0600; o il file indicato da PGPASSFILE) o nella variabile "
                                                  "PGPASSWORD; nella console, in Profilo > Registro condiviso...");
    // The first matching rule wins, so the order of these checks decides which advice is shown.
    // Each rule tests the SQLSTATE where one is given and falls back to the wording otherwise.
    if (state == QLatin1String("28P01") || has("password authentication failed")
        || has("autenticazione con password fallita"))
        return QStringLiteral("il server non accetta la password dell'utente \"%1\": correggerla %2")
            .arg(url.userName(), passwordPlaces);
    if (has("no password supplied") || has("nessuna password"))
        return QStringLiteral("il server chiede una password per l'utente \"%1\" e non ne è stata data: scriverla %2")
            .arg(url.userName(), passwordPlaces);
    if (state == QLatin1String("3D000") || (has("database") && (has("does not exist") || has("non esiste"))))
        return QStringLiteral("il database \"%1\" non esiste sul server: correggere l'indirizzo o chiedere "
                              "all'amministratore di crearlo")
            .arg(url.path().mid(1));
    if (has("role") && (has("does not exist") || has("non esiste")))
        return QStringLiteral("l'utente \"%1\" non esiste sul server: correggere l'indirizzo o chiedere "
                              "all'amministratore di crearlo")
            .arg(url.userName());
    if (state == QLatin1String("28000") || has("pg_hba.conf"))
        return QStringLiteral("il server non accetta l'utente \"%1\" da questo computer (pg_hba.conf): chiedere "
                              "all'amministratore del server")
            .arg(url.userName());
    // The address in this advice has both the password and the user removed, because it is meant
    // to be run by the database's owner, not by this user.
    if (state == QLatin1String("42501") || has("permission denied") || has("permesso negato"))
        return QStringLiteral("l'utente \"%1\" non ha i permessi sulle tabelle del registro: il proprietario del "
                              "database esegua una volta «zarno-cli registro prepara %2 --ruolo RUOLO» e dia il "
                              "ruolo all'utente (GRANT RUOLO TO %1)")
            .arg(url.userName(), url.adjusted(QUrl::RemovePassword | QUrl::RemoveUserInfo).toString());
    if (has("could not translate host name") || has("impossibile tradurre"))
        return QStringLiteral("l'host \"%1\" non esiste: correggere l'indirizzo").arg(url.host());
    // An empty result is what serverFailed and keepLocally take as a passing fault, and the
    // message then says the sends will be copied when the server answers.
    return {};
}

// SQLite may report an extended result code. The low byte is its primary code, so an extended 517
// becomes 517 & 0xFF = 5 and still counts as busy. A code that is not numeric never counts.
bool busyFile(const QSqlError& error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xFF;
    return number && (code == 5 || code == 6); // SQLITE_BUSY, SQLITE_LOCKED
}

// Stored times are fixed-width ISO text in UTC with milliseconds, so comparing the strings orders
// them in time. The ORDER BY at clauses and the excluded.at >= ... tests in write() rely on this.
QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The inverse of timeText, giving local time. Text that does not parse gives an invalid QDateTime
// instead of failing.
QDateTime timeOf(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
}

// A text bound as a value: empty, never NULL (the columns refuse NULL).
QVariant text(const QString& value)
{
    // A default-constructed QString is null and would be bound as SQL NULL, so it is replaced by
    // an empty literal.
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}


} // namespace

// local_ is the file used when the location is a server. When the location is itself a file, that
// file is the only store.
StationRegister::StationRegister(const QString& location, const QString& local)
    : location_(location), local_(isServer(location) ? local : location)
{
}

// The QSqlDatabase handle lives in an inner scope so that it is destroyed before removeDatabase,
// which Qt expects when no handle to the connection is left. Names that were never created are
// skipped.
StationRegister::~StationRegister()
{
    for (const QString& name : {server_, file_}) {
        if (name.isEmpty() || !QSqlDatabase::contains(name))
            continue;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QString StationRegister::targetOf(const QString& location)
{
    if (!isServer(location))
        return {};
    QUrl url(location);
    url.setScheme(QStringLiteral("postgresql"));
    url.setPassword({});
    if (url.port() == 5432)
        url.setPort(-1);
    return url.toString(QUrl::FullyEncoded);
}

// Only the server connection is watched. A file connection or an empty name gets an inert guard,
// so callers can take a guard without checking which store they read.
ServerWatch::Guard StationRegister::watchServer(const QString& connection)
{
    if (connection.isEmpty() || connection != server_)
        return ServerWatch::Guard(nullptr, 0);
    return watch_.watch(QSqlDatabase::database(connection, false), serverMs_);
}

// Builds error_ by priority: a cut made by the watch, then lock or cancel states, then a setting
// to mend, then a lost link, and finally the server's own reason. It also records in settingFault_
// whether waiting can help, and keepLocally chooses its wording from that.
void StationRegister::serverFailed(const QString& what, const QSqlError& error)
{
    const QUrl url(location_);
    const QString where = url.adjusted(QUrl::RemovePassword).toString();
    const QString mend = settingToMend(error, url);
    settingFault_ = !mend.isEmpty();
    const QString state = error.nativeErrorCode();
    // A connection cut by the watch reports its own error too, so the cut is tested first;
    // otherwise it would be reported as the server's reply instead of as a timeout or shutdown.
    if (watch_.fired() == ServerWatch::Cut::Timeout)
        error_ = QStringLiteral("Registro condiviso %1: %2: non ha risposto entro %3 secondi")
                     .arg(where, what).arg(serverMs_ / 1000);
    else if (watch_.fired() == ServerWatch::Cut::Stopped)
        error_ = QStringLiteral("Registro condiviso %1: %2: lasciato, il programma si sta chiudendo").arg(where, what);
    else if (state == QLatin1String("55P03") || state == QLatin1String("57014"))
        error_ = QStringLiteral("Registro condiviso %1: %2: le tabelle sono bloccate da un'altra sessione oltre %3 "
                                "secondi")
                     .arg(where, what).arg(kLockMs / 1000);
    else if (settingFault_)
        error_ = QStringLiteral("Registro condiviso %1: %2: %3").arg(where, what, mend);
    else if (error.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08"))
             || state == QLatin1String("57P01") || error.databaseText().contains(QLatin1String("server closed"))
             || error.databaseText().contains(QLatin1String("no connection to the server")))
        error_ = QStringLiteral("Registro condiviso %1: %2: la connessione con il server si è interrotta")
                     .arg(where, what);
    else
        error_ = QStringLiteral("Registro condiviso %1: %2: errore del server (%3)").arg(where, what, registerReason(error));
}

QString StationRegister::defaultPath()
{
    return StationBook::defaultPath();
}

QString StationRegister::addressKey()
{
    return QStringLiteral("Registro/indirizzo");
}

// A non-blank address in the settings takes over from the file. An empty or blank setting keeps
// the given file.
QString StationRegister::configured(const QString& file)
{
    const QString address = PortSettingsStore::open()->value(addressKey()).toString().trimmed();
    return address.isEmpty() ? file : address;
}

// Both schemes accepted here name the same kind of server; targetOf maps them to one form.
bool StationRegister::isServer(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

// Returns an empty string when the location can be used. Otherwise it returns a message with the
// password removed from any address it repeats.
QString StationRegister::locationProblem(const QString& location)
{
    if (isServer(location)) {
        const QUrl url(location);
        if (!url.isValid() || url.host().isEmpty())
            return QStringLiteral("Registro: \"%1\" non è un indirizzo postgresql://utente@host:porta/database valido.")
                .arg(url.adjusted(QUrl::RemovePassword).toString());
        // A password written here shows in `ps`, in the shell's history and
        // in the settings file: libpq takes it from its own places instead.
        if (!url.password().isEmpty())
            return QStringLiteral("Registro condiviso %1: la password non va scritta nell'indirizzo (si vedrebbe "
                                  "nell'elenco dei processi e nella cronologia). Darla nel file ~/.pgpass (una riga "
                                  "host:porta:database:utente:password, permessi 0600), nella variabile PGPASSWORD o, "
                                  "nella console, in Profilo > Registro condiviso..., e togliere \":password\" "
                                  "dall'indirizzo.")
                .arg(url.adjusted(QUrl::RemovePassword).toString());
        return {};
    }
    // Anything else is a file: a name that looks like another kind of
    // address is refused rather than made a folder of.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(location).hasMatch())
        return QStringLiteral("Registro: \"%1\" non è né un file né un indirizzo postgresql://utente@host:porta/database.")
            .arg(QUrl(location).adjusted(QUrl::RemovePassword).toString());
    // A blank location passes the scheme test, so it is refused here separately.
    if (location.trimmed().isEmpty())
        return QStringLiteral("Registro: manca il file o l'indirizzo.");
    return {};
}

// Gives the fallback notice only once per register. keepLocally also sets notice_ only once, so
// the first reason for keeping sends locally is the one the user sees.
QString StationRegister::takeNotice()
{
    if (noticeGiven_ || notice_.isEmpty())
        return {};
    noticeGiven_ = true;
    return notice_;
}

// The connection is added under the caller's name. Opening and preparing the schema are left to
// BookSchema::openSqlite, and waitMs_ is passed on to it. The error names the file with native
// separators.
bool StationRegister::openFile(const QString& path, const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    QString why;
    if (!BookSchema::openSqlite(db, path, waitMs_, &why)) {
        error_ = QStringLiteral("Registro (%1): %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

// Runs in this order: driver check, connection settings, a reachability probe, the login, session
// time limits, and then table preparation with retries. Any step that fails leaves its message in
// error_ and returns false.
bool StationRegister::openServer()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        error_ = QStringLiteral("Registro condiviso: manca il driver PostgreSQL di Qt (pacchetto libqt6sql6-psql).");
        return false;
    }
    const QUrl url(location_);
    // Reached again after it was away: the same connection, opened anew.
    QSqlDatabase db = QSqlDatabase::contains(server_) ? QSqlDatabase::database(server_, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), server_);
    db.close();
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName());
    // password_ is passed even when it is empty. The password is kept out of the address, as
    // locationProblem requires.
    db.setPassword(password_);
    // A server that does not answer is given up soon: the laptop records
    // meanwhile. A link that dies later is noticed within seconds (unanswered
    // packets, keepalives), and a statement held by another's lock ends.
    db.setConnectOptions(QStringLiteral("connect_timeout=3;keepalives_idle=5;keepalives_interval=2;"
                                        "keepalives_count=3;tcp_user_timeout=10000"));
    const QString where = url.adjusted(QUrl::RemovePassword).toString();
    // Asked first whether it answers at all: libpq would wait its whole
    // connect timeout on a host that never speaks, and could not be stopped.
    switch (ServerProbe::ask(url.host(), url.port(5432), kConnectMs, stop_)) {
    case ServerProbe::Result::Answers:
        break;
    case ServerProbe::Result::Silent:
        error_ = QStringLiteral("Registro condiviso %1: non risponde entro %2 secondi").arg(where).arg(kConnectMs / 1000);
        return false;
    case ServerProbe::Result::Refused:
        error_ = QStringLiteral("Registro condiviso %1: non raggiungibile (indirizzo sconosciuto, o nessun server in "
                                "ascolto su quella porta)").arg(where);
        return false;
    case ServerProbe::Result::Stopped:
        error_ = QStringLiteral("Registro condiviso %1: non raggiunto, il programma si sta chiudendo").arg(where);
        return false;
    }
    // Clears any earlier cut, so that serverFailed does not blame this login on a timeout from a
    // previous session.
    watch_.clear();
    if (!db.open()) {
        serverFailed(QStringLiteral("connessione non riuscita"), db.lastError());
        // For a passing fault, serverFailed's message is replaced by a plain "does not answer"
        // message. Advice about a setting to mend is kept.
        if (!settingFault_)
            error_ = QStringLiteral("Registro condiviso %1: non risponde: %2").arg(where, registerReason(db.lastError()));
        return false;
    }
    ServerWatch::quiet(db);
    // Nothing waits on the server for long: a statement, or another
    // session's lock, ends with its reason; a frozen server is cut by the
    // watch.
    const auto guard = watch_.watch(db, serverMs_);
    QSqlQuery limits(db);
    // These limits are in milliseconds and apply to this session only. The idle-in-transaction
    // limit is 5 × 4000 = 20000 ms.
    if (!limits.exec(QStringLiteral("SET statement_timeout = %1").arg(kStatementMs))
        || !limits.exec(QStringLiteral("SET lock_timeout = %1").arg(kLockMs))
        || !limits.exec(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(kStatementMs * 5))) {
        serverFailed(QStringLiteral("connessione non riuscita"), limits.lastError());
        return false;
    }
    // Several owners preparing the tables at the same moment may collide in
    // the server's catalogue: the loser tries again and finds them made.
    QString why;
    QString state;
    // Up to four attempts in all. The pauses after the first three are 50, 100 and 150 ms, and a
    // failure on attempt 3 is reported. Only the collision states are retried.
    for (int attempt = 0; !BookSchema::preparePostgres(db, &why, &state); ++attempt) {
        const bool collided = state == QLatin1String("23505") || state == QLatin1String("40P01")
                              || state == QLatin1String("XX000");
        // A missing privilege cannot be waited out. It is marked as a setting fault and tells the
        // database's owner how to prepare the tables.
        if (state == QLatin1String("42501")) {
            settingFault_ = true;
            error_ = QStringLiteral("Registro condiviso %1: le tabelle del registro non ci sono o sono di una versione "
                                    "precedente, e l'utente \"%2\" non può prepararle: il proprietario del database "
                                    "esegua una volta «zarno-cli registro prepara %3 --ruolo RUOLO»")
                         .arg(where, url.userName(), url.adjusted(QUrl::RemovePassword | QUrl::RemoveUserInfo).toString());
            return false;
        }
        if (!collided || attempt == 3 || watch_.fired() != ServerWatch::Cut::No) {
            // The schema's reason is wrapped as a QSqlError so that serverFailed classifies it
            // like any other server error.
            QSqlError failure(why, why, QSqlError::StatementError, state);
            serverFailed(QStringLiteral("preparazione non riuscita"), failure);
            return false;
        }
        QThread::msleep(50 * (attempt + 1));
    }
    // A successful connection clears the setting-fault flag left by any earlier failed attempt.
    settingFault_ = false;
    return true;
}

// With a server location, open() succeeds if either store works. If the server is reached, it
// returns true even when the file failed. Otherwise it returns the file's result, and error_ keeps
// the server's message when the file opened.
bool StationRegister::open()
{
    if (const QString problem = locationProblem(location_); !problem.isEmpty()) {
        error_ = problem;
        return false;
    }
    const bool local = openLocal();
    if (!isServer(location_))
        return local;
    // Saved because sendOn overwrites error_ with the server's reason. If both stores fail, the
    // file's reason is the one reported.
    const QString localError = error_;
    // Reaching the server copies on what waits in the laptop's file.
    if (sendOn())
        return true;
    if (!local)
        error_ = localError;
    return local;
}

// The file is opened only on the first call. Later calls return the cached fileUp_ without
// retrying, and every call clears error_.
bool StationRegister::openLocal()
{
    error_.clear();
    if (file_.isEmpty()) {
        file_ = connectionName("file");
        fileUp_ = openFile(local_, file_);
    }
    return fileUp_;
}

// Returns whether the server is up. A reconnection is tried only while it is down, and pending
// sends are copied only when both stores are open, since the copy reads from the file.
bool StationRegister::sendOn()
{
    if (!isServer(location_))
        return true;
    if (!serverUp_) {
        if (server_.isEmpty())
            server_ = connectionName("server");
        serverUp_ = openServer();
        if (!serverUp_)
            keepLocally();
    }
    if (serverUp_ && fileUp_)
        sendOnPending();
    return serverUp_;
}

// Example: the error "…entro 3 secondi" becomes "…entro 3 secondi. Gli invii sono registrati…".
// The period is added only when the message does not already end with one.
void StationRegister::keepLocally()
{
    if (!notice_.isEmpty())
        return;
    notice_ = error_ + (error_.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    // A password or a privilege is mended by someone, not by waiting.
    notice_ += settingFault_ ? QStringLiteral(" Gli invii sono registrati su questo computer e saranno copiati nel "
                                              "registro condiviso alla prima volta che risponderà, corretta "
                                              "l'impostazione.")
                             : QStringLiteral(" Gli invii sono registrati su questo computer e saranno copiati nel "
                                              "registro condiviso quando risponderà.");
}

QString StationRegister::activeConnection() const
{
    return serverUp_ ? server_ : file_;
}

// Writes one send and all its rows in a single transaction. On a file that is busy or locked, it
// retries every 15 ms until waitMs_ runs out. A server failure is never retried here; it is
// reported through serverFailed.
bool StationRegister::write(const QString& connection, const Send& send, bool pending)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    const auto guard = watchServer(connection);
    const QString target = pending ? targetOf(location_) : QString();
    QDeadlineTimer deadline(waitMs_);
    const QString outcome = SendRecord::word(send.outcome);
    for (;;) {
        bool ok = db.transaction();
        QSqlError failure = db.lastError();
        QSqlQuery query(db);
        // After the first failure, later statements are skipped, so failure keeps the error of the
        // step that actually failed.
        const auto exec = [&](const QString& statement, std::initializer_list<QVariant> values) {
            if (!ok)
                return;
            // A statement the server could not prepare (a table locked too
            // long) fails here, with the server's reason.
            if (!query.prepare(statement)) {
                ok = false;
                failure = query.lastError();
                return;
            }
            for (const QVariant& v : values)
                query.addBindValue(v);
            ok = query.exec();
            failure = query.lastError();
        };
        // Added once, whoever adds it: a second writer of the same send (a
        // later step of it, or another program copying it on) finds the row
        // and puts its own in place of it.
        exec(QStringLiteral("INSERT INTO sends (uid, station, at, way, profile_file, profile_hash, outcome, pending, "
                            "target) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO NOTHING"),
             {text(send.uid), text(send.station), text(timeText(send.at)), text(send.way), text(send.profileFile),
              text(send.profileHash), text(outcome), QVariant(pending ? 1 : 0), text(target)});
        // Zero affected rows means the uid was already stored. That path replaces the row's
        // outcome and child rows, and leaves the station's send count as it was.
        const bool added = ok && query.numRowsAffected() > 0;
        if (!added) {
            exec(QStringLiteral("UPDATE sends SET outcome = ?, pending = ?, target = ? WHERE uid = ?"),
                 {text(outcome), QVariant(pending ? 1 : 0), text(target), text(send.uid)});
            // The old commands and values are deleted so that the loop below can insert the full,
            // current set.
            exec(QStringLiteral("DELETE FROM send_values WHERE send_uid = ?"), {text(send.uid)});
            exec(QStringLiteral("DELETE FROM send_commands WHERE send_uid = ?"), {text(send.uid)});
            // The station's last send, when it is this one, ends as this one.
            exec(QStringLiteral("UPDATE station_last SET outcome = ? WHERE station = ? AND at = ? AND way = ?"),
                 {text(outcome), text(send.station), text(timeText(send.at)), text(send.way)});
        } else {
            // The station's last send: this one, unless a later one is there.
            exec(QStringLiteral("INSERT INTO station_last (station, at, way, outcome, sends) VALUES (?, ?, ?, ?, 1) "
                                "ON CONFLICT (station) DO UPDATE SET sends = station_last.sends + 1, "
                                "at = CASE WHEN excluded.at >= station_last.at THEN excluded.at ELSE station_last.at END, "
                                "way = CASE WHEN excluded.at >= station_last.at THEN excluded.way ELSE station_last.way END, "
                                "outcome = CASE WHEN excluded.at >= station_last.at THEN excluded.outcome "
                                "ELSE station_last.outcome END"),
                 {text(send.station), text(timeText(send.at)), text(send.way), text(outcome)});
        }
        // The position stored is the command's index. sendsWhere uses it to attach each value back
        // to its command.
        for (qsizetype i = 0; ok && i < send.commands.size(); ++i) {
            const Command& c = send.commands.at(i);
            exec(QStringLiteral("INSERT INTO send_commands (send_uid, position, panel, command, caption, text, "
                                "outcome, replies, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {text(send.uid), QVariant(qint64(i)), text(c.panel), text(c.objectName), text(c.caption),
                  text(c.text), text(SendRecord::word(c.outcome)), text(c.replies.join(QLatin1Char('\n'))),
                  text(c.note)});
            for (const Value& value : c.values) {
                exec(QStringLiteral("INSERT INTO send_values (send_uid, position, panel, key, value) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {text(send.uid), QVariant(qint64(i)), text(value.panel), text(value.key), text(value.value)});
                // The station's last value, unless a later send gave another.
                if (c.sent())
                    exec(QStringLiteral("INSERT INTO station_values (station, panel, key, value, at) "
                                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (station, panel, key) DO UPDATE SET "
                                        "value = excluded.value, at = excluded.at "
                                        "WHERE excluded.at >= station_values.at"),
                         {text(send.station), text(value.panel), text(value.key), text(value.value),
                          text(timeText(send.at))});
            }
        }
        if (ok) {
            ok = db.commit();
            failure = db.lastError();
        }
        if (ok)
            return true;
        // The statement is released before the rollback so that nothing stays open on the
        // connection.
        query.finish();
        db.rollback();
        // Only the local file waits out another writer's lock. A server lock is already bounded by
        // lock_timeout.
        if (connection != server_ && busyFile(failure) && !deadline.hasExpired()) {
            QThread::msleep(15);
            continue;
        }
        if (connection == server_)
            serverFailed(QStringLiteral("l'invio a \"%1\" non è stato registrato").arg(send.station), failure);
        else
            error_ = QStringLiteral("Registro: l'invio a \"%1\" non è stato registrato: %2.")
                         .arg(send.station, registerReason(failure));
        return false;
    }
}

// Fills in a missing uid and time, refuses sends that carry a withheld value, and gives the
// station the register's name for it. It then writes to the server, falling back to the file if
// needed.
bool StationRegister::record(Send& send)
{
    if (send.uid.isEmpty())
        send.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!send.at.isValid())
        send.at = QDateTime::currentDateTime();
    error_.clear();
    // A non-empty result names the value that must not be stored; nothing is written in that case.
    if (const QString secret = send.withheldValue(); !secret.isEmpty()) {
        error_ = QStringLiteral("Registro: l'invio a \"%1\" non è stato registrato: contiene il valore di %2, "
                                "che non entra mai nel registro.").arg(send.station, secret);
        return false;
    }
    // One station, one name: the spelling the register first knew it by.
    if (const QString known = knownName(send.station); !known.isEmpty())
        send.station = known;
    else
        names_.insert(StationBook::nameKey(send.station), send.station);
    // If the server fails during the write, the register switches to the file for this send and
    // the ones after it, and the notice is prepared.
    if (serverUp_) {
        if (write(server_, send, false))
            return true;
        // The server went meanwhile: kept here, said once.
        serverUp_ = false;
        keepLocally();
    }
    if (!fileUp_) {
        if (error_.isEmpty())
            error_ = QStringLiteral("Registro: non è aperto.");
        return false;
    }
    // Any write to the file while the location is a server is flagged pending, so that
    // sendOnPending copies it over later.
    return write(file_, send, isServer(location_));
}

// Copies pending sends from the file to the server, oldest first, and clears the flag on each one
// once the server has it. The uids are collected and the query finished before any writes, so the
// reading query is closed while rows are updated.
bool StationRegister::sendOnPending()
{
    if (!serverUp_ || !fileUp_)
        return false;
    QSqlDatabase local = QSqlDatabase::database(file_, false);
    QSqlQuery pending(local);
    pending.setForwardOnly(true);
    // Only what was kept for this register (or by a version that did not say
    // for which): a send meant for another server waits for that one.
    pending.prepare(QStringLiteral("SELECT uid FROM sends WHERE pending = 1 AND (target = ? OR target = '') ORDER BY at"));
    pending.addBindValue(targetOf(location_));
    if (!pending.exec())
        return false;
    QStringList uids;
    while (pending.next())
        uids.append(pending.value(0).toString());
    pending.finish();
    if (uids.isEmpty())
        return true;
    // Each send is rebuilt whole through sendsWhere, which reads all of its station's sends, and
    // the one with this uid is taken from them.
    for (const QString& uid : uids) {
        // Copied whole whether or not an earlier copy (or another program)
        // put part of it there: the server's rows become the laptop's.
        QList<Send> found;
        {
            QSqlQuery one(local);
            one.prepare(QStringLiteral("SELECT station FROM sends WHERE uid = ?"));
            one.addBindValue(uid);
            // A row that has gone since the uid was collected is skipped.
            if (!one.exec() || !one.next())
                continue;
            const QString station = one.value(0).toString();
            one.finish();
            for (const Send& send : sendsWhere(file_, station))
                if (send.uid == uid)
                    found.append(send);
        }
        // If a send cannot be rebuilt from the file, copying stops and the rest stay pending.
        if (found.isEmpty())
            return false;
        if (!write(server_, found.first(), false)) {
            // Gone meanwhile: the rest waits for the next time.
            serverUp_ = false;
            keepLocally();
            return false;
        }
        QSqlQuery done(local);
        done.prepare(QStringLiteral("UPDATE sends SET pending = 0 WHERE uid = ?"));
        done.addBindValue(uid);
        // This runs only after the server has the send. If it fails, the send stays pending and is
        // copied again, which write() handles by replacing the rows.
        done.exec();
    }
    return true;
}

// The read goes to the current store. If the server read failed, the file is read instead.
QList<StationRegister::LastSend> StationRegister::stations()
{
    error_.clear();
    const QList<LastSend> all = stationsFrom(activeConnection());
    return serverLost() ? stationsFrom(file_) : all;
}

// Relies on each public reader clearing error_ before it reads, so a non-empty error_ means the
// server read just failed. The switch to the file takes place only while the file is open.
bool StationRegister::serverLost()
{
    // The server went between two reads: the laptop's file answers.
    if (!serverUp_ || error_.isEmpty() || !fileUp_)
        return false;
    serverUp_ = false;
    keepLocally();
    error_.clear();
    return true;
}

// A failed read returns an empty list with the reason in error_. Rows come ordered by name, and a
// row with the same name as the one before is skipped, so the first is kept.
QList<StationRegister::LastSend> StationRegister::stationsFrom(const QString& connection)
{
    QList<LastSend> all;
    const auto guard = watchServer(connection);
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT station, at, way, outcome, sends FROM station_last ORDER BY station"))) {
        readFailed(connection, query.lastError());
        return all;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (!all.isEmpty() && all.last().name == name)
            continue;
        all.append({name, timeOf(query.value(1).toString()), query.value(2).toString(), query.value(3).toString(),
                    query.value(4).toInt()});
    }
    return all;
}

// Makes three passes: the sends, newest first, while building a map from uid to position; then the
// commands, in position order; then the values, attached by command position. Rows whose uid or
// position match no loaded send or command are dropped.
QList<StationRegister::Send> StationRegister::sendsWhere(const QString& connection, const QString& station)
{
    QList<Send> sends;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    const auto guard = watchServer(connection);
    QHash<QString, qsizetype> index;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT uid, station, at, way, profile_file, profile_hash, outcome FROM sends "
                                     "WHERE station = ? ORDER BY at DESC"));
        query.addBindValue(station);
        if (!query.exec()) {
            readFailed(connection, query.lastError());
            return sends;
        }
        while (query.next()) {
            Send send;
            send.uid = query.value(0).toString();
            send.station = query.value(1).toString();
            send.at = timeOf(query.value(2).toString());
            send.way = query.value(3).toString();
            send.profileFile = query.value(4).toString();
            send.profileHash = query.value(5).toString();
            send.outcome = SendRecord::outcomeOf(query.value(6).toString());
            index.insert(send.uid, sends.size());
            sends.append(send);
        }
    }
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT c.send_uid, c.panel, c.command, c.caption, c.text, c.outcome, c.replies, c.note "
                                     "FROM send_commands c JOIN sends s ON s.uid = c.send_uid WHERE s.station = ? "
                                     "ORDER BY c.send_uid, c.position"));
        query.addBindValue(station);
        if (query.exec()) {
            while (query.next()) {
                const qsizetype at = index.value(query.value(0).toString(), -1);
                if (at < 0)
                    continue;
                Command command;
                command.panel = query.value(1).toString();
                command.objectName = query.value(2).toString();
                command.caption = query.value(3).toString();
                command.text = query.value(4).toString();
                command.outcome = SendRecord::commandOutcomeOf(query.value(5).toString());
                command.note = query.value(7).toString();
                // An empty text gives no replies, where splitting it would give one empty reply.
                // Otherwise the split undoes write()'s join on newlines.
                const QString replies = query.value(6).toString();
                if (!replies.isEmpty())
                    command.replies = replies.split(QLatin1Char('\n'));
                sends[at].commands.append(command);
            }
        }
    }
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT v.send_uid, v.position, v.panel, v.key, v.value FROM send_values v "
                                     "JOIN sends s ON s.uid = v.send_uid WHERE s.station = ?"));
        query.addBindValue(station);
        if (query.exec()) {
            while (query.next()) {
                const qsizetype at = index.value(query.value(0).toString(), -1);
                const int position = query.value(1).toInt();
                if (at < 0 || position < 0 || position >= sends.at(at).commands.size())
                    continue;
                sends[at].commands[position].values.append(
                    {query.value(2).toString(), query.value(3).toString(), query.value(4).toString()});
            }
        }
    }
    return sends;
}

// After this, error_ is never empty, which serverLost and eachSend rely on to detect a failed
// read.
void StationRegister::readFailed(const QString& connection, const QSqlError& error)
{
    if (connection == server_)
        serverFailed(QStringLiteral("lettura non riuscita"), error);
    else
        error_ = QStringLiteral("Registro: lettura non riuscita: %1.").arg(registerReason(error));
    if (error_.isEmpty())
        error_ = QStringLiteral("Registro: lettura non riuscita.");
}

// The cache holds one connection's names. It is read again when the connection changes or the name
// is missing, and an empty result means the name is not known yet.
QString StationRegister::knownName(const QString& name)
{
    const QString key = StationBook::nameKey(name);
    const QString connection = activeConnection();
    if (namesOf_ != connection || !names_.contains(key)) {
        // Read anew when the connection changed or the name is new to it:
        // another program may have recorded the station meanwhile.
        names_.clear();
        namesOf_ = connection;
        const auto guard = watchServer(connection);
        QSqlQuery query(QSqlDatabase::database(connection, false));
        query.setForwardOnly(true);
        // Newest first: a later row with the same key overwrites an earlier one, so the spelling
        // from the oldest send wins.
        if (query.exec(QStringLiteral("SELECT station FROM station_last ORDER BY at DESC"))) {
            while (query.next()) {
                const QString known = query.value(0).toString();
                names_.insert(StationBook::nameKey(known), known);
            }
        }
    }
    return names_.value(key);
}

QList<StationRegister::Send> StationRegister::history(const QString& station)
{
    error_.clear();
    const QList<Send> sends = sendsWhere(activeConnection(), station);
    return serverLost() ? sendsWhere(file_, station) : sends;
}

StationRegister::Values StationRegister::lastValues(const QString& station)
{
    return lastValuesOf(history(station));
}

// Expects sends newest first, as sendsWhere gives them, and walks them backwards so that later
// values overwrite earlier ones. Keys are "panel.key": panel "radio", key "freq" gives
// "radio.freq". Only sent commands count.
StationRegister::Values StationRegister::lastValuesOf(const QList<Send>& sends)
{
    Values values;
    // Oldest first: a later send's value wins.
    for (auto send = sends.crbegin(); send != sends.crend(); ++send)
        for (const Command& command : send->commands)
            if (command.sent())
                for (const Value& value : command.values)
                    values.insert(value.panel + QLatin1Char('.') + value.key, {value.value, send->at});
    return values;
}

// Reads station_values whole and groups it by station, then by "panel.key". It falls back to the
// file like the other readers.
QHash<QString, StationRegister::Values> StationRegister::allLastValues()
{
    error_.clear();
    const auto read = [this](const QString& connection) {
        QHash<QString, Values> all;
        const auto guard = watchServer(connection);
        QSqlQuery query(QSqlDatabase::database(connection, false));
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT station, panel, key, value, at FROM station_values"))) {
            readFailed(connection, query.lastError());
            return all;
        }
        while (query.next())
            all[query.value(0).toString()].insert(query.value(1).toString() + QLatin1Char('.') + query.value(2).toString(),
                                                  {query.value(3).toString(), timeOf(query.value(4).toString())});
        return all;
    };
    const QHash<QString, Values> all = read(activeConnection());
    return serverLost() ? read(file_) : all;
}

// Matches on the exact stored text of panel, key and value, and returns station names in order.
QStringList StationRegister::stationsWhere(const QString& panel, const QString& key, const QString& value)
{
    error_.clear();
    const auto read = [&](const QString& connection) {
        QStringList names;
        const auto guard = watchServer(connection);
        QSqlQuery query(QSqlDatabase::database(connection, false));
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT station FROM station_values WHERE panel = ? AND key = ? AND value = ? "
                                     "ORDER BY station"));
        query.addBindValue(panel);
        query.addBindValue(key);
        query.addBindValue(value);
        if (!query.exec()) {
            readFailed(connection, query.lastError());
            return names;
        }
        while (query.next())
            names.append(query.value(0).toString());
        return names;
    };
    const QStringList names = read(activeConnection());
    return serverLost() ? read(file_) : names;
}

// Walks every station and then each of its sends, newest first. It stops at the first failed read,
// leaving that reason in error_, or at the first time `write` returns false.
bool StationRegister::eachSend(const std::function<bool(const Send&)>& write)
{
    const QList<LastSend> all = stations();
    if (!error_.isEmpty())
        return false;
    for (const LastSend& station : all) {
        const QList<Send> sends = history(station.name);
        if (!error_.isEmpty())
            return false;
        for (const Send& send : sends)
            if (!write(send)) {
                error_ = QStringLiteral("Registro: scrittura dell'esportazione non riuscita.");
                return false;
            }
    }
    return true;
}

// The separator is ';'. There is one line per command, each repeating the send's six leading
// fields. Free text goes through CsvCell, while times and outcome words are written as they are.
bool StationRegister::writeCsv(QIODevice& out)
{
    const auto line = [&out](const QString& text) { return out.write(text.toUtf8()) >= 0; };
    if (!line(QStringLiteral("stazione;quando;via;profilo;impronta;esito;pannello;comando;didascalia;testo;"
                             "esito_comando;risposte;valori\n")))
        return false;
    return eachSend([&](const Send& send) {
        const QString head = QStringList{CsvCell::of(send.station), timeText(send.at), CsvCell::of(send.way),
                                         CsvCell::of(send.profileFile), CsvCell::of(send.profileHash),
                                         SendRecord::word(send.outcome)}
                                 .join(QLatin1Char(';'));
        QString lines;
        if (send.commands.isEmpty())
            lines += head + QStringLiteral(";;;;;;;\n");
        for (const Command& c : send.commands) {
            QStringList values;
            for (const Value& v : c.values)
                values.append(v.panel + QLatin1Char('.') + v.key + QLatin1Char('=') + v.value);
            lines += head + QLatin1Char(';')
                     + QStringList{CsvCell::of(c.panel), CsvCell::of(c.objectName), CsvCell::of(c.caption),
                                   CsvCell::of(c.text), SendRecord::word(c.outcome),
                                   CsvCell::of(c.replies.join(QStringLiteral(" | "))),
                                   CsvCell::of(values.join(QStringLiteral(", ")))}
                           .join(QLatin1Char(';'))
                     + QLatin1Char('\n');
        }
        return line(lines);
    });
}

// The keys mirror the CSV columns. Replies stay a list here, where the CSV joins them with " | ".
QJsonObject StationRegister::jsonOf(const Send& send)
{
    QJsonArray commands;
    for (const Command& c : send.commands) {
        QJsonArray values;
        for (const Value& v : c.values)
            values.append(QJsonObject{{QStringLiteral("pannello"), v.panel},
                                      {QStringLiteral("chiave"), v.key},
                                      {QStringLiteral("valore"), v.value}});
        commands.append(QJsonObject{{QStringLiteral("pannello"), c.panel},
                                    {QStringLiteral("comando"), c.objectName},
                                    {QStringLiteral("didascalia"), c.caption},
                                    {QStringLiteral("testo"), c.text},
                                    {QStringLiteral("esito"), SendRecord::word(c.outcome)},
                                    {QStringLiteral("nota"), c.note},
                                    {QStringLiteral("risposte"), QJsonArray::fromStringList(c.replies)},
                                    {QStringLiteral("valori"), values}});
    }
    return QJsonObject{{QStringLiteral("stazione"), send.station},
                       {QStringLiteral("quando"), timeText(send.at)},
                       {QStringLiteral("via"), send.way},
                       {QStringLiteral("profilo"), send.profileFile},
                       {QStringLiteral("impronta"), send.profileHash},
                       {QStringLiteral("esito"), SendRecord::word(send.outcome)},
                       {QStringLiteral("comandi"), commands}};
}

// Example: two sends give "[\n  {…},\n  {…}\n]\n", and no sends give "[\n]\n".
bool StationRegister::writeJson(QIODevice& out)
{
    // One send per line, in one array: the same document as before, never
    // held whole.
    bool first = true;
    if (out.write("[\n") < 0)
        return false;
    const bool ok = eachSend([&](const Send& send) {
        QByteArray chunk = first ? QByteArray("  ") : QByteArray(",\n  ");
        first = false;
        chunk += QJsonDocument(jsonOf(send)).toJson(QJsonDocument::Compact);
        return out.write(chunk) >= 0;
    });
    return ok && out.write(first ? "]\n" : "\n]\n") >= 0;
}

// Checks the address and the role, then opens the server through a temporary register, which also
// prepares the tables. It then creates the role if it is missing and grants it use of each
// register table. The result or the reason is put in *message.
bool StationRegister::prepareServer(const QString& location, const QString& role, QString* message)
{
    // The role name is placed in the SQL text as written, so only a plain lower-case identifier is
    // allowed: a first letter or _, then at most 62 more, for 63 characters in all.
    static const QRegularExpression roleName(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!isServer(location)) {
        *message = QStringLiteral("Registro: \"%1\" non è un indirizzo postgresql://utente@host:porta/database.")
                       .arg(QUrl(location).adjusted(QUrl::RemovePassword).toString());
        return false;
    }
    if (const QString problem = locationProblem(location); !problem.isEmpty()) {
        *message = problem;
        return false;
    }
    if (!roleName.match(role).hasMatch()) {
        *message = QStringLiteral("Ruolo \"%1\" non valido: lettere minuscole senza accenti, cifre e _, al più 63, "
                                  "e non una cifra all'inizio.").arg(role);
        return false;
    }
    // There is no local file. server_ is set directly because openServer connects under that name.
    StationRegister reg(location, QString());
    reg.server_ = connectionName("server");
    if (!reg.openServer()) {
        *message = reg.error();
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(reg.server_, false);
    const auto guard = reg.watch_.watch(db, reg.serverMs_);
    const QString where = QUrl(location).adjusted(QUrl::RemovePassword).toString();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"));
    query.addBindValue(role);
    if (!query.exec()) {
        *message = QStringLiteral("Registro condiviso %1: %2").arg(where, registerReason(query.lastError()));
        return false;
    }
    // A row in pg_roles means the role already exists. In that case only the grants are run and
    // the CREATEROLE hint is left out.
    const bool exists = query.next();
    query.finish();
    // The members' role: it logs in only through them, and may read and
    // write the register's rows, nothing else.
    QStringList statements;
    if (!exists)
        statements << QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role);
    statements << QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role);
    for (const QString& table : BookSchema::registerTableNames())
        statements << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(table, role);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *message = QStringLiteral("Registro condiviso %1: le tabelle sono pronte, ma «%2» non è riuscito: %3.%4")
                           .arg(where, statement, registerReason(query.lastError()),
                                exists ? QString()
                                       : QStringLiteral(" Creare un ruolo richiede il permesso CREATEROLE: lo crei "
                                                        "l'amministratore del server (CREATE ROLE %1 NOLOGIN), poi "
                                                        "si ripeta questo comando.").arg(role));
            return false;
        }
    }
    *message = QStringLiteral("Registro condiviso %1 pronto: le tabelle %2 ci sono e il ruolo %3 le può leggere e "
                              "scrivere. Per ogni membro del gruppo: GRANT %3 TO utente;")
                   .arg(where, BookSchema::registerTableNames().join(QStringLiteral(", ")), role);
    return true;
}
