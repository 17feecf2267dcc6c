#pragma once

#include "sms/ReceivedSms.h"
#include "stationbook/BookEntry.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

class StationBook;

// The SMS received during the session, newest first, each with the station of
// the book whose SIM sent it, or marked as from an unknown number. The same
// message (by ModemManager's object) is kept once.
class SmsInbox : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, StationColumn, NumberColumn, TextColumn, ColumnCount };

    struct Entry {
        ReceivedSms sms;
        std::optional<BookEntry> station;
    };

    // `book` may be null (every sender unknown); it must outlive the inbox.
    explicit SmsInbox(const StationBook* book, QObject* parent = nullptr);

    // Adds a message; false when it is already there.
    bool add(const ReceivedSms& sms);
    const QList<Entry>& entries() const { return entries_; }
    // Matches every message again, after the book changed.
    void rematch();

    // A message the modem holds that could not be read: kept, with why, so
    // that the window says so.
    void addUnreadable(const QString& path, const QString& reason);
    const QStringList& unreadable() const { return unreadable_; }

    // The station's name, or "sconosciuto".
    static QString senderName(const Entry& entry);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<BookEntry> stationOf(const QString& number) const;

    const StationBook* book_;
    QList<Entry> entries_;
    QStringList unreadable_;
    QSet<QString> unreadablePaths_;

signals:
    void unreadableChanged();
};
