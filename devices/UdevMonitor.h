#pragma once

#include <QObject>

class QSocketNotifier;

// Tells when a serial device (the udev subsystem "tty") is added or removed,
// from udev's own events through a socket notifier: nothing runs between
// events. Without libudev at build time, or without a running udev, start()
// fails and the caller looks by itself.
class UdevMonitor : public QObject {
    Q_OBJECT
public:
    explicit UdevMonitor(QObject* parent = nullptr);
    ~UdevMonitor() override;

    bool start();
    void stop();
    bool isRunning() const;

    // True when this build can listen to udev at all.
    static bool available();

signals:
    void changed();

private:
    void drain();

    struct Handles;
    Handles* handles_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};
