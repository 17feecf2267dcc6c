#pragma once

#include "stationbook/SendRecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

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
    // Every send to `station`, newest first, with their commands and values.
    QList<Send> history(const QString& station);
    // The value each input of `station` was last sent with ("panel.key").
    QHash<QString, QString> lastValues(const QString& station);
    // The same, from a station's history as history() gives it.
    static QHash<QString, QString> lastValuesOf(const QList<Send>& history);

    // The whole register as CSV (one line per command) and as JSON.
    QString toCsv();
    QByteArray toJson();

    // How long a writer waits for another's lock on the laptop's file.
    void setWaitMs(int ms) { waitMs_ = ms; }
    // Set when the program is ending: a server being reached is given up at once.
    void setStop(const std::atomic<bool>* stop) { stop_ = stop; }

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
};
