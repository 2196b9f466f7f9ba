/*
 * Turns three sources of system notifications into signals about devices that come and go.
 * setActive() creates the udev monitor, the folder watcher and the BlueZ monitor, and destroys
 * them again. Probe signals pass straight through, while folder changes and hidraw events are
 * compared with the state remembered in m_serialPaths and m_adapterAttached, so that they lead to
 * a signal only when something differs. A tty event from udev is forwarded without such a
 * comparison.
 */
#include "devicewatcher.h"

#include "bluezdevicemonitor.h"
#include "hidreportformat.h"
#include "udevmonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace Orvand {

namespace {

const QString tty = QStringLiteral("tty");
const QString hidraw = QStringLiteral("hidraw");

// An unset or empty variable gives an empty list, and "/a::/b" gives two paths.
QStringList environmentPaths(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name)).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString simulatedAdapterPath()
{
    return QString::fromLocal8Bit(qgetenv("TELVIX_HID_ADAPTER"));
}

} // namespace

DeviceWatcher::DeviceWatcher(QObject *parent)
    : QObject(parent)
{
}

DeviceWatcher::~DeviceWatcher() = default;

void DeviceWatcher::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Both directions drop the old monitors first. The pointers are nulled because watchFolders()
    // may create nothing, and the next delete must then meet null rather than a dead object.
    delete m_udev;
    m_udev = nullptr;
    delete m_folders;
    m_folders = nullptr;
    delete m_bluez;
    m_bluez = nullptr;
    m_udevError.clear();
    if (!active)
        return;

    // What is there now is the starting point; only changes from here on are news.
    m_serialPaths = presentSerialPaths();
    m_adapterAttached = isAdapterAttached();
    m_udev = new UdevMonitor({tty, hidraw}, this);
    // Without udev the folder and BlueZ sources still run; the reason is kept for
    // udevErrorString().
    if (!m_udev->start())
        m_udevError = m_udev->errorString();
    connect(m_udev, &UdevMonitor::deviceChanged, this,
            [this](const QString &subsystem, const QString &action) { onUdevDeviceChanged(subsystem, action); });
    watchFolders();
    m_bluez = new BluezDeviceMonitor(this);
    connect(m_bluez, &BluezDeviceMonitor::probeAppeared, this, &DeviceWatcher::probeAppeared);
    connect(m_bluez, &BluezDeviceMonitor::probeVanished, this, &DeviceWatcher::probeVanished);
    m_bluez->start();
}

void DeviceWatcher::watchFolders()
{
    QSet<QString> folders;
    QStringList paths = environmentPaths("TELVIX_SERIAL_PORTS");
    if (!simulatedAdapterPath().isEmpty())
        paths.append(simulatedAdapterPath());
    // The parent folder is watched because the path itself may not exist yet. Two paths in one
    // folder share one watch, and a folder missing at this moment stays unwatched until the next
    // activation.
    for (const QString &path : qAsConst(paths)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir())
            folders.insert(folder);
    }
    if (folders.isEmpty())
        return;
    m_folders = new QFileSystemWatcher(QStringList(folders.begin(), folders.end()), this);
    connect(m_folders, &QFileSystemWatcher::directoryChanged, this, &DeviceWatcher::onFolderChanged);
}

void DeviceWatcher::onUdevDeviceChanged(const QString &subsystem, const QString &action)
{
    // "change" and "bind" of a port already listed bring nothing new.
    if (action != QLatin1String("add") && action != QLatin1String("remove"))
        return;
    // Other HID devices are announced under hidraw too, so checkAdapter() decides whether the
    // radio adapter came or went.
    if (subsystem == tty)
        emit serialPortsChanged();
    else if (subsystem == hidraw)
        checkAdapter();
}

void DeviceWatcher::onFolderChanged()
{
    // A folder such as /tmp changes all the time; only the watched paths matter.
    const QSet<QString> serialPaths = presentSerialPaths();
    if (serialPaths != m_serialPaths) {
        m_serialPaths = serialPaths;
        emit serialPortsChanged();
    }
    checkAdapter();
}

void DeviceWatcher::checkAdapter()
{
    const bool attached = isAdapterAttached();
    if (attached == m_adapterAttached)
        return;
    m_adapterAttached = attached;
    emit adapterAttachedChanged(attached);
}

bool DeviceWatcher::isAdapterAttached()
{
    // The simulated adapter stands in for the real one entirely (HidReportDevice::system()).
    const QString simulated = simulatedAdapterPath();
    if (!simulated.isEmpty()) {
        const QFileInfo socket(simulated);
        // Ruling out files and folders leaves special files such as a socket; a regular file at
        // this path does not count as an adapter.
        return socket.exists() && !socket.isFile() && !socket.isDir();
    }
    return UdevMonitor::hasHidrawDevice(HidReportFormat::adapterVendorId, HidReportFormat::adapterProductId);
}

QSet<QString> DeviceWatcher::presentSerialPaths()
{
    QSet<QString> present;
    const QStringList paths = environmentPaths("TELVIX_SERIAL_PORTS");
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            present.insert(path);
    }
    return present;
}

} // namespace Orvand
