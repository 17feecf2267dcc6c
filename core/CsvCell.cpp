/*
 * Escapes one CSV cell in two steps, the formula guard first, so that an added apostrophe ends up
 * inside any quotes.
 */
#include "core/CsvCell.h"

QString CsvCell::of(const QString& text, QChar separator)
{
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (!cell.contains(separator) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n'))
        && !cell.contains(QLatin1Char('\r')))
        return cell;
    // Inner quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
