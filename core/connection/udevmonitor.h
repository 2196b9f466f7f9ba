#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace Orvand {

// Devices of some kernel subsystems ("tty", "hidraw") that are added or removed, as
// the system's device manager (udev) announces them once it has set them up. Waits on
// udev's netlink socket; costs nothing while nothing happens.
class UdevMonitor : public QObject
{
    Q_OBJECT

public:
    explicit UdevMonitor(const QStringList &subsystems, QObject *parent = nullptr);
    ~UdevMonitor() override;

    // False, with the reason in errorString(), where udev's announcements cannot be
    // received (no netlink socket, e.g. in some containers).
    bool start();
    void stop();
    bool isRunning() const { return m_monitor != nullptr; }
    QString errorString() const { return m_errorString; }

    // Whether a HID device with these USB ids has a hidraw node now.
    static bool hasHidrawDevice(unsigned short vendorId, unsigned short productId);

Q_SIGNALS:
    // action is udev's word: "add", "remove", "change", ...; node the device file, empty
    // for a device without one.
    void deviceChanged(const QString &subsystem, const QString &action, const QString &node);

private:
    void onActivated();

    QStringList m_subsystems;
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr; // a child
    QString m_errorString;
};

} // namespace Orvand
