// The SMS windows over a modem of the test's own: what the send window lets
// through, what goes to the modem and what goes to the log.
#include "sms/SmsLogSink.h"
#include "sms/SmsModem.h"
#include "stationbook/StationBook.h"
#include "smsdialogs/ReceivedSmsDialog.h"
#include "smsdialogs/SendSmsDialog.h"
#include "support/QrReader.h"
#include "smsdialogs/SmsConsole.h"
#include "smsdialogs/StationsDialog.h"
#include "stationbook/RegisterThread.h"
#include "stationbook/StationRegister.h"

#include "support/PtyPair.h"
#include "support/LoopStillness.h"
#include "support/SilentServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QSqlDatabase>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A modem the test drives: it records each send, answers with an outcome set beforehand and lets
// the test change its status.
class ScriptedModem : public SmsModem {
public:
    ModemStatus status() const override { return status_; }
    void refresh() override {}
    quint64 send(const QString& number, const QString& text) override
    {
        // Recorded before any answer, so a test can see what reached the modem even while the
        // reply is held.
        sent.append({number, text});
        // Ids start at 1 and rise by one with each send.
        const quint64 id = ++last_;
        // The answer is copied now, so changing it after send() does not alter a pending reply.
        const SendOutcome outcome = answer;
        if (!hold)
            QTimer::singleShot(0, this, [this, id, outcome] { emit sendFinished(id, outcome); });
        return id;
    }
    void setStatus(const ModemStatus& status)
    {
        status_ = status;
        // The signal lets open windows react as they would to a real modem's change.
        emit statusChanged(status_);
    }

    QList<QPair<QString, QString>> sent;
    SendOutcome answer{true, {}};
    // The answer waits to be given by hand (finish()).
    bool hold = false;
    // Replies to the latest send only, using last_.
    void finish(const SendOutcome& outcome) { emit sendFinished(last_, outcome); }

private:
    // Ready from the start, so sending is allowed unless a test changes it.
    ModemStatus status_{ModemStatus::State::Ready, QStringLiteral("Modem di prova"), {}};
    quint64 last_ = 0;
};

// Keeps every log line so the tests can compare them exactly.
class RecordingLog : public SmsLogSink {
public:
    void logLine(const QString& line) override { lines.append(line); }
    QStringList lines;
};

void settle()
{
    // Several passes let queued signals, zero-time timers and the events those post in turn all
    // run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class SmsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const QString path = folder_.filePath(QStringLiteral("stazioni.sqlite"));
        {
            StationBook book(path);
            ASSERT_TRUE(book.open());
            BookEntry a{0, QStringLiteral("Asiago"), QStringLiteral("+393409998877"), {}};
            BookEntry b{0, QStringLiteral("Monte Baldo"), QStringLiteral("+393471234567"), {}};
            ASSERT_TRUE(book.add(a));
            ASSERT_TRUE(book.add(b));
        }
        auto modem = std::make_unique<ScriptedModem>();
        // Ownership moves to the console. modem_ is kept only to script and inspect the modem, and
        // it is valid while console_ lives.
        modem_ = modem.get();
        console_ = std::make_unique<SmsConsole>(path, nullptr, std::move(modem), &log_, &window_);
        settle();
    }
    // The console is destroyed first, while the window, log and folder it uses still exist.
    void TearDown() override { console_.reset(); }

    SendSmsDialog* sendWindow(const QString& box, const QString& profileStation)
    {
        // Finds the SendSmsDialog under window_. Calling showSend again reuses an open window, as
        // the hint test shows.
        console_->showSend(box, profileStation);
        settle();
        return window_.findChild<SendSmsDialog*>();
    }
    // "C###*" to Monte Baldo with the PIN 482, sent.
    SendSmsDialog* sendToMonteBaldo()
    {
        // The box text keeps its trailing blanks, and Monte Baldo is the profile's station.
        SendSmsDialog* dialog = sendWindow(QStringLiteral("C###*       "), QStringLiteral("Monte Baldo"));
        if (!dialog)
            return nullptr;
        part<QLineEdit>(dialog, "pin")->setText(QStringLiteral("482"));
        settle();
        part<QPushButton>(dialog, "send")->click();
        settle();
        return dialog;
    }
    template <typename T>
    static T* part(QWidget* window, const char* name)
    {
        // Widgets are looked up by object name; a missing one fails the test here and returns
        // null.
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir folder_;
    QWidget window_;
    RecordingLog log_;
    ScriptedModem* modem_ = nullptr;
    std::unique_ptr<SmsConsole> console_;
};

TEST_F(SmsWindowsTest, SendsExactlyPinAndTextToTheProfilesStationAndLogsWithoutThePin)
{
    // The profile gives the name in lower case, yet "Monte Baldo" is selected, so the match
    // ignores case.
    SendSmsDialog* dialog = sendWindow(QStringLiteral("C###*       "), QStringLiteral("monte baldo"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(part<QComboBox>(dialog, "station")->currentText(), QStringLiteral("Monte Baldo"));
    auto* send = part<QPushButton>(dialog, "send");
    EXPECT_FALSE(send->isEnabled()); // no PIN yet
    part<QLineEdit>(dialog, "pin")->setText(QStringLiteral("482"));
    settle();
    // If the button stays disabled, the problem label's text is printed.
    EXPECT_TRUE(send->isEnabled()) << part<QLabel>(dialog, "problem")->text().toStdString();
    // The command shown hides the PIN behind asterisks and keeps the trailing blanks.
    EXPECT_EQ(part<QLabel>(dialog, "command")->text(), QStringLiteral("***C###*       "));
    EXPECT_FALSE(part<QLabel>(dialog, "qrCode")->pixmap().isNull());

    send->click();
    settle();
    ASSERT_EQ(modem_->sent.size(), 1);
    EXPECT_EQ(modem_->sent.first().first, QStringLiteral("+393471234567"));
    // Exactly the PIN and the box text, blanks included, go to the book's number.
    EXPECT_EQ(modem_->sent.first().second, QStringLiteral("482C###*       "));
    ASSERT_EQ(log_.lines.size(), 1);
    // One log line per send, carrying the masked text.
    EXPECT_EQ(log_.lines.first(), QStringLiteral("SMS a Monte Baldo (+393471234567): \"***C###*       \" - inviato"));
    EXPECT_TRUE(part<QLabel>(dialog, "outcome")->text().contains(QStringLiteral("inviato")));

    // Refused: the reason shows and is logged.
    modem_->answer = SendOutcome{false, QStringLiteral("SMS non inviato: nel modem non c'è la SIM.")};
    send->click();
    settle();
    EXPECT_EQ(part<QLabel>(dialog, "outcome")->text(), QStringLiteral("SMS non inviato: nel modem non c'è la SIM."));
    ASSERT_EQ(log_.lines.size(), 2);
    EXPECT_TRUE(log_.lines.last().endsWith(QStringLiteral("SMS non inviato: nel modem non c'è la SIM.")));
    // Neither the success line nor the failure line carries the PIN 482.
    for (const QString& line : log_.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("482")));
}

TEST_F(SmsWindowsTest, NothingGoesWhenTheBoxHoldsAHintOrTheModemIsNotReady)
{
    // Even with a valid PIN, a hint leaves Send disabled and shows the hint's reason.
    SendSmsDialog* dialog = sendWindow(QStringLiteral("Solo da PC"), QString());
    ASSERT_NE(dialog, nullptr);
    part<QLineEdit>(dialog, "pin")->setText(QStringLiteral("482"));
    settle();
    auto* send = part<QPushButton>(dialog, "send");
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(part<QLabel>(dialog, "problem")->text().contains(QStringLiteral("solo dal PC")));

    // The same window now gets a command text, so send still points at its button.
    console_->showSend(QStringLiteral("C##Q9"), QString());
    settle();
    EXPECT_TRUE(send->isEnabled());
    // A status change alone disables Send and shows the reason.
    modem_->setStatus({ModemStatus::State::NoService, {}, QStringLiteral("ModemManager non è in esecuzione.")});
    settle();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(part<QLabel>(dialog, "modem")->text().contains(QStringLiteral("ModemManager non è in esecuzione.")));
    // The QR code still offers the phone's way.
    EXPECT_FALSE(part<QLabel>(dialog, "qrCode")->pixmap().isNull());
    // Nothing reached the modem during the whole test.
    EXPECT_TRUE(modem_->sent.isEmpty());
}

// The code keeps its whole size whatever the window says beside it: read
// back from the window's own picture, at the size the window had on a
// desktop without ModemManager and without a password store, and on a
// screen 768 pixels high.
TEST_F(SmsWindowsTest, TheCodeIsWholeWhateverNoticesShow)
{
    if (!canReadQrCodes())
        GTEST_SKIP() << "zbarimg is not installed (package zbar-tools): the code cannot be read back";
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    struct Notices {
        bool modemAway;
        bool codingWarning;
    };
    // All four combinations of the modem notice and the coding warning, each tried at two window
    // sizes.
    const Notices combinations[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Notices& n : combinations) {
        for (const QSize size : {QSize(392, 626), QSize(520, 700)}) {
            SCOPED_TRACE(QStringLiteral("modem away %1, coding warning %2, %3x%4")
                             .arg(n.modemAway)
                             .arg(n.codingWarning)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            // The status is set before the window opens, so the modem notice is already there when
            // the window lays out.
            modem_->setStatus(n.modemAway ? ModemStatus{ModemStatus::State::NoService, {},
                                                        QStringLiteral("ModemManager non è in esecuzione.")}
                                          : ModemStatus{ModemStatus::State::Ready, QStringLiteral("Modem di prova"), {}});
            // A text with a character GSM 7-bit lacks: the coding warning.
            SendSmsDialog* dialog = sendWindow(n.codingWarning ? QStringLiteral("C##Q9 \u00e7\u00e8\u00ec\u0101")
                                                               : QStringLiteral("C##Q9"),
                                               QStringLiteral("Monte Baldo"));
            ASSERT_NE(dialog, nullptr);
            part<QLineEdit>(dialog, "pin")->setText(QStringLiteral("482"));
            settle();
            // The store's notice must show in every combination, making the window as crowded as
            // it gets.
            EXPECT_TRUE(part<QLabel>(dialog, "rememberWhy")->isVisibleTo(dialog)) << "the store's notice shows";
            // Resized after the code is drawn, so the layout is checked at the target size with
            // the code in it.
            dialog->resize(size);
            settle();
            const QLabel* code = part<QLabel>(dialog, "qrCode");
            ASSERT_FALSE(code->pixmap().isNull()) << part<QLabel>(dialog, "problem")->text().toStdString();
            // The label must be at least as large as the pixmap, or the code would be clipped.
            EXPECT_GE(code->width(), code->pixmap().width());
            EXPECT_GE(code->height(), code->pixmap().height());
            // The Send button must stay inside the window.
            EXPECT_TRUE(part<QPushButton>(dialog, "send")->geometry().bottom() <= dialog->height());
            QString failure;
            // The window's own rendering is read, not the pixmap, so anything covering the code
            // would spoil the reading.
            const QString read = readQrCode(dialog->grab().toImage(), pictures, &failure);
            // startsWith is used because, with the warning text, the payload goes on after C##Q9.
            EXPECT_TRUE(read.startsWith(QStringLiteral("SMSTO:+393471234567:482C##Q9"))) << read.toStdString() << " "
                                                                                        << failure.toStdString();
            dialog->close();
        }
    }
}

TEST_F(SmsWindowsTest, TheRememberTickIsOffWithItsReasonWithoutAStore)
{
    SendSmsDialog* dialog = sendWindow(QStringLiteral("C##Q9"), QString());
    ASSERT_NE(dialog, nullptr);
    auto* remember = part<QCheckBox>(dialog, "rememberPin");
    // No password store is available here, so the tick is disabled and its tooltip starts with the
    // reason.
    EXPECT_FALSE(remember->isEnabled());
    EXPECT_TRUE(remember->toolTip().startsWith(QStringLiteral("Non disponibile: "))) << remember->toolTip().toStdString();
}

TEST_F(SmsWindowsTest, ReceivedMessagesAreListedAndLoggedWithTheirStation)
{
    ReceivedSms sms;
    sms.time = QDateTime(QDate(2025, 3, 12), QTime(10, 15, 2));
    // The sender is in national form while the book holds +393471234567; the match must still find
    // Monte Baldo.
    sms.number = QStringLiteral("3471234567");
    sms.text = QStringLiteral("OK");
    sms.path = QStringLiteral("/sms/1");
    // Emitted on the modem as if the message had arrived.
    emit modem_->received(sms);
    ReceivedSms old = sms;
    old.path = QStringLiteral("/sms/0");
    // stored marks a message held before: it is listed but not logged.
    old.stored = true;
    emit modem_->received(old);
    // The messages arrived before the window opened, so the console must keep them for it.
    console_->showReceived();
    settle();
    auto* dialog = window_.findChild<ReceivedSmsDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* table = part<QTableView>(dialog, "messages");
    EXPECT_EQ(table->model()->rowCount(), 2);
    // Column 1 holds the station name.
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Monte Baldo"));
    // Only the new one is logged.
    EXPECT_EQ(log_.lines, QStringList{QStringLiteral("SMS ricevuto da Monte Baldo (3471234567) alle 12/03/2025 10:15:02: \"OK\"")});
}

TEST_F(SmsWindowsTest, StationsAddedInTheBookReachTheSendWindow)
{
    console_->showStations();
    settle();
    auto* stations = window_.findChild<StationsDialog*>();
    ASSERT_NE(stations, nullptr);
    part<QLineEdit>(stations, "name")->setText(QStringLiteral("Passo Rolle"));
    // "+12" is too short. The error mentions digits and nothing is added.
    part<QLineEdit>(stations, "number")->setText(QStringLiteral("+12"));
    part<QPushButton>(stations, "add")->click();
    EXPECT_TRUE(part<QLabel>(stations, "error")->text().contains(QStringLiteral("cifre")));
    part<QLineEdit>(stations, "number")->setText(QStringLiteral("+39 333 1112222"));
    part<QPushButton>(stations, "add")->click();
    EXPECT_TRUE(part<QLabel>(stations, "error")->text().isEmpty());

    SendSmsDialog* dialog = sendWindow(QStringLiteral("C##Q9"), QStringLiteral("Passo Rolle"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(part<QComboBox>(dialog, "station")->currentText(), QStringLiteral("Passo Rolle"));
    // The number shown is the cleaned form of what was typed.
    EXPECT_EQ(part<QLabel>(dialog, "number")->text(), QStringLiteral("+393331112222"));
}

// A send still out when the window is closed is shown again on reopening,
// with its station and the time left; its end, unconfirmed, says to check
// before sending again.
TEST_F(SmsWindowsTest, ASendInFlightSurvivesTheWindowClosing)
{
    // Held, so the send stays out until finish().
    modem_->hold = true;
    SendSmsDialog* dialog = sendToMonteBaldo();
    ASSERT_NE(dialog, nullptr);
    dialog->close();
    settle();
    // Reopened with another text, the window shows the send still out rather than this box.
    dialog = sendWindow(QStringLiteral("C#1"), QString());
    const QString shown = part<QLabel>(dialog, "outcome")->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Invio in corso a Monte Baldo"))) << shown.toStdString();
    // The time left is shown in seconds.
    EXPECT_TRUE(shown.contains(QStringLiteral(" s)"))) << shown.toStdString();
    // No second send is allowed while one is out.
    EXPECT_FALSE(part<QPushButton>(dialog, "send")->isEnabled());
    // The third field marks the outcome as unconfirmed.
    modem_->finish(SendOutcome{false,
                               QStringLiteral("SMS non confermato: il modem non ha risposto in tempo. Controllare sul "
                                              "telefono della stazione prima di inviarlo di nuovo."),
                               true});
    settle();
    EXPECT_TRUE(part<QLabel>(dialog, "outcome")->text().contains(QStringLiteral("prima di inviarlo di nuovo")));
}

// The PIN takes the controller's three digits; why it cannot be remembered
// is written in the window, not only in a tooltip.
TEST_F(SmsWindowsTest, ThePinTakesThreeDigitsAndTheRememberReasonShows)
{
    SendSmsDialog* dialog = sendWindow(QStringLiteral("C###*       "), QStringLiteral("Monte Baldo"));
    ASSERT_NE(dialog, nullptr);
    auto* pin = part<QLineEdit>(dialog, "pin");
    // The PIN field takes at most three characters.
    EXPECT_EQ(pin->maxLength(), 3);
    auto* why = part<QLabel>(dialog, "rememberWhy");
    // The reason is shown as text in the window, not only as a tooltip.
    EXPECT_FALSE(why->isHidden());
    EXPECT_TRUE(why->text().startsWith(QStringLiteral("Ricordare il PIN non è possibile"))) << why->text().toStdString();
}

} // namespace

// A team's register on a server that takes the connection and never
// answers: the SMS is recorded on the laptop at once, "Stazioni..." opens at
// once and says it is reading, then shows the laptop's sends and says so;
// the window's event loop turns all along.
TEST_F(SmsWindowsTest, ASilentTeamRegisterNeverHoldsTheWindows)
{
    // Skipped without Qt's PostgreSQL driver, which the team register needs.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "Qt's PostgreSQL driver is not installed (libqt6sql6-psql; scripts/setup.sh --test installs it)";
    // A server that accepts connections and never answers.
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    const QString path = folder_.filePath(QStringLiteral("stazioni.sqlite"));
    // The register's thread points at the silent server and uses the same local file.
    auto reg = std::make_unique<RegisterThread>(silent.address(), path);
    // The fixture's console is replaced by one with the register. modem_ is then reset to the new
    // console's modem.
    console_.reset();
    auto modem = std::make_unique<ScriptedModem>();
    modem_ = modem.get();
    console_ = std::make_unique<SmsConsole>(path, nullptr, std::move(modem), &log_, &window_, reg.get());

    // From here on, this measures the longest stretch during which the event loop stayed still.
    const LoopStillness still;

    // The send goes and is recorded at once, without waiting for the server.
    ASSERT_NE(sendToMonteBaldo(), nullptr);
    ASSERT_EQ(modem_->sent.size(), 1);

    console_->showStations();
    auto* stations = window_.findChild<StationsDialog*>();
    ASSERT_NE(stations, nullptr);
    auto* state = part<QLabel>(stations, "registerState");
    // The window opens at once and says it is reading, before any answer comes.
    EXPECT_EQ(state->text(), QStringLiteral("Lettura del registro degli invii..."));
    // Allows up to 15 seconds for the register to give up on the server.
    ASSERT_TRUE(waitUntil([&] { return state->text().contains(QStringLiteral("non raggiungibile")); }, 15000))
        << state->text().toStdString();
    EXPECT_EQ(state->text(), QStringLiteral("Registro condiviso non raggiungibile: sono mostrati gli invii registrati "
                                            "su questo computer."));
    auto* list = part<QAbstractItemView>(stations, "stations");
    QModelIndex baldo;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString() == QStringLiteral("Monte Baldo"))
            baldo = list->model()->index(row, 0);
    ASSERT_TRUE(baldo.isValid());
    EXPECT_EQ(baldo.siblingAtColumn(1).data().toString(), QStringLiteral("+393471234567"));
    const QString lastSend = baldo.siblingAtColumn(2).data().toString();
    // The last send shown comes from the local record.
    EXPECT_TRUE(lastSend.endsWith(QStringLiteral("sms, inviata"))) << lastSend.toStdString();
    // Row 0 is Asiago, which was never sent anything.
    EXPECT_TRUE(list->model()->index(0, 2).data().toString().isEmpty()) << "Asiago was sent nothing";
    list->setCurrentIndex(baldo);
    auto* history = part<QListWidget>(stations, "history");
    // The history fills in after selection, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return history->count() == 1; }, 5000));
    EXPECT_TRUE(history->item(0)->text().contains(QStringLiteral("sms  inviata  SMS"))) << history->item(0)->text().toStdString();
    EXPECT_TRUE(part<QLabel>(stations, "lastSend")->text().endsWith(QStringLiteral("sms, inviata")));

    // libpq's shortest connect timeout is two seconds: a wait of the window
    // on the server would show here as a beat missed by seconds.
    EXPECT_GE(still.elapsedMs(), 1500) << "the register's thread did wait for the silent server";
    // No single pause of the event loop reached one second.
    EXPECT_LT(still.longestMs(), 1000) << "the window's event loop stood still for " << still.longestMs() << " ms";
    // The console goes before reg, a local, is destroyed at the end of the test.
    console_.reset();
}

// A station the register knows and the book does not (a colleague's send
// through the team's register, a batch's CSV) is listed as "non in rubrica"
// with its last send and history, found by the filter, and added to the
// book with a number.
TEST_F(SmsWindowsTest, TheRegistersStationsOutsideTheBookAreListed)
{
    const QString path = folder_.filePath(QStringLiteral("stazioni.sqlite"));
    {
        // A register on the same local file, with an empty second argument. Its one send goes to
        // Colle, a station the book lacks.
        StationRegister reg(path, QString());
        ASSERT_TRUE(reg.open()) << reg.error().toStdString();
        StationRegister::Send send;
        send.station = QStringLiteral("Colle");
        send.at = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        send.way = QStringLiteral("zarno-cli");
        send.outcome = SendRecord::Outcome::Done;
        StationRegister::Command command;
        command.panel = QStringLiteral("allarmi");
        command.objectName = QStringLiteral("Command8");
        command.caption = QStringLiteral("Invio soglie velocita' vento");
        command.text = QStringLiteral("P##586");
        command.outcome = SendRecord::CommandOutcome::Sent;
        send.commands.append(command);
        ASSERT_TRUE(reg.record(send)) << reg.error().toStdString();
    }
    console_->showStations();
    auto* stations = window_.findChild<StationsDialog*>();
    ASSERT_NE(stations, nullptr);
    auto* state = part<QLabel>(stations, "registerState");
    // An empty state text means the register has been read.
    ASSERT_TRUE(waitUntil([&] { return state->text().isEmpty(); }, 5000)) << state->text().toStdString();
    auto* list = part<QAbstractItemView>(stations, "stations");
    const auto rows = [&] {
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown.append(list->model()->index(row, 0).data().toString() + QLatin1Char('|')
                         + list->model()->index(row, 1).data().toString() + QLatin1Char('|')
                         + list->model()->index(row, 2).data().toString());
        return shown;
    };
    // Book stations come first. The register-only station follows, with "non in rubrica" in place
    // of a number and with its last send.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Asiago|+393409998877|"), QStringLiteral("Monte Baldo|+393471234567|"),
                                   QStringLiteral("Colle|non in rubrica|2026-03-01 10:00, zarno-cli, inviata")}));
    // The filter matches part of the name, regardless of case.
    part<QLineEdit>(stations, "filter")->setText(QStringLiteral("col"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Colle|non in rubrica|2026-03-01 10:00, zarno-cli, inviata")}));
    part<QLineEdit>(stations, "filter")->setText(QStringLiteral("baldo"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Monte Baldo|+393471234567|")}));
    part<QLineEdit>(stations, "filter")->clear();

    // Row 2 is Colle; selecting it fills the form with its name.
    list->setCurrentIndex(list->model()->index(2, 0));
    EXPECT_EQ(part<QLineEdit>(stations, "name")->text(), QStringLiteral("Colle"));
    // Save and remove act on book entries, and Colle is not one yet.
    EXPECT_FALSE(part<QPushButton>(stations, "save")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(stations, "remove")->isEnabled());
    auto* history = part<QListWidget>(stations, "history");
    ASSERT_TRUE(waitUntil([&] { return history->count() == 1; }, 5000));
    // The history shows the command's caption.
    EXPECT_TRUE(history->item(0)->text().contains(QStringLiteral("Invio soglie"))) << history->item(0)->text().toStdString();

    // A number typed and added moves Colle into the book.
    part<QLineEdit>(stations, "number")->setText(QStringLiteral("+393331112222"));
    part<QPushButton>(stations, "add")->click();
    EXPECT_TRUE(part<QLabel>(stations, "error")->text().isEmpty()) << part<QLabel>(stations, "error")->text().toStdString();
    // Now in the book, Colle takes its alphabetical place between Asiago and Monte Baldo and keeps
    // its last send.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Asiago|+393409998877|"),
                                   QStringLiteral("Colle|+393331112222|2026-03-01 10:00, zarno-cli, inviata"),
                                   QStringLiteral("Monte Baldo|+393471234567|")}));
    // The selection follows Colle to its new row.
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Colle"));
    EXPECT_TRUE(part<QPushButton>(stations, "save")->isEnabled());
}
