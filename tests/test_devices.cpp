// Port numbers and devices: what a number opens (its tie, else the N-th
// device, never another device when its tie is absent), the ties kept under
// "Ports", the decisions of the wait for a lost adapter, and the component
// reopening a stored device that went away and came back on a pty.
#include "serial/MSComm1.h"
#include "devices/PortDirectory.h"
#include "core/PortSettingsStore.h"
#include "devices/PortTies.h"
#include "devices/ReplugDecider.h"
#include "devices/ReplugWatcher.h"
#include "devices/SystemDeviceList.h"

#include "support/FakeDeviceList.h"
#include "support/PtyPair.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kById0 = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
const QString kById1 = QStringLiteral("/dev/serial/by-id/usb-Prolific_USB-Serial_Controller_B11-if00-port0");

void clearStore()
{
    const auto store = PortSettingsStore::open();
    store->clear();
    store->sync();
}

void tiePort(int port, const QString& device)
{
    const auto store = PortSettingsStore::open();
    store->setValue(QStringLiteral("Ports/Com%1").arg(port), device);
    store->sync();
}

QMap<QString, QString> portsSection()
{
    QMap<QString, QString> values;
    const auto store = PortSettingsStore::open();
    store->beginGroup(QStringLiteral("Ports"));
    for (const QString& key : store->childKeys())
        values.insert(key, store->value(key).toString());
    return values;
}

FakeDeviceList twoAdapters()
{
    FakeDeviceList list;
    list.present = {FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB1"), kById1, QStringLiteral("B11"),
                                        QStringLiteral("USB-Serial Controller"), QStringLiteral("Prolific"), 0x067b,
                                        0x2303),
                    FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB0"), kById0, QStringLiteral("A50285BI"))};
    return list;
}

} // namespace

TEST(PortDirectoryResolve, TiedNumbersOpenTheirDeviceOrNothingAndOthersTheNthDevice)
{
    const FakeDeviceList list = twoAdapters();
    struct Case {
        const char* name;
        int port;
        QString tie;
        PortTarget::Kind kind;
        QString path;
        QString summary;
    };
    const Case cases[] = {
        {"untied first", 1, {}, PortTarget::Kind::Present, "/dev/ttyUSB0", "FT232R USB UART - FTDI - n. serie A50285BI"},
        {"untied second", 2, {}, PortTarget::Kind::Present, "/dev/ttyUSB1",
         "USB-Serial Controller - Prolific - n. serie B11"},
        {"untied beyond the devices", 3, {}, PortTarget::Kind::Nothing, "", ""},
        {"tied by stable name", 5, kById1, PortTarget::Kind::Present, kById1,
         "USB-Serial Controller - Prolific - n. serie B11"},
        {"tied by kernel name", 6, "/dev/ttyUSB0", PortTarget::Kind::Present, "/dev/ttyUSB0",
         "FT232R USB UART - FTDI - n. serie A50285BI"},
        {"tied to an absent device", 1, "/dev/serial/by-id/usb-gone-if00-port0", PortTarget::Kind::Absent,
         "/dev/serial/by-id/usb-gone-if00-port0", ""},
        {"no number", 0, {}, PortTarget::Kind::Nothing, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PortTarget target = PortDirectory::resolve(c.port, c.tie, list);
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.stored, !c.tie.isEmpty());
        EXPECT_EQ(target.listed ? target.device.summary() : QString(), c.summary);
    }
}

TEST(PortTiesStore, TiesAreStoredRestoredAndMovedOneDeviceOneNumber)
{
    clearStore();
    tiePort(2, QStringLiteral("/dev/ttyUSB0")); // written by hand, kernel name
    tiePort(7, kById1);
    {
        const auto store = PortSettingsStore::open();
        store->setValue(QStringLiteral("Ports/Note"), QStringLiteral("kept"));
    }

    PortTies ties = PortTies::load();
    EXPECT_EQ(ties.device(2), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ties.device(7), kById1);

    const FakeDeviceList list = twoAdapters();
    const SerialDevice ftdi = list.present[1];
    // The same adapter by its stable name: taken from Com2, which it was tied to by its kernel name.
    EXPECT_EQ(ties.tie(3, ftdi.preferredPath(), &ftdi), QList<int>{2});
    EXPECT_EQ(ties.device(3), kById0);
    EXPECT_TRUE(ties.device(2).isEmpty());
    // Moving on again, by the same name.
    EXPECT_EQ(ties.tie(4, kById0, &ftdi), QList<int>{3});
    // Another device leaves the others alone.
    EXPECT_TRUE(ties.tie(9, QStringLiteral("/dev/ttyS0")).isEmpty());

    // Nothing reaches the store before save().
    EXPECT_EQ(portsSection().value(QStringLiteral("Com2")), QStringLiteral("/dev/ttyUSB0"));
    ties.save();
    const QMap<QString, QString> expected{{"Com4", kById0}, {"Com7", kById1}, {"Com9", "/dev/ttyS0"}, {"Note", "kept"}};
    EXPECT_EQ(portsSection(), expected);
    EXPECT_EQ(PortTies::load(), ties);
    EXPECT_EQ(PortDirectory::storedDevice(4), kById0);
}

// Only "Com<N>" keys with N from 1 to 99999 are ties; every other key of the
// section is someone else's and is left alone.
TEST(PortTiesStore, OnlyComKeysWithAPortNumberAreTies)
{
    clearStore();
    {
        const auto store = PortSettingsStore::open();
        for (const char* key : {"Com1", "Com12", "Com99999", "Com0", "Com01", "Com100000", "com3", "COM4", "Com",
                                "Com5x", "Com 6", "XCom7", "Com\u0667"})
            store->setValue(QStringLiteral("Ports/") + QString::fromUtf8(key), QStringLiteral("/dev/ttyS9"));
    }
    EXPECT_EQ(PortTies::load().ties().keys(), (QList<int>{1, 12, 99999}));
}

// The wait for a lost device, on a fake clock and fake sightings.
class ReplugWatchTest : public ::testing::Test {
protected:
    static constexpr qint64 kStart = 1'000'000;

    LostDevice adapter() const
    {
        LostDevice device;
        device.port = 3;
        device.openedPath = kById0;
        device.stablePath = kById0;
        device.serialNumber = QStringLiteral("A50285BI");
        device.node = {}; // already gone when the loss was seen
        return device;
    }

    QString look(qint64 at, const QList<SerialDevice>& present = {}, bool listed = true)
    {
        return watch.look(kStart + at, present, listed, [this](const QString& path) { return nodes.value(path); });
    }

    ReplugDecider watch;
    QMap<QString, QString> nodes; // name -> node; absent names lead nowhere
};

TEST_F(ReplugWatchTest, StableNameBackInTimeIsReopenedOnce)
{
    ASSERT_TRUE(watch.lost(adapter(), kStart));
    EXPECT_EQ(watch.state(), ReplugDecider::State::Waiting);
    EXPECT_TRUE(look(500).isEmpty());
    nodes[kById0] = QStringLiteral("/dev/ttyUSB0|new");
    EXPECT_EQ(look(ReplugDecider::kWaitMs - 1), kById0);
    watch.reopened();
    EXPECT_EQ(watch.state(), ReplugDecider::State::Idle);
    EXPECT_EQ(watch.lastEnd(), ReplugDecider::End::Reopened);
    EXPECT_TRUE(look(ReplugDecider::kWaitMs - 1).isEmpty()) << "no second reopen";
}

TEST_F(ReplugWatchTest, BackTooLateIsLeftAlone)
{
    ASSERT_TRUE(watch.lost(adapter(), kStart));
    nodes[kById0] = QStringLiteral("/dev/ttyUSB0|new");
    EXPECT_TRUE(look(ReplugDecider::kWaitMs).isEmpty());
    EXPECT_EQ(watch.state(), ReplugDecider::State::Idle);
    EXPECT_EQ(watch.lastEnd(), ReplugDecider::End::TimedOut);
}

TEST_F(ReplugWatchTest, OperatorPressingTheConnectButtonEndsTheWait)
{
    ASSERT_TRUE(watch.lost(adapter(), kStart));
    watch.cancel();
    nodes[kById0] = QStringLiteral("/dev/ttyUSB0|new");
    EXPECT_TRUE(look(1000).isEmpty());
    EXPECT_EQ(watch.lastEnd(), ReplugDecider::End::Cancelled);
}

TEST_F(ReplugWatchTest, PseudoTerminalsAndUnknownDevicesAreNotWatched)
{
    LostDevice pty;
    pty.port = 1;
    pty.openedPath = QStringLiteral("/dev/pts/4");
    EXPECT_FALSE(watch.lost(pty, kStart));
    EXPECT_EQ(watch.state(), ReplugDecider::State::Idle);
    nodes[pty.openedPath] = QStringLiteral("/dev/pts/4|other terminal");
    EXPECT_TRUE(look(100).isEmpty());

    EXPECT_FALSE(watch.lost(LostDevice{}, kStart));
    EXPECT_EQ(watch.state(), ReplugDecider::State::Idle);
}

TEST_F(ReplugWatchTest, BackUnderAnotherKernelNameIsFoundBySerialNumber)
{
    LostDevice device = adapter();
    device.openedPath = QStringLiteral("/dev/ttyUSB0"); // tied by hand to the kernel name
    device.stablePath.clear();
    ASSERT_TRUE(watch.lost(device, kStart));

    // Another adapter takes ttyUSB0: not it.
    SerialDevice other = FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB0"), {}, QStringLiteral("ZZZ"));
    nodes[QStringLiteral("/dev/ttyUSB0")] = QStringLiteral("/dev/ttyUSB0|other");
    EXPECT_TRUE(look(1000, {other}).isEmpty());
    // A look without the list does not find it either.
    nodes[QStringLiteral("/dev/ttyUSB1")] = QStringLiteral("/dev/ttyUSB1|new");
    EXPECT_TRUE(look(1500, {}, false).isEmpty());

    // Ours comes back as ttyUSB1, without a stable name.
    SerialDevice ours = FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB1"), {}, QStringLiteral("A50285BI"));
    EXPECT_EQ(look(2000, {other, ours}), QStringLiteral("/dev/ttyUSB1"));
    // With a stable name that one is opened.
    ours.stablePath = kById0;
    EXPECT_EQ(look(2100, {other, ours}), kById0);
}

TEST_F(ReplugWatchTest, DeviceThatNeverWentAwayIsNotReopenedUntilSeenGone)
{
    LostDevice device = adapter();
    device.node = QStringLiteral("/dev/ttyUSB0|same"); // a read error, the device still there
    nodes[kById0] = device.node;
    ASSERT_TRUE(watch.lost(device, kStart));
    EXPECT_TRUE(look(1000).isEmpty());

    nodes.remove(kById0); // unplugged
    EXPECT_TRUE(look(2000).isEmpty());
    nodes[kById0] = device.node; // plugged again, same node
    EXPECT_EQ(look(3000), kById0);
}

TEST_F(ReplugWatchTest, FailedReopenKeepsWaitingAndALaterLossStartsAfresh)
{
    ASSERT_TRUE(watch.lost(adapter(), kStart));
    nodes[kById0] = QStringLiteral("/dev/ttyUSB0|new");
    EXPECT_EQ(look(1000), kById0);
    // Not reopened (rights not set yet): still waiting, asked again.
    EXPECT_EQ(watch.state(), ReplugDecider::State::Waiting);
    EXPECT_EQ(look(2000), kById0);

    // A second loss later gets a whole wait of its own.
    ASSERT_TRUE(watch.lost(adapter(), kStart + ReplugDecider::kWaitMs));
    nodes[kById0] = QStringLiteral("/dev/ttyUSB0|newer");
    EXPECT_EQ(look(2 * ReplugDecider::kWaitMs - 1), kById0);
}

// The component with a fake list: a tie to an absent device never opens another.
TEST(MSComm1Devices, AbsentTiedDeviceFailsInItalianAndOpensNoOtherDevice)
{
    clearStore();
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    FakeDeviceList list;
    SerialDevice present;
    present.path = pty.slavePath();
    list.present = {present};

    MSComm1 comm;
    comm.setLocator(&list.locator);
    // Untied, Com1 is the first device present.
    EXPECT_EQ(comm.devicePath(), pty.slavePath());

    const QString gone = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_GONE-if00-port0");
    tiePort(1, gone);
    EXPECT_EQ(comm.devicePath(), gone);
    EXPECT_FALSE(comm.setPortOpen(true));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.errorDescription(),
              QStringLiteral("Porta Com1 (%1): impossibile aprire la porta, il dispositivo %1 non è presente (non è "
                             "collegato o non esiste). Ricollegarlo, oppure scegliere un altro dispositivo con "
                             "\"Dispositivi...\" in CommPort > Settaggio.")
                  .arg(gone));
    // The pty was not opened: another component may have it.
    MSComm1 other;
    other.setLocator(&list.locator);
    ASSERT_TRUE(other.setCommPort(2));
    tiePort(2, pty.slavePath());
    EXPECT_TRUE(other.setPortOpen(true)) << other.errorDescription().toStdString();
}

// A stored device name that goes away and comes back: a link in a temporary
// folder stands for a /dev/serial/by-id name, a new pty for the adapter.
class ReplugOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearStore();
        ASSERT_TRUE(folder.isValid());
        link = folder.filePath(QStringLiteral("usb-Zarno_Adapter_S123-if00-port0"));
        comm.setLocator(&list.locator);
        QObject::connect(&comm, &MSComm1::deviceLost, [this] { ++losses; });
        QObject::connect(&watcher, &ReplugWatcher::reopened, [this] { ++reopens; });
    }

    // Com1 tied to the link, the link leading to a pty, the port open.
    void plugAndOpen()
    {
        comm.setPortOpen(false);
        comm.setCommPort(1);
        QFile::remove(link);
        losses = 0;
        reopens = 0;
        first = std::make_unique<PtyPair>();
        ASSERT_TRUE(first->isValid());
        ASSERT_TRUE(QFile::link(first->slavePath(), link));
        tiePort(1, link);
        ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    }

    // Pulls the adapter: the pty hangs up and the link goes.
    void pull()
    {
        first->closeMaster();
        ASSERT_TRUE(waitUntil([&] { return losses > 0; }, 3000));
        ASSERT_TRUE(QFile::remove(link));
    }

    // Plugs it back: the link comes again, leading to a new pty (which may
    // get the first one's number).
    void plugBack()
    {
        second = std::make_unique<PtyPair>();
        ASSERT_TRUE(second->isValid());
        ASSERT_TRUE(QFile::link(second->slavePath(), link));
    }

    QTemporaryDir folder;
    QString link;
    std::unique_ptr<PtyPair> first;
    std::unique_ptr<PtyPair> second;
    FakeDeviceList list; // a pty is on no system list
    MSComm1 comm;
    ReplugWatcher watcher{comm, list};
    int losses = 0;
    int reopens = 0;
};

TEST_F(ReplugOnPty, StoredDeviceThatComesBackIsReopenedWithTheSettingsInForceSendingNothing)
{
    // Settings chosen while closed stay in force across the loss.
    ASSERT_TRUE(comm.setSettings(QStringLiteral("57600,E,7,1")));
    ASSERT_TRUE(comm.setHandshaking(1));
    ASSERT_NO_FATAL_FAILURE(plugAndOpen());
    ASSERT_NO_FATAL_FAILURE(pull());
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(watcher.isWaiting());
    EXPECT_TRUE(watcher.statusText().startsWith(QStringLiteral("Dispositivo scollegato: in attesa che torni %1").arg(link)))
        << watcher.statusText().toStdString();

    ASSERT_NO_FATAL_FAILURE(plugBack());
    ASSERT_TRUE(waitUntil([&] { return comm.PortOpen(); }, 5000)) << "not reopened";
    EXPECT_EQ(reopens, 1);
    EXPECT_FALSE(watcher.isWaiting());
    EXPECT_TRUE(watcher.statusText().isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("57600,e,7,1"));
    EXPECT_EQ(comm.Handshaking(), 1);
    EXPECT_EQ(comm.devicePath(), link);

    // Nothing was sent on reopening; the line works both ways.
    EXPECT_TRUE(second->readFor(300).isEmpty());
    ASSERT_TRUE(comm.setOutput("PX"));
    EXPECT_EQ(second->read(2), QByteArray("PX"));
}

TEST_F(ReplugOnPty, ConnectButtonOrAnotherPortMeanwhileMeansNoReopen)
{
    struct Case {
        const char* name;
        std::function<void(MSComm1&)> meanwhile;
    };
    const Case cases[] = {
        {"connect button pressed (open fails, device absent)", [](MSComm1& c) { c.setPortOpen(true); }},
        {"another port chosen", [](MSComm1& c) { c.setCommPort(2); }},
        {"the number tied to another device", [](MSComm1&) { tiePort(1, QStringLiteral("/dev/ttyUSB7")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(plugAndOpen());
        ASSERT_NO_FATAL_FAILURE(pull());
        ASSERT_TRUE(watcher.isWaiting());
        c.meanwhile(comm);
        ASSERT_NO_FATAL_FAILURE(plugBack());
        waitUntil([] { return false; }, 1500);
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(reopens, 0);
        EXPECT_FALSE(watcher.isWaiting());
        EXPECT_TRUE(watcher.statusText().isEmpty());
    }
}

TEST_F(ReplugOnPty, DeviceBackWhileReopeningIsHeldBackWaitsUntilAllowed)
{
    bool allowed = false; // a paced upload is under way
    watcher.setReopenAllowed([&] { return allowed; });
    ASSERT_NO_FATAL_FAILURE(plugAndOpen());
    ASSERT_NO_FATAL_FAILURE(pull());
    ASSERT_NO_FATAL_FAILURE(plugBack());
    waitUntil([] { return false; }, 1500);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(watcher.isWaiting());

    allowed = true;
    EXPECT_TRUE(waitUntil([&] { return comm.PortOpen(); }, 3000));
    EXPECT_EQ(reopens, 1);
}

TEST(ReplugOnPts, StoredPseudoTerminalIsNotWatched)
{
    clearStore();
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    tiePort(1, pty.slavePath());
    FakeDeviceList list;
    MSComm1 comm;
    comm.setLocator(&list.locator);
    ReplugWatcher watcher(comm, list);
    int losses = 0;
    QObject::connect(&comm, &MSComm1::deviceLost, [&] { ++losses; });
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return losses > 0; }, 3000));
    EXPECT_FALSE(watcher.isWaiting());
    EXPECT_TRUE(watcher.statusText().isEmpty());
}

TEST(SystemDeviceListUse, HolderOfADeviceIsNamedFromTheProcessTable)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    EXPECT_TRUE(SystemDeviceList::holderOf(pty.slavePath()).isEmpty());

    QProcess sleeper;
    sleeper.setStandardInputFile(pty.slavePath());
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    EXPECT_EQ(SystemDeviceList::holderOf(pty.slavePath()), QStringLiteral("sleep (pid %1)").arg(sleeper.processId()));
    sleeper.kill();
    sleeper.waitForFinished();

    clearStore();
    tiePort(1, pty.slavePath());
    MSComm1 comm;
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    EXPECT_EQ(SystemDeviceList::holderOf(pty.slavePath()), QStringLiteral("questa console"));
    comm.setPortOpen(false);
    EXPECT_TRUE(SystemDeviceList::holderOf(pty.slavePath()).isEmpty());
}
