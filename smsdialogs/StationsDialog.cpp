#include "smsdialogs/StationsDialog.h"

#include "stationbook/StationBook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

StationsDialog::StationsDialog(StationBook& book, QWidget* parent)
    : QDialog(parent),
      book_(book),
      filter_(new QLineEdit(this)),
      list_(new QListWidget(this)),
      name_(new QLineEdit(this)),
      number_(new QLineEdit(this)),
      note_(new QLineEdit(this)),
      add_(new QPushButton(QStringLiteral("&Aggiungi"), this)),
      save_(new QPushButton(QStringLiteral("&Salva modifiche"), this)),
      remove_(new QPushButton(QStringLiteral("&Elimina"), this)),
      error_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Stazioni"));
    setObjectName(QStringLiteral("StationsDialog"));
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setPlaceholderText(QStringLiteral("Cerca per nome, numero o nota"));
    filter_->setClearButtonEnabled(true);
    list_->setObjectName(QStringLiteral("stations"));
    name_->setObjectName(QStringLiteral("name"));
    number_->setObjectName(QStringLiteral("number"));
    number_->setPlaceholderText(QStringLiteral("+393471234567"));
    note_->setObjectName(QStringLiteral("note"));
    add_->setObjectName(QStringLiteral("add"));
    save_->setObjectName(QStringLiteral("save"));
    remove_->setObjectName(QStringLiteral("remove"));
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Nome"), name_);
    form->addRow(QStringLiteral("N&umero della SIM"), number_);
    form->addRow(QStringLiteral("N&ota"), note_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(save_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* filterLabel = new QLabel(QStringLiteral("&Cerca"), this);
    filterLabel->setBuddy(filter_);
    layout->addWidget(filterLabel);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(error_);
    layout->addWidget(close);

    connect(filter_, &QLineEdit::textChanged, this, &StationsDialog::reload);
    connect(list_, &QListWidget::currentRowChanged, this, &StationsDialog::showChosen);
    connect(add_, &QPushButton::clicked, this, &StationsDialog::addStation);
    connect(save_, &QPushButton::clicked, this, &StationsDialog::saveStation);
    connect(remove_, &QPushButton::clicked, this, &StationsDialog::removeStation);
    reload();
}

void StationsDialog::reload()
{
    const qint64 chosen = chosenId();
    const QSignalBlocker blocker(list_);
    list_->clear();
    // A book that could not be opened (locked by another program, a full
    // disk) is tried again here, and its message goes once it opens.
    if (!book_.isOpen() && book_.open()) {
        showError(QString());
        for (QWidget* w : std::initializer_list<QWidget*>{add_, save_, remove_, name_, number_, note_})
            w->setEnabled(true);
    }
    if (!book_.isOpen()) {
        showError(book_.error().isEmpty() ? QStringLiteral("La rubrica delle stazioni non è aperta.") : book_.error());
        for (QWidget* w : std::initializer_list<QWidget*>{add_, save_, remove_, name_, number_, note_})
            w->setEnabled(false);
        return;
    }
    for (const Station& station : book_.filtered(filter_->text())) {
        // What fits; the whole in the tooltip.
        const QString whole = QStringLiteral("%1  -  %2").arg(station.name, station.number);
        auto* item = new QListWidgetItem(list_->fontMetrics().elidedText(whole, Qt::ElideMiddle, 560), list_);
        item->setToolTip(whole);
        item->setData(Qt::UserRole, station.id);
        if (station.id == chosen)
            list_->setCurrentItem(item);
    }
    remove_->setEnabled(list_->currentItem() != nullptr);
    save_->setEnabled(list_->currentItem() != nullptr);
}

qint64 StationsDialog::chosenId() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void StationsDialog::showChosen()
{
    const qint64 id = chosenId();
    remove_->setEnabled(id != 0);
    save_->setEnabled(id != 0);
    for (const Station& station : book_.stations()) {
        if (station.id == id) {
            name_->setText(station.name);
            number_->setText(station.number);
            note_->setText(station.note);
            showError(QString());
            return;
        }
    }
}

Station StationsDialog::fields() const
{
    return Station{chosenId(), name_->text(), number_->text(), note_->text()};
}

void StationsDialog::showError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void StationsDialog::addStation()
{
    Station station = fields();
    station.id = 0;
    if (!book_.add(station)) {
        showError(book_.error());
        return;
    }
    showError(QString());
    filter_->clear();
    reload();
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toLongLong() == station.id)
            list_->setCurrentRow(row);
    }
    emit bookChanged();
}

void StationsDialog::saveStation()
{
    if (!book_.update(fields())) {
        showError(book_.error());
        return;
    }
    showError(QString());
    reload();
    emit bookChanged();
}

void StationsDialog::removeStation()
{
    if (!book_.remove(chosenId())) {
        showError(book_.error());
        return;
    }
    showError(QString());
    name_->clear();
    number_->clear();
    note_->clear();
    reload();
    emit bookChanged();
}
