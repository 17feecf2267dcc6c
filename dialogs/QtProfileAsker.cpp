#include "dialogs/QtProfileAsker.h"

#include "dialogs/ProfileSendDialog.h"
#include "dialogs/ProfileStationDialog.h"

#include <QFileDialog>

namespace {
const QString kProfileFilter = QStringLiteral("Profili stazione (*.zarno);;Tutti i file (*)");
}

QString QtProfileAsker::saveFileName(const QString& suggested)
{
    QString name = QFileDialog::getSaveFileName(parent_, QStringLiteral("Salva profilo"), suggested, kProfileFilter);
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        name += QStringLiteral(".zarno");
    return name;
}

QString QtProfileAsker::openFileName()
{
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("Carica profilo"), QString(), kProfileFilter);
}

QString QtProfileAsker::pdfFileName(const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Esporta riepilogo PDF"), suggested,
                                        QStringLiteral("Documenti PDF (*.pdf)"));
}

bool QtProfileAsker::stationAndNote(QString& station, QString& note)
{
    ProfileStationDialog dialog(station, note, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    station = dialog.station();
    note = dialog.note();
    return true;
}

std::optional<ProfileSendChoice> QtProfileAsker::chooseCommands(const QList<ProfileSendRow>& rows,
                                                                const QString& note)
{
    ProfileSendDialog dialog(rows, note, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
