#pragma once

#include "serial/SerialDevice.h"

#include <QDialog>
#include <QList>
#include <QMap>

#include <optional>

class DeviceList;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

// A small modal window listing the serial devices present, read again each
// second while it is open, with the device that the port number opens now
// marked. OK gives back the chosen device; Cancel gives back nothing.
class DeviceChooser : public QDialog {
    Q_OBJECT
public:
    // `port` is the number being tied; `opens` the name it opens now (empty:
    // nothing); `ties` the other numbers' ties, shown beside their devices.
    DeviceChooser(const DeviceList& list, int port, const QString& opens, const QMap<int, QString>& ties,
                  QWidget* parent = nullptr);
    ~DeviceChooser() override;

    // The device selected when OK was pressed.
    std::optional<SerialDevice> chosen() const { return chosen_; }

    // The devices shown, in their order.
    const QList<SerialDevice>& shown() const { return shown_; }
    // The row of the marked device, -1 when none is shown.
    int markedRow() const;
    // Selects the row of the device `path` leads to; false when none shows it.
    bool selectDevice(const QString& path);
    // Reads the list again (the timer does so each second).
    void refresh();

    // A device plugged in or pulled shows within a second.
    static constexpr int kRefreshMs = 800;

    // Takes the selected device; nothing happens while none is selected.
    void accept() override;

private:
    void fill(const QList<SerialDevice>& devices);
    QString tiedNumbers(const SerialDevice& device) const;

    const DeviceList& list_;
    int port_;
    QString opens_;
    QMap<int, QString> ties_;
    QList<SerialDevice> shown_;
    std::optional<SerialDevice> chosen_;
    QTreeWidget* table_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* ok_ = nullptr;
    QTimer* timer_ = nullptr;
};
