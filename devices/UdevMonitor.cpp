/*
 * Listens to udev's events for the "tty" subsystem and turns each burst of them into one changed()
 * signal. start() opens a udev context and a monitor, keeps them in Handles, and hands the
 * monitor's descriptor to a QSocketNotifier whose activations run drain(). stop() undoes all of
 * this, and the destructor calls it. isRunning() only checks whether the handles exist. In builds
 * without ZARNO_HAVE_UDEV, start() and available() return false and drain() does nothing.
 */
#include "devices/UdevMonitor.h"

#include <QFileInfo>
#include <QSocketNotifier>

#ifdef ZARNO_HAVE_UDEV
#include <libudev.h>
#endif

// Keeps the libudev pointers behind a forward-declared struct so the header needs no libudev
// include; it is empty in builds without libudev.
struct UdevMonitor::Handles {
#ifdef ZARNO_HAVE_UDEV
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
#endif
};

UdevMonitor::UdevMonitor(QObject* parent) : QObject(parent) {}

UdevMonitor::~UdevMonitor()
{
    stop();
}

bool UdevMonitor::available()
{
#ifdef ZARNO_HAVE_UDEV
    return true;
#else
    return false;
#endif
}

bool UdevMonitor::start()
{
    if (isRunning())
        return true;
#ifdef ZARNO_HAVE_UDEV
    // Events come from the udev daemon: without it (containers, some
    // minimal systems) the socket would stay silent.
    if (!QFileInfo::exists(QStringLiteral("/run/udev/control")))
        return false;
    auto* handles = new Handles;
    handles->context = udev_new();
    if (handles->context)
        handles->monitor = udev_monitor_new_from_netlink(handles->context, "udev");
    // Any failed step leaves ready false. The filter passes only tty devices, so other subsystems
    // never wake the notifier.
    const bool ready = handles->monitor
        && udev_monitor_filter_add_match_subsystem_devtype(handles->monitor, "tty", nullptr) >= 0
        && udev_monitor_enable_receiving(handles->monitor) >= 0;
    // A partial setup is released and handles_ stays null, so isRunning() stays false and a later
    // start() can try again from scratch.
    if (!ready) {
        if (handles->monitor)
            udev_monitor_unref(handles->monitor);
        if (handles->context)
            udev_unref(handles->context);
        delete handles;
        return false;
    }
    handles_ = handles;
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(handles_->monitor), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UdevMonitor::drain);
    return true;
#else
    return false;
#endif
}

void UdevMonitor::stop()
{
    // The notifier goes first, so nothing is left watching the descriptor of a monitor that is
    // about to be released.
    delete notifier_;
    notifier_ = nullptr;
#ifdef ZARNO_HAVE_UDEV
    if (handles_) {
        udev_monitor_unref(handles_->monitor);
        udev_unref(handles_->context);
    }
#endif
    delete handles_;
    handles_ = nullptr;
}

bool UdevMonitor::isRunning() const
{
    return handles_ != nullptr;
}

void UdevMonitor::drain()
{
#ifdef ZARNO_HAVE_UDEV
    bool any = false;
    // Reads every queued event and discards its content, so a burst of adds and removals gives a
    // single changed().
    while (handles_) {
        udev_device* device = udev_monitor_receive_device(handles_->monitor);
        if (!device)
            break;
        udev_device_unref(device);
        any = true;
    }
    if (any)
        emit changed();
#endif
}
