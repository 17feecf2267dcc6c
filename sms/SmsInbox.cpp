/*
 * Keeps the received messages in a table model, sorted newest first. add() drops a repeat of the
 * same ModemManager object path, finds the row for the message by its time and attaches the book's
 * station for the sender's number as it stands at that moment. rematch() looks up every station
 * again after the book changes and repaints only the station column. Messages that could not be
 * read are kept apart, as reasons recorded once per path, and unreadableChanged() tells the window
 * when that list grows.
 */
#include "sms/SmsInbox.h"

#include "stationbook/StationBook.h"

#include <algorithm>

SmsInbox::SmsInbox(const StationBook* book, QObject* parent) : QAbstractTableModel(parent), book_(book) {}

std::optional<BookEntry> SmsInbox::stationOf(const QString& number) const
{
    return book_ ? book_->findByNumber(number) : std::nullopt;
}

bool SmsInbox::add(const ReceivedSms& sms)
{
    // An empty path never counts as a repeat, so messages without an object are all kept; the
    // check scans every entry in turn.
    if (!sms.path.isEmpty()
        && std::any_of(entries_.cbegin(), entries_.cend(), [&](const Entry& e) { return e.sms.path == sms.path; }))
        return false;
    // Newest first; among equal times, the later arrival first.
    const auto at = std::find_if(entries_.cbegin(), entries_.cend(),
                                 [&](const Entry& e) { return e.sms.time <= sms.time; });
    // find_if stops at the first entry that is not newer than the new message. With times 10:05
    // and 10:00 and a new 10:00, the row is 1, ahead of the older 10:00 arrival. With no such
    // entry the row is the end of the list.
    const int row = int(at - entries_.cbegin());
    // beginInsertRows must come before the list changes and endInsertRows after it, so attached
    // views add the row in step with the data.
    beginInsertRows(QModelIndex(), row, row);
    entries_.insert(row, Entry{sms, stationOf(sms.number)});
    endInsertRows();
    return true;
}

void SmsInbox::rematch()
{
    for (Entry& entry : entries_)
        entry.station = stationOf(entry.sms.number);
    // An empty list has no valid range to report, so no signal goes out; only the station column
    // is reported, since time, number and text do not change.
    if (!entries_.isEmpty())
        emit dataChanged(index(0, StationColumn), index(int(entries_.size()) - 1, StationColumn));
}

QString SmsInbox::senderName(const Entry& entry)
{
    return entry.station ? entry.station->name : QStringLiteral("sconosciuto");
}

int SmsInbox::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int SmsInbox::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SmsInbox::data(const QModelIndex& index, int role) const
{
    // A view may ask for a row past the end while rows are changing; such a row answers an empty
    // value.
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const Entry& entry = entries_.at(index.row());
    // The tooltip repeats the cell, so a text that is cut short in the table can still be read
    // whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case TimeColumn:
            return entry.sms.time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case StationColumn:
            return senderName(entry);
        case NumberColumn:
            return entry.sms.number;
        case TextColumn:
            return entry.sms.text;
        default:
            return {};
        }
    }
    return {};
}

QVariant SmsInbox::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return QStringLiteral("Ricevuto");
    case StationColumn:
        return QStringLiteral("Stazione");
    case NumberColumn:
        return QStringLiteral("Numero");
    case TextColumn:
        return QStringLiteral("Testo");
    default:
        return {};
    }
}

void SmsInbox::addUnreadable(const QString& path, const QString& reason)
{
    // A path reported again adds nothing and emits nothing, so each failing object is listed once,
    // however often its read is retried.
    if (unreadablePaths_.contains(path))
        return;
    unreadablePaths_.insert(path);
    unreadable_.append(reason);
    emit unreadableChanged();
}
