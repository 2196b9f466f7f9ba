#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;

namespace Orvand {

class BluezDeviceMonitor;
class UdevMonitor;

// Notices devices that come and go while the program runs, without a search: serial
// ports and the USB radio adapter through udev, the paths of TELVIX_SERIAL_PORTS and the
// simulated adapter's socket (TELVIX_HID_ADAPTER) through their folders, probes through
// BlueZ. Everything is driven by the system's notifications; nothing is polled.
class DeviceWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DeviceWatcher(QObject *parent = nullptr);
    ~DeviceWatcher() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Why udev's announcements do not arrive; empty while they do or while not watching.
    QString udevErrorString() const { return m_udevError; }

    // Whether the USB radio adapter (or its simulator's socket) is there now.
    static bool isAdapterAttached();

Q_SIGNALS:
    // A serial port or a path of TELVIX_SERIAL_PORTS came or went.
    void serialPortsChanged();
    void adapterAttachedChanged(bool attached);
    void probeAppeared(const QString &address, const QString &name);
    void probeVanished(const QString &address);

private:
    void onUdevDeviceChanged(const QString &subsystem, const QString &action);
    void onFolderChanged();
    void checkAdapter();
    void watchFolders();
    static QSet<QString> presentSerialPaths();

    bool m_active = false;
    UdevMonitor *m_udev = nullptr;               // a child
    QFileSystemWatcher *m_folders = nullptr;     // a child
    BluezDeviceMonitor *m_bluez = nullptr;       // a child
    QSet<QString> m_serialPaths;
    bool m_adapterAttached = false;
    QString m_udevError;
};

} // namespace Orvand
