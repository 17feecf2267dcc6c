#pragma once

#include "stationbook/SendRecord.h"
#include "stationbook/ServerWatch.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QIODevice;
class QSqlError;
class QJsonObject;

// The register of what every station was sent: by the console's window
// ("cavo"), by zarno-cli, or by SMS. It lives in the station book's SQLite
// file on the laptop, or, for a team, on a PostgreSQL server
// ("postgresql://user@host:port/database"), with the same tables. Without
// the server every send is recorded in the laptop's file, marked to be
// sent on; the next time the server answers they are copied there, each
// once (a send is known by its own identifier).
//
// The FTP password and the PIN are never in it: the record's texts are
// masked when they enter it, and record() refuses a send that holds the
// value of a withheld input (SendRecord::withhold).
//
// A send is recorded before its first command and again after each one
// (the same identifier: the rows are replaced), so that a send cut by a
// kill stands in the register as "interrotta" with what went.
class StationRegister {
public:
    // One send as the register keeps it: the send's own record.
    using Send = SendRecord;
    using Command = SendRecord::Command;
    using Value = SendRecord::Value;
    // A station and its last send.
    struct LastSend {
        QString name;
        QDateTime at;
        QString way;
        QString outcome;
        int sends = 0;
    };
    // A value as a station was last sent it ("panel.key"), and when.
    struct SentValue {
        QString value;
        QDateTime at;
    };
    using Values = QHash<QString, SentValue>;

    // `location`: a file path (SQLite) or a postgresql:// address; `local`:
    // the laptop's file that takes the sends while the server is away (for
    // a file location, itself).
    StationRegister(const QString& location, const QString& local);
    ~StationRegister();
    StationRegister(const StationRegister&) = delete;
    StationRegister& operator=(const StationRegister&) = delete;

    // The laptop's default: the station book's file.
    static QString defaultPath();
    // The register the console's settings name ("Registro/indirizzo": a
    // team's server), else `file`.
    static QString configured(const QString& file);
    // The settings key that names a team's register ("Registro/indirizzo").
    static QString addressKey();
    static bool isServer(const QString& location);
    // Why `location` can be no register (a password written into the
    // address, an address of another kind, nothing); empty when it can.
    // open() refuses such a location.
    static QString locationProblem(const QString& location);

    // Opens the register (and, for a server, sends on what waits locally).
    bool open();
    // Opens the laptop's file alone: sends are recorded there (marked to be
    // sent on, for a server) and read from there. Never waits on a network.
    bool openLocal();
    // For a server: reaches it again when it was away and copies on what
    // waits locally. True when the server answers (always, for a file).
    bool sendOn();
    bool serverUp() const { return serverUp_; }
    // Whether anything answers: the server or the laptop's file.
    bool isOpen() const { return serverUp_ || fileUp_; }
    QString error() const { return error_; }
    // A word for the operator once, when the server was away and sends were
    // kept locally (empty otherwise); taken, it is not said again.
    QString takeNotice();

    // One send, in one transaction: added, or, when its identifier is
    // there, put in place of what was recorded of it. Busy files are waited
    // for (up to `waitMs`) and tried again. A send that holds a withheld
    // value is refused. `send.uid` is made when empty.
    bool record(Send& send);
    bool record(Send&& send) { return record(send); }

    QList<LastSend> stations();
    // The name the register knows the station `name` by: a station is the
    // same whatever the case or compatibility form of its name
    // (StationBook::sameName). Empty when it has no send.
    QString knownName(const QString& name);
    // Every send to `station`, newest first, with their commands and values.
    QList<Send> history(const QString& station);
    // The value each input of `station` was last sent with.
    Values lastValues(const QString& station);
    // The same, from a station's history as history() gives it.
    static Values lastValuesOf(const QList<Send>& history);
    // Every station's last values, by station: the whole fleet in one read.
    QHash<QString, Values> allLastValues();
    // The stations whose last sent value of `panel`.`key` is `value`.
    QStringList stationsWhere(const QString& panel, const QString& key, const QString& value);

    // The whole register, station by station, as CSV (one line per command)
    // and as JSON, written to `out` as it is read: memory holds one
    // station's sends. False, with error(), when reading or writing failed.
    bool writeCsv(QIODevice& out);
    bool writeJson(QIODevice& out);

    // Makes (or brings up to date) a team's register on the server
    // `location`, as the database's owner, and lets the role `role` read
    // and write its tables, nothing more. The outcome, in Italian, in
    // `message`.
    static bool prepareServer(const QString& location, const QString& role, QString* message);
    // The address a kept send is meant for: `location` without password,
    // in one spelling.
    static QString targetOf(const QString& location);

    // The server's password, from the desktop's password store (the console):
    // held in memory only; without it libpq's own places are used
    // (~/.pgpass, PGPASSFILE, PGPASSWORD).
    void setPassword(const QString& password) { password_ = password; }

    // How long a writer waits for another's lock on the laptop's file.
    void setWaitMs(int ms) { waitMs_ = ms; }
    // Set when the program is ending: a server being reached is given up at once.
    void setStop(const std::atomic<bool>* stop)
    {
        stop_ = stop;
        watch_.setStop(stop);
    }
    // How long one exchange with a team's server may take before the
    // server counts as away (the laptop records meanwhile).
    void setServerMs(int ms) { serverMs_ = ms; }

private:
    bool openFile(const QString& path, const QString& connection);
    bool openServer();
    bool write(const QString& connection, const Send& send, bool pending);
    bool sendOnPending();
    void keepLocally();
    bool serverLost();
    QList<LastSend> stationsFrom(const QString& connection);
    QString activeConnection() const;
    QList<Send> sendsWhere(const QString& connection, const QString& station);
    // Guards a call on `connection` when it is the server's.
    ServerWatch::Guard watchServer(const QString& connection);
    // The server's failure said as what it is: away, or a setting to mend.
    void serverFailed(const QString& what, const QSqlError& error);
    bool eachSend(const std::function<bool(const Send&)>& write);
    void readFailed(const QString& connection, const QSqlError& error);
    static QJsonObject jsonOf(const Send& send);

    QString location_;
    QString local_;
    QString server_;     // connection names
    QString file_;
    bool serverUp_ = false;
    bool fileUp_ = false;
    QString error_;
    QString notice_;
    bool noticeGiven_ = false;
    int waitMs_ = 10000;
    const std::atomic<bool>* stop_ = nullptr;
    int serverMs_ = 6000;
    ServerWatch watch_;
    // Whether the server's last failure was a setting to mend (a password,
    // a database, a privilege), which no waiting mends.
    bool settingFault_ = false;
    QString password_;
    // The stations by StationBook::sameName, for the active connection.
    QHash<QString, QString> names_;
    QString namesOf_;
};
