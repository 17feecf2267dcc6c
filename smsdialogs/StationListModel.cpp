#include "smsdialogs/StationListModel.h"

void StationListModel::setStations(QList<Station> stations)
{
    beginResetModel();
    stations_ = std::move(stations);
    endResetModel();
}

void StationListModel::setLastSends(QHash<QString, QString> lastSends)
{
    lastSends_ = std::move(lastSends);
    if (!stations_.isEmpty())
        emit dataChanged(index(0, LastSend), index(int(stations_.size()) - 1, LastSend));
}

int StationListModel::rowOf(qint64 id) const
{
    for (qsizetype row = 0; row < stations_.size(); ++row)
        if (stations_.at(row).id == id)
            return int(row);
    return -1;
}

int StationListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(stations_.size());
}

int StationListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant StationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= stations_.size())
        return {};
    const Station& station = stations_.at(index.row());
    if (role == IdRole)
        return station.id;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return station.name;
    case Number:
        return station.number;
    case LastSend:
        return lastSend(station.name);
    default:
        return {};
    }
}

QVariant StationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Name:
        return QStringLiteral("Stazione");
    case Number:
        return QStringLiteral("Numero");
    case LastSend:
        return QStringLiteral("Ultimo invio");
    default:
        return {};
    }
}
