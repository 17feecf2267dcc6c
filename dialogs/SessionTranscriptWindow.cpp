/*
 * Builds a top-level window over a SessionTranscript: a search bar, a text/hex switch and a copy
 * button above a list view fed by TranscriptListModel, with a status line below. While the window
 * is shown, a timer calls refresh every kRefreshMs. refresh pulls new lines into the model and
 * follows the end only if the view was already there; hiding the window stops the timer. Searching
 * and copying report their outcome in the status label.
 */
#include "dialogs/SessionTranscriptWindow.h"

#include "dialogs/TranscriptListModel.h"
#include "sessionlog/SessionTranscript.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

SessionTranscriptWindow::SessionTranscriptWindow(const SessionTranscript* transcript, const QString& source,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Window), transcript_(transcript)
{
    setObjectName(QStringLiteral("sessionTranscript"));
    setWindowTitle(QStringLiteral("Registro della sessione"));
    // Closing only hides the window, so it and its model can be shown again with their state.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    auto* sourceLabel = new QLabel(source, this);
    sourceLabel->setObjectName(QStringLiteral("transcriptSource"));
    sourceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(sourceLabel);

    auto* bar = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("transcriptSearch"));
    search_->setPlaceholderText(QStringLiteral("Cerca nel registro"));
    search_->setAccessibleName(search_->placeholderText());
    search_->setClearButtonEnabled(true);
    bar->addWidget(search_, 1);
    auto* previous = new QPushButton(QStringLiteral("Precedente"), this);
    previous->setObjectName(QStringLiteral("transcriptPrevious"));
    bar->addWidget(previous);
    auto* next = new QPushButton(QStringLiteral("Successivo"), this);
    next->setObjectName(QStringLiteral("transcriptNext"));
    bar->addWidget(next);
    auto* text = new QRadioButton(QStringLiteral("Testo"), this);
    text->setObjectName(QStringLiteral("transcriptText"));
    text->setChecked(true);
    hex_ = new QRadioButton(QStringLiteral("Esadecimale"), this);
    hex_->setObjectName(QStringLiteral("transcriptHex"));
    auto* group = new QButtonGroup(this);
    group->addButton(text);
    group->addButton(hex_);
    bar->addWidget(text);
    bar->addWidget(hex_);
    auto* copy = new QPushButton(QStringLiteral("Copia selezione"), this);
    copy->setObjectName(QStringLiteral("transcriptCopy"));
    bar->addWidget(copy);
    layout->addLayout(bar);

    model_ = new TranscriptListModel(transcript_, this);
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("transcriptView"));
    view_->setAccessibleName(QStringLiteral("Righe della sessione"));
    view_->setModel(model_);
    view_->setUniformItemSizes(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Batched layout handles 2000 items at a time, and uniform item sizes spare the view from
    // measuring each row of a long log.
    view_->setLayoutMode(QListView::Batched);
    view_->setBatchSize(2000);
    layout->addWidget(view_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("transcriptStatus"));
    layout->addWidget(status_);

    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    // The switch goes straight to the model, which repaints every shown row in the other form.
    connect(hex_, &QRadioButton::toggled, model_, &TranscriptListModel::setHex);
    connect(copy, &QPushButton::clicked, this, &SessionTranscriptWindow::copySelection);

    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &SessionTranscriptWindow::refresh);
    // Opens on the latest lines.
    if (model_->rowCount() > 0)
        view_->scrollToBottom();
}

void SessionTranscriptWindow::refresh()
{
    QScrollBar* bar = view_->verticalScrollBar();
    // Whether the view sits at the bottom is read before syncing, because new rows raise the
    // maximum and the check would fail afterwards.
    const bool atEnd = bar->value() >= bar->maximum();
    if (model_->sync() && atEnd)
        view_->scrollToBottom();
}

bool SessionTranscriptWindow::findNext(bool backwards)
{
    // Syncs first so the newest lines can be found.
    refresh();
    const QString needle = search_->text();
    // An empty search, or no transcript, clears the status and finds nothing.
    if (needle.isEmpty() || !transcript_) {
        status_->clear();
        return false;
    }
    const QModelIndex current = view_->currentIndex();
    const int rows = model_->rowCount();
    // Starts one row past the current one (one before when going backwards), or at the first or
    // last row when nothing is current. The modulo wraps: with 10 rows, −1 becomes 9 and 10
    // becomes 0.
    qsizetype from = current.isValid() ? current.row() + (backwards ? -1 : 1) : (backwards ? rows - 1 : 0);
    if (rows > 0)
        from = (from % rows + rows) % rows;
    const qsizetype found = transcript_->find(needle, from, !backwards);
    // A hit beyond the rows the model shows counts as not found, since the transcript may hold
    // lines the model has not synced yet.
    if (found < 0 || found >= rows) {
        status_->setText(QStringLiteral("«%1» non trovato.").arg(needle));
        return false;
    }
    const QModelIndex index = model_->index(int(found));
    view_->setCurrentIndex(index);
    view_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    status_->setText(QStringLiteral("Riga %1 di %2.").arg(found + 1).arg(rows));
    return true;
}

void SessionTranscriptWindow::copySelection()
{
    // Selection order follows the clicks, so rows are sorted to keep the clipboard in log order.
    QModelIndexList rows = view_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex& index : std::as_const(rows))
        lines.append(model_->text(index.row()));
    if (lines.isEmpty()) {
        status_->setText(QStringLiteral("Nessuna riga selezionata."));
        return;
    }
    // Every line, the last one included, ends with a newline.
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    status_->setText(QStringLiteral("%1 righe copiate.").arg(lines.size()));
}

// On show, refresh catches up at once on the lines logged while the window was hidden, then the
// timer takes over.
void SessionTranscriptWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    refresh_.start();
}

void SessionTranscriptWindow::hideEvent(QHideEvent* event)
{
    refresh_.stop();
    QWidget::hideEvent(event);
}
