/*
 * Turns udev's announcements for the chosen subsystems into deviceChanged signals. start() builds
 * the chain of context, monitor, filters and notifier, and stop() takes it down in reverse; a set
 * m_monitor marks the object as running. Announcements arrive through the event loop, which wakes
 * onActivated(). hasHidrawDevice() stands apart: it lists the present devices through a context of
 * its own and needs no start().
 */
#include "udevmonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace Orvand {

UdevMonitor::UdevMonitor(const QStringList &subsystems, QObject *parent)
    : QObject(parent)
    , m_subsystems(subsystems)
{
}

UdevMonitor::~UdevMonitor()
{
    stop();
}

bool UdevMonitor::start()
{
    if (m_monitor)
        return true;
    m_udev = udev_new();
    if (!m_udev) {
        m_errorString = tr("udev is not available");
        return false;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    bool ok = m_monitor != nullptr;
    // The filters go in before receiving is enabled, so that no announcement of another subsystem
    // is queued first. With an empty list nothing is filtered out.
    for (const QString &subsystem : qAsConst(m_subsystems)) {
        const QByteArray name = subsystem.toLatin1();
        if (ok)
            ok = udev_monitor_filter_add_match_subsystem_devtype(m_monitor, name.constData(), nullptr) >= 0;
    }
    if (ok)
        ok = udev_monitor_enable_receiving(m_monitor) >= 0;
    if (!ok) {
        m_errorString = tr("udev's device announcements cannot be received");
        // Also releases a half-built chain: stop() checks each pointer, so a failure at any step
        // above leaves the object ready for another start().
        stop();
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevMonitor::onActivated);
    return true;
}

void UdevMonitor::stop()
{
    // The notifier goes first, because it watches the monitor's descriptor, which is closed with
    // the monitor.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

bool UdevMonitor::hasHidrawDevice(unsigned short vendorId, unsigned short productId)
{
    udev *context = udev_new();
    if (!context)
        return false;
    // The ids sit on the hidraw node's parent as HID_ID "bus:vendor:product", eight
    // hexadecimal digits each.
    const QString ids = QStringLiteral(":%1:%2")
                            .arg(vendorId, 8, 16, QLatin1Char('0'))
                            .arg(productId, 8, 16, QLatin1Char('0'));
    bool found = false;
    udev_enumerate *enumeration = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumeration, "hidraw");
    udev_enumerate_scan_devices(enumeration);
    for (udev_list_entry *entry = udev_enumerate_get_list_entry(enumeration); entry && !found;
         entry = udev_list_entry_get_next(entry)) {
        // A device can vanish between the scan and this call; it is then skipped.
        udev_device *device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        udev_device *hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
        const char *hidId = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
        // Comparing only the end leaves the bus out: 0x1234 and 0xabcd give ":00001234:0000abcd".
        // The parent and its property belong to device, so this comes before the unref.
        found = hidId && QString::fromLatin1(hidId).endsWith(ids, Qt::CaseInsensitive);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumeration);
    udev_unref(context);
    return found;
}

void UdevMonitor::onActivated()
{
    // One announcement per wake-up; the notifier fires again while more are waiting.
    udev_device *device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const char *subsystem = udev_device_get_subsystem(device);
    const char *action = udev_device_get_action(device);
    const char *node = udev_device_get_devnode(device);
    const QString subsystemText = QString::fromLatin1(subsystem ? subsystem : "");
    const QString actionText = QString::fromLatin1(action ? action : "");
    const QString nodeText = QString::fromLocal8Bit(node ? node : "");
    // The three C strings belong to the device and are gone after this, hence the copies above.
    udev_device_unref(device);
    emit deviceChanged(subsystemText, actionText, nodeText);
}

} // namespace Orvand
