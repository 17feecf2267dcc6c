/*
 * A small form asking for a station name and a note, prefilled with the values given. Each field
 * is capped at kMaxLength characters, and the static_assert ties that cap to the profile header's
 * limit. station() and note() return the fields as typed, whatever exec() returned.
 */
#include "dialogs/ProfileStationDialog.h"

#include "core/Prompts.h"
#include "profile/StationProfile.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

// What the dialog takes, a profile's header loads again.
static_assert(ProfileStationDialog::kMaxLength == StationProfile::kMaxHeaderLength);

ProfileStationDialog::ProfileStationDialog(const QString& station, const QString& note, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("profileStationDialog"));
    setWindowTitle(QStringLiteral("Profilo stazione - ") + applicationTitle());

    auto* form = new QFormLayout(this);
    station_ = new QLineEdit(station, this);
    station_->setObjectName(QStringLiteral("stazione"));
    // Both fields share the same cap, so neither value can exceed what the header takes.
    station_->setMaxLength(kMaxLength);
    station_->setMinimumWidth(360);
    note_ = new QLineEdit(note, this);
    note_->setObjectName(QStringLiteral("nota"));
    note_->setMaxLength(kMaxLength);
    form->addRow(QStringLiteral("&Stazione:"), station_);
    form->addRow(QStringLiteral("&Nota:"), note_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    // As the default button, OK is triggered by Enter from either field.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Focus starts on the station field, the first one the operator fills in.
    station_->setFocus();
}

QString ProfileStationDialog::station() const
{
    return station_->text();
}

QString ProfileStationDialog::note() const
{
    return note_->text();
}
