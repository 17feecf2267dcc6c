#include "cli/StationsCsv.h"

#include <QFile>
#include <QStringList>

namespace {

// One record's fields; quoted fields may hold the separator and "" for ".
QStringList fields(const QString& line, QChar separator)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            out.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.append(field);
    return out;
}

} // namespace

std::optional<StationsCsv> StationsCsv::read(const QString& fileName, QString* why)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("Il file delle stazioni \"%1\" non si può leggere: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    auto csv = fromText(QString::fromUtf8(file.readAll()), why);
    if (!csv)
        *why = QStringLiteral("Il file delle stazioni \"%1\": %2").arg(fileName, *why);
    return csv;
}

std::optional<StationsCsv> StationsCsv::fromText(const QString& text, QString* why)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        *why = QStringLiteral("è vuoto.");
        return std::nullopt;
    }
    QString head = lines.first();
    if (head.startsWith(QChar(0xFEFF)))
        head.remove(0, 1);
    const QChar separator = head.count(QLatin1Char(';')) > head.count(QLatin1Char(',')) ? QLatin1Char(';')
                                                                                         : QLatin1Char(',');
    QStringList columns = fields(head, separator);
    for (QString& column : columns)
        column = column.trimmed();
    const qsizetype stationColumn = columns.indexOf(QStringLiteral("stazione"));
    if (stationColumn < 0) {
        *why = QStringLiteral("manca la colonna \"stazione\" nella prima riga.");
        return std::nullopt;
    }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c != stationColumn && !columns.at(c).contains(QLatin1Char('.'))) {
            *why = QStringLiteral("la colonna \"%1\" non è nella forma Pannello.Controllo.").arg(columns.at(c));
            return std::nullopt;
        }
    }
    StationsCsv csv;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        if (lines.at(l).trimmed().isEmpty())
            continue;
        const QStringList values = fields(lines.at(l), separator);
        if (values.size() != columns.size()) {
            *why = QStringLiteral("riga %1: %2 campi, attesi %3.").arg(l + 1).arg(values.size()).arg(columns.size());
            return std::nullopt;
        }
        Row row;
        row.station = values.at(stationColumn).trimmed();
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (c != stationColumn)
                row.overrides.append({columns.at(c), values.at(c)});
        csv.rows.append(row);
    }
    if (csv.rows.isEmpty()) {
        *why = QStringLiteral("nessuna stazione dopo la prima riga.");
        return std::nullopt;
    }
    return csv;
}
