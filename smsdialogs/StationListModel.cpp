#include "smsdialogs/StationListModel.h"

#include <QPalette>

void StationListModel::setStations(QList<BookEntry> stations, QSet<QString> bookNames, const QString& filter)
{
    beginResetModel();
    book_ = std::move(stations);
    bookNames_ = std::move(bookNames);
    filter_ = filter.trimmed();
    makeRows();
    endResetModel();
}

void StationListModel::setLastSends(const QList<std::pair<QString, QString>>& lastSends)
{
    beginResetModel();
    registerNames_.clear();
    lastSends_.clear();
    for (const auto& [name, last] : lastSends) {
        registerNames_.append(name);
        lastSends_.insert(name.toCaseFolded(), last);
    }
    makeRows();
    endResetModel();
}

void StationListModel::makeRows()
{
    rows_ = book_;
    for (const QString& name : std::as_const(registerNames_))
        if (!bookNames_.contains(name.toCaseFolded()) && name.contains(filter_, Qt::CaseInsensitive))
            rows_.append(BookEntry{0, name, QString(), QString()});
}

int StationListModel::rowOf(qint64 id, const QString& name) const
{
    for (qsizetype row = 0; row < rows_.size(); ++row)
        if (id != 0 ? rows_.at(row).id == id : rows_.at(row).id == 0 && rows_.at(row).name == name)
            return int(row);
    return -1;
}

int StationListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int StationListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant StationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const BookEntry& station = rows_.at(index.row());
    const bool registerOnly = station.id == 0;
    if (role == IdRole)
        return station.id;
    if (role == NameRole)
        return station.name;
    if (role == Qt::ForegroundRole && registerOnly && index.column() == Number)
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    if (role == Qt::ToolTipRole && registerOnly && index.column() == Number)
        return QStringLiteral("Stazione del registro degli invii, non nella rubrica: per aggiungerla scrivere il "
                              "numero della SIM e premere Aggiungi.");
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return station.name;
    case Number:
        return registerOnly ? QStringLiteral("non in rubrica") : station.number;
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
