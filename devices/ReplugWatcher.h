#pragma once

#include "devices/ReplugDecider.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

class DeviceList;
class MSComm1;
class QFileSystemWatcher;
class QTimer;
class UdevMonitor;

// After the device behind the open port is lost, waits for it to come back
// (same stable name, or same USB serial number) for up to five minutes and
// reopens the port on it with the settings in force, sending nothing. Pressing
// the connect button or changing the port meanwhile ends the wait.
//
// Nothing runs while the port is open or closed by the operator. While
// waiting it listens to udev's events when udev runs, else looks at the
// device's names once a second; folder changes (inotify) wake it at once.
//
// Connect it to the component before anything that may hold a box open on
// the loss, so that the wait starts at once.
class ReplugWatcher : public QObject {
    Q_OBJECT
public:
    ReplugWatcher(MSComm1& comm, const DeviceList& list, QObject* parent = nullptr);
    ~ReplugWatcher() override;

    bool isWaiting() const { return watch_.state() == ReplugDecider::State::Waiting; }
    // What the connection lamp tells while waiting; empty otherwise.
    QString statusText() const { return status_; }
    // True while udev's events (rather than a look each second) tell of devices.
    bool usesUdev() const;
    // Whether folder changes (inotify) wake the wait at once; on by default.
    // Off, only udev or the look each second tell (for measuring those).
    void setFolderEvents(bool on) { folderEvents_ = on; }
    // While this says no (a paced upload is under way), a device that is back
    // is not reopened yet; it is looked at again each second.
    void setReopenAllowed(std::function<bool()> allowed) { reopenAllowed_ = std::move(allowed); }

    // The node a name leads to now, or empty when it leads nowhere (see
    // ReplugDecider::NodeProbe).
    static QString nodeOf(const QString& path);

signals:
    // The lamp's text changed: empty when the wait is over.
    void statusChanged(const QString& text);
    // The port was opened again on the device that came back.
    void reopened();

private:
    void onLost();
    void onCommanded();
    void look(bool readList);
    void startListening();
    void stopWaiting();
    void setStatus(const QString& text);

    MSComm1& comm_;
    const DeviceList& list_;
    ReplugDecider watch_;
    QElapsedTimer clock_;
    QTimer* poll_;
    QTimer* deadline_;
    UdevMonitor* udev_;
    QFileSystemWatcher* folders_ = nullptr;
    // The tie of the port number when the device was lost (empty: untied).
    QString tie_;
    QString status_;
    bool folderEvents_ = true;
    std::function<bool()> reopenAllowed_;
};
