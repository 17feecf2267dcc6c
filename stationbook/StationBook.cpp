/*
 * Keeps the station book: a SQLite table mirrored in stations_, sorted by name, read once by
 * open() and then changed in step with each INSERT, UPDATE or DELETE that succeeds. Each
 * StationBook has its own Qt connection name, so several can be open at once and each removes only
 * its own. Writes first pass acceptable(), which reopens a book that failed to open, trims and
 * checks the name, refuses a name already taken under nameKey and cleans the number. Failures are
 * kept in error_ through fail(); lookups and filtering read only the list in memory.
 */
#include "stationbook/StationBook.h"

#include "stationbook/BookSchema.h"
#include "stationbook/PhoneNumber.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

QString newConnectionName()
{
    // One atomic counter for all books, so books made on different threads get different names:
    // the first is "zarno-stazioni-1".
    static QAtomicInteger<quint64> next;
    return QStringLiteral("zarno-stazioni-%1").arg(++next);
}

// How long a statement waits for another program's lock on the file: short,
// so that the window never stalls on it; the next action tries again.
constexpr int kBusyTimeoutMs = 50;

using BookSchema::reasonOf;

// Compares by nameKey, so "Pozzo 1" and " POZZO 1" are the same name.
bool sameName(const QString& a, const QString& b)
{
    return StationBook::nameKey(a) == StationBook::nameKey(b);
}

} // namespace

// "  Stazione Nord " and "stazione nord" both give "stazione nord"; KC normalization makes a
// full-width letter equal to its plain one.
QString StationBook::nameKey(const QString& name)
{
    // A name as the eye reads it: the same letters in any case or composition.
    return name.trimmed().normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QString StationBook::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/stazioni.sqlite");
}

StationBook::StationBook(const QString& path) : path_(path), connection_(newConnectionName()) {}

StationBook::~StationBook()
{
    if (QSqlDatabase::contains(connection_)) {
        {
            // Taken without opening it; the handle must be gone before removeDatabase below, which
            // the inner block ensures.
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
}

bool StationBook::fail(const QString& reason)
{
    // Always false, so that callers can return fail(...) directly; the text reads "Rubrica delle
    // stazioni (path): reason".
    error_ = QStringLiteral("Rubrica delle stazioni (%1): %2").arg(QDir::toNativeSeparators(path_), reason);
    return false;
}

bool StationBook::sqlFailed(const QString& doing, const QString& reason)
{
    return fail(QStringLiteral("%1 non riuscita: %2.").arg(doing, reason));
}

bool StationBook::open()
{
    // A book that opened stays open; a failed open leaves open_ false so the next call tries
    // again.
    if (open_)
        return true;
    error_.clear();
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return fail(QStringLiteral("manca il driver SQLite di Qt (pacchetto libqt6sql6-sqlite)."));
    // A connection left by an earlier failed attempt is reused, since adding the same name twice
    // would replace it.
    QSqlDatabase db = QSqlDatabase::contains(connection_) ? QSqlDatabase::database(connection_, false)
                                                          : QSqlDatabase::addDatabase(kDriver, connection_);
    QString why;
    if (!BookSchema::openSqlite(db, path_, kBusyTimeoutMs, &why))
        return fail(why);
    // A failed read closes the file again so that the next open() starts over.
    if (!readAll()) {
        db.close();
        return false;
    }
    open_ = true;
    return true;
}

bool StationBook::readAll()
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, name, number, note FROM stations")))
        return sqlFailed(QStringLiteral("lettura delle stazioni"), reasonOf(query.lastError()));
    // Cleared only once the query has run, so a failed read keeps the old list.
    stations_.clear();
    while (query.next()) {
        stations_.append(BookEntry{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                                 query.value(3).toString()});
    }
    sort();
    return true;
}

void StationBook::sort()
{
    // Names compare case-insensitively and ties go to the lower id: "alfa" (id 7) comes before
    // "Alfa" (id 9).
    std::stable_sort(stations_.begin(), stations_.end(), [](const BookEntry& a, const BookEntry& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
}

QList<BookEntry> StationBook::filtered(const QString& text) const
{
    // Blank text returns every station; other text keeps those whose name, number or note contains
    // it in any case.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return stations_;
    QList<BookEntry> out;
    for (const BookEntry& station : stations_) {
        if (station.name.contains(wanted, Qt::CaseInsensitive) || station.number.contains(wanted, Qt::CaseInsensitive)
            || station.note.contains(wanted, Qt::CaseInsensitive))
            out.append(station);
    }
    return out;
}

std::optional<BookEntry> StationBook::findByName(const QString& name) const
{
    // The first match in sorted order is returned.
    for (const BookEntry& station : stations_) {
        if (sameName(station.name, name))
            return station;
    }
    return std::nullopt;
}

std::optional<BookEntry> StationBook::findByNumber(const QString& number) const
{
    for (const BookEntry& station : stations_) {
        if (PhoneNumber::same(station.number, number))
            return station;
    }
    return std::nullopt;
}

// The entry is changed in place (name trimmed, number cleaned); exceptId lets update() skip the
// station being edited, and add() passes 0.
bool StationBook::acceptable(BookEntry& station, qint64 exceptId)
{
    error_.clear();
    // A book that could not be opened (locked, a full disk) is tried again.
    if (!open_ && !open())
        return false;
    station.name = station.name.trimmed();
    if (const QString why = nameProblem(station.name); !why.isEmpty())
        return fail(why);
    for (const BookEntry& other : stations_) {
        if (other.id != exceptId && sameName(other.name, station.name))
            return fail(QStringLiteral("c'è già una stazione di nome «%1».").arg(other.name));
    }
    const QString problem = PhoneNumber::problem(station.number);
    if (!problem.isEmpty())
        return fail(problem);
    station.number = PhoneNumber::cleaned(station.number);
    return true;
}

bool StationBook::add(BookEntry& station)
{
    // Works on a copy, so the caller's entry changes only once the insert succeeds; it then gets
    // the new id and the cleaned fields.
    BookEntry candidate = station;
    if (!acceptable(candidate, 0))
        return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // A note bound as NULL is stored as ''.
    query.prepare(QStringLiteral("INSERT INTO stations (name, number, note) VALUES (?, ?, COALESCE(?, ''))"));
    query.addBindValue(candidate.name);
    query.addBindValue(candidate.number);
    query.addBindValue(candidate.note);
    if (!query.exec())
        return sqlFailed(QStringLiteral("aggiunta della stazione «%1»").arg(candidate.name), reasonOf(query.lastError()));
    candidate.id = query.lastInsertId().toLongLong();
    station = candidate;
    // Appended and sorted again, so the list follows the table without reading it anew.
    stations_.append(candidate);
    sort();
    return true;
}

bool StationBook::update(const BookEntry& station)
{
    BookEntry candidate = station;
    if (!acceptable(candidate, candidate.id))
        return false;
    // Looked up after acceptable() has opened the book; an id no longer in the list fails with the
    // station's name instead of running an UPDATE that changes nothing.
    const auto found = std::find_if(stations_.begin(), stations_.end(),
                                    [&](const BookEntry& s) { return s.id == candidate.id; });
    if (found == stations_.end())
        return fail(QStringLiteral("la stazione «%1» non è più nella rubrica.").arg(candidate.name));
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("UPDATE stations SET name = ?, number = ?, note = COALESCE(?, '') WHERE id = ?"));
    query.addBindValue(candidate.name);
    query.addBindValue(candidate.number);
    query.addBindValue(candidate.note);
    query.addBindValue(candidate.id);
    if (!query.exec())
        return sqlFailed(QStringLiteral("modifica della stazione «%1»").arg(candidate.name), reasonOf(query.lastError()));
    *found = candidate;
    // The name may have changed, so its place in the order may too.
    sort();
    return true;
}

bool StationBook::remove(qint64 id)
{
    error_.clear();
    // A book that could not be opened is tried again, as in acceptable().
    if (!open_ && !open())
        return false;
    const auto found = std::find_if(stations_.begin(), stations_.end(), [&](const BookEntry& s) { return s.id == id; });
    if (found == stations_.end())
        return fail(QStringLiteral("la stazione da togliere non è nella rubrica."));
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("DELETE FROM stations WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return sqlFailed(QStringLiteral("eliminazione della stazione «%1»").arg(found->name), reasonOf(query.lastError()));
    // Removing an entry keeps the order, so no sort is needed.
    stations_.erase(found);
    return true;
}

QString StationBook::nameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("manca il nome della stazione.");
    // The length is counted in UTF-16 units; acceptable() passes the name already trimmed.
    if (name.size() > kMaxNameLength)
        return QStringLiteral("il nome della stazione è lungo %1 caratteri: al massimo %2.").arg(name.size()).arg(kMaxNameLength);
    // The refused character is named by its code, four hex digits at least: a tab gives "U+0009".
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        // Controls, line breaks, and the invisible ones that reverse or hide
        // text (direction overrides and isolates, zero-width spaces).
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || c.unicode() == 0xFEFF)
            return QStringLiteral("il nome della stazione contiene un carattere invisibile o di controllo (U+%1): "
                                  "scriverlo senza.")
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    // Empty means the name is acceptable.
    return {};
}
