/*
 * Lets the operator send the current command to a station from the book, either by modem or
 * through a QR code a phone scans. refresh() rebuilds everything on screen from the PIN field, the
 * command text given by setCommand() and the chosen station, and decides whether sending is
 * allowed; it runs after each change of station, PIN, modem status, PIN store or send. Only one
 * send is out at a time: sendNow() stores the modem's id, a one-second timer redraws the time
 * left, and sendFinished() logs the result, emits smsSent() and clears the send. PINs are recalled
 * and kept through the PinKeeper, whose answers come back by callback.
 */
#include "smsdialogs/SendSmsDialog.h"

#include "pinstore/PinKeeper.h"
#include "sms/ModemManagerClient.h"
#include "sms/SmsLogLines.h"
#include "sms/SmsLogSink.h"
#include "sms/SmsMessage.h"
#include "sms/SmsQrCode.h"
#include "stationbook/StationBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every value and notice label wraps and can be selected with the mouse, so a reason or a number
// can be copied.
QLabel* wrapping(QWidget* parent, const char* name, const QString& style = QString())
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

const QString kRed = QStringLiteral("color: #b00000");
const QString kAmber = QStringLiteral("color: #8a5a00");

} // namespace

SendSmsDialog::SendSmsDialog(StationBook& book, PinKeeper& pins, SmsModem& modem, SmsLogSink* log, QWidget* parent)
    : QDialog(parent),
      book_(book),
      pins_(pins),
      modem_(modem),
      log_(log),
      station_(new QComboBox(this)),
      number_(wrapping(this, "number")),
      pin_(new QLineEdit(this)),
      remember_(new QCheckBox(QStringLiteral("&Ricorda il PIN per questa stazione"), this)),
      command_(wrapping(this, "command")),
      length_(wrapping(this, "length")),
      warning_(wrapping(this, "warning", kAmber)),
      problem_(wrapping(this, "problem", kRed)),
      qrCode_(new QLabel(this)),
      modemState_(wrapping(this, "modem")),
      outcome_(wrapping(this, "outcome")),
      send_(new QPushButton(QStringLiteral("Invia con il &modem"), this))
{
    setWindowTitle(QStringLiteral("Invia comando per SMS"));
    setObjectName(QStringLiteral("SendSmsDialog"));
    station_->setObjectName(QStringLiteral("station"));
    pin_->setObjectName(QStringLiteral("pin"));
    pin_->setEchoMode(QLineEdit::Password);
    // The controller's PIN: three digits.
    pin_->setMaxLength(3);
    // The validator accepts zero to three digits, so the field may be empty or partly typed;
    // whether the PIN is complete is judged by SmsMessage's PIN check.
    pin_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), pin_));
    pin_->setToolTip(QStringLiteral("Il PIN della centralina: tre cifre."));
    storeNote_ = wrapping(this, "storeNote", kAmber);
    storeNote_->hide();
    rememberWhy_ = wrapping(this, "rememberWhy", kAmber);
    // The timer only redraws the time left; it starts with a send and stops when the send finishes
    // or when showPending finds none pending.
    ticking_ = new QTimer(this);
    ticking_->setInterval(1000);
    connect(ticking_, &QTimer::timeout, this, &SendSmsDialog::showPending);
    // A long name or number never makes the window wider than the screen:
    // the lists show what fits, the whole in the tooltip.
    station_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    station_->setMinimumContentsLength(24);
    remember_->setObjectName(QStringLiteral("rememberPin"));
    qrCode_->setObjectName(QStringLiteral("qrCode"));
    qrCode_->setAlignment(Qt::AlignCenter);
    qrCode_->setToolTip(QStringLiteral("Inquadrare con il telefono: prepara lo stesso SMS da inviare dal telefono."));
    send_->setObjectName(QStringLiteral("send"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Stazione"), station_);
    form->addRow(QStringLiteral("Numero"), number_);
    form->addRow(QStringLiteral("&PIN della centralina"), pin_);
    form->addRow(QString(), remember_);
    form->addRow(QString(), rememberWhy_);
    form->addRow(QStringLiteral("Messaggio"), command_);
    form->addRow(QString(), length_);
    form->addRow(QStringLiteral("Modem"), modemState_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(send_, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The fields and every notice scroll when the window is short; the code
    // keeps its whole size (its quiet zone included), and the buttons stay.
    auto* fields = new QWidget(this);
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addLayout(form);
    fieldsLayout->addWidget(warning_);
    fieldsLayout->addWidget(problem_);
    fieldsLayout->addWidget(storeNote_);
    fieldsLayout->addStretch();
    // fields_ keeps the scroll area, so fitScreen can measure the height its content wants.
    auto* scroll = fields_ = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fields"));
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as what it holds when the screen has the room.
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(qrCode_, 0, Qt::AlignHCenter);
    layout->addWidget(outcome_);
    layout->addWidget(buttons);

    // A change of station reloads its number and PIN; a PIN edit or an answer from the store only
    // rebuilds the view.
    connect(station_, &QComboBox::currentIndexChanged, this, &SendSmsDialog::stationChosen);
    connect(pin_, &QLineEdit::textChanged, this, &SendSmsDialog::refresh);
    connect(send_, &QPushButton::clicked, this, &SendSmsDialog::sendNow);
    connect(&modem_, &SmsModem::statusChanged, this, &SendSmsDialog::showModem);
    connect(&modem_, &SmsModem::sendFinished, this, &SendSmsDialog::sendFinished);
    connect(&pins_, &PinKeeper::storeChecked, this, &SendSmsDialog::refresh);

    // The station list is filled before the first refresh, and showModem ends in refresh, so the
    // first view is complete before the window shows.
    reloadStations();
    showModem(modem_.status());
}

void SendSmsDialog::fitScreen()
{
    // Everything in view where the screen has the room (Qt alone would
    // stop at two thirds of it); on a short screen the fields scroll.
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableGeometry().size() - QSize(0, 48);
        // The size is the hint capped by the room, but never below the minimum hint or the current
        // size, so this step only ever grows the window.
        resize(sizeHint().boundedTo(room).expandedTo(minimumSizeHint()).expandedTo(size()));
        // Wrapped notices ask for more height at this width than the hint
        // knew: given it too, while the screen has it.
        layout()->activate();
        const QWidget* inside = fields_->widget();
        // heightForWidth gives the height the wrapped labels need at the viewport's width; without
        // it, the plain size hint is used.
        const int wanted = inside->hasHeightForWidth() ? inside->heightForWidth(fields_->viewport()->width())
                                                       : inside->sizeHint().height();
        // If the fields want 620 px and the viewport has 540, the window grows by 80 px, but never
        // past the room's height; past that, the fields scroll.
        if (const int missing = wanted - fields_->viewport()->height(); missing > 0)
            resize(width(), std::min(height() + missing, room.height()));
    }
}

SendSmsDialog::~SendSmsDialog() = default;

void SendSmsDialog::setCommand(const QString& smsBoxText, const QString& profileStationName)
{
    // The text is kept as given; each refresh puts the PIN in front of it.
    boxText_ = smsBoxText;
    // A send still out stays in view, with its station and the time left.
    if (pending_ == 0)
        outcome_->clear();
    else
        showPending();
    // A book that could not be opened is tried again on each opening.
    if (!book_.isOpen() && book_.open())
        reloadStations();
    // The profile's station is chosen only when the book has one by that name; otherwise the
    // current choice stays.
    if (const auto found = book_.findByName(profileStationName)) {
        const int index = station_->findData(found->id);
        if (index >= 0)
            station_->setCurrentIndex(index);
    }
    // refresh runs even when the station did not change, because the command text did.
    refresh();
}

void SendSmsDialog::reloadStations()
{
    // The choice is remembered by station id, so a reload keeps it while that station still
    // exists. Otherwise it falls back to the first station, or to none when the book is empty.
    const QVariant chosen = station_->currentData();
    {
        // Signals are blocked while the list is rebuilt, so stationChosen runs once afterwards
        // instead of for each clear and add.
        const QSignalBlocker blocker(station_);
        station_->clear();
        for (const BookEntry& station : book_.stations()) {
            station_->addItem(station.name, station.id);
            station_->setItemData(station_->count() - 1, station.name, Qt::ToolTipRole);
        }
        const int index = station_->findData(chosen);
        station_->setCurrentIndex(index >= 0 ? index : (station_->count() > 0 ? 0 : -1));
    }
    stationChosen();
}

QString SendSmsDialog::chosenName() const
{
    return station_->currentIndex() >= 0 ? station_->currentText() : QString();
}

QString SendSmsDialog::chosenNumber() const
{
    // The number is looked up in the book by id each time, so it is always the book's current one;
    // an id with no match gives an empty number.
    const qint64 id = station_->currentData().toLongLong();
    for (const BookEntry& station : book_.stations()) {
        if (station.id == id)
            return station.number;
    }
    return {};
}

void SendSmsDialog::stationChosen()
{
    const QString number = chosenNumber();
    number_->setText(number);
    number_->setToolTip(number);
    // The PIN is cleared on every change of station, so one station's PIN never stays for another.
    pin_->clear();
    if (!number.isEmpty()) {
        // recall answers later. The guard drops the answer when the dialog is gone or when another
        // station has been chosen in the meantime.
        const QPointer<SendSmsDialog> self(this);
        pins_.recall(number, [self, number](const std::optional<QString>& pin, const QString& error) {
            if (!self || self->chosenNumber() != number)
                return;
            // A PIN the operator typed before the answer came is kept.
            if (pin && self->pin_->text().isEmpty())
                self->pin_->setText(*pin);
            // Ticked when the store gave it; a failure never unticks what
            // the operator chose.
            if (pin.has_value() && self->pins_.canRemember() && !self->pins_.sessionPin(number))
                self->remember_->setChecked(true);
            if (!error.isEmpty()) {
                self->storeNote_->setText(error);
                self->storeNote_->show();
            }
        });
    }
    refresh();
}

void SendSmsDialog::refresh()
{
    // The message is rebuilt from the fields on every refresh, so what is shown and checked
    // matches what sendNow would build.
    const SmsMessage message(pin_->text(), boxText_);
    QString problem;
    // Book problems are checked before the message's own, and only the first one found is shown.
    if (!book_.isOpen())
        problem = book_.error();
    else if (book_.stations().isEmpty())
        problem = QStringLiteral("La rubrica non ha stazioni: aggiungerne una da SMS > Stazioni...");
    else if (chosenNumber().isEmpty())
        problem = QStringLiteral("Scegliere la stazione a cui inviare.");
    if (problem.isEmpty())
        problem = message.problem();

    command_->setText(message.maskedText());
    length_->setText(message.lengthDescription());
    warning_->setText(message.codingWarning());
    warning_->setVisible(!warning_->text().isEmpty());
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());

    remember_->setEnabled(pins_.canRemember());
    remember_->setToolTip(pins_.canRemember()
                              ? QStringLiteral("Il PIN resta nell'archivio delle password del desktop, mai nei file della console.")
                              : QStringLiteral("Non disponibile: %1.").arg(pins_.whyNotRemember()));
    rememberWhy_->setText(pins_.canRemember() ? QString()
                                              : QStringLiteral("Ricordare il PIN non è possibile: %1.").arg(pins_.whyNotRemember()));
    rememberWhy_->setVisible(!pins_.canRemember());

    if (problem.isEmpty()) {
        QString qrProblem;
        // The code is drawn only when nothing stops the send, and it carries the full text with
        // the PIN, the same text the modem would send.
        const QImage image = SmsQrCode::image(SmsQrCode::payload(chosenNumber(), message.text()), &qrProblem);
        if (image.isNull()) {
            // The minimum size is reset so the label can shrink back to fit a line of text.
            qrCode_->setMinimumSize(0, 0);
            qrCode_->setText(qrProblem);
        } else {
            qrCode_->setPixmap(QPixmap::fromImage(image));
            // Never drawn smaller than it is: a phone reads it whole.
            qrCode_->setMinimumSize(image.size());
            // The first code shown: the window grows to show it with the rest.
            if (!codeShown_) {
                codeShown_ = true;
                fitScreen();
            }
        }
    } else {
        qrCode_->setMinimumSize(0, 0);
        qrCode_->clear();
    }
    // Sending by modem also needs a ready modem and no send still out; the QR code does not depend
    // on either.
    send_->setEnabled(problem.isEmpty() && modem_.status().ready() && pending_ == 0);
}

void SendSmsDialog::showEvent(QShowEvent* event)
{
    // fitScreen runs at the first show, once the window's screen is known; afterwards only the
    // first QR code shown calls it again.
    if (!sized_) {
        sized_ = true;
        fitScreen();
    }
    QDialog::showEvent(event);
}

void SendSmsDialog::showModem(const ModemStatus& status)
{
    switch (status.state) {
    case ModemStatus::State::Ready:
        modemState_->setText(QStringLiteral("Pronto: %1").arg(status.modem));
        modemState_->setStyleSheet(QString());
        break;
    case ModemStatus::State::Checking:
        modemState_->setText(QStringLiteral("Ricerca del modem in corso..."));
        modemState_->setStyleSheet(QString());
        break;
    default:
        // Any state other than Ready and Checking shows the status's reason and points to the QR
        // code.
        modemState_->setText(status.reason + QStringLiteral(" Si può sempre inviare l'SMS dal telefono con il codice QR."));
        modemState_->setStyleSheet(kAmber);
        break;
    }
    refresh();
}

void SendSmsDialog::sendNow()
{
    // The message is built again from the fields and kept until its outcome arrives, so the log
    // line can mask its PIN.
    auto message = std::make_unique<SmsMessage>(pin_->text(), boxText_);
    const QString number = chosenNumber();
    // These guards repeat part of refresh's conditions, so a call with nothing sendable, no number
    // or a send still out does nothing.
    if (!message->sendable() || number.isEmpty() || pending_ != 0)
        return;
    // The PIN is remembered only while the box is both ticked and enabled; the store answers
    // later, and only a failure is shown.
    pins_.keep(number, pin_->text(), remember_->isChecked() && remember_->isEnabled(),
               [self = QPointer<SendSmsDialog>(this)](const QString& error) {
                   if (self && !error.isEmpty()) {
                       self->storeNote_->setText(error);
                       self->storeNote_->show();
                   }
               });
    storeNote_->hide();
    pendingName_ = chosenName();
    pendingNumber_ = number;
    outcome_->setStyleSheet(QString());
    // The clock starts before the send, so the countdown never shows more time than the timeout
    // leaves.
    pendingSince_.start();
    // pending_ holds the modem's id for this send: sendFinished matches on it, and while it is
    // nonzero no other send starts.
    pending_ = modem_.send(number, message->text());
    pendingMessage_ = std::move(message);
    showPending();
    ticking_->start();
    refresh();
}

void SendSmsDialog::sendFinished(quint64 id, const SendOutcome& outcome)
{
    // Outcomes of other sends, or an outcome that arrives with no message pending, are ignored.
    if (id != pending_ || !pendingMessage_)
        return;
    if (log_)
        log_->logLine(SmsLogLines::sent(pendingName_, pendingNumber_, *pendingMessage_, outcome));
    emit smsSent(pendingName_, pendingNumber_, pendingMessage_->maskedText(), outcome);
    // A success names the station; a failure shows the outcome's reason.
    outcome_->setText(outcome.sent ? QStringLiteral("SMS inviato a %1.").arg(pendingName_) : outcome.reason);
    outcome_->setToolTip(outcome_->text());
    // Red marks a refused send; amber marks one that may still have gone.
    outcome_->setStyleSheet(outcome.sent ? QString() : outcome.unconfirmed ? kAmber : kRed);
    ticking_->stop();
    // Cleared before refresh, so the send button can be enabled again.
    pending_ = 0;
    pendingMessage_.reset();
    refresh();
}

void SendSmsDialog::showPending()
{
    if (pending_ == 0) {
        ticking_->stop();
        return;
    }
    // The seconds left are the timeout minus the elapsed time, rounded down and never negative.
    // With a 30000 ms timeout, after 12500 ms it shows 17.
    const qint64 left = std::max<qint64>(0, (ModemManagerClient::kSendTimeoutMs - pendingSince_.elapsed()) / 1000);
    // The name is cut at 240 pixels so a long one does not widen the window; the tooltip gives it
    // whole, together with the number.
    outcome_->setText(QStringLiteral("Invio in corso a %1... (al massimo ancora %2 s)")
                          .arg(fontMetrics().elidedText(pendingName_, Qt::ElideRight, 240))
                          .arg(left));
    outcome_->setToolTip(QStringLiteral("Invio in corso a %1 (%2)").arg(pendingName_, pendingNumber_));
}
