#include "dialogs/frmProperties.h"

#include "widgets/ScreenCentre.h"
#include "widgets/FormStyle.h"
#include "widgets/Twips.h"
#include "dialogs/DeviceChooser.h"
#include "dialogs/ShownLineSettings.h"
#include "devices/DeviceList.h"
#include "devices/DevicePortLocator.h"
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"
#include "core/Prompts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

#include <utility>

namespace {

// The dialog's client area, in twips.
constexpr int kClientWidth = 6030;
constexpr int kClientHeight = 4260;

enum class DialogControlKind { Picture, Container, Group, Label, List, Option, Button };

// Every control of the dialog: its kind, name, container (empty for the
// dialog itself), caption, and place in twips relative to the container.
// Containers come before what they hold; later rows lie in front.
struct Control {
    DialogControlKind kind;
    const char* name;
    const char* container;
    const char* caption; // UTF-8
    int left, top, width, height;
};

constexpr Control kControls[] = {
    {DialogControlKind::Picture, "tabSettings", "", "", 90, 105, 5820, 4065},
    {DialogControlKind::Container, "fraSettings", "", "", 255, 570, 5445, 3495},
    {DialogControlKind::Label, "lblPort", "fraSettings", "Porta:", 330, 180, 495, 315},
    {DialogControlKind::List, "cboPort", "fraSettings", "", 900, 150, 1425, 315},
    {DialogControlKind::Group, "Frame1", "fraSettings", "Velocità", 180, 630, 2340, 870},
    {DialogControlKind::List, "cboSpeed", "Frame1", "", 375, 330, 1695, 315},
    {DialogControlKind::Group, "fraConnection", "fraSettings", "Parametri connessione", 180, 1635, 2325, 1770},
    {DialogControlKind::Label, "lblDataBits", "fraConnection", "Data Bits:", 180, 375, 825, 285},
    {DialogControlKind::List, "cboDataBits", "fraConnection", "", 1050, 330, 1140, 315},
    {DialogControlKind::Label, "lblParity", "fraConnection", "Parity:", 180, 855, 615, 285},
    {DialogControlKind::List, "cboParity", "fraConnection", "", 1050, 810, 1140, 315},
    {DialogControlKind::Label, "lblStopBits", "fraConnection", "Stop Bits:", 180, 1320, 885, 285},
    {DialogControlKind::List, "cboStopBits", "fraConnection", "", 1050, 1260, 1140, 315},
    {DialogControlKind::Group, "Frame7", "fraSettings", "&Echo", 2595, 630, 1590, 870},
    {DialogControlKind::Option, "optEcho_0", "Frame7", "Off", 135, 360, 615, 315},
    {DialogControlKind::Option, "optEcho_1", "Frame7", "On", 795, 420, 555, 195},
    {DialogControlKind::Group, "Frame5", "fraSettings", "Controllo di flusso", 2595, 1635, 1620, 1770},
    {DialogControlKind::Option, "optFlow_0", "Frame5", "None", 180, 345, 855, 255},
    {DialogControlKind::Option, "optFlow_1", "Frame5", "Xon/Xoff", 180, 645, 1095, 255},
    {DialogControlKind::Option, "optFlow_2", "Frame5", "RTS", 180, 945, 735, 255},
    {DialogControlKind::Option, "optFlow_3", "Frame5", "Xon/RTS", 180, 1245, 1155, 255},
    {DialogControlKind::Button, "cmdOK", "fraSettings", "OK", 4335, 705, 1080, 300},
    {DialogControlKind::Button, "cmdCancel", "fraSettings", "Cancel", 4335, 1065, 1080, 300},
};

QWidget* makeControl(const Control& c, QWidget* container)
{
    const QString caption = QString::fromUtf8(c.caption);
    QWidget* widget = nullptr;
    switch (c.kind) {
    case DialogControlKind::Picture: {
        auto* picture = new QFrame(container);
        picture->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        widget = picture;
        break;
    }
    case DialogControlKind::Container: {
        auto* frame = new QFrame(container);
        frame->setFrameStyle(QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        widget = frame;
        break;
    }
    case DialogControlKind::Group:
        widget = new QGroupBox(caption, container);
        break;
    case DialogControlKind::Label:
        widget = new QLabel(caption, container);
        break;
    case DialogControlKind::List: {
        // A drop-down list: only its own entries, nothing typed.
        auto* list = new QComboBox(container);
        list->setEditable(false);
        list->setMaxVisibleItems(8);
        widget = list;
        break;
    }
    case DialogControlKind::Option:
        widget = new QRadioButton(caption, container);
        break;
    case DialogControlKind::Button:
        widget = new QPushButton(caption, container);
        break;
    }
    widget->setObjectName(QString::fromLatin1(c.name));
    widget->setGeometry(twipsRect(c.left, c.top, c.width, c.height));
    return widget;
}

// Beyond the form: in the free part of fraSettings under cmdCancel, what the
// selected port number opens, and the button to choose it.
constexpr int kDeviceLeft = 4335;
constexpr int kDeviceTextTop = 1455;
constexpr int kDeviceTextHeight = 1530;
constexpr int kDevicesButtonTop = 3105;
constexpr int kDeviceWidth = 1080;
constexpr int kDevicesButtonHeight = 300;

// Over fraSettings, in the strip of tabSettings above it: the settings the
// open port runs with, which the lists need not show (the speed list always
// starts at 57600).
constexpr int kInUseLeft = 255;
constexpr int kInUseTop = 225;
constexpr int kInUseWidth = 5445;
constexpr int kInUseHeight = 270;

// "In uso: 9600,n,8,1 su Com1 (/dev/ttyUSB0)" for an open port; empty for a
// closed one.
QString portInUseText(const MSComm1& comm)
{
    if (!comm.PortOpen())
        return QString();
    QString text = QStringLiteral("In uso: %1 su Com%2").arg(comm.Settings()).arg(comm.CommPort());
    if (!comm.openedPath().isEmpty())
        text += QStringLiteral(" (%1)").arg(comm.openedPath());
    return text;
}

// The device line and, under it, its description; or why there is none.
QString deviceText(const PortTarget& target)
{
    switch (target.kind) {
    case PortTarget::Kind::Nothing:
        return QStringLiteral("nessun dispositivo");
    case PortTarget::Kind::Absent:
        return target.path + QStringLiteral("\nnon collegato");
    case PortTarget::Kind::Present:
        break;
    }
    const QString summary = target.listed ? target.device.summary() : QString();
    return summary.isEmpty() ? target.path : target.path + QLatin1Char('\n') + summary;
}

void addEntries(QComboBox* list, const QStringList& entries)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
}

// Selects the entry equal to `text`, or none when there is no such entry.
void selectEntry(QComboBox* list, const QString& text)
{
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Selects member `index` of an option group, or none when there is no such member.
void selectMember(QButtonGroup* group, int index)
{
    if (QAbstractButton* member = group->button(index)) {
        member->setChecked(true);
        return;
    }
    // An exclusive group keeps one member checked; lift that to clear it.
    group->setExclusive(false);
    for (QAbstractButton* member : group->buttons())
        member->setChecked(false);
    group->setExclusive(true);
}

} // namespace

frmProperties::frmProperties(MSComm1& comm, bool& echo, Prompts& prompts, std::function<void()> refreshPortIndicator,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      comm_(comm),
      echo_(echo),
      prompts_(prompts),
      refreshPortIndicator_(std::move(refreshPortIndicator))
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("CommPort Properties"));
    QFont font(QString::fromLatin1(widgets::kMsSansSerif));
    font.setPointSizeF(8.25);
    setFont(font);
    setFixedSize(twips(kClientWidth), twips(kClientHeight));
    setSizeGripEnabled(false);

    buildControls();
    Load();
}

frmProperties::~frmProperties() = default;

void frmProperties::buildControls()
{
    QHash<QString, QWidget*> built;
    optEcho_ = new QButtonGroup(this);
    optEcho_->setObjectName(QStringLiteral("optEcho"));
    optFlow_ = new QButtonGroup(this);
    optFlow_->setObjectName(QStringLiteral("optFlow"));

    for (const Control& c : kControls) {
        QWidget* container = *c.container ? built.value(QString::fromLatin1(c.container)) : this;
        QWidget* widget = makeControl(c, container);
        built.insert(widget->objectName(), widget);
        if (c.kind == DialogControlKind::Option) {
            // Indexed members: "<group>_<index>".
            const QStringList parts = widget->objectName().split(QLatin1Char('_'));
            QButtonGroup* group = parts[0] == QLatin1String("optEcho") ? optEcho_ : optFlow_;
            group->addButton(static_cast<QRadioButton*>(widget), parts[1].toInt());
        }
    }

    tabSettings_ = static_cast<QFrame*>(built.value(QStringLiteral("tabSettings")));
    fraSettings_ = static_cast<QFrame*>(built.value(QStringLiteral("fraSettings")));
    cboPort_ = static_cast<QComboBox*>(built.value(QStringLiteral("cboPort")));
    cboSpeed_ = static_cast<QComboBox*>(built.value(QStringLiteral("cboSpeed")));
    cboDataBits_ = static_cast<QComboBox*>(built.value(QStringLiteral("cboDataBits")));
    cboParity_ = static_cast<QComboBox*>(built.value(QStringLiteral("cboParity")));
    cboStopBits_ = static_cast<QComboBox*>(built.value(QStringLiteral("cboStopBits")));
    cmdOK_ = static_cast<QPushButton*>(built.value(QStringLiteral("cmdOK")));
    cmdCancel_ = static_cast<QPushButton*>(built.value(QStringLiteral("cmdCancel")));

    // Each list is named after the label or frame caption that describes it;
    // the labels lead to their lists.
    const std::pair<const char*, QComboBox*> labelled[] = {
        {"lblPort", cboPort_}, {"lblDataBits", cboDataBits_}, {"lblParity", cboParity_}, {"lblStopBits", cboStopBits_}};
    for (const auto& [labelName, list] : labelled) {
        auto* label = static_cast<QLabel*>(built.value(QString::fromLatin1(labelName)));
        label->setBuddy(list);
        list->setAccessibleName(label->text().remove(QLatin1Char(':')).trimmed());
    }
    cboSpeed_->setAccessibleName(static_cast<QGroupBox*>(built.value(QStringLiteral("Frame1")))->title());

    // Selecting a member, by a click or from code, sets the remembered choice.
    connect(optFlow_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            flowChoice_ = index;
    });
    connect(optEcho_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            echoChoice_ = index == 1;
    });

    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmProperties::reject);

    txtDevice_ = new QPlainTextEdit(fraSettings_);
    txtDevice_->setObjectName(QStringLiteral("txtDevice"));
    txtDevice_->setGeometry(twipsRect(kDeviceLeft, kDeviceTextTop, kDeviceWidth, kDeviceTextHeight));
    txtDevice_->setReadOnly(true);
    txtDevice_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtDevice_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtDevice_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDevice_->setTabChangesFocus(true);
    QFont small = txtDevice_->font();
    small.setPointSizeF(7);
    txtDevice_->setFont(small);
    txtDevice_->document()->setDocumentMargin(2);
    txtDevice_->setAccessibleName(QStringLiteral("Dispositivo della porta scelta"));

    cmdDevices_ = new QPushButton(QStringLiteral("Dispositivi..."), fraSettings_);
    cmdDevices_->setObjectName(QStringLiteral("cmdDevices"));
    cmdDevices_->setGeometry(twipsRect(kDeviceLeft, kDevicesButtonTop, kDeviceWidth, kDevicesButtonHeight));
    cmdDevices_->setAutoDefault(false);
    connect(cmdDevices_, &QPushButton::clicked, this, &frmProperties::chooseDevice);
    connect(cboPort_, &QComboBox::currentIndexChanged, this, &frmProperties::showSelectedDevice);

    // Read-only and without a frame, so that it reads as a note rather than
    // an input; it still takes the focus, for screen readers.
    txtInUse_ = new QLineEdit(this);
    txtInUse_->setObjectName(QStringLiteral("txtInUse"));
    txtInUse_->setGeometry(twipsRect(kInUseLeft, kInUseTop, kInUseWidth, kInUseHeight));
    txtInUse_->setReadOnly(true);
    txtInUse_->setFrame(false);
    txtInUse_->setFocusPolicy(Qt::TabFocus);
    QPalette flat = txtInUse_->palette();
    flat.setColor(QPalette::Base, flat.color(QPalette::Window));
    txtInUse_->setPalette(flat);
    txtInUse_->setAccessibleName(QStringLiteral("Impostazioni della porta aperta"));
    // The port raises portCommanded before it opens or closes: look once it has.
    connect(&comm_, &MSComm1::deviceLost, this, &frmProperties::showPortInUse, Qt::QueuedConnection);
    connect(&comm_, &MSComm1::portCommanded, this, &frmProperties::showPortInUse, Qt::QueuedConnection);
}

void frmProperties::Load()
{
    centreOnScreen();
    fraSettings_->raise();
    LoadPropertySettings();
}

void frmProperties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once shown the window has its frame: centre again with the outer size.
    if (!centred_ && !event->spontaneous()) {
        centreOnScreen();
        centred_ = true;
    }
}

void frmProperties::centreOnScreen()
{
    ::centreOnScreen(*this, parentWidget() ? parentWidget()->screen() : nullptr);
}

void frmProperties::LoadPropertySettings()
{
    ties_ = tiesAtLoad_ = PortTies::load();

    QStringList ports;
    for (int port = 1; port <= 16; ++port)
        ports << QStringLiteral("Com%1").arg(port);
    addEntries(cboPort_, ports);
    addEntries(cboSpeed_, {QStringLiteral("9600"), QStringLiteral("57600")});
    addEntries(cboDataBits_, {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                              QStringLiteral("8")});
    addEntries(cboParity_, {QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("None"),
                            QStringLiteral("Mark"), QStringLiteral("Space")});
    addEntries(cboStopBits_, {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});

    // The dialog always offers 57600, whatever speed is in force.
    selectEntry(cboSpeed_, QStringLiteral("57600"));

    const ShownLineSettings shown = ShownLineSettings::of(comm_.Settings());
    selectEntry(cboParity_, shown.parity);
    selectEntry(cboDataBits_, shown.dataBits);
    selectEntry(cboStopBits_, shown.stopBits);

    // A port beyond the list shows no entry; OK then keeps it.
    const int port = comm_.CommPort();
    cboPort_->setCurrentIndex(port >= 1 && port <= cboPort_->count() ? port - 1 : -1);

    // Without a member to show, OK keeps the handshaking in force.
    flowChoice_ = comm_.Handshaking();
    selectMember(optFlow_, comm_.Handshaking());
    echoChoice_ = echo_;
    selectMember(optEcho_, echo_ ? 1 : 0);

    showSelectedDevice();
    showPortInUse();
}

void frmProperties::showPortInUse()
{
    const QString text = portInUseText(comm_);
    txtInUse_->setText(text);
    txtInUse_->setToolTip(text);
    txtInUse_->setVisible(!text.isEmpty());
}

int frmProperties::selectedPort() const
{
    return cboPort_->currentIndex() >= 0 ? cboPort_->currentIndex() + 1 : 0;
}

void frmProperties::showSelectedDevice()
{
    const int port = selectedPort();
    const PortTarget target = DevicePortLocator::of(comm_).resolve(port, ties_.device(port));
    const QString text = deviceText(target);
    txtDevice_->setPlainText(text);
    txtDevice_->setToolTip(text);
    cmdDevices_->setEnabled(port > 0);
}

void frmProperties::chooseDevice()
{
    const int port = selectedPort();
    if (port < 1)
        return;
    const DevicePortLocator& locator = DevicePortLocator::of(comm_);
    const PortTarget target = locator.resolve(port, ties_.device(port));
    DeviceChooser chooser(locator.deviceList(), port, target.path, ties_.ties(), this);
    const int result = chooserRunner_ ? chooserRunner_(chooser) : chooser.exec();
    if (result != QDialog::Accepted || !chooser.chosen())
        return;
    const SerialDevice device = *chooser.chosen();
    ties_.tie(port, device.preferredPath(), &device);
    showSelectedDevice();
}

void frmProperties::keep(bool succeeded)
{
    if (!succeeded)
        pending_ = comm_.errorDescription();
}

bool frmProperties::checkPending()
{
    if (pending_.isEmpty())
        return false;
    prompts_.warning(pending_);
    return true;
}

bool frmProperties::changePort(int oldPort, int newPort)
{
    const bool wasOpen = comm_.PortOpen();
    if (wasOpen)
        keep(comm_.setPortOpen(false));
    keep(comm_.setCommPort(newPort));
    if (pending_.isEmpty() && wasOpen)
        keep(comm_.setPortOpen(true));

    if (checkPending()) {
        // The port is not reopened on the old number: the lamp shows it closed.
        comm_.setCommPort(oldPort);
        if (refreshPortIndicator_)
            refreshPortIndicator_();
        return false;
    }
    if (wasOpen && refreshPortIndicator_)
        refreshPortIndicator_();
    return true;
}

void frmProperties::cmdOK_Click()
{
    pending_.clear();

    // The flag changes first and stays changed whatever a later check finds.
    echo_ = echoChoice_;

    const int oldPort = comm_.CommPort();
    // With no entry selected (a port beyond the list) the port stays.
    const int newPort = cboPort_->currentIndex() >= 0 ? cboPort_->currentIndex() + 1 : oldPort;

    // Devices chosen for the numbers count from this click on, so that a port
    // reopened on a new number opens its new device; a check that ends the
    // click puts the stored ties back as they were.
    const bool tiesChanged = ties_ != tiesAtLoad_;
    if (tiesChanged)
        ties_.save();
    const auto undoTies = [&] {
        if (tiesChanged)
            tiesAtLoad_.save();
    };

    if (newPort != oldPort && !changePort(oldPort, newPort)) {
        undoTies();
        return;
    }

    // A list without a selection leaves its field empty, and the component
    // refuses the text.
    const QString settings = cboSpeed_->currentText().trimmed() + QLatin1Char(',') + cboParity_->currentText().left(1)
                             + QLatin1Char(',') + cboDataBits_->currentText().trimmed() + QLatin1Char(',')
                             + cboStopBits_->currentText().trimmed();
    keep(comm_.setSettings(settings));
    if (checkPending()) {
        undoTies();
        return;
    }

    keep(comm_.setHandshaking(flowChoice_));
    if (checkPending()) {
        undoTies();
        return;
    }

    const QString notKept = PortSettingsStore::save({comm_.Settings(), comm_.CommPort(), comm_.Handshaking(), echo_});
    accept();
    // The dialog closes all the same: the settings are in force. Only their
    // keeping for the next start failed, and the operator is told so.
    if (!notKept.isEmpty())
        prompts_.warning(QStringLiteral("Le impostazioni della porta valgono da ora, ma non è stato possibile "
                                        "conservarle per le prossime aperture della console: il file \"%1\" non "
                                        "si può scrivere (%2).")
                             .arg(QDir::toNativeSeparators(PortSettingsStore::fileName()), notKept));
}
