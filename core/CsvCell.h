#pragma once

#include <QChar>
#include <QString>

// One cell of a CSV file a spreadsheet will open: quoted when it holds the
// separator, a quote or a line break; and a text a spreadsheet would run as
// a formula (beginning with =, +, -, @, a tab or a carriage return) kept as
// text by a leading apostrophe.
struct CsvCell {
    static QString of(const QString& text, QChar separator = QLatin1Char(';'));
};
