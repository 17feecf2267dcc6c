/*
 * Edits the station book and shows what the register of sends knows about each station. reload()
 * pulls the book, filtered as typed, into StationListModel, and readRegister() asks the register
 * for each station's last send without waiting. Both go through keepingTheChoice, so the chosen
 * row survives the model reset. Choosing a row fills the name, number and note fields and asks the
 * register for that station's history. Each successful add, save or remove reloads the table and
 * emits bookChanged.
 */
#include "smsdialogs/StationsDialog.h"

#include "smsdialogs/StationListModel.h"
#include "stationbook/StationBook.h"
#include "stationbook/RegisterThread.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeView>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QVBoxLayout>

#include <functional>

StationsDialog::StationsDialog(StationBook& book, RegisterThread* stationRegister, QWidget* parent)
    : QDialog(parent),
      book_(book),
      register_(stationRegister),
      model_(new StationListModel(this)),
      filter_(new QLineEdit(this)),
      list_(new QTreeView(this)),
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
    list_->setAccessibleName(QStringLiteral("Stazioni"));
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setTextElideMode(Qt::ElideMiddle);
    // Rows are never edited in place; changes go through the fields below and the buttons.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setModel(model_);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionsMovable(false);
    list_->header()->resizeSection(StationListModel::Name, 170);
    list_->header()->resizeSection(StationListModel::Number, 130);
    // The last column stretches to the width instead of scrolling; the middle of long texts is
    // elided.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    lastSend_ = new QLabel(this);
    lastSend_->setObjectName(QStringLiteral("lastSend"));
    lastSend_->setWordWrap(true);
    history_ = new QListWidget(this);
    history_->setObjectName(QStringLiteral("history"));
    history_->setAccessibleName(QStringLiteral("Storico degli invii"));
    history_->setMaximumHeight(140);
    // Each line elided, whole in its tooltip.
    history_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    history_->setTextElideMode(Qt::ElideRight);
    compare_ = new QPushButton(QStringLiteral("Confronta con un &profilo..."), this);
    compare_->setObjectName(QStringLiteral("compare"));
    compare_->setToolTip(QStringLiteral("Quali stazioni hanno ricevuto per ultimo valori diversi da quelli di un profilo"));
    // The compare button stays hidden until setCompareOffered, and its column until
    // showComparison.
    compare_->setVisible(false);
    connect(compare_, &QPushButton::clicked, this, &StationsDialog::compareAsked);
    list_->setColumnHidden(StationListModel::Comparison, true);
    registerState_ = new QLabel(this);
    registerState_->setObjectName(QStringLiteral("registerState"));
    registerState_->setWordWrap(true);
    // The label shows only while the register is being read, has a problem, or holds a
    // comparison's summary.
    registerState_->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Nome"), name_);
    form->addRow(QStringLiteral("N&umero della SIM"), number_);
    form->addRow(QStringLiteral("N&ota"), note_);
    form->addRow(QStringLiteral("Ultimo invio"), lastSend_);
    form->addRow(QStringLiteral("S&torico"), history_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(save_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(compare_);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* filterLabel = new QLabel(QStringLiteral("&Cerca"), this);
    filterLabel->setBuddy(filter_);
    layout->addWidget(filterLabel);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    layout->addWidget(registerState_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(error_);
    layout->addWidget(close);

    // Room for a station's name, its number and its last send side by side.
    resize(680, 560);
    // Every keystroke in the filter reloads the table.
    connect(filter_, &QLineEdit::textChanged, this, &StationsDialog::reload);
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StationsDialog::showChosen);
    connect(add_, &QPushButton::clicked, this, &StationsDialog::addStation);
    connect(save_, &QPushButton::clicked, this, &StationsDialog::saveStation);
    connect(remove_, &QPushButton::clicked, this, &StationsDialog::removeStation);
    // If the book is not open, this first reload disables the fields and buttons and shows why.
    reload();
}

void StationsDialog::reload()
{
    // A book that could not be opened (locked by another program, a full
    // disk) is tried again here, and its message goes once it opens.
    if (!book_.isOpen() && book_.open()) {
        showError(QString());
        // Save and remove are enabled here only to be set again below by keepingTheChoice,
        // according to the chosen row.
        for (QWidget* w : std::initializer_list<QWidget*>{add_, save_, remove_, name_, number_, note_})
            w->setEnabled(true);
    }
    if (!book_.isOpen()) {
        // The table is emptied while the book is closed.
        keepingTheChoice([this] { model_->setStations({}, {}, QString()); });
        showError(book_.error().isEmpty() ? QStringLiteral("La rubrica delle stazioni non è aperta.") : book_.error());
        for (QWidget* w : std::initializer_list<QWidget*>{add_, save_, remove_, name_, number_, note_})
            w->setEnabled(false);
        return;
    }
    // The whole book's names tell which of the register's stations it lacks.
    const QList<BookEntry> shown = book_.filtered(filter_->text());
    QSet<QString> names;
    // With no filter, the shown stations are already the whole book. Otherwise the whole book's
    // names are needed, so that a station hidden by the filter is not listed as "non in rubrica".
    for (const BookEntry& station : filter_->text().trimmed().isEmpty() ? shown : book_.stations())
        names.insert(StationBook::nameKey(station.name));
    keepingTheChoice([&] { model_->setStations(shown, std::move(names), filter_->text()); });
}

void StationsDialog::keepingTheChoice(const std::function<void()>& change)
{
    // Id and name are taken before the change, because the model reset clears the view's current
    // row.
    const qint64 chosen = chosenId();
    const QString name = chosenName();
    {
        // The chosen station stays chosen without being shown again.
        const QScopedValueRollback<bool> reloading(reloading_, true);
        change();
        choose(chosen, name);
    }
    // Save and remove work only on a station from the book. A register-only row (id 0) or no row
    // leaves them disabled.
    remove_->setEnabled(chosenId() != 0);
    save_->setEnabled(chosenId() != 0);
}

void StationsDialog::choose(qint64 id, const QString& name)
{
    // A station no longer in the table, because it was filtered out or removed, leaves the row
    // unchosen.
    if (const int row = model_->rowOf(id, name); row >= 0)
        list_->setCurrentIndex(model_->index(row, 0));
}

void StationsDialog::readRegister()
{
    // Without a register there are no last sends, and no history is read.
    if (!register_)
        return;
    registerState_->setText(QStringLiteral("Lettura del registro degli invii..."));
    registerState_->setVisible(true);
    // The answer comes later through the callback, with this window as its context.
    register_->readStations(this, [this](const RegisterThread::Stations& stations, const QString& error) {
        // The register's last send of each station, in one look.
        QList<std::pair<QString, QString>> lastSends;
        // Each last send becomes one text, "yyyy-MM-dd HH:mm, way, outcome", keyed by the
        // station's name as sent.
        for (const StationRegister::LastSend& sent : stations)
            lastSends.append({sent.name, QStringLiteral("%1, %2, %3").arg(sent.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                                                          sent.way, sent.outcome)});
        keepingTheChoice([&] { model_->setLastSends(lastSends); });
        // A read error comes first. Failing that, a shared server that cannot be reached is
        // mentioned. An empty state hides the label.
        const QString state = !error.isEmpty() ? error
                              : register_->serverAway()
                                  ? QStringLiteral("Registro condiviso non raggiungibile: sono mostrati gli invii "
                                                   "registrati su questo computer.")
                                  : QString();
        registerState_->setText(state);
        registerState_->setVisible(!state.isEmpty());
        // The chosen row is shown again so its last send and history reflect what was just read.
        if (list_->currentIndex().isValid())
            showChosen();
    });
}

void StationsDialog::setCompareOffered(bool offered)
{
    compare_->setVisible(offered);
}

void StationsDialog::showComparison(const QString& profileName, const QHash<QString, QString>& byStation,
                                    const QString& summary)
{
    model_->setComparison(byStation, profileName);
    list_->setColumnHidden(StationListModel::Comparison, false);
    list_->header()->resizeSection(StationListModel::LastSend, 190);
    // The comparison's summary takes the register-state label's place.
    registerState_->setText(summary);
    registerState_->setVisible(!summary.isEmpty());
}

qint64 StationsDialog::chosenId() const
{
    const QModelIndex current = list_->currentIndex();
    // With no current row the id is 0, the same as for a register-only row.
    return current.isValid() ? current.data(StationListModel::IdRole).toLongLong() : 0;
}

QString StationsDialog::chosenName() const
{
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.data(StationListModel::NameRole).toString() : QString();
}

void StationsDialog::showChosen()
{
    // Skipped while keepingTheChoice rebuilds the table.
    if (reloading_)
        return;
    const qint64 id = chosenId();
    remove_->setEnabled(id != 0);
    save_->setEnabled(id != 0);
    // A register-only row fills only the name, leaving the number and note empty so the station
    // can be added with a number.
    if (id == 0 && list_->currentIndex().isValid()) {
        // Only in the register: its name, ready to be added with a number.
        name_->setText(chosenName());
        number_->clear();
        note_->clear();
        showError(QString());
        showHistory(chosenName());
        return;
    }
    // The book is searched by id. If no station matches, the fields keep what they held.
    for (const BookEntry& station : book_.stations()) {
        if (station.id == id) {
            name_->setText(station.name);
            number_->setText(station.number);
            note_->setText(station.note);
            showError(QString());
            showHistory(station.name);
            return;
        }
    }
}

BookEntry StationsDialog::fields() const
{
    // The chosen row's id is carried along, so update() acts on that station; addStation sets it
    // to 0.
    return BookEntry{chosenId(), name_->text(), number_->text(), note_->text()};
}

void StationsDialog::showError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void StationsDialog::addStation()
{
    BookEntry station = fields();
    station.id = 0;
    if (!book_.add(station)) {
        showError(book_.error());
        return;
    }
    showError(QString());
    // Clearing a non-empty filter already reloads through textChanged. The reload below covers an
    // already empty filter, so the new station can always be listed.
    filter_->clear();
    reload();
    choose(station.id, station.name);
    emit bookChanged();
}

void StationsDialog::saveStation()
{
    // On failure the typed fields stay as they are, so they can be corrected and saved again.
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
    // The fields are emptied because their station is gone from the book.
    name_->clear();
    number_->clear();
    note_->clear();
    reload();
    emit bookChanged();
}

void StationsDialog::showHistory(const QString& name)
{
    history_->clear();
    const QString last = model_->lastSend(name);
    lastSend_->setText(last.isEmpty() ? QStringLiteral("nessun invio registrato") : last);
    // The register is not asked for a history when no send of this station is recorded.
    if (!register_ || last.isEmpty())
        return;
    register_->readHistory(name, this, [this, name](const RegisterThread::History& history, const QString& error) {
        // Another station chosen meanwhile: its own answer comes.
        if (chosenName().compare(name, Qt::CaseInsensitive) != 0)
            return;
        history_->clear();
        // A read error fills the list as its only line.
        if (!error.isEmpty()) {
            history_->addItem(error);
            return;
        }
        for (const StationRegister::Send& send : history) {
            QStringList captions;
            for (const StationRegister::Command& command : send.commands)
                captions.append(command.caption);
            // Each send becomes "time  way  outcome  captions", with the commands' captions joined
            // by commas. Its tooltip holds the whole line, since the list elides it.
            const QString line = QStringLiteral("%1  %2  %3  %4")
                                     .arg(send.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")), send.way, SendRecord::word(send.outcome),
                                          captions.join(QStringLiteral(", ")));
            auto* item = new QListWidgetItem(line, history_);
            item->setToolTip(line);
        }
    });
}
