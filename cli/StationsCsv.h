#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The stations of a batch: a CSV file (comma or semicolon, UTF-8 with or
// without BOM, quotes as spreadsheets write them) whose first line names the
// columns: "stazione" (required), "porta" and "profilo" (each row's own port
// and profile, else the options'), and "Pannello.Controllo" for the values
// each station changes. The whole file is checked: every fault is listed,
// each with its line and column.
struct StationsCsv {
    struct Row {
        int line = 0;      // in the file, 1-based
        QString station;
        QString port;      // empty: --port
        QString profile;   // empty: --profile
        QList<QPair<QString, QString>> overrides; // "panel.key", value
    };
    QList<Row> rows;

    // Only a regular file is read; `why` gets every fault, one line each.
    static std::optional<StationsCsv> read(const QString& fileName, QStringList* why);
    static std::optional<StationsCsv> fromBytes(const QByteArray& bytes, QStringList* why);
};
