#pragma once

#include "stationbook/BookEntry.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <utility>

// The stations shown in "Stazioni...": the book's, then those the register
// of sends knows and the book does not ("non in rubrica", a team's), each
// with its name, SIM number and last send. A cell's text is made when the
// view shows it: ten thousand stations open at once.
class StationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    enum Column { Name, Number, LastSend, Comparison, Columns };
    // The station's key in the book (0: only in the register) and its name.
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;

    // The book's stations that `filter` found (by name, number or note), and
    // the case-folded names of all of the book's stations.
    void setStations(QList<BookEntry> stations, QSet<QString> bookNames, const QString& filter);
    // The register's stations (their names as sent) and each one's last
    // send ("when, how, outcome").
    void setLastSends(const QList<std::pair<QString, QString>>& lastSends);
    QString lastSend(const QString& name) const;
    // How each station stands against a profile (by name as the register
    // knows it): the Comparison column's texts; a station not in `byName`
    // was never sent a value.
    void setComparison(const QHash<QString, QString>& byName, const QString& profileName);

    // The row of the station `id` (or, for 0, named `name`), or -1.
    int rowOf(qint64 id, const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void makeRows();

    QList<BookEntry> book_;
    QSet<QString> bookNames_;
    QString filter_;
    QStringList registerNames_;
    QHash<QString, QString> lastSends_;  // by StationBook::nameKey
    QHash<QString, QString> comparison_; // by StationBook::nameKey
    bool compared_ = false;
    QString profileName_;
    QList<BookEntry> rows_;
};
