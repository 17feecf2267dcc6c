/*
 * Runs each profile-menu question as a modal Qt dialog parented to parent_. The outcome becomes
 * the plain value ProfileAsker expects: a file name, a bool, an optional choice or a trimmed
 * station name. Cancelling gives an empty name, false or nullopt, so callers test those and never
 * dialog codes.
 */
#include "dialogs/QtProfileAsker.h"

#include "dialogs/ProfileSendDialog.h"
#include "dialogs/ProfileStationDialog.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <QFileDialog>

namespace {
// Profile files first, then all files; the first entry is the dialogs' default filter.
const QString kProfileFilter = QStringLiteral("Profili stazione (*.zarno);;Tutti i file (*)");
}

QString QtProfileAsker::saveFileName(const QString& suggested)
{
    QString name = QFileDialog::getSaveFileName(parent_, QStringLiteral("Salva profilo"), suggested, kProfileFilter);
    // Adds .zarno only when the chosen name holds no dot, so rete.v2 is kept as typed. A cancelled
    // dialog's empty name stays empty.
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        name += QStringLiteral(".zarno");
    return name;
}

QString QtProfileAsker::openFileName(const QString& title)
{
    return QFileDialog::getOpenFileName(parent_, title, QString(), kProfileFilter);
}

// The PDF name is returned exactly as the dialog gives it; no extension is added here.
QString QtProfileAsker::pdfFileName(const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Esporta riepilogo PDF"), suggested,
                                        QStringLiteral("Documenti PDF (*.pdf)"));
}

// The in-out arguments are overwritten only on acceptance; on cancel they keep their earlier
// values and the result is false.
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

QString QtProfileAsker::chooseStation(const QStringList& stations, const QString& suggested)
{
    // A suggestion that is not among the known stations is put first, so it can be preselected.
    QStringList items = stations;
    if (!suggested.isEmpty() && !items.contains(suggested))
        items.prepend(suggested);
    // Made here rather than by QInputDialog::getItem, whose Cancel button
    // would speak English.
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Confronta con un profilo"));
    dialog.setLabelText(QStringLiteral("&Stazione da confrontare con il profilo:"));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(true);
    if (!items.isEmpty())
        dialog.setTextValue(items.at(std::max<qsizetype>(0, items.indexOf(suggested))));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("&Annulla"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Trimmed, so a name of only spaces returns empty, just like Cancel.
    return dialog.textValue().trimmed();
}

bool QtProfileAsker::showDifferences(const QString& station, const QList<ProfileDifferenceRow>& rows)
{
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Differenze con la stazione %1").arg(station));
    auto* layout = new QVBoxLayout(&dialog);
    // Both the intro and the send button depend on whether any row is comparable. An empty list,
    // or one of only non-comparable rows, counts as no difference.
    const bool differs = std::any_of(rows.cbegin(), rows.cend(), [](const ProfileDifferenceRow& row) { return row.comparable; });
    QString text = differs ? QStringLiteral("Dove il profilo differisce da ciò che la stazione \"%1\" ha ricevuto per "
                                            "ultimo, e ciò che non le è mai stato inviato:")
                           : QStringLiteral("Nessuna differenza nei valori confrontabili: la stazione \"%1\" ha ricevuto "
                                            "per ultimo quelli del profilo.");
    // The note on non-comparable values is added only when at least one row is not comparable.
    if (rows.size() > 0 && !std::all_of(rows.cbegin(), rows.cend(), [](const ProfileDifferenceRow& row) { return row.comparable; }))
        text += QStringLiteral(" I valori che il registro non conserva (il PIN, la password) sono elencati come non "
                               "confrontabili: né uguali né differenti.");
    // arg fills %1 with the station in whichever intro was chosen; the appended note has no
    // placeholder.
    auto* intro = new QLabel(text.arg(station), &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("differences"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Pannello"), QStringLiteral("Campo"), QStringLiteral("Profilo"),
                           QStringLiteral("Ultimo inviato")});
    list->setAccessibleName(QStringLiteral("Differenze"));
    for (const ProfileDifferenceRow& row : rows) {
        auto* item = new QTreeWidgetItem(list, {row.panel, row.field, row.profile, row.sent});
        // A tooltip on every cell lets a value cut off by the column width be read whole.
        for (int c = 0; c < 4; ++c)
            item->setToolTip(c, item->text(c));
    }
    // The field's whole description and the values side by side.
    for (int c = 0; c < 3; ++c)
        list->resizeColumnToContents(c);
    list->setMinimumSize(640, 300);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    // Only this button accepts, so true means the caller goes on to send; Close or Escape rejects
    // and returns false.
    QPushButton* send = buttons->addButton(QStringLiteral("&Invia le differenze..."), QDialogButtonBox::AcceptRole);
    send->setEnabled(differs);
    buttons->addButton(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}
