// Which device each port number opens, in the port settings dialog: the text
// under cmdCancel, the device chooser, the ties stored by OK and left alone by
// Cancel; and the main window's lamp while it waits for a pulled adapter.
#include "FakeDeviceList.h"
#include "PtyPair.h"
#include "ScriptedPrompts.h"

#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "dialogs/DeviceChooser.h"
#include "dialogs/frmProperties.h"
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"
#include "devices/ReplugWatcher.h"
#include "widgets/QtPrompts.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "support/StoreEntries.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const QString kFtdiById = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
const QString kAbsent = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_GONE-if00-port0");

QMap<QString, QString> portsSection()
{
    QMap<QString, QString> values;
    const auto store = PortSettingsStore::open();
    store->beginGroup(QStringLiteral("Ports"));
    for (const QString& key : store->childKeys())
        values.insert(key, store->value(key).toString());
    return values;
}

void setPorts(const QMap<QString, QString>& ties)
{
    const auto store = PortSettingsStore::open();
    store->clear();
    for (auto it = ties.cbegin(); it != ties.cend(); ++it)
        store->setValue(QStringLiteral("Ports/") + it.key(), it.value());
    store->sync();
}

// The chooser's OK button, as the operator presses it.
int pressOk(DeviceChooser& chooser)
{
    chooser.findChild<QPushButton*>(QStringLiteral("cmdChooserOK"))->click();
    return chooser.result();
}

class DevicesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SerialDevice ftdi = FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB0"), kFtdiById, QStringLiteral("A50285BI"));
        SerialDevice plain = FakeDeviceList::usb(QStringLiteral("/dev/ttyACM0"), {}, {}, QStringLiteral("USB Modem"),
                                                 QStringLiteral("Zarno"), 0x2341, 0x0043);
        plain.busy = true;
        plain.holder = QStringLiteral("minicom (pid 42)");
        list.present = {ftdi, plain};
        comm.setLocator(&list.locator);
        // Com2 on a device not connected, Com5 on the FTDI adapter.
        setPorts({{"Com2", kAbsent}, {"Com5", kFtdiById}});
    }

    frmProperties& openDialog()
    {
        dialog = std::make_unique<frmProperties>(comm, echo, prompts, [] {});
        dialog->show();
        return *dialog;
    }

    void selectPort(int port) { dialog->findChild<QComboBox*>(QStringLiteral("cboPort"))->setCurrentIndex(port - 1); }

    QString deviceText() const
    {
        return dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtDevice"))->toPlainText();
    }

    void click(const char* name) { dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

    // Opens the chooser with the button; `answer` plays the operator.
    void choose(const std::function<int(DeviceChooser&)>& answer)
    {
        dialog->setChooserRunner(answer);
        click("cmdDevices");
    }

    FakeDeviceList list;
    MSComm1 comm;
    bool echo = false;
    ScriptedPrompts prompts;
    std::unique_ptr<frmProperties> dialog;
};

} // namespace

TEST_F(DevicesDialogTest, TextShowsWhatTheSelectedNumberOpensAndFollowsTheSelection)
{
    openDialog();
    const struct {
        int port;
        QString text;
    } cases[] = {
        {1, QStringLiteral("/dev/ttyUSB0\nFT232R USB UART - FTDI - n. serie A50285BI")},
        {2, kAbsent + QStringLiteral("\nnon collegato")},
        {3, QStringLiteral("nessun dispositivo")},
        {5, kFtdiById + QStringLiteral("\nFT232R USB UART - FTDI - n. serie A50285BI")},
        {1, QStringLiteral("/dev/ttyUSB0\nFT232R USB UART - FTDI - n. serie A50285BI")},
    };
    // The port in force (Com1) shows from the start.
    EXPECT_EQ(deviceText(), cases[0].text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        selectPort(c.port);
        EXPECT_EQ(deviceText(), c.text);
    }
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtDevice"))->isReadOnly());
}

TEST_F(DevicesDialogTest, AddedControlsLieUnderCancelInsideTheFrameOverlappingNothing)
{
    openDialog();
    auto* frame = dialog->findChild<QWidget*>(QStringLiteral("fraSettings"));
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtDevice"));
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("cmdDevices"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    ASSERT_TRUE(text && button && cancel);
    EXPECT_EQ(button->text(), QStringLiteral("Dispositivi..."));
    for (QWidget* added : {static_cast<QWidget*>(text), static_cast<QWidget*>(button)}) {
        SCOPED_TRACE(added->objectName().toStdString());
        EXPECT_EQ(added->parentWidget(), frame);
        EXPECT_TRUE(frame->rect().contains(added->geometry()));
        EXPECT_GE(added->y(), cancel->geometry().bottom());
        for (QObject* child : frame->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget != added) {
                EXPECT_FALSE(widget->geometry().intersects(added->geometry())) << widget->objectName().toStdString();
            }
        }
    }
    // The designed buttons keep their places.
    EXPECT_EQ(cancel->geometry(), twipsRect(4335, 1065, 1080, 300));
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->geometry(), twipsRect(4335, 705, 1080, 300));
}

TEST_F(DevicesDialogTest, ChooserListsTheDevicesMarksTheTiedOneAndRefreshesWhileOpen)
{
    openDialog();
    selectPort(5);
    bool ran = false;
    choose([&](DeviceChooser& chooser) {
        ran = true;
        EXPECT_EQ(list.lastDetail, DeviceList::Detail::WithUse);
        EXPECT_EQ(chooser.shown().size(), 2);
        EXPECT_EQ(chooser.markedRow(), 0);
        auto* table = chooser.findChild<QTreeWidget*>(QStringLiteral("lstDevices"));
        const QTreeWidgetItem* ftdi = table->topLevelItem(0);
        EXPECT_EQ(ftdi->text(0), QStringLiteral("\u25CF"));
        EXPECT_EQ(ftdi->text(1), QStringLiteral("/dev/ttyUSB0  (%1)").arg(kFtdiById));
        EXPECT_EQ(ftdi->text(2), QStringLiteral("FT232R USB UART"));
        EXPECT_EQ(ftdi->text(3), QStringLiteral("FTDI"));
        EXPECT_EQ(ftdi->text(4), QStringLiteral("A50285BI"));
        EXPECT_EQ(ftdi->text(5), QStringLiteral("0403:6001"));
        EXPECT_EQ(ftdi->text(6), QStringLiteral("libero"));
        EXPECT_EQ(ftdi->text(7), QStringLiteral("Com5"));
        const QTreeWidgetItem* modem = table->topLevelItem(1);
        EXPECT_TRUE(modem->text(0).isEmpty());
        EXPECT_EQ(modem->text(5), QStringLiteral("2341:0043"));
        EXPECT_EQ(modem->text(6), QStringLiteral("in uso da minicom (pid 42)"));

        // An adapter plugged in while the chooser is open shows within a second or so.
        list.present.append(FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB1"), {}, QStringLiteral("NEW1")));
        EXPECT_TRUE(waitUntil([&] { return chooser.shown().size() == 3; }, 2500));
        EXPECT_EQ(table->topLevelItemCount(), 3);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(ran);
    // A rejected chooser changes nothing.
    EXPECT_EQ(deviceText(), kFtdiById + QStringLiteral("\nFT232R USB UART - FTDI - n. serie A50285BI"));
}

TEST_F(DevicesDialogTest, ChosenDeviceIsTiedByItsStableNameMovedAndStoredOnlyByOk)
{
    const QMap<QString, QString> before = portsSection();
    openDialog();
    selectPort(3);
    choose([&](DeviceChooser& chooser) {
        EXPECT_EQ(chooser.markedRow(), -1) << "Com3 opens nothing";
        EXPECT_TRUE(chooser.selectDevice(QStringLiteral("/dev/ttyUSB0")));
        return pressOk(chooser);
    });
    // The stable name, moved away from Com5; shown at once, not yet stored.
    EXPECT_EQ(deviceText(), kFtdiById + QStringLiteral("\nFT232R USB UART - FTDI - n. serie A50285BI"));
    EXPECT_EQ(dialog->ties().device(3), kFtdiById);
    EXPECT_TRUE(dialog->ties().device(5).isEmpty());
    selectPort(5);
    EXPECT_EQ(deviceText(), QStringLiteral("nessun dispositivo")) << "untied, Com5 is a fifth device";
    EXPECT_EQ(portsSection(), before);

    // A device without a stable name is stored by its plain name.
    selectPort(4);
    choose([&](DeviceChooser& chooser) {
        EXPECT_TRUE(chooser.selectDevice(QStringLiteral("/dev/ttyACM0")));
        return pressOk(chooser);
    });
    selectPort(1);
    click("cmdOK");
    ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QMap<QString, QString> expected{{"Com2", kAbsent}, {"Com3", kFtdiById}, {"Com4", "/dev/ttyACM0"}};
    EXPECT_EQ(portsSection(), expected);

    // The next opening shows the stored ties.
    openDialog();
    selectPort(3);
    EXPECT_EQ(deviceText(), kFtdiById + QStringLiteral("\nFT232R USB UART - FTDI - n. serie A50285BI"));
    selectPort(4);
    EXPECT_EQ(deviceText(), QStringLiteral("/dev/ttyACM0\nUSB Modem - Zarno"));
}

TEST_F(DevicesDialogTest, CancelLeavesThePortsAsTheyWere)
{
    const QMap<QString, QString> before = portsSection();
    openDialog();
    selectPort(2);
    choose([&](DeviceChooser& chooser) {
        EXPECT_TRUE(chooser.selectDevice(kFtdiById));
        return pressOk(chooser);
    });
    EXPECT_EQ(dialog->ties().device(2), kFtdiById);
    click("cmdCancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(portsSection(), before);
}

TEST_F(DevicesDialogTest, CheckThatEndsTheClickPutsTheStoredTiesBack)
{
    // Com2's device is not connected: with the port open, moving to Com2 fails.
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    setPorts({{"Com1", pty.slavePath()}, {"Com2", kAbsent}, {"Com5", kFtdiById}});
    const QMap<QString, QString> withPty = portsSection();
    openDialog();
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    selectPort(4);
    choose([&](DeviceChooser& chooser) {
        EXPECT_TRUE(chooser.selectDevice(kFtdiById));
        return pressOk(chooser);
    });
    selectPort(2);
    click("cmdOK");
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("non è presente"))) << prompts.boxes[0].text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(portsSection(), withPty);
}

TEST(DevicesWindow, LampTellsOfTheWaitAndTurnsGreenWhenTheAdapterIsBack)
{
    {
        const auto store = PortSettingsStore::open();
        store->clear();
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString link = folder.filePath(QStringLiteral("usb-Zarno_Adapter_S9-if00-port0"));
    auto first = std::make_unique<PtyPair>();
    ASSERT_TRUE(first->isValid());
    ASSERT_TRUE(QFile::link(first->slavePath(), link));
    store_entries::mapCom1(link, /*clearStoreFirst=*/false);

    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    auto* lamp = window.findChild<QLabel*>(QStringLiteral("imgNotConnected"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->toolTip(), QStringLiteral("Toggles Port"));
    window.TogglePort();
    ASSERT_TRUE(window.connectedLampShown()) << prompts.boxes.value(0).text.toStdString();

    first->closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !window.connectedLampShown(); }, 3000));
    ASSERT_TRUE(waitUntil([&] { return console.replugWatcher().isWaiting(); }, 1000));
    EXPECT_TRUE(lamp->toolTip().startsWith(QStringLiteral("Dispositivo scollegato: in attesa che torni %1").arg(link)))
        << lamp->toolTip().toStdString();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));

    ASSERT_TRUE(QFile::remove(link));
    PtyPair second;
    ASSERT_TRUE(second.isValid());
    ASSERT_TRUE(QFile::link(second.slavePath(), link));
    EXPECT_TRUE(waitUntil([&] { return window.connectedLampShown(); }, 5000));
    EXPECT_TRUE(console.comm().PortOpen());
    EXPECT_EQ(lamp->toolTip(), QStringLiteral("Toggles Port"));
    EXPECT_EQ(prompts.boxes.size(), 1) << "no further box";
    EXPECT_TRUE(second.readFor(200).isEmpty()) << "nothing sent";
}

// The box that told of the loss is still open when the adapter comes back:
// it closes once the port is open again, with the session log on or off.
TEST(DevicesWindow, BoxOfTheLossClosesWhenThePortReopensOnTheAdapterBack)
{
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "session log on" : "session log off");
        {
            const auto store = PortSettingsStore::open();
            store->clear();
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString link = folder.filePath(QStringLiteral("usb-Zarno_Adapter_S9-if00-port0"));
        auto first = std::make_unique<PtyPair>();
        ASSERT_TRUE(first->isValid());
        ASSERT_TRUE(QFile::link(first->slavePath(), link));
        store_entries::mapCom1(link, /*clearStoreFirst=*/false);

        ScriptedPrompts prompts;
        // As a real box: open until closed, here at most 8 s.
        prompts.holdWarningsMs = 8000;
        SessionLogOptions log;
        log.enabled = logged;
        log.folder = folder.filePath(QStringLiteral("registro"));
        Console console(prompts, log);
        frmTerminal window(console);
        window.TogglePort();
        ASSERT_TRUE(window.connectedLampShown()) << prompts.boxes.value(0).text.toStdString();

        // While the box is on screen the adapter comes back under its name.
        std::unique_ptr<PtyPair> second;
        std::optional<bool> openWhenClosed;
        prompts.onWarningShown = [&](const QString&) {
            QFile::remove(link);
            second = std::make_unique<PtyPair>();
            QFile::link(second->slavePath(), link);
        };
        QObject::connect(&console.replugWatcher(), &ReplugWatcher::reopened, &window,
                         [&] { openWhenClosed = console.comm().PortOpen(); });
        first->closeMaster();
        ASSERT_TRUE(waitUntil([&] { return !prompts.boxes.isEmpty() && openWhenClosed.has_value(); }, 10000));
        waitUntil([] { return false; }, 200);

        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
        EXPECT_TRUE(prompts.boxes[0].retracted) << "the box stayed open";
        EXPECT_TRUE(*openWhenClosed);
        EXPECT_TRUE(window.connectedLampShown());
        ASSERT_TRUE(second);
        EXPECT_TRUE(second->readFor(200).isEmpty()) << "nothing sent";
    }
}

// The window's own boxes: the warning showing the text closes, no other.
TEST(DevicesWindow, RealWarningBoxClosesWhenRetractedByItsText)
{
    QWidget window;
    QtPrompts prompts(&window);
    const QString lost = QStringLiteral("Il dispositivo della porta Com1 è stato scollegato.");
    QStringList seen;
    QTimer::singleShot(50, [&] {
        prompts.retractWarning(QStringLiteral("Un altro avviso"));
        QTimer::singleShot(50, [&] {
            seen << (QApplication::activeModalWidget() ? QStringLiteral("aperto") : QStringLiteral("chiuso"));
            prompts.retractWarning(lost);
        });
    });
    // A box left open is closed after a while, and counts as a failure.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the box stayed open";
            box->close();
        }
    });
    safety.start(5000);
    prompts.warning(lost);
    EXPECT_TRUE(safety.isActive());
    EXPECT_EQ(seen, QStringList{QStringLiteral("aperto")});
    // Once closed, retracting it again does nothing.
    prompts.retractWarning(lost);
}
