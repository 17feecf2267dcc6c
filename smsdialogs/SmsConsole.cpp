/*
 * Builds and keeps, for the whole session, the SMS remote's parts: the station book, the secret
 * store and PIN keeper, the modem, the inbox and the register of sends. The three windows are made
 * on their first show, then held through QPointer and given references to those parts, which is
 * why the destructor deletes them first. Modem signals feed the inbox and the log whether a window
 * is open or not. A book change in the stations window rematches the inbox and refills the send
 * window's list. Each send the send window reports becomes one record in the register.
 */
#include "smsdialogs/SmsConsole.h"

#include "stationbook/RegisterThread.h"

#include "pinstore/KeychainSecretStore.h"
#include "sms/ModemManagerClient.h"
#include "pinstore/PinKeeper.h"
#include "sms/SmsInbox.h"
#include "sms/SmsLogLines.h"
#include "sms/SmsLogSink.h"
#include "stationbook/StationBook.h"
#include "smsdialogs/ReceivedSmsDialog.h"
#include "smsdialogs/SendSmsDialog.h"
#include "smsdialogs/StationsDialog.h"

#include <QMetaMethod>
#include <QWidget>

SmsConsole::SmsConsole(SmsLogSink* log, QWidget* parent, RegisterThread* stationRegister)
    : SmsConsole(StationBook::defaultPath(), std::make_unique<KeychainSecretStore>(),
                 std::make_unique<ModemManagerClient>(), log, parent, stationRegister)
{
}

// Members are initialised in header order, so pins_ can take store_, inbox_ can take book_ and
// register_ can take ownRegister_, since each is declared earlier. When a register is given,
// ownRegister_ stays null and this object owns no register.
SmsConsole::SmsConsole(const QString& bookPath, std::unique_ptr<SecretStore> store,
                       std::unique_ptr<SmsModem> modem, SmsLogSink* log, QWidget* parent,
                       RegisterThread* stationRegister)
    : QObject(parent),
      parent_(parent),
      log_(log),
      bookPath_(bookPath),
      book_(std::make_unique<StationBook>(bookPath)),
      store_(std::move(store)),
      pins_(std::make_unique<PinKeeper>(store_.get())),
      modem_(std::move(modem)),
      inbox_(std::make_unique<SmsInbox>(book_.get())),
      ownRegister_(stationRegister ? nullptr : std::make_unique<RegisterThread>(QString(), bookPath)),
      register_(stationRegister ? stationRegister : ownRegister_.get())
{
    // Only a register of its own has its notices forwarded to the log; a register passed in is
    // left wired as its owner chose.
    if (ownRegister_ && log_)
        connect(register_, &RegisterThread::notice, this, [this](const QString& text) { log_->logLine(text); });
    // A book that cannot be opened keeps its reason for the windows.
    book_->open();
    pins_->checkStore();
    // A message the modem could not read still gets an inbox entry carrying its reason, so the
    // received window can list it.
    connect(modem_.get(), &SmsModem::receiveFailed, this, [this](const QString& path, const QString& reason) {
        inbox_->addUnreadable(path, reason);
        if (log_)
            log_->logLine(QStringLiteral("SMS non letto: %1").arg(reason));
    });
    connect(modem_.get(), &SmsModem::received, this, [this](const ReceivedSms& sms) {
        // Only a message the inbox accepted and not flagged as stored is logged. The line is made
        // from the inbox's own entry, found by path, rather than from the raw message.
        if (!inbox_->add(sms) || sms.stored || !log_)
            return;
        for (const SmsInbox::Entry& entry : inbox_->entries()) {
            if (entry.sms.path == sms.path) {
                log_->logLine(SmsLogLines::received(entry));
                break;
            }
        }
    });
}

// Each window is deleted through its QPointer. One already destroyed reads as null, and deleting
// null does nothing.
SmsConsole::~SmsConsole()
{
    // The windows go first: they hold on to the parts.
    delete stations_.data();
    delete send_.data();
    delete received_.data();
}

// show() alone does not bring a window that is already open to the front. raise() and
// activateWindow() after it put the window on top and give it focus.
template <typename Dialog>
static void raise(Dialog* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SmsConsole::showStations()
{
    if (!stations_) {
        stations_ = new StationsDialog(*book_, register_, parent_);
        connect(stations_, &StationsDialog::bookChanged, this, &SmsConsole::bookChanged);
        connect(stations_, &StationsDialog::compareAsked, this, &SmsConsole::stationsCompareAsked);
    }
    // This is checked on every show, so a listener connected after the window was first made still
    // gets the button on the next open.
    stations_->setCompareOffered(isSignalConnected(QMetaMethod::fromSignal(&SmsConsole::stationsCompareAsked)));
    stations_->reload();
    stations_->readRegister();
    raise(stations_.data());
}

void SmsConsole::showStationsComparison(const QString& profileName, const QHash<QString, QString>& byStation,
                                        const QString& summary)
{
    // With no stations window open, the comparison is dropped.
    if (stations_)
        stations_->showComparison(profileName, byStation, summary);
}

void SmsConsole::showSend(const QString& smsBoxText, const QString& profileStationName)
{
    if (!send_) {
        send_ = new SendSmsDialog(*book_, *pins_, *modem_, log_, parent_);
        connect(send_, &SendSmsDialog::smsSent, this, &SmsConsole::recordSms);
    }
    // The command is set on every show, so a window that is already open takes the SMS box's
    // latest text.
    send_->setCommand(smsBoxText, profileStationName);
    raise(send_.data());
}

void SmsConsole::showReceived()
{
    if (!received_)
        received_ = new ReceivedSmsDialog(*inbox_, *modem_, parent_);
    raise(received_.data());
}

void SmsConsole::bookChanged()
{
    // The inbox matches its entries against the changed book again, and an open send window
    // refills its station list.
    inbox_->rematch();
    if (send_)
        send_->reloadStations();
}

// The number is not recorded. One send with a single command holding the masked text is written.
// sent maps to Done/Sent. An unconfirmed send is Failed as a send but Unconfirmed as a command.
// Anything else is Failed/NotSent. A non-empty reason becomes the command's only reply. If the
// register refuses the record, its error goes to the log when there is one.
void SmsConsole::recordSms(const QString& station, const QString&, const QString& maskedText, const SendOutcome& outcome)
{
    StationRegister::Send send;
    send.station = station;
    send.way = QStringLiteral("sms");
    send.outcome = outcome.sent ? SendRecord::Outcome::Done : SendRecord::Outcome::Failed;
    StationRegister::Command command;
    command.panel = QStringLiteral("sms");
    command.objectName = QStringLiteral("SMS");
    command.caption = QStringLiteral("SMS");
    command.text = maskedText;
    command.outcome = outcome.sent          ? SendRecord::CommandOutcome::Sent
                      : outcome.unconfirmed ? SendRecord::CommandOutcome::Unconfirmed
                                            : SendRecord::CommandOutcome::NotSent;
    if (!outcome.reason.isEmpty())
        command.replies = QStringList{outcome.reason};
    send.commands.append(command);
    if (!register_->record(send) && log_)
        log_->logLine(register_->error());
}
