#include "app/frmTerminal.h"

#include "app/Console.h"
#include "app/SessionLogSmsSink.h"
#include "app/SharedRegisterSettings.h"
#include "smsdialogs/SmsConsole.h"
#include "send/CommandSend.h"

#include "widgets/LampIcon.h"
#include "Version.h"
#include "app/panels/Panels.h"
#include "app/profile/ProfileActions.h"
#include "stationbook/RegisterThread.h"
#include "widgets/ScreenCentre.h"
#include "widgets/Twips.h"
#include "widgets/FormStyle.h"
#include "dialogs/frmProperties.h"
#include "serial/MSComm1.h"
#include "app/PortSettingsRestore.h"
#include "widgets/QtPrompts.h"
#include "widgets/ResponsePane.h"
#include "serial/SerialConnection.h"
#include "devices/DevicePortLocator.h"
#include "devices/ReplugWatcher.h"
#include "sessionlog/LogFolder.h"
#include "sessionlog/LoggingPrompts.h"
#include "sessionlog/SessionLog.h"
#include "dialogs/SessionTranscriptWindow.h"
#include "core/Windows1252.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

// The window's own controls, in twips relative to their container.
struct Place {
    const char* name;
    int left, top, width, height;
};
constexpr Place kClientArea{"frmTerminal", 0, 0, 9645, 5910};
constexpr Place kToolBar{"tbrToolBar", 0, 0, 9645, 855};
constexpr Place kCommand7{"Command7", 120, 120, 3135, 615};
constexpr Place kFrame1{"Frame1", 4000, 75, 240, 240};
constexpr Place kLamp{"lamp", 0, 0, 240, 240};
constexpr Place kLabel20{"Label20", 4320, 120, 1215, 255};
constexpr Place kLabel22{"Label22", 5400, 480, 3975, 255};
constexpr Place kText10{"Text10", 6120, 120, 2535, 375};
constexpr Place kLabel9{"Label9", 6960, 960, 2055, 255};
constexpr Place kTxtTerm{"txtTerm", 6720, 1320, 2655, 4395};

QRect rectOf(const Place& p)
{
    return twipsRect(p.left, p.top, p.width, p.height);
}

template <typename W>
W* place(W* widget, const Place& p)
{
    widget->setObjectName(QString::fromLatin1(p.name));
    widget->setGeometry(rectOf(p));
    return widget;
}

// A control that lays its text out the moment it exists (a line edit, a text
// pane), made with its own font: made inside `parent` it would first load the
// parent's font, the form's, which nothing needs before the window shows, and
// loading a font is the costliest step of showing the window.
template <typename W>
W* placeInFont(QWidget* parent, const QFont& font, const Place& p)
{
    auto* widget = new W;
    widget->setFont(font);
    widget->setParent(parent);
    return place(widget, p);
}

// The lamps' own tooltip, in force whenever no adapter is awaited.
const QString kLampTip = QStringLiteral("Toggles Port");

QLabel* makeLamp(QWidget* frame, const char* name, const QColor& colour)
{
    auto* lamp = place(new QLabel(frame), kLamp);
    lamp->setObjectName(QString::fromLatin1(name));
    lamp->setPixmap(LampIcon::draw(colour, lamp->devicePixelRatioF()));
    lamp->setScaledContents(true);
    lamp->setToolTip(kLampTip);
    lamp->setAccessibleDescription(QStringLiteral("Connessione"));
    return lamp;
}

} // namespace

frmTerminal::frmTerminal(Console& console, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      console_(console), prompts_(console.prompts())
{
    setObjectName(QStringLiteral("frmTerminal"));
    setWindowTitle(QStringLiteral("Zarno on line   ZARNO ver. ") + QLatin1String(zarno::kVersion));
    setFont(widgets::formFont(widgets::kTimesNewRoman, 14.25, false));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    const QRect area = rectOf(kClientArea);
    client->setMinimumSize(area.size());
    setCentralWidget(client);

    SerialConnection& connection = console_.connection();
    ReplugWatcher& replug = console_.replugWatcher();
    SessionLog* log = console_.sessionLog();

    // What measures no text comes first: the first text measured waits for
    // the list of the system's fonts, which a second thread fills meanwhile
    // (see FontListPreload).
    panels_ = new Panels(client, console_.send(), this);
    buildMenus();

    buildTopStrip(client);
    connect(&console_.send(), &CommandSend::smsText, text10_, &QLineEdit::setText);

    auto* label9 = place(new QLabel(QStringLiteral("Risposta centralina"), client), kLabel9);
    label9->setFont(widgets::formFont(widgets::kTimesNewRoman, 11.25, true));

    pane_ = placeInFont<ResponsePane>(client, widgets::formFont(widgets::kTimesNewRoman, 9.75, false), kTxtTerm);
    label9->setBuddy(pane_);
    pane_->setAccessibleName(label9->text());
    pane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The form's order all the same: the strip, the pane's caption and the
    // pane under the panels and the selector buttons, and in that order for
    // assistive technology; Tab goes the strip, the selector buttons, the
    // shown panel, the pane.
    pane_->lower();
    label9->lower();
    toolBar_->lower();
    panels_->placeSelectorsAfter(text10_);
    QWidget::setTabOrder(panels_->lastSelector(), pane_);

    connect(&connection, &SerialConnection::portStateChanged, this, &frmTerminal::RefreshPortIndicator);
    connect(&replug, &ReplugWatcher::reopened, this, &frmTerminal::RefreshPortIndicator);
    connect(&replug, &ReplugWatcher::statusChanged, this, [this](const QString& text) {
        // While waiting for the adapter the lamp says so; then its own text again.
        const QString tip = text.isEmpty() ? kLampTip : text;
        imgConnected_->setToolTip(tip);
        imgNotConnected_->setToolTip(tip);
        describeLamp();
    });
    connect(&connection, &SerialConnection::received, pane_, &ResponsePane::AppendToTerminal);
    connect(pane_, &ResponsePane::characterTyped, &connection, &SerialConnection::KeyPress);
    if (log)
        connect(pane_, &ResponsePane::characterTyped, log, &SessionLog::keyTyped);

    resize(area.width(), area.height() + menuBar()->sizeHint().height());

    Load();

    // The log's file, in the data folder of the application named by Load
    // unless told otherwise; what was recorded so far opens it.
    console_.startLog();
}

frmTerminal::~frmTerminal()
{
    // The SMS windows go before the sink that records what they do.
    delete dynamic_cast<QObject*>(sms_);
    sms_ = nullptr;
}

void frmTerminal::buildTopStrip(QWidget* client)
{
    toolBar_ = place(new QWidget(client), kToolBar);

    auto* command7 = place(new QPushButton(QStringLiteral("Connetti/Disconnetti Seriale"), toolBar_), kCommand7);
    command7->setFont(widgets::formFont(widgets::kTimesNewRoman, 11.25, true));
    // Enter presses it when it has the focus, as Space does.
    command7->setAutoDefault(true);
    connect(command7, &QPushButton::clicked, this, &frmTerminal::TogglePort);

    auto* frame1 = place(new QWidget(toolBar_), kFrame1);
    imgConnected_ = makeLamp(frame1, "imgConnected", QColor(0, 200, 0));
    imgNotConnected_ = makeLamp(frame1, "imgNotConnected", QColor(220, 0, 0));

    auto* label20 = place(new QLabel(QStringLiteral("Connessione"), toolBar_), kLabel20);
    label20->setFont(widgets::formFont(widgets::kTimesNewRoman, 9.75, true));

    auto* label22 = place(new QLabel(QStringLiteral("Testo da inviare in SMS preceduto da codice PIN "), toolBar_),
                          kLabel22);
    label22->setFont(widgets::formFont(widgets::kTimesNewRoman, 9.75, true));
    // Where the stand-in font runs wider than the original, let the label
    // reach into the strip's free space rather than lose its last word.
    label22->resize(std::max(label22->width(), label22->sizeHint().width()), label22->height());

    text10_ = placeInFont<QLineEdit>(toolBar_, widgets::formFont(widgets::kTimesNewRoman, 12, true), kText10);
    text10_->setText(QStringLiteral("Testo per SMS"));
    label22->setBuddy(text10_);
    text10_->setAccessibleName(label22->text().trimmed());
    describeLamp();
}

void frmTerminal::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Menus in the application's font, as the system draws them, not in the
    // form's Times New Roman.
    bar->setFont(QApplication::font());

    // The service entry opens no list of its own: it warns, then shows the panel.
    QAction* mnuFile = bar->addAction(QStringLiteral("&Settaggio"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    connect(mnuFile, &QAction::triggered, this, &frmTerminal::showServiceWarning);

    QMenu* mnuPort = bar->addMenu(QStringLiteral("&CommPort"));
    mnuPort->setObjectName(QStringLiteral("mnuPort"));
    QAction* mnuProperties = mnuPort->addAction(QStringLiteral("&Settaggio"));
    mnuProperties->setObjectName(QStringLiteral("mnuProperties"));
    connect(mnuProperties, &QAction::triggered, this, &frmTerminal::showPortSettings);

    // The session log: its transcript and its folder.
    QMenu* mnuRegistro = bar->addMenu(QStringLiteral("&Registro"));
    mnuRegistro->setObjectName(QStringLiteral("mnuRegistro"));
    QAction* mnuMostraSessione = mnuRegistro->addAction(QStringLiteral("Mostra sessione"));
    mnuMostraSessione->setObjectName(QStringLiteral("mnuMostraSessione"));
    connect(mnuMostraSessione, &QAction::triggered, this, &frmTerminal::showSessionTranscript);
    QAction* mnuApriCartella = mnuRegistro->addAction(QStringLiteral("Apri cartella registri"));
    mnuApriCartella->setObjectName(QStringLiteral("mnuApriCartellaRegistri"));
    connect(mnuApriCartella, &QAction::triggered, this, &frmTerminal::openLogFolder);

    // Station profiles: saved, loaded, sent and printed.
    QMenu* mnuProfile = bar->addMenu(QStringLiteral("&Profilo"));
    mnuProfile->setObjectName(QStringLiteral("mnuProfile"));
    // One register for the profile sends, the SMS and "Stazioni...": its
    // thread starts at its first use.
    register_ = new RegisterThread(QString(), QString(), this);
    connect(register_, &RegisterThread::notice, this, [this](const QString& text) { prompts_.warning(text); });
    profiles_ = new ProfileActions(*panels_, console_.comm(), prompts_, this, nullptr, this);
    profiles_->setStationRegister(register_);
    profiles_->fillMenu(mnuProfile);
    // A team's register: its address and, in the desktop's password store,
    // its password.
    auto* sharedRegister = new SharedRegisterSettings(*register_, prompts_, this);
    sharedRegister->start();
    mnuProfile->addSeparator();
    QAction* mnuShared = mnuProfile->addAction(QStringLiteral("Registro &condiviso..."));
    mnuShared->setObjectName(QStringLiteral("mnuRegistroCondiviso"));
    connect(mnuShared, &QAction::triggered, this, [this, sharedRegister] { sharedRegister->edit(this); });

    // The remote by SMS: the station book, a command's SMS text sent to a
    // station, the stations' answers.
    QMenu* mnuSms = bar->addMenu(QStringLiteral("S&MS"));
    mnuSms->setObjectName(QStringLiteral("mnuSms"));
    QAction* mnuStazioni = mnuSms->addAction(QStringLiteral("Stazioni..."));
    mnuStazioni->setObjectName(QStringLiteral("mnuStazioni"));
    connect(mnuStazioni, &QAction::triggered, this, [this] { sms().showStations(); });
    QAction* mnuInviaSms = mnuSms->addAction(QStringLiteral("Invia comando per SMS..."));
    mnuInviaSms->setObjectName(QStringLiteral("mnuInviaSms"));
    connect(mnuInviaSms, &QAction::triggered, this,
            [this] { sms().showSend(text10_->text(), profiles_->stationName()); });
    QAction* mnuRicevuti = mnuSms->addAction(QStringLiteral("Messaggi ricevuti..."));
    mnuRicevuti->setObjectName(QStringLiteral("mnuMessaggiRicevuti"));
    connect(mnuRicevuti, &QAction::triggered, this, [this] { sms().showReceived(); });

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("info"));
    QAction* zarno = info->addAction(QStringLiteral("Zarno"));
    zarno->setObjectName(QStringLiteral("zarno"));
    connect(zarno, &QAction::triggered, this, &frmTerminal::showInfo);
}

void frmTerminal::Load()
{
    // Startup goes on after a failing step; the restore reports what is pending.
    pane_->clearPane();

    QPalette palette = pane_->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 255));
    palette.setColor(QPalette::Base, Qt::white);
    pane_->setPalette(palette);

    QCoreApplication::setApplicationName(applicationTitle());

    imgNotConnected_->raise();

    centreOnScreen(*this, screen());

    RestorePortSettings(console_.comm(), console_.echo(), prompts_);
}

void frmTerminal::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Only the top strip follows the window's width.
    if (toolBar_)
        toolBar_->resize(centralWidget()->width(), toolBar_->height());
}

void frmTerminal::TogglePort()
{
    console_.connection().TogglePort();
}

void frmTerminal::RefreshPortIndicator()
{
    if (SessionLog* log = console_.sessionLog())
        log->portStateMaybeChanged();
    if (console_.comm().PortOpen())
        imgConnected_->raise();
    else
        imgNotConnected_->raise();
    describeLamp();
}

void frmTerminal::describeLamp()
{
    // The lamp's state as text for assistive technology: the port's state,
    // or while waiting for the adapter what its tooltip tells. A change of
    // name is announced to assistive technology.
    const QString tip = imgConnected_->toolTip();
    const QString state = tip != kLampTip   ? tip
                          : console_.comm().PortOpen() ? QStringLiteral("Porta aperta")
                                              : QStringLiteral("Porta chiusa");
    for (QLabel* lamp : {imgConnected_, imgNotConnected_}) {
        if (lamp->accessibleName() != state)
            lamp->setAccessibleName(state);
    }
}

bool frmTerminal::connectedLampShown() const
{
    // The lamp in front is the last child of the frame.
    const QObjectList& lamps = imgConnected_->parentWidget()->children();
    return !lamps.isEmpty() && lamps.last() == imgConnected_;
}

SmsWindows& frmTerminal::sms()
{
    if (!sms_) {
        smsLog_ = std::make_unique<SessionLogSmsSink>(console_.sessionLog());
        auto* console = new SmsConsole(smsLog_.get(), this, register_);
        sms_ = console;
        // "Stazioni..." against a profile: the profile's questions are the
        // profile menu's.
        connect(console, &SmsConsole::stationsCompareAsked, this, [this, console = QPointer<SmsConsole>(console)] {
            profiles_->compareFleet([console](const QString& profile, const QHash<QString, QString>& byStation,
                                              const QString& summary) {
                if (console)
                    console->showStationsComparison(profile, byStation, summary);
            });
        });
    }
    return *sms_;
}

void frmTerminal::startSms()
{
    // Without ModemManager there is no answer to listen for: the book and
    // the rest wait for the menu.
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ModemManager1")))
        sms();
}

void frmTerminal::showServiceWarning()
{
    prompts_.message(QStringLiteral("Attenzione! I seguenti comandi possono alterare il funzionamento regolare"));
    panels_->ShowPanel(QStringLiteral("setting"));
}

void frmTerminal::showInfo()
{
    prompts_.information(QStringLiteral("Zarno on line ver. ") + QLatin1String(zarno::kVersion)
                              + QStringLiteral("\nConsole di configurazione della centralina meteo GSM "
                                               "collegata alla porta seriale del PC."),
                          applicationTitle());
}

void frmTerminal::showPortSettings()
{
    frmProperties dialog(console_.comm(), console_.echo(), prompts_, [this] { RefreshPortIndicator(); }, this);
    dialog.exec();
}

SessionTranscriptWindow* frmTerminal::showSessionTranscript()
{
    if (!transcriptWindow_) {
        QString source;
        SessionLog* log = console_.sessionLog();
        if (!log)
            source = QStringLiteral("Registro della sessione disattivato.");
        else if (log->writing())
            source = QStringLiteral("File: ") + QDir::toNativeSeparators(log->filePath());
        else
            source = QStringLiteral("Registro su file non disponibile: righe della sessione solo in questa finestra.");
        transcriptWindow_ = new SessionTranscriptWindow(log ? &log->transcript() : nullptr, source, this);
    }
    transcriptWindow_->show();
    transcriptWindow_->raise();
    transcriptWindow_->activateWindow();
    return transcriptWindow_;
}

void frmTerminal::openLogFolder()
{
    const QString logFolder = console_.logFolder();
    const QString shown = QDir::toNativeSeparators(logFolder);
    if (!QFileInfo(logFolder).isDir()) {
        prompts_.warning(QStringLiteral("La cartella dei registri «%1» non esiste.").arg(shown));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(logFolder).absoluteFilePath());
    const bool opened = folderOpener_ ? folderOpener_(url) : QDesktopServices::openUrl(url);
    if (!opened)
        prompts_.warning(
            QStringLiteral("Impossibile aprire la cartella dei registri «%1» nel gestore dei file.").arg(shown));
}
