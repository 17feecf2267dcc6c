// The port settings dialog: what it shows of the serial component, what OK
// applies and stores, and what Cancel leaves alone. The ports are real ptys.
#include "PtyPair.h"
#include "core/PortSettingsStore.h"
#include "ScriptedPrompts.h"

#include "widgets/Twips.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "dialogs/SharedRegisterDialog.h"
#include "dialogs/ShownLineSettings.h"
#include "dialogs/frmProperties.h"
#include "serial/MSComm1.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMissingDevice = QStringLiteral("/dev/nonexistent-zarno-port");

std::unique_ptr<QSettings> store()
{
    return PortSettingsStore::open();
}

// Com1 and Com2 on the given devices, Com9 on a device that does not exist,
// nothing stored under "Properties".
void mapPorts(const QString& com1, const QString& com2)
{
    const auto s = store();
    s->clear();
    s->setValue(QStringLiteral("Ports/Com1"), com1);
    s->setValue(QStringLiteral("Ports/Com2"), com2);
    s->setValue(QStringLiteral("Ports/Com9"), kMissingDevice);
    s->sync();
}

// The four stored keys "Settings", "CommPort", "Handshaking", "Echo"; absent ones empty.
QStringList stored()
{
    const auto s = store();
    QStringList values;
    for (const char* key : {"Settings", "CommPort", "Handshaking", "Echo"})
        values << s->value(QStringLiteral("Properties/") + QLatin1String(key)).toString();
    return values;
}

const QStringList kNothingStored{"", "", "", ""};

// Index of the checked member of an option group, -1 when none.
int checkedMember(QWidget& dialog, const char* group, int members)
{
    int checked = -1;
    for (int i = 0; i < members; ++i) {
        auto* member = dialog.findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(i));
        if (member && member->isChecked()) {
            EXPECT_EQ(checked, -1) << group << " has two members checked";
            checked = i;
        }
    }
    return checked;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(com1.isValid()) << com1.failure().toStdString();
        ASSERT_TRUE(com2.isValid()) << com2.failure().toStdString();
        mapPorts(com1.slavePath(), com2.slavePath());
    }

    frmProperties& openDialog()
    {
        dialog = std::make_unique<frmProperties>(comm, echo, prompts, [this] {
            ++refreshes;
            lampGreen = comm.PortOpen();
        });
        dialog->show();
        return *dialog;
    }

    void openPort()
    {
        ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    }

    QComboBox* list(const char* name) const
    {
        auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
        EXPECT_NE(combo, nullptr) << name;
        return combo;
    }

    void choose(const char* listName, const QString& entry)
    {
        QComboBox* combo = list(listName);
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0) << listName << " has no " << entry.toStdString();
        combo->setCurrentIndex(index);
    }

    void click(const char* name)
    {
        auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    bool accepted() const { return !dialog->isVisible() && dialog->result() == QDialog::Accepted; }

    // The dialog is still open after a click of OK that ended at a check,
    // with one warning box holding the component's description.
    void expectOneWarningAndStillOpen()
    {
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(prompts.boxes[0].text, comm.errorDescription());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }

    PtyPair com1;
    PtyPair com2;
    MSComm1 comm;
    bool echo = false;
    ScriptedPrompts prompts;
    int refreshes = 0;
    bool lampGreen = false;
    std::unique_ptr<frmProperties> dialog;
};

TEST(ShownLineSettingsTest, FieldsAreReadAtTheirPlacesFromTheEnd)
{
    const struct {
        const char* settings;
        const char* parity;
        const char* dataBits;
        const char* stopBits;
    } cases[] = {
        {"9600,n,8,1", "None", "8", "1"},
        {"57600,e,7,1.5", "Even", "7", "1.5"},
        {"9600,o,5,2", "Odd", "5", "2"},
        {"115200,m,6,1", "Mark", "6", "1"},
        {"300,s,8,2", "Space", "8", "2"},
        // Compared case-sensitively: an upper-case letter selects nothing.
        {"9600,N,8,1", "", "8", "1"},
        {"57600,E,5,1.5", "", "5", "1.5"},
        // Too short to hold the fields.
        {"", "", "", ""},
        {"1.5", "", "", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const ShownLineSettings shown = ShownLineSettings::of(QString::fromLatin1(c.settings));
        EXPECT_EQ(shown.parity, QString::fromLatin1(c.parity));
        EXPECT_EQ(shown.dataBits, QString::fromLatin1(c.dataBits));
        EXPECT_EQ(shown.stopBits, QString::fromLatin1(c.stopBits));
    }
}

TEST_F(DialogTest, LooksAsLaidOut)
{
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("CommPort Properties"));
    EXPECT_EQ(dialog->size(), QSize(402, 284)); // 6030 x 4260 twips
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_EQ(dialog->windowType(), Qt::Dialog);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    // Centred on the screen with its outer size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = dialog->frameGeometry();
    EXPECT_EQ(outer.topLeft(), QPoint(screen.left() + (screen.width() - outer.width()) / 2,
                                      screen.top() + (screen.height() - outer.height()) / 2));

    const struct {
        const char* name;
        const char* container;
        const char* caption;
        QRect place;
    } controls[] = {
        {"tabSettings", "frmProperties", "", twipsRect(90, 105, 5820, 4065)},
        {"fraSettings", "frmProperties", "", twipsRect(255, 570, 5445, 3495)},
        {"cboPort", "fraSettings", "", twipsRect(900, 150, 1425, 315)},
        {"Frame1", "fraSettings", "Velocità", twipsRect(180, 630, 2340, 870)},
        {"cboSpeed", "Frame1", "", twipsRect(375, 330, 1695, 315)},
        {"fraConnection", "fraSettings", "Parametri connessione", twipsRect(180, 1635, 2325, 1770)},
        {"cboDataBits", "fraConnection", "", twipsRect(1050, 330, 1140, 315)},
        {"cboParity", "fraConnection", "", twipsRect(1050, 810, 1140, 315)},
        {"cboStopBits", "fraConnection", "", twipsRect(1050, 1260, 1140, 315)},
        {"Frame7", "fraSettings", "&Echo", twipsRect(2595, 630, 1590, 870)},
        {"optEcho_0", "Frame7", "Off", twipsRect(135, 360, 615, 315)},
        {"optEcho_1", "Frame7", "On", twipsRect(795, 420, 555, 195)},
        {"Frame5", "fraSettings", "Controllo di flusso", twipsRect(2595, 1635, 1620, 1770)},
        {"optFlow_0", "Frame5", "None", twipsRect(180, 345, 855, 255)},
        {"optFlow_1", "Frame5", "Xon/Xoff", twipsRect(180, 645, 1095, 255)},
        {"optFlow_2", "Frame5", "RTS", twipsRect(180, 945, 735, 255)},
        {"optFlow_3", "Frame5", "Xon/RTS", twipsRect(180, 1245, 1155, 255)},
        {"cmdOK", "fraSettings", "OK", twipsRect(4335, 705, 1080, 300)},
        {"cmdCancel", "fraSettings", "Cancel", twipsRect(4335, 1065, 1080, 300)},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.container));
        EXPECT_EQ(widget->geometry(), c.place);
        EXPECT_TRUE(widget->isVisible());
        const QString caption = QString::fromUtf8(c.caption);
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(group->title(), caption);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), caption);
        }
    }

    // The labels, by their text.
    const struct {
        const char* text;
        const char* container;
        QRect place;
    } labels[] = {
        {"Porta:", "fraSettings", twipsRect(330, 180, 495, 315)},
        {"Data Bits:", "fraConnection", twipsRect(180, 375, 825, 285)},
        {"Parity:", "fraConnection", twipsRect(180, 855, 615, 285)},
        {"Stop Bits:", "fraConnection", twipsRect(180, 1320, 885, 285)},
    };
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts.size(), 4);
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() == QLatin1String(l.text)) {
                EXPECT_EQ(label->parentWidget()->objectName(), QString::fromLatin1(l.container));
                EXPECT_EQ(label->geometry(), l.place);
            }
        EXPECT_TRUE(texts.contains(QLatin1String(l.text)));
    }

    // fraSettings lies in front of the picture box.
    const QObjectList& top = dialog->children();
    EXPECT_GT(top.indexOf(dialog->findChild<QWidget*>(QStringLiteral("fraSettings"))),
              top.indexOf(dialog->findChild<QWidget*>(QStringLiteral("tabSettings"))));

    // Drop-down lists that take only their own entries.
    const std::pair<const char*, QStringList> entries[] = {
        {"cboPort", {"Com1", "Com2", "Com3", "Com4", "Com5", "Com6", "Com7", "Com8", "Com9", "Com10", "Com11",
                     "Com12", "Com13", "Com14", "Com15", "Com16"}},
        {"cboSpeed", {"9600", "57600"}},
        {"cboDataBits", {"4", "5", "6", "7", "8"}},
        {"cboParity", {"Even", "Odd", "None", "Mark", "Space"}},
        {"cboStopBits", {"1", "1.5", "2"}},
    };
    for (const auto& [name, items] : entries) {
        SCOPED_TRACE(name);
        QComboBox* combo = list(name);
        EXPECT_FALSE(combo->isEditable());
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        EXPECT_EQ(shown, items);
    }

    // Two independent exclusive groups.
    auto* echoOn = dialog->findChild<QRadioButton*>(QStringLiteral("optEcho_1"));
    auto* flowRts = dialog->findChild<QRadioButton*>(QStringLiteral("optFlow_2"));
    echoOn->click();
    flowRts->click();
    EXPECT_EQ(checkedMember(*dialog, "optEcho", 2), 1);
    EXPECT_EQ(checkedMember(*dialog, "optFlow", 4), 2);
    EXPECT_EQ(dialog->echoChoice(), true);
    EXPECT_EQ(dialog->flowChoice(), 2);

    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());
    EXPECT_EQ(dialog->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(dialog->font().pointSizeF(), 8.25);
}

TEST_F(DialogTest, ShowsTheLineSettingsInForceAndAlwaysSpeed57600)
{
    const struct {
        const char* settings;
        const char* parity;
        const char* dataBits;
        const char* stopBits;
    } cases[] = {
        {"9600,n,8,1", "None", "8", "1"},
        // Kept while closed, though a pty would refuse it when opened.
        {"57600,e,7,1.5", "Even", "7", "1.5"},
        {"9600,o,5,2", "Odd", "5", "2"},
        {"115200,S,6,1", "Space", "6", "1"},
        {"1200,m,4,2", "Mark", "4", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_TRUE(comm.setSettings(QString::fromLatin1(c.settings))) << comm.errorDescription().toStdString();
        openDialog();
        EXPECT_EQ(list("cboSpeed")->currentText(), QStringLiteral("57600"));
        EXPECT_EQ(list("cboParity")->currentText(), QString::fromLatin1(c.parity));
        EXPECT_EQ(list("cboDataBits")->currentText(), QString::fromLatin1(c.dataBits));
        EXPECT_EQ(list("cboStopBits")->currentText(), QString::fromLatin1(c.stopBits));
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(DialogTest, ShowsPortFlowAndEchoInForce)
{
    const struct {
        int port;
        int handshaking;
        bool echo;
        int portEntry; // -1: a port beyond the list selects no entry
    } cases[] = {
        {1, 0, false, 0},
        {16, 3, true, 15},
        {5, 1, false, 4},
        {2, 2, true, 1},
        {20, 0, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Com" << c.port << " flow " << c.handshaking << " echo " << c.echo);
        ASSERT_TRUE(comm.setCommPort(c.port));
        ASSERT_TRUE(comm.setHandshaking(c.handshaking));
        echo = c.echo;
        openDialog();
        EXPECT_EQ(list("cboPort")->currentIndex(), c.portEntry);
        EXPECT_EQ(checkedMember(*dialog, "optFlow", 4), c.handshaking);
        EXPECT_EQ(checkedMember(*dialog, "optEcho", 2), c.echo ? 1 : 0);
        EXPECT_EQ(dialog->flowChoice(), c.handshaking);
        EXPECT_EQ(dialog->echoChoice(), c.echo);
    }
}

// The line over the settings names what the open port runs with, while the
// speed list still starts at 57600; a closed port shows no line.
TEST_F(DialogTest, NamesTheSettingsOfTheOpenPortAboveTheDesignedControls)
{
    const struct {
        int port;
        const char* settings;
    } cases[] = {
        {1, "9600,n,8,1"},
        {2, "57600,e,7,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_TRUE(comm.setCommPort(c.port));
        ASSERT_TRUE(comm.setSettings(QString::fromLatin1(c.settings)));
        ASSERT_NO_FATAL_FAILURE(openPort());
        openDialog();
        auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("txtInUse"));
        ASSERT_NE(line, nullptr);
        const QString path = c.port == 1 ? com1.slavePath() : com2.slavePath();
        EXPECT_EQ(line->text(), QStringLiteral("In uso: %1 su Com%2 (%3)")
                                    .arg(QLatin1String(c.settings)).arg(c.port).arg(path));
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(line->isReadOnly());
        EXPECT_FALSE(line->accessibleName().isEmpty());
        EXPECT_EQ(list("cboSpeed")->currentText(), QStringLiteral("57600"));
        // Whole inside the picture box and clear of fraSettings, which holds
        // every designed control.
        const QRect place = line->geometry();
        EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("tabSettings"))->geometry().contains(place));
        EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("fraSettings"))->geometry().intersects(place));
        // Closed under the open dialog: the line goes.
        ASSERT_TRUE(comm.setPortOpen(false));
        EXPECT_TRUE(QTest::qWaitFor([line] { return !line->isVisible(); }, 2000));
        EXPECT_TRUE(line->text().isEmpty());
    }

    openDialog();
    auto* closed = dialog->findChild<QLineEdit*>(QStringLiteral("txtInUse"));
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->isVisible());
    EXPECT_TRUE(closed->text().isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(DialogTest, OkUntouchedOnTheOpenPortSetsSpeed57600AndStoresWithoutReopening)
{
    ASSERT_TRUE(comm.setHandshaking(1));
    echo = true;
    ASSERT_NO_FATAL_FAILURE(openPort());
    openDialog();
    // Bytes received and not yet read survive only if the port is not reopened.
    int receives = 0;
    QObject::connect(&comm, &MSComm1::OnComm, [&] { receives += comm.CommEvent() == MSComm1::EvReceive; });
    com1.write("xyz");
    ASSERT_TRUE(waitUntil([&] { return receives > 0; }));
    click("cmdOK");

    EXPECT_TRUE(accepted());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("57600,n,8,1"));
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.Handshaking(), 1);
    EXPECT_TRUE(echo);
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(stored(), (QStringList{"57600,n,8,1", "1", "1", "True"}));

    QByteArray received;
    waitUntil([&] {
        received += comm.Input();
        return received.size() >= 3;
    }, 500);
    EXPECT_EQ(received, QByteArray("xyz"));
}

TEST_F(DialogTest, OkAppliesEveryChoiceToTheClosedPortAndStoresIt)
{
    openDialog();
    choose("cboPort", QStringLiteral("Com2"));
    choose("cboSpeed", QStringLiteral("9600"));
    choose("cboParity", QStringLiteral("Even"));
    choose("cboDataBits", QStringLiteral("7"));
    choose("cboStopBits", QStringLiteral("1.5"));
    click("optFlow_3");
    click("optEcho_1");
    click("cmdOK");

    EXPECT_TRUE(accepted());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,e,7,1.5"));
    EXPECT_EQ(comm.CommPort(), 2);
    EXPECT_EQ(comm.Handshaking(), 3);
    EXPECT_TRUE(echo);
    // A closed port only changes its number.
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(stored(), (QStringList{"9600,e,7,1.5", "2", "3", "True"}));
}

// A store that cannot be written: OK still applies and closes, then one box
// says the settings are in force but were not kept, naming the file and why.
TEST_F(DialogTest, OkWithAStoreThatCannotBeWrittenClosesThenSaysTheSettingsWereNotKept)
{
    const QString file = PortSettingsStore::fileName();
    const QString folder = QFileInfo(file).absolutePath();
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        QString reason;
    };
    QList<Case> cases = {
        {"a folder where the file goes",
         [&] {
             QFile::remove(file);
             QDir().mkpath(file);
         },
         [&] { QDir(file).removeRecursively(); }, QStringLiteral("al posto del file c'è una cartella")},
        {"a file where the folder goes",
         [&] {
             QDir(folder).removeRecursively();
             QFile blocker(folder);
             blocker.open(QIODevice::WriteOnly);
         },
         [&] {
             QFile::remove(folder);
             QDir().mkpath(folder);
         },
         QStringLiteral("la cartella %1 non è scrivibile").arg(folder)},
    };
    // The owner's rights hold for anyone but the superuser.
    if (::geteuid() != 0)
        cases.append({"a read-only file", [&] { QFile::setPermissions(file, QFileDevice::ReadOwner); },
                      [&] { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
                      QStringLiteral("il file è di sola lettura")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.boxes.clear();
        c.spoil();
        openDialog();
        choose("cboSpeed", QStringLiteral("9600"));
        click("cmdOK");

        EXPECT_TRUE(accepted());
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("Le impostazioni della porta valgono da ora, ma non è stato possibile conservarle per "
                                 "le prossime aperture della console: il file \"%1\" non si può scrivere (%2).")
                      .arg(file, c.reason));
        c.mend();
        ASSERT_TRUE(comm.setSettings(QStringLiteral("57600,n,8,1")));
    }

    // Writable again: kept, and nothing said.
    prompts.boxes.clear();
    openDialog();
    click("cmdOK");
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(stored(), (QStringList{"57600,n,8,1", "1", "0", "False"}));
}

TEST_F(DialogTest, EnterPressesOk)
{
    openDialog();
    QComboBox* port = list("cboPort");
    port->setFocus();
    QTest::keyClick(port, Qt::Key_Return);
    EXPECT_TRUE(accepted());
    EXPECT_EQ(stored(), (QStringList{"57600,n,8,1", "1", "0", "False"}));
}

TEST_F(DialogTest, PortBeyondTheListIsKeptByOk)
{
    ASSERT_TRUE(comm.setCommPort(20));
    openDialog();
    click("cmdOK");
    EXPECT_TRUE(accepted());
    EXPECT_EQ(comm.CommPort(), 20);
    EXPECT_EQ(stored()[1], QStringLiteral("20"));
}

TEST_F(DialogTest, PortChangeWhileOpenClosesSetsAndReopensOnTheNewNumber)
{
    ASSERT_NO_FATAL_FAILURE(openPort());
    openDialog();
    choose("cboPort", QStringLiteral("Com2"));
    click("cmdOK");

    EXPECT_TRUE(accepted());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(comm.CommPort(), 2);
    ASSERT_TRUE(comm.PortOpen());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(lampGreen);
    EXPECT_EQ(stored(), (QStringList{"57600,n,8,1", "2", "0", "False"}));

    ASSERT_TRUE(comm.setOutput("P#Q9"));
    EXPECT_EQ(com2.read(4), QByteArray("P#Q9"));
    // Com1 was released: another component can open it.
    MSComm1 other;
    EXPECT_TRUE(other.setPortOpen(true)) << other.errorDescription().toStdString();
}

TEST_F(DialogTest, PortThatCannotOpenWarnsSetsTheOldNumberBackAndShowsItClosed)
{
    ASSERT_NO_FATAL_FAILURE(openPort());
    openDialog();
    click("optEcho_1");
    choose("cboPort", QStringLiteral("Com9"));
    click("cmdOK");

    expectOneWarningAndStillOpen();
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("Com9"))) << prompts.boxes[0].text.toStdString();
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(lampGreen);
    // The flag changed at the first step; the settings were not applied.
    EXPECT_TRUE(echo);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(stored(), kNothingStored);
}

TEST_F(DialogTest, RefusedSettingsWarnKeepThePortChangeAndStoreNothing)
{
    ASSERT_NO_FATAL_FAILURE(openPort());
    openDialog();
    choose("cboPort", QStringLiteral("Com2"));
    // A serial line carries no 4-bit words.
    choose("cboDataBits", QStringLiteral("4"));
    click("optFlow_1");
    click("cmdOK");

    expectOneWarningAndStillOpen();
    EXPECT_EQ(comm.CommPort(), 2);
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_TRUE(lampGreen);
    EXPECT_EQ(comm.Handshaking(), 0);
    EXPECT_EQ(stored(), kNothingStored);
    ASSERT_TRUE(comm.setOutput("ok"));
    EXPECT_EQ(com2.read(2), QByteArray("ok"));
}

TEST_F(DialogTest, SettingsTheOpenLineRefusesLeaveTheOnesInForceAfterCancel)
{
    const struct {
        const char* name;
        const char* list;
        const char* entry;
    } cases[] = {
        {"even parity, which a pty refuses", "cboParity", "Even"},
        {"8 data bits with 1.5 stop bits", "cboStopBits", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.boxes.clear();
        ASSERT_TRUE(comm.setSettings(QStringLiteral("9600,n,8,1")));
        ASSERT_NO_FATAL_FAILURE(openPort());
        openDialog();
        choose(c.list, QString::fromLatin1(c.entry));
        click("cmdOK");
        expectOneWarningAndStillOpen();
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        click("cmdCancel");
        EXPECT_EQ(stored(), kNothingStored);

        // Closed and opened again, the port runs what was in force.
        ASSERT_TRUE(comm.setPortOpen(false));
        ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        ASSERT_TRUE(comm.setOutput("ok"));
        EXPECT_EQ(com1.read(2), QByteArray("ok"));

        // The dialog shows it again.
        openDialog();
        EXPECT_EQ(list("cboParity")->currentText(), QStringLiteral("None"));
        EXPECT_EQ(list("cboDataBits")->currentText(), QStringLiteral("8"));
        EXPECT_EQ(list("cboStopBits")->currentText(), QStringLiteral("1"));
        click("cmdCancel");
        ASSERT_TRUE(comm.setPortOpen(false));
    }
}

TEST_F(DialogTest, EchoTakesEffectAtOnceButIsStoredOnlyWhenOkCompletes)
{
    openDialog();
    click("optEcho_1");
    // No parity entry selected: the component refuses the settings text.
    list("cboParity")->setCurrentIndex(-1);
    click("cmdOK");

    expectOneWarningAndStillOpen();
    EXPECT_TRUE(echo);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(stored(), kNothingStored);

    // The operator corrects the choice and presses OK again.
    prompts.boxes.clear();
    choose("cboParity", QStringLiteral("None"));
    click("cmdOK");
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(stored(), (QStringList{"57600,n,8,1", "1", "0", "True"}));
}

TEST_F(DialogTest, ListsWithoutSelectionAreRefusedWithAWarning)
{
    for (const char* name : {"cboSpeed", "cboDataBits", "cboStopBits"}) {
        SCOPED_TRACE(name);
        prompts.boxes.clear();
        openDialog();
        list(name)->setCurrentIndex(-1);
        click("cmdOK");
        expectOneWarningAndStillOpen();
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_EQ(stored(), kNothingStored);
    }
}

TEST_F(DialogTest, CancelAndTheCloseButtonChangeNothing)
{
    ASSERT_TRUE(comm.setHandshaking(1));
    ASSERT_NO_FATAL_FAILURE(openPort());
    for (const bool viaCancel : {true, false}) {
        SCOPED_TRACE(viaCancel ? "Cancel" : "close button");
        openDialog();
        choose("cboPort", QStringLiteral("Com2"));
        choose("cboParity", QStringLiteral("Odd"));
        click("optFlow_0");
        click("optEcho_1");
        if (viaCancel)
            click("cmdCancel");
        else
            dialog->close();

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(comm.CommPort(), 1);
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_EQ(comm.Handshaking(), 1);
        EXPECT_TRUE(comm.PortOpen());
        EXPECT_FALSE(echo);
        EXPECT_EQ(refreshes, 0);
        EXPECT_EQ(stored(), kNothingStored);
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST(DialogFromMenu, SettaggioOpensTheDialogModallyOverTheWindow)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    mapPorts(pty.slavePath(), kMissingDevice);
    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    window.show();

    QString caption;
    QWidget* parent = nullptr;
    bool found = false;
    // Polls until the dialog is up, then cancels it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<frmProperties*>(QApplication::activeModalWidget())) {
            poll.stop();
            found = true;
            caption = modal->windowTitle();
            parent = modal->parentWidget();
            modal->reject();
        }
    });
    poll.start();

    auto* mnuProperties = window.findChild<QAction*>(QStringLiteral("mnuProperties"));
    ASSERT_NE(mnuProperties, nullptr);
    mnuProperties->trigger();
    poll.stop();

    EXPECT_TRUE(found);
    EXPECT_EQ(caption, QStringLiteral("CommPort Properties"));
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(stored(), kNothingStored);
}

} // namespace

// "Registro condiviso...": an address holding a password is refused in the
// window, the password never shown back.
TEST(SharedRegisterDialogTest, RefusesAPasswordInTheAddress)
{
    struct Case {
        const char* address;
        bool accepted;
        const char* says;
    };
    const Case cases[] = {
        {"postgresql://anna:segreta@server/zarno", false, "campo Password"},
        {"ftp://server/zarno", false, "postgresql://"},
        {"postgresql://anna@server:5432/zarno", true, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SharedRegisterDialog dialog(QString(), false);
        dialog.findChild<QLineEdit*>(QStringLiteral("address"))->setText(QString::fromUtf8(c.address));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        const QString error = dialog.findChild<QLabel*>(QStringLiteral("error"))->text();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("segreta")));
    }
}
