/*
 * Listens to BlueZ on the system bus and turns the coming and going of its device objects into
 * probeAppeared and probeVanished. start() opens a private connection, subscribes to the object
 * manager's signals and asks for the adapters present; each adapter found then or announced later
 * goes through scan(), which starts a low-energy discovery on it. m_scanning keeps an adapter from
 * being asked twice, and m_probes remembers the address behind an object path, because a removal
 * names the path alone. stop() undoes all this, and start() may follow it again.
 */
#include "bluezdevicemonitor.h"

#include "gattidentifiers.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace Orvand {

namespace {

const QString bluez = QStringLiteral("org.bluez");
const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");

using InterfaceMap = QMap<QString, QVariantMap>;
using ObjectMap = QMap<QDBusObjectPath, InterfaceMap>;

// The service UUID is compared as text without braces and in either case, the form in which BlueZ
// lists it. A device without a UUIDs property gives an empty list and is no probe.
bool isProbe(const QVariantMap &device)
{
    const QString probeService = Telvix::Gatt::capbsService.toString(QUuid::WithoutBraces);
    const QStringList services = device.value(QStringLiteral("UUIDs")).toStringList();
    return services.contains(probeService, Qt::CaseInsensitive);
}

// QtDBus hands a nested map over as a QDBusArgument still to be read, so it has to be streamed
// into the map type.
InterfaceMap interfacesOf(const QVariant &argument)
{
    InterfaceMap interfaces;
    argument.value<QDBusArgument>() >> interfaces;
    return interfaces;
}

} // namespace

// The object's address in the connection name gives two monitors in one process separate
// connections, so stopping one leaves the other's bus alone.
BluezDeviceMonitor::BluezDeviceMonitor(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("telvix-device-monitor-%1").arg(quintptr(this), 0, 16))
{
    // Without these registrations QtDBus could not read the GetManagedObjects reply into an
    // ObjectMap.
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ObjectMap>();
}

BluezDeviceMonitor::~BluezDeviceMonitor()
{
    stop();
}

bool BluezDeviceMonitor::start()
{
    if (m_running)
        return true;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_connectionName);
    if (!bus.isConnected()) {
        // A failed connection stays registered under its name, and connectToBus() would return it
        // again. Removing it lets a later start() make a real new attempt.
        QDBusConnection::disconnectFromBus(m_connectionName);
        return false;
    }
    m_running = true;
    // Subscribed before the adapters are asked for, so one plugged in between is not missed; one
    // seen both ways is scanned once, thanks to m_scanning. The empty path accepts the signal from
    // any object.
    bus.connect(bluez, QString(), objectManager, QStringLiteral("InterfacesAdded"), this,
                SLOT(onInterfacesAdded(QDBusMessage)));
    bus.connect(bluez, QString(), objectManager, QStringLiteral("InterfacesRemoved"), this,
                SLOT(onInterfacesRemoved(QDBusMessage)));
    scanEveryAdapter();
    return true;
}

void BluezDeviceMonitor::stop()
{
    if (!m_running)
        return;
    QDBusConnection bus(m_connectionName);
    for (const QString &adapter : qAsConst(m_scanning))
        bus.call(QDBusMessage::createMethodCall(bluez, adapter, adapterInterface, QStringLiteral("StopDiscovery")),
                 QDBus::NoBlock);
    // Emptied so that a later start() scans these adapters again; scan() skips a listed one.
    // Probes still known are dropped without probeVanished.
    m_scanning.clear();
    m_probes.clear();
    bus.disconnect(bluez, QString(), objectManager, QStringLiteral("InterfacesAdded"), this,
                   SLOT(onInterfacesAdded(QDBusMessage)));
    bus.disconnect(bluez, QString(), objectManager, QStringLiteral("InterfacesRemoved"), this,
                   SLOT(onInterfacesRemoved(QDBusMessage)));
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_running = false;
}

void BluezDeviceMonitor::scanEveryAdapter()
{
    QDBusConnection bus(m_connectionName);
    // Asked without blocking, so start() returns at once. If BlueZ is not running the reply is an
    // error, and its adapters come later through onInterfacesAdded().
    const QDBusPendingCall call = bus.asyncCall(
        QDBusMessage::createMethodCall(bluez, QStringLiteral("/"), objectManager, QStringLiteral("GetManagedObjects")));
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<ObjectMap> reply = *finished;
        // The reply can arrive after stop(), when no scan may be started any more.
        if (reply.isError() || !m_running)
            return;
        const ObjectMap objects = reply.value();
        for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
            if (object.value().contains(adapterInterface))
                scan(object.key().path());
        }
    });
}

void BluezDeviceMonitor::scan(const QString &adapterPath)
{
    if (m_scanning.contains(adapterPath))
        return;
    // Noted before the calls and without their outcome: an entry means that the scan was asked
    // for, not that it runs.
    m_scanning.append(adapterPath);
    QDBusConnection bus(m_connectionName);
    QDBusMessage filter = QDBusMessage::createMethodCall(bluez, adapterPath, adapterInterface,
                                                         QStringLiteral("SetDiscoveryFilter"));
    filter << QVariantMap{{QStringLiteral("Transport"), QStringLiteral("le")}};
    // Sent in order on one connection: the scan starts with the filter in place. Neither
    // answer is waited for; an adapter that is off simply finds nothing.
    bus.call(filter, QDBus::NoBlock);
    bus.call(QDBusMessage::createMethodCall(bluez, adapterPath, adapterInterface, QStringLiteral("StartDiscovery")),
             QDBus::NoBlock);
}

void BluezDeviceMonitor::onInterfacesAdded(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString path = arguments.at(0).value<QDBusObjectPath>().path();
    const InterfaceMap interfaces = interfacesOf(arguments.at(1));
    // An adapter plugged in, or BlueZ started again.
    if (interfaces.contains(adapterInterface))
        scan(path);
    if (!interfaces.contains(deviceInterface))
        return;
    const QVariantMap device = interfaces.value(deviceInterface);
    if (!isProbe(device))
        return;
    // The address is kept by path because the removal signal no longer carries the device's
    // properties.
    const QString address = device.value(QStringLiteral("Address")).toString();
    m_probes.insert(path, address);
    emit probeAppeared(address, device.value(QStringLiteral("Name")).toString());
}

void BluezDeviceMonitor::onInterfacesRemoved(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString path = arguments.at(0).value<QDBusObjectPath>().path();
    // Here the second argument is a plain list of interface names, which converts directly, unlike
    // the nested map of the added signal.
    const QStringList interfaces = arguments.at(1).toStringList();
    // Forgotten so that the same adapter, plugged in again under the same path, gets a new scan.
    if (interfaces.contains(adapterInterface))
        m_scanning.removeAll(path);
    if (!interfaces.contains(deviceInterface))
        return;
    // Takes the entry out as it reads it. A device that was not reported as a probe gives an empty
    // address and no signal.
    const QString address = m_probes.take(path);
    if (!address.isEmpty())
        emit probeVanished(address);
}

} // namespace Orvand
