#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

// What a batch tells while it runs, from the threads of its ports at once.
// On a terminal: one line per port, updated in place (station, command n of
// N), with the messages printed above them. Piped: one line per command on
// standard output, the messages on standard error.
class ProgressBoard {
public:
    ProgressBoard(const QStringList& ports, bool terminal);
    ~ProgressBoard();

    // Port `port` is at command `number` of `total` of `station`.
    void command(const QString& port, const QString& station, int number, int total, const QString& caption);
    // Port `port` shows `text` on its line (waiting, done).
    void state(const QString& port, const QString& text);
    // A message of its own line, kept above the ports' lines.
    void message(const QString& text);

private:
    void redraw();
    void clear();

    QMutex mutex_;
    QStringList ports_;
    QMap<QString, QString> lines_;
    bool terminal_;
    bool drawn_ = false;
};
