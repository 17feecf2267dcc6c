#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The stations of a batch: a CSV file (comma or semicolon, UTF-8, quotes
// as spreadsheets write them) whose first line names the columns: "stazione"
// and "Pannello.Controllo" for the values each station changes.
struct StationsCsv {
    struct Row {
        QString station;
        QList<QPair<QString, QString>> overrides; // "panel.key", value
    };
    QList<Row> rows;

    static std::optional<StationsCsv> read(const QString& fileName, QString* why);
    static std::optional<StationsCsv> fromText(const QString& text, QString* why);
};
