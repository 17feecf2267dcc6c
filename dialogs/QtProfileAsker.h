/*
 * Implements the ProfileAsker questions with Qt windows: file pickers, the station-and-note
 * dialog, the command-send dialog, a station chooser and the differences list. Each one is built
 * as a modal child of the widget given to the constructor.
 */
#pragma once

#include "dialogs/ProfileAsker.h"

class QWidget;

// The profile menu's questions as real windows: file dialogs, the station
// window and the send window.
class QtProfileAsker : public ProfileAsker {
public:
    explicit QtProfileAsker(QWidget* parent) : parent_(parent) {}

    QString saveFileName(const QString& suggested) override;
    QString openFileName(const QString& title) override;
    QString pdfFileName(const QString& suggested) override;
    bool stationAndNote(QString& station, QString& note) override;
    std::optional<ProfileSendChoice> chooseCommands(const QList<ProfileSendRow>& rows,
                                                    const QString& note) override;
    QString chooseStation(const QStringList& stations, const QString& suggested) override;
    bool showDifferences(const QString& station, const QList<ProfileDifferenceRow>& rows) override;

private:
    QWidget* parent_;
};
