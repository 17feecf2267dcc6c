/*
 * Reads a batch's stations from a CSV file into rows of station name, port, profile and per-field
 * overrides, collecting every fault instead of stopping at the first. read refuses a file that is
 * missing, not regular or over the size limit before opening it, then hands its bytes to
 * fromBytes. fromBytes decodes UTF-8, picks the separator from the header line, checks the header
 * against the input schema and checks each row for width, name rules and duplicates. Any fault
 * refuses the whole file, so no partial list is returned.
 */
#include "cli/StationsCsv.h"

#include "core/SystemError.h"
#include "stationbook/StationBook.h"

#include "panelmodel/InputSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

// Larger than any batch of stations: a CSV past it is not one.
// A batch of a fleet's size, planned whole before its first byte (each
// row's commands, values and record): its memory grows with its rows.
constexpr qint64 kMaxCsvBytes = 1024 * 1024;
// Checked in fromBytes against the count of lines after the header, blank ones in the middle
// included.
constexpr int kMaxRows = 5000;

// One record's fields; quoted fields may hold the separator and "" for ".
QStringList fields(const QString& line, QChar separator)
{
    // Splits one line at the separator; a quote anywhere opens or closes quoting, so ab"c,d"e is
    // the single field abc,de, and a,"b,""c""",d gives a, b,"c" and d. Fields are not trimmed
    // here; callers trim what they need.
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
    // The last field is always appended, so an empty line gives one empty field and a trailing
    // separator gives an empty last field.
    out.append(field);
    return out;
}

// What a file that is no UTF-8 text most likely is, for the message.
QString encodingOf(const QByteArray& bytes)
{
    // Only a hint for the message: a UTF-16 byte order mark is recognised, any other null byte
    // means UTF-16 without mark or binary, and anything else is taken as 8-bit text.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    if (bytes.contains('\0'))
        return QStringLiteral("UTF-16 o binario (contiene byte nulli)");
    return QStringLiteral("un testo a 8 bit (Latin-1 o Windows-1252, come lo salvano alcuni fogli di calcolo)");
}

bool isColumnOfInput(const QString& column)
{
    // The column must be Panel.Key with a non-empty panel part (a dot at 0 is refused); the key is
    // everything after the first dot, and the first schema panel with that name decides.
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        if (panel.name == column.left(dot))
            return panel.field(column.mid(dot + 1)) != nullptr;
    return false;
}

} // namespace

std::optional<StationsCsv> StationsCsv::read(const QString& fileName, QStringList* why)
{
    const QString head = QStringLiteral("Il file delle stazioni \"%1\"").arg(fileName);
    const QFileInfo info(fileName);
    if (!info.exists()) {
        *why = QStringList{head + QStringLiteral(" non esiste.")};
        return std::nullopt;
    }
    // A pipe or a device would be waited on: refused before it is opened.
    if (!info.isFile()) {
        const QString what = info.isDir() ? QStringLiteral("una cartella")
                                          : QStringLiteral("una pipe, un socket o un dispositivo");
        *why = QStringList{head + QStringLiteral(" non è un file normale ma %1.").arg(what)};
        return std::nullopt;
    }
    if (info.size() > kMaxCsvBytes) {
        *why = QStringList{head + QStringLiteral(" è di %1 byte: un lotto ne legge al massimo %2 (1 MiB) e %3 "
                                                 "stazioni. Dividerlo in più file.")
                               .arg(info.size())
                               .arg(kMaxCsvBytes)
                               .arg(kMaxRows)};
        return std::nullopt;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringList{head + QStringLiteral(" non si può leggere: %1").arg(SystemError::inItalian(file.errorString()))};
        return std::nullopt;
    }
    // fromBytes writes its faults to this local list; each is then appended to why with the file
    // name in front, while the earlier refusals replace why.
    QStringList faults;
    auto csv = fromBytes(file.readAll(), &faults);
    if (!csv)
        for (const QString& fault : faults)
            why->append(head + QStringLiteral(": ") + fault);
    return csv;
}

namespace {

// What is wrong with the first line: no "stazione", a column twice, one
// that is neither "stazione", "porta", "profilo" nor an input.
QStringList headerFaults(const QStringList& columns)
{
    QStringList faults;
    if (!columns.contains(QStringLiteral("stazione")))
        faults.append(QStringLiteral("riga 1: manca la colonna \"stazione\"."));
    QSet<QString> seen;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString& column = columns.at(c);
        if (seen.contains(column)) {
            faults.append(QStringLiteral("riga 1, colonna %1: la colonna \"%2\" compare due volte.").arg(c + 1).arg(column));
            continue;
        }
        seen.insert(column);
        if (column == QLatin1String("stazione") || column == QLatin1String("porta")
            || column == QLatin1String("profilo"))
            continue;
        if (!isColumnOfInput(column))
            faults.append(QStringLiteral("riga 1, colonna %1: \"%2\" non è una colonna nota: servono \"stazione\", "
                                         "\"porta\", \"profilo\" o un campo Pannello.Controllo (per esempio "
                                         "impostazioni.Text9).")
                              .arg(c + 1)
                              .arg(column));
    }
    return faults;
}

} // namespace

std::optional<StationsCsv> StationsCsv::fromBytes(const QByteArray& bytes, QStringList* why)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A null byte is refused even though it is valid UTF-8, since a CSV holding one is most likely
    // UTF-16 or binary.
    if (utf8.hasError() || bytes.contains('\0')) {
        *why = QStringList{QStringLiteral("non è in UTF-8: sembra %1. Salvarlo come \"CSV UTF-8\".").arg(encodingOf(bytes))};
        return std::nullopt;
    }
    // The BOM is removed after decoding, as U+FEFF, so the first column name compares equal to
    // "stazione".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Trailing blank lines are dropped, so a file ending in newlines does not count extra rows
    // against kMaxRows; blank lines in the middle are skipped later.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        *why = QStringList{QStringLiteral("è vuoto.")};
        return std::nullopt;
    }
    const QString head = lines.first();
    // The separator is whichever of ';' and ',' the header has more of, ties going to ',';
    // stazione;porta,x has one of each and so is read with commas.
    const QChar separator = head.count(QLatin1Char(';')) > head.count(QLatin1Char(',')) ? QLatin1Char(';')
                                                                                         : QLatin1Char(',');
    QStringList columns = fields(head, separator);
    for (QString& column : columns)
        column = column.trimmed();

    // indexOf gives -1 for an absent column; porta and profilo may be absent, and a missing
    // stazione is already a header fault, so its rows keep an empty station.
    const qsizetype stationColumn = columns.indexOf(QStringLiteral("stazione"));
    const qsizetype portColumn = columns.indexOf(QStringLiteral("porta"));
    const qsizetype profileColumn = columns.indexOf(QStringLiteral("profilo"));
    QStringList faults = headerFaults(columns);

    if (lines.size() - 1 > kMaxRows) {
        *why = QStringList{QStringLiteral("ha %1 righe di stazioni: un lotto ne legge al massimo %2. Dividerlo in più "
                                          "file.")
                               .arg(lines.size() - 1)
                               .arg(kMaxRows)};
        return std::nullopt;
    }
    StationsCsv csv;
    QHash<QString, int> names; // folded name -> line
    for (qsizetype l = 1; l < lines.size(); ++l) {
        if (lines.at(l).trimmed().isEmpty())
            continue;
        const int line = int(l + 1);
        const QStringList values = fields(lines.at(l), separator);
        // A row of the wrong width is reported and skipped entirely, so none of its cells is
        // checked further.
        if (values.size() != columns.size()) {
            faults.append(QStringLiteral("riga %1: %2 campi, attesi %3.").arg(line).arg(values.size()).arg(columns.size()));
            continue;
        }
        Row row;
        row.line = line;
        if (stationColumn >= 0) {
            row.station = values.at(stationColumn).trimmed();
            // Duplicates are found on the register's folded key, not on the name as written; names
            // keeps the first line holding each key, for the message.
            const QString folded = StationBook::nameKey(row.station);
            if (row.station.isEmpty())
                faults.append(QStringLiteral("riga %1, colonna \"stazione\": il nome della stazione è vuoto.").arg(line));
            // The book's rules: no control or invisible character, not too long.
            else if (const QString problem = StationBook::nameProblem(row.station); !problem.isEmpty())
                faults.append(QStringLiteral("riga %1, colonna \"stazione\": %2").arg(line).arg(problem));
            else if (names.contains(folded))
                faults.append(QStringLiteral("riga %1, colonna \"stazione\": \"%2\" c'è già alla riga %3; ogni "
                                             "stazione una volta sola.")
                                  .arg(line)
                                  .arg(row.station)
                                  .arg(names.value(folded)));
            else
                names.insert(folded, line);
        }
        if (portColumn >= 0)
            row.port = values.at(portColumn).trimmed();
        if (profileColumn >= 0)
            row.profile = values.at(profileColumn).trimmed();
        // An empty cell (or one of blanks) changes nothing: the profile's
        // value stays, never an empty one nobody chose.
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (c != stationColumn && c != portColumn && c != profileColumn && !values.at(c).trimmed().isEmpty())
                row.overrides.append({columns.at(c), values.at(c)});
        csv.rows.append(row);
    }
    // Only a file whose rows after the header are all blank gets this fault; when rows were
    // skipped for a fault, faults is already not empty.
    if (csv.rows.isEmpty() && faults.isEmpty())
        faults.append(QStringLiteral("nessuna stazione dopo la prima riga."));
    if (!faults.isEmpty()) {
        *why = faults;
        return std::nullopt;
    }
    return csv;
}
