/*
 * Serves the "Stazioni..." table from texts kept in memory. rows_ is rebuilt inside a model reset
 * each time either source changes: the book's filtered stations, followed by the register's
 * stations that the book lacks. Last sends and comparison texts sit in hashes keyed by
 * StationBook::nameKey and are looked up only when data() is asked for a cell. Rows that exist
 * only in the register carry id 0, and data() and rowOf use that to tell them apart.
 */
#include "smsdialogs/StationListModel.h"

#include "stationbook/StationBook.h"

#include <QPalette>

void StationListModel::setStations(QList<BookEntry> stations, QSet<QString> bookNames, const QString& filter)
{
    beginResetModel();
    book_ = std::move(stations);
    bookNames_ = std::move(bookNames);
    // makeRows matches register names against the trimmed filter. An empty filter is contained in
    // every name, so all register-only stations show.
    filter_ = filter.trimmed();
    makeRows();
    endResetModel();
}

void StationListModel::setLastSends(const QList<std::pair<QString, QString>>& lastSends)
{
    beginResetModel();
    registerNames_.clear();
    lastSends_.clear();
    // Names are kept as sent for display, while lookups use nameKey. If two names share a key, the
    // later last send replaces the earlier.
    for (const auto& [name, last] : lastSends) {
        registerNames_.append(name);
        lastSends_.insert(StationBook::nameKey(name), last);
    }
    makeRows();
    endResetModel();
}

void StationListModel::makeRows()
{
    rows_ = book_;
    // A register name is skipped when its nameKey is among the book's names. Otherwise it is kept
    // only if the filter is a case-insensitive substring of the name: filter "oss" keeps a
    // register-only "Rossi" but drops "Bianchi". The register's rows are matched on name alone,
    // whereas the book's were filtered by name, number or note.
    for (const QString& name : std::as_const(registerNames_))
        if (!bookNames_.contains(StationBook::nameKey(name)) && name.contains(filter_, Qt::CaseInsensitive))
            rows_.append(BookEntry{0, name, QString(), QString()});
}

QString StationListModel::lastSend(const QString& name) const
{
    return lastSends_.value(StationBook::nameKey(name));
}

void StationListModel::setComparison(const QHash<QString, QString>& byName, const QString& profileName)
{
    profileName_ = profileName;
    // The Comparison column's title carries the profile name, so the header is told it changed.
    emit headerDataChanged(Qt::Horizontal, Comparison, Comparison);
    comparison_.clear();
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        comparison_.insert(StationBook::nameKey(it.key()), it.value());
    // Once set, compared_ stays true. From then on a station missing from byName shows "nessun
    // valore inviato" instead of an empty cell.
    compared_ = true;
    // Only the Comparison column is announced as changed, so the view keeps its rows and
    // selection. An empty table skips this, since its last row index would be -1.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, Comparison), index(int(rows_.size()) - 1, Comparison));
}

int StationListModel::rowOf(qint64 id, const QString& name) const
{
    // A book row is matched by id. For id 0, only register-only rows whose name is exactly equal
    // (case-sensitive) are matched.
    for (qsizetype row = 0; row < rows_.size(); ++row)
        if (id != 0 ? rows_.at(row).id == id : rows_.at(row).id == 0 && rows_.at(row).name == name)
            return int(row);
    return -1;
}

int StationListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: no index has children.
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
    // A register-only row's Number cell is drawn greyed and explains in its tooltip how to add the
    // station.
    if (role == Qt::ForegroundRole && registerOnly && index.column() == Number)
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    if (role == Qt::ToolTipRole && registerOnly && index.column() == Number)
        return QStringLiteral("Stazione del registro degli invii, non nella rubrica: per aggiungerla scrivere il "
                              "numero della SIM e premere Aggiungi.");
    // Display and tooltip get the same text, so a cell elided in the view shows whole on hover.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return station.name;
    case Number:
        return registerOnly ? QStringLiteral("non in rubrica") : station.number;
    case LastSend:
        return lastSend(station.name);
    case Comparison:
        if (!compared_)
            return {};
        return comparison_.value(StationBook::nameKey(station.name), QStringLiteral("nessun valore inviato"));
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
    case Comparison:
        return profileName_.isEmpty() ? QStringLiteral("Rispetto al profilo")
                                      : QStringLiteral("Rispetto a %1").arg(profileName_);
    default:
        return {};
    }
}
