#pragma once

#include "stationbook/Station.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The stations of the book shown in "Stazioni...": name, SIM number and the
// register's last send when it has one. A cell's text is made when the view
// shows it: ten thousand stations open at once.
class StationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    enum Column { Name, Number, LastSend, Columns };
    // The station's key in the book.
    static constexpr int IdRole = Qt::UserRole;

    void setStations(QList<Station> stations);
    // Each station's last send ("when, how, outcome"), by its case-folded name.
    void setLastSends(QHash<QString, QString> lastSends);
    QString lastSend(const QString& name) const { return lastSends_.value(name.toCaseFolded()); }

    // The row of the station `id`, or -1.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Station> stations_;
    QHash<QString, QString> lastSends_;
};
