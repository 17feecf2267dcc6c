/*
 * Shows the inbox model in a table, with two notices beneath it. One lists the unreadable messages
 * and is redrawn on each unreadableChanged(); the other gives the modem's state and is redrawn on
 * each statusChanged(). The dialog keeps no messages of its own: the table reads the inbox
 * directly, and the modem is asked for its status each time it changes.
 */
#include "smsdialogs/ReceivedSmsDialog.h"

#include "sms/SmsInbox.h"
#include "sms/SmsModem.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ReceivedSmsDialog::ReceivedSmsDialog(SmsInbox& inbox, SmsModem& modem, QWidget* parent)
    : QDialog(parent), modem_(modem), table_(new QTableView(this)), modemState_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Messaggi ricevuti"));
    setObjectName(QStringLiteral("ReceivedSmsDialog"));
    table_->setObjectName(QStringLiteral("messages"));
    table_->setModel(&inbox);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the text, which takes the remaining width and wraps.
    table_->horizontalHeader()->setSectionResizeMode(SmsInbox::TextColumn, QHeaderView::Stretch);
    modemState_->setObjectName(QStringLiteral("modem"));
    modemState_->setWordWrap(true);
    modemState_->setStyleSheet(QStringLiteral("color: #8a5a00"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(modemState_);
    layout->addWidget(buttons);
    resize(720, 400);

    unreadable_ = new QLabel(this);
    unreadable_->setObjectName(QStringLiteral("unreadable"));
    unreadable_->setWordWrap(true);
    unreadable_->setStyleSheet(QStringLiteral("color: #b00000"));
    // Index 2 places the notice between the modem's state and the buttons.
    layout->insertWidget(2, unreadable_);
    const auto showUnreadable = [this, &inbox] {
        const QStringList& reasons = inbox.unreadable();
        // The label shows the count and at most the first three reasons; the tooltip carries all
        // of them, one per line.
        unreadable_->setText(reasons.isEmpty() ? QString()
                                               : QStringLiteral("Messaggi non letti: %1. %2")
                                                     .arg(reasons.size())
                                                     .arg(reasons.mid(0, 3).join(QLatin1Char(' '))));
        unreadable_->setToolTip(reasons.join(QLatin1Char('\n')));
        unreadable_->setVisible(!reasons.isEmpty());
    };
    connect(&inbox, &SmsInbox::unreadableChanged, this, showUnreadable);
    // Called once directly as well, so reasons gathered before the dialog opened show at once.
    showUnreadable();

    connect(&modem_, &SmsModem::statusChanged, this, &ReceivedSmsDialog::showModem);
    showModem();
}

void ReceivedSmsDialog::showModem()
{
    const ModemStatus status = modem_.status();
    // Checking does not count as a problem: the notice appears only after the first look has
    // answered with a state other than Ready.
    const bool problem = !status.ready() && status.state != ModemStatus::State::Checking;
    modemState_->setText(problem ? QStringLiteral("Nessun messaggio in arrivo: %1").arg(status.reason) : QString());
    modemState_->setVisible(problem);
}
