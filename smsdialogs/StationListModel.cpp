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
        emit dataChanged(index(0), index(int(stations_.size()) - 1), {Qt::DisplayRole, Qt::ToolTipRole});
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

QVariant StationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= stations_.size())
        return {};
    const Station& station = stations_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // The view elides what does not fit; the whole in the tooltip.
        const QString last = lastSend(station.name);
        return QStringLiteral("%1  -  %2%3").arg(station.name, station.number,
                                                  last.isEmpty() ? QString() : QStringLiteral("  -  ultimo invio ") + last);
    }
    case IdRole:
        return station.id;
    default:
        return {};
    }
}
