/*
 * A modal chooser that lists the devices a DeviceList reports, with their use and ties, and
 * returns the one selected. The constructor builds the table, fills it once and starts a timer. On
 * each tick, refresh() reads the list again and redraws through fill() only when sameRows() sees a
 * change. shown_ mirrors the table row for row, so a row index is also an index into shown_;
 * markedRow(), selectDevice() and accept() all rely on that. leadsTo() matches a name to a device
 * either directly or through the canonical target of a link.
 */
#include "dialogs/DeviceChooser.h"

#include "devices/DeviceList.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column order of the table. Columns is the count, used by setColumnCount and by the bold-font
// loop.
enum Column { Mark, Path, Description, Maker, Serial, Usb, Use, Tied, Columns };

// What decides whether the table must be drawn again.
bool sameRows(const QList<SerialDevice>& a, const QList<SerialDevice>& b)
{
    // Compares row by row, so the same devices in another order count as a change and cause a
    // redraw.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const SerialDevice& x = a[i];
        const SerialDevice& y = b[i];
        if (x.path != y.path || x.stablePath != y.stablePath || x.summary() != y.summary() || x.busy != y.busy
            || x.holder != y.holder || x.usbIds() != y.usbIds())
            return false;
    }
    return true;
}

// Asks the device first. Otherwise it resolves `name` through any links, for example a name under
// /dev/serial leading to /dev/ttyUSB0, and compares the target with device.path. A name that does
// not exist resolves to an empty string and matches nothing.
bool leadsTo(const SerialDevice& device, const QString& name)
{
    if (device.answersTo(name))
        return true;
    const QString target = QFileInfo(name).canonicalFilePath();
    return !target.isEmpty() && target == device.path;
}

} // namespace

DeviceChooser::DeviceChooser(const DeviceList& list, int port, const QString& opens, const QMap<int, QString>& ties,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      list_(list),
      port_(port),
      opens_(opens),
      ties_(ties)
{
    setObjectName(QStringLiteral("DeviceChooser"));
    setWindowTitle(QStringLiteral("Dispositivi seriali - Com%1").arg(port));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Scegliere il dispositivo da aprire con la porta Com%1. "
                                              "Il dispositivo segnato con \u25CF è quello che apre ora.")
                                   .arg(port),
                               this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setWordWrap(true);
    layout->addWidget(heading);

    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("lstDevices"));
    table_->setAccessibleName(QStringLiteral("Dispositivi seriali"));
    table_->setAccessibleDescription(heading->text());
    heading->setBuddy(table_);
    table_->setColumnCount(Columns);
    table_->setHeaderLabels({QString(), QStringLiteral("Dispositivo"), QStringLiteral("Descrizione"),
                             QStringLiteral("Produttore"), QStringLiteral("N. serie"), QStringLiteral("USB"),
                             QStringLiteral("Stato"), QStringLiteral("Porta")});
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAllColumnsShowFocus(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->header()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    empty_ = new QLabel(QStringLiteral("Nessun dispositivo seriale collegato: collegare l'adattatore USB-seriale, "
                                       "l'elenco si aggiorna da solo."),
                        this);
    empty_->setObjectName(QStringLiteral("lblNoDevices"));
    empty_->setWordWrap(true);
    layout->addWidget(empty_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("cmdChooserOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdChooserCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DeviceChooser::reject);
    // OK is enabled only while a row is selected; accept() checks the selection again anyway.
    connect(table_, &QTreeWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!table_->selectedItems().isEmpty()); });
    connect(table_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

    // Read again while open only: the list costs nothing once closed.
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &DeviceChooser::refresh);
    timer_->start();

    // The first fill must come before the marked row is selected, because markedRow() searches
    // shown_, which is empty until fill() sets it.
    fill(list_.devices(DeviceList::Detail::WithUse));
    if (markedRow() >= 0)
        table_->setCurrentItem(table_->topLevelItem(markedRow()));
    ok_->setEnabled(!table_->selectedItems().isEmpty());
    resize(760, 300);
}

DeviceChooser::~DeviceChooser() = default;

int DeviceChooser::markedRow() const
{
    // Returns the first match, so if several rows lead to opens_, only the first is marked.
    if (opens_.isEmpty())
        return -1;
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        if (leadsTo(shown_[i], opens_))
            return static_cast<int>(i);
    }
    return -1;
}

bool DeviceChooser::selectDevice(const QString& path)
{
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        if (leadsTo(shown_[i], path)) {
            table_->setCurrentItem(table_->topLevelItem(static_cast<int>(i)));
            return true;
        }
    }
    return false;
}

void DeviceChooser::refresh()
{
    const QList<SerialDevice> devices = list_.devices(DeviceList::Detail::WithUse);
    // Redrawing only on a change leaves a steady table alone, so the table is not cleared and
    // rebuilt every tick.
    if (!sameRows(devices, shown_))
        fill(devices);
}

// Collects the other port numbers whose tied name leads to this device, in QMap's ascending key
// order. For example, ties {2: a, 5: a} where a leads to this device, seen from port 3, give
// "Com2, Com5". The port being chosen for is skipped.
QString DeviceChooser::tiedNumbers(const SerialDevice& device) const
{
    QStringList numbers;
    for (auto it = ties_.cbegin(); it != ties_.cend(); ++it) {
        if (it.key() != port_ && leadsTo(device, it.value()))
            numbers << QStringLiteral("Com%1").arg(it.key());
    }
    return numbers.join(QStringLiteral(", "));
}

void DeviceChooser::fill(const QList<SerialDevice>& devices)
{
    // Keep the operator's selection across a refresh.
    QString selected;
    // The selection is remembered by device path, not by row, because the new list may put that
    // device on another row or drop it.
    const int current = table_->currentItem() ? table_->indexOfTopLevelItem(table_->currentItem()) : -1;
    if (current >= 0 && current < shown_.size())
        selected = shown_[current].path;

    // shown_ must be replaced before the rows are built, since markedRow() and the row indices
    // read the new list.
    shown_ = devices;
    table_->clear();
    const int marked = markedRow();
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const SerialDevice& device = shown_[i];
        auto* item = new QTreeWidgetItem(table_);
        const bool isMarked = i == marked;
        item->setText(Mark, isMarked ? QStringLiteral("\u25CF") : QString());
        item->setText(Path, device.stablePath.isEmpty() ? device.path
                                                        : device.path + QStringLiteral("  (") + device.stablePath
                                                              + QLatin1Char(')'));
        item->setText(Description, device.description);
        item->setText(Maker, device.manufacturer);
        item->setText(Serial, device.serialNumber);
        item->setText(Usb, device.usbIds());
        item->setText(Use, device.busy ? QStringLiteral("in uso da %1").arg(device.holder) : QStringLiteral("libero"));
        const QString others = tiedNumbers(device);
        // The marked row names this port. Any other row names the other ports tied to it, or
        // nothing.
        item->setText(Tied, isMarked ? QStringLiteral("Com%1").arg(port_) : others);
        item->setToolTip(Path, device.preferredPath());
        if (isMarked) {
            item->setToolTip(Mark, QStringLiteral("Il dispositivo che la porta Com%1 apre ora").arg(port_));
            QFont bold = item->font(Path);
            bold.setBold(true);
            for (int column = 0; column < Columns; ++column)
                item->setFont(column, bold);
        }
        if (!others.isEmpty()) {
            // Warns that choosing this device for this port moves it away from the ports listed.
            item->setToolTip(Tied, QStringLiteral("Scelto per Com%1, passerà da %2 a Com%1").arg(port_).arg(others));
        }
    }
    empty_->setVisible(shown_.isEmpty());
    // If the remembered device is gone, no row is selected and OK is disabled just below.
    if (!selected.isEmpty())
        selectDevice(selected);
    ok_->setEnabled(!table_->selectedItems().isEmpty());
}

void DeviceChooser::accept()
{
    // Enter or a double-click without a valid selected row leaves the dialog open and chosen_
    // unchanged.
    const int current = table_->currentItem() ? table_->indexOfTopLevelItem(table_->currentItem()) : -1;
    if (current < 0 || current >= shown_.size() || table_->selectedItems().isEmpty())
        return;
    chosen_ = shown_[current];
    // The timer is stopped before closing so no refresh redraws the table after the choice.
    timer_->stop();
    QDialog::accept();
}
