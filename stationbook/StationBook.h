#pragma once

#include "stationbook/BookSchema.h"
#include "stationbook/BookEntry.h"

#include <QList>
#include <QString>

#include <optional>

// The operator's book of stations, kept in an SQLite file of its own (Qt SQL,
// QSQLITE). The file is made on first use; its schema version sits in
// PRAGMA user_version. A file of a later version is left as it is: the book
// will not open it. The whole book is read when opened and kept in step with
// every change, so lookups never touch the file.
//
// Every failure leaves an Italian message, naming the file and the reason, in
// error().
class StationBook {
public:
    // 1: the stations; 2: with the register of what each was sent; 3: why a
    // command was left out; 4: each station's last values.
    static constexpr int kSchemaVersion = BookSchema::kVersion;
    // A station's name, as a profile header's field may hold it.
    static constexpr int kMaxNameLength = 60;
    // Why `name` cannot be a station's name (empty, too long, a control or
    // invisible character); empty when it can.
    static QString nameProblem(const QString& name);
    // What makes two names one station's, everywhere (the book, the
    // register, a batch's CSV): equal keys, whatever the case, the
    // compatibility form (NFKC) or the spaces around.
    static QString nameKey(const QString& name);

    // The file in the user's data folder of the console.
    static QString defaultPath();

    explicit StationBook(const QString& path);
    ~StationBook();
    StationBook(const StationBook&) = delete;
    StationBook& operator=(const StationBook&) = delete;

    // Opens the file, making it (and its folder) when missing.
    bool open();
    bool isOpen() const { return open_; }
    QString path() const { return path_; }
    QString error() const { return error_; }

    // Every station, sorted by name regardless of letter case.
    const QList<BookEntry>& stations() const { return stations_; }
    // The stations whose name, number or note holds `text` (any letter case);
    // all of them for an empty text.
    QList<BookEntry> filtered(const QString& text) const;
    // The station named `name`, regardless of letter case and of blanks at
    // either end (a loaded profile's station name picks its station).
    std::optional<BookEntry> findByName(const QString& name) const;
    // The station whose SIM has `number` (see PhoneNumber::same).
    std::optional<BookEntry> findByNumber(const QString& number) const;

    // Adds a station (its number cleaned); gives it its id. Refused, with the
    // reason in error(), when the name is not one (nameProblem) or is taken
    // (the same letters in any case or Unicode composition), or the number
    // is not in international form. A book not open is opened first.
    bool add(BookEntry& station);
    // Changes the station with the same id, under the same checks.
    bool update(const BookEntry& station);
    bool remove(qint64 id);

private:
    bool fail(const QString& reason);
    bool sqlFailed(const QString& doing, const QString& reason);
    // Checks name and number; the number is cleaned in place.
    bool acceptable(BookEntry& station, qint64 exceptId);
    bool readAll();
    void sort();

    QString path_;
    QString connection_;
    QString error_;
    bool open_ = false;
    QList<BookEntry> stations_;
};
