/*
 * Builds the send window from the rows it is given. It shows a tree with one parent item per run
 * of consecutive rows sharing a panel, one checkable child per row, a pause spin box and Send and
 * Cancel buttons. items_ keeps the children in row order, so choice() can report the ticked rows
 * by their index in the input list, together with the pause. updateSendButton() runs on every item
 * change and keeps Send disabled while nothing is ticked.
 */
#include "dialogs/ProfileSendDialog.h"

#include "core/Prompts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

ProfileSendDialog::ProfileSendDialog(const QList<ProfileSendRow>& rows, const QString& note, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("profileSendDialog"));
    setWindowTitle(QStringLiteral("Invia profilo - ") + applicationTitle());

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Comandi costruiti dai campi dei pannelli, nell'ordine di invio. "
                                            "Spuntare quelli da inviare (barra spaziatrice); Invio conferma, "
                                            "Esc chiude.\n")
                                 + note,
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("commandList"));
    // A fourth column says why a command is not ticked, when one is not.
    bool anyWhy = false;
    // The reason column is added only when at least one row carries a reason; otherwise the list
    // has three columns.
    for (const ProfileSendRow& row : rows)
        anyWhy = anyWhy || !row.why.isEmpty();
    const int columns = anyWhy ? 4 : 3;
    list_->setColumnCount(columns);
    QStringList headers{QStringLiteral("Comando"), QStringLiteral("Byte inviati"), QStringLiteral("Testo SMS")};
    if (anyWhy)
        headers << QStringLiteral("Non spuntato perché");
    list_->setHeaderLabels(headers);
    list_->setRootIsDecorated(true);
    list_->setUniformRowHeights(true);
    list_->setAccessibleName(QStringLiteral("Comandi da inviare"));
    QTreeWidgetItem* group = nullptr;
    for (const ProfileSendRow& row : rows) {
        // A new group starts whenever the panel differs from the previous row's. Rows of one panel
        // that are not adjacent therefore give two groups with the same title.
        if (!group || group->text(0) != row.panel) {
            group = new QTreeWidgetItem(list_, {row.panel});
            // With auto-tristate, the group's tick is derived from its children, and ticking the
            // group ticks or unticks all of them.
            group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                            | Qt::ItemIsAutoTristate);
            group->setCheckState(0, Qt::Checked);
            group->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(group, {row.caption, row.bytes, row.sms});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.ticked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(0, row.why.isEmpty() ? row.caption : row.caption + QLatin1Char('\n') + row.why);
        item->setToolTip(1, row.bytes);
        item->setToolTip(2, row.sms);
        // Rows ticked by default leave the reason column blank.
        if (!row.why.isEmpty()) {
            item->setText(3, row.why);
            item->setToolTip(3, row.why);
        }
        // Only the children go into items_, so groups never appear in choice() and indices match
        // the input rows.
        items_.append(item);
    }
    // Long texts (the server upload's blocks) keep the SMS column in view:
    // their whole text is in the tooltip.
    constexpr int kMaxColumn = 340;
    // Every column is first fitted to its contents. All but the caption column are then capped at
    // kMaxColumn pixels; for example, a 900-pixel SMS column becomes 340.
    for (int column = 0; column < columns; ++column) {
        list_->resizeColumnToContents(column);
        if (column > 0)
            list_->setColumnWidth(column, std::min(list_->columnWidth(column), kMaxColumn));
    }
    list_->setMinimumSize(720, 380);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_, 1);

    auto* pauseRow = new QHBoxLayout;
    auto* pauseLabel = new QLabel(QStringLiteral("&Pausa tra un comando e il successivo:"), this);
    pause_ = new QSpinBox(this);
    pause_->setObjectName(QStringLiteral("pauseMs"));
    pause_->setRange(kMinPauseMs, kMaxPauseMs);
    pause_->setSingleStep(100);
    pause_->setValue(kDefaultPauseMs);
    pause_->setSuffix(QStringLiteral(" ms"));
    pauseLabel->setBuddy(pause_);
    pauseRow->addWidget(pauseLabel);
    pauseRow->addWidget(pause_);
    pauseRow->addStretch(1);
    layout->addLayout(pauseRow);

    buttons_ = new QDialogButtonBox(this);
    send_ = buttons_->addButton(QStringLiteral("&Invia"), QDialogButtonBox::AcceptRole);
    send_->setObjectName(QStringLiteral("sendButton"));
    send_->setDefault(true);
    QPushButton* cancel = buttons_->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);

    // itemChanged fires for a single child and for every child a group tick changes, so Send
    // always follows the current ticks.
    connect(list_, &QTreeWidget::itemChanged, this, [this] { updateSendButton(); });
    updateSendButton();
    list_->setFocus();
}

ProfileSendChoice ProfileSendDialog::choice() const
{
    ProfileSendChoice chosen;
    // Index i is the position in items_, which equals the position of the row passed to the
    // constructor.
    for (int i = 0; i < items_.size(); ++i)
        if (items_.at(i)->checkState(0) == Qt::Checked)
            chosen.ticked.append(i);
    // The spin box range keeps the value between kMinPauseMs and kMaxPauseMs.
    chosen.pauseMs = pause_->value();
    return chosen;
}

void ProfileSendDialog::updateSendButton()
{
    bool any = false;
    for (const QTreeWidgetItem* item : std::as_const(items_))
        any = any || item->checkState(0) == Qt::Checked;
    send_->setEnabled(any);
}
