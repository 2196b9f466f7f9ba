/*
 * Answers the D-Bus calls a Bluetooth program makes to BlueZ out of one map, m_objects, from
 * object path to interface to properties. Calls enter at handleMessage, which sorts them by
 * interface and passes device and GATT calls on to handleDevice and handleGatt. Visible changes
 * mostly go through addObject, removeObject and setProperties, which alter the map and send the
 * matching signal together. A client has to follow BlueZ's order: device objects exist only after
 * a discovery, and GATT objects only after a connect. Faults come in through m_faults and m_away
 * and are looked up where the answer is made.
 */
#include "bluezstandin.h"

#include "capbsvaluerecord.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QIODevice>
#include <QTimer>

namespace {

const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString serviceInterface = QStringLiteral("org.bluez.GattService1");
const QString characteristicInterface = QStringLiteral("org.bluez.GattCharacteristic1");
const QString descriptorInterface = QStringLiteral("org.bluez.GattDescriptor1");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString objectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// The identifiers a probe offers; they have to match what the programs look for.
const QString deviceInformationService = QStringLiteral("0000180a-0000-1000-8000-00805f9b34fb");
const QString capbsService = QStringLiteral("d1880120-9041-99aa-2a41-6d822b88527a");
const QString capbsValue = QStringLiteral("96964059-2f52-47b1-844f-0c1002b36ba5");
const QString capbsCommand = QStringLiteral("3b51eada-ce60-568b-f740-ac1687145622");
const QString capbsValue1 = QStringLiteral("3e7565d4-cdec-7193-ac49-fb324308dbe8");
const QString clientConfiguration = QStringLiteral("00002902-0000-1000-8000-00805f9b34fb");
const QString batteryService = QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb");

// Widens a 16-bit identifier to its full form: "2a29" gives 00002a29-0000-1000-8000-00805f9b34fb.
// The argument has to be exactly four hex digits, because nothing is padded here.
QString sigUuid(const char *shortId)
{
    return QStringLiteral("0000%1-0000-1000-8000-00805f9b34fb").arg(QLatin1String(shortId));
}

// Appends one path element with the handle as four lower-case hex digits: kind "char" and handle
// 0x21 give base/char0021. The fixed width makes the sorted paths in m_objects follow the handle
// order within one parent.
QString hexPath(const QString &base, const char *kind, int handle)
{
    return QStringLiteral("%1/%2%3").arg(base, QLatin1String(kind)).arg(handle, 4, 16, QLatin1Char('0'));
}

// What a GATT object does when a program reads or writes it.
enum GattRole { RoleFixed, RoleValue, RoleCommand, RoleDescriptor };
// The role sits in the same map as the real properties, so whoever sends a whole property map has
// to take it out of a copy first. setProperties needs no such step, as it sends just the entries
// it was given.
const QString rolePropertyKey = QStringLiteral("X-Role"); // internal; never sent

} // namespace

// Encoded anew for each answered read of the value characteristic. The byte order belongs to the
// probe, so probes of both orders can stand side by side on one bus.
QByteArray SimulatedProbe::valueBytes() const
{
    Telvix::CapbsValueRecord record;
    record.values = values;
    record.status = status;
    record.extra1 = extra1;
    record.extra2 = extra2;
    return record.encode(byteOrder);
}

BluezStandIn::BluezStandIn(const QDBusConnection &connection, const QList<SimulatedProbe> &probes,
                           const SimulatedFaults &faults, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_connection(connection)
    , m_faults(faults)
{
    // QtDBus can only put these types into a message once they are registered: InterfaceList
    // travels in InterfacesAdded, ManagedObjectList in the answer to GetManagedObjects.
    qDBusRegisterMetaType<InterfaceList>();
    qDBusRegisterMetaType<ManagedObjectList>();

    for (const SimulatedProbe &probe : probes) {
        Device device;
        device.probe = probe;
        m_devices << device;
    }
    // A device that is no probe, so that a search has something to leave out.
    Device other;
    // Makes addDevices announce the battery service for this device in place of the probe's two
    // services.
    other.isProbe = false;
    other.probe.address = QStringLiteral("C0:FF:EE:99:99:01");
    other.probe.name = QStringLiteral("Room thermostat");
    m_devices << other;
    // A D-Bus path may not contain colons, so C0:FF:EE:00:03:10 becomes
    // /org/bluez/hci0/dev_C0_FF_EE_00_03_10. The replacement works on a copy, which leaves the
    // address itself with its colons. Addresses have to differ, since the path is the device's key
    // in m_objects.
    for (Device &device : m_devices)
        device.path = QStringLiteral("%1/dev_%2").arg(adapterPath(), QString(device.probe.address).replace(QLatin1Char(':'), QLatin1Char('_')));

    // Without the adapter object a call to its path ends in UnknownObject, so no discovery can
    // start and no device ever appears. The adapter is put straight into the map, without a
    // signal; clients learn of it through GetManagedObjects.
    if (!m_faults.noAdapter) {
        QVariantMap adapter;
        adapter[QStringLiteral("Address")] = QStringLiteral("00:1B:DC:0F:AB:01");
        adapter[QStringLiteral("AddressType")] = QStringLiteral("public");
        adapter[QStringLiteral("Name")] = QStringLiteral("probesim");
        adapter[QStringLiteral("Alias")] = QStringLiteral("probesim");
        // The C++ type decides the D-Bus type: BlueZ declares Class as an unsigned 32-bit number,
        // and a plain 0 would go out as a signed one.
        adapter[QStringLiteral("Class")] = 0u;
        // This is only the starting value. StartDiscovery and Connect look at the property in the
        // map, so a client that sets Powered changes how they answer.
        adapter[QStringLiteral("Powered")] = !m_faults.poweredOff;
        adapter[QStringLiteral("Discoverable")] = false;
        adapter[QStringLiteral("Pairable")] = false;
        adapter[QStringLiteral("Discovering")] = false;
        adapter[QStringLiteral("UUIDs")] = QStringList();
        m_objects[adapterPath()][adapterInterface] = adapter;
    }
}

QString BluezStandIn::adapterPath()
{
    return QStringLiteral("/org/bluez/hci0");
}

// Coming back only lets connects succeed again; a link that was dropped stays down until the
// client connects anew.
void BluezStandIn::setAway(bool away)
{
    m_away = away;
    if (!away)
        return;
    for (int i = 0; i < m_devices.size(); ++i) {
        // For a device that no discovery has shown yet, the chained lookups yield empty maps and
        // in the end false, so it is passed over without being added to the map.
        if (m_objects.value(m_devices[i].path).value(deviceInterface).value(QStringLiteral("Connected")).toBool())
            dropDevice(i);
    }
}

// Lists just the interface names of the object, without methods or properties. An unknown path
// gives an empty text.
QString BluezStandIn::introspect(const QString &path) const
{
    QString xml;
    for (const QString &interface : m_objects.value(path).keys())
        xml += QStringLiteral("<interface name=\"%1\"/>\n").arg(interface);
    return xml;
}

// Called without arguments it sends an empty reply, which the caller still needs to see its call
// finished.
void BluezStandIn::reply(const QDBusMessage &message, const QVariantList &arguments)
{
    m_connection.send(message.createReply(arguments));
}

void BluezStandIn::fail(const QDBusMessage &message, const QString &name, const QString &text)
{
    m_connection.send(message.createErrorReply(name, text));
}

// Stores the object and announces it, in that order; an object already at this path is replaced as
// a whole.
void BluezStandIn::addObject(const QString &path, const InterfaceList &interfaces)
{
    m_objects[path] = interfaces;
    // The stored map keeps the role for handleGatt, while the copy for the signal loses it.
    InterfaceList sent = interfaces;
    for (QVariantMap &properties : sent)
        properties.remove(rolePropertyKey);
    // The signal carries the path "/" because the object manager sits at the root; the new
    // object's own path is the first argument.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), objectManagerInterface,
                                                     QStringLiteral("InterfacesAdded"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(sent);
    m_connection.send(signal);
}

void BluezStandIn::removeObject(const QString &path)
{
    // Nothing is announced for an object that is not there, so callers may ask for a removal
    // without checking first.
    if (!m_objects.contains(path))
        return;
    // take() removes the object and hands it back in one step, which saves the interface names
    // that the signal has to list.
    const QStringList interfaces = m_objects.take(path).keys();
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), objectManagerInterface,
                                                     QStringLiteral("InterfacesRemoved"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << interfaces;
    m_connection.send(signal);
}

// Merges the changes into the stored properties and announces exactly those changes, even where a
// value stays the same.
void BluezStandIn::setProperties(const QString &path, const QString &interface, const QVariantMap &changed)
{
    // Needed because operator[] below would otherwise create an object that was never announced,
    // for instance when a device not yet discovered is dropped.
    if (!m_objects.contains(path))
        return;
    QVariantMap &properties = m_objects[path][interface];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties[it.key()] = it.value();
    // This signal comes from the object itself, unlike the object manager's signals. The empty
    // list at its end names the invalidated properties, of which there are none, as each new value
    // is sent along.
    QDBusMessage signal = QDBusMessage::createSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    m_connection.send(signal);
}

// BlueZ shows devices once a discovery has seen them, and keeps them afterwards.
void BluezStandIn::addDevices()
{
    // The timer behind each StartDiscovery leads here, so a second discovery must not announce the
    // devices again or reset the state of one that is connected.
    if (m_devicesAdded)
        return;
    m_devicesAdded = true;
    for (const Device &device : qAsConst(m_devices)) {
        QVariantMap properties;
        properties[QStringLiteral("Address")] = device.probe.address;
        properties[QStringLiteral("AddressType")] = QStringLiteral("public");
        properties[QStringLiteral("Name")] = device.probe.name;
        properties[QStringLiteral("Alias")] = device.probe.name;
        properties[QStringLiteral("Paired")] = false;
        properties[QStringLiteral("Trusted")] = false;
        properties[QStringLiteral("Blocked")] = false;
        properties[QStringLiteral("LegacyPairing")] = false;
        // BlueZ declares RSSI as a signed 16-bit number; a plain int would be sent with another
        // D-Bus type.
        properties[QStringLiteral("RSSI")] = QVariant::fromValue<qint16>(-58);
        properties[QStringLiteral("Connected")] = false;
        properties[QStringLiteral("ServicesResolved")] = false;
        properties[QStringLiteral("UUIDs")] = device.isProbe ? QStringList{deviceInformationService, capbsService}
                                                             : QStringList{batteryService};
        properties[QStringLiteral("Adapter")] = QVariant::fromValue(QDBusObjectPath(adapterPath()));
        addObject(device.path, InterfaceList{{deviceInterface, properties}});
    }
}

// Finds the device that a path belongs to, be it the device object itself or a service,
// characteristic or descriptor below it. Other paths, such as the adapter's, give -1, which
// callers have to test before they use it as an index.
int BluezStandIn::deviceOfPath(const QString &path) const
{
    for (int i = 0; i < m_devices.size(); ++i) {
        // The added slash makes the match end at a whole path element, so a device path is not
        // taken for another one that merely begins with the same characters.
        if (path == m_devices[i].path || path.startsWith(m_devices[i].path + QLatin1Char('/')))
            return i;
    }
    return -1;
}

// Builds the GATT tree from the top down: each helper returns the path it made, and the next level
// hangs its own path below that. connectDevice calls this before it reports the services as
// resolved.
void BluezStandIn::addGattObjects(int index)
{
    const Device &device = m_devices[index];
    const QString devicePath = device.path;
    auto service = [&](int handle, const QString &uuid) {
        const QString path = hexPath(devicePath, "service", handle);
        QVariantMap properties;
        properties[QStringLiteral("UUID")] = uuid;
        properties[QStringLiteral("Device")] = QVariant::fromValue(QDBusObjectPath(devicePath));
        properties[QStringLiteral("Primary")] = true;
        addObject(path, InterfaceList{{serviceInterface, properties}});
        return path;
    };
    auto characteristic = [&](const QString &servicePath, int handle, const QString &uuid, const QStringList &flags,
                              const QByteArray &value, GattRole role) {
        const QString path = hexPath(servicePath, "char", handle);
        QVariantMap properties;
        properties[QStringLiteral("UUID")] = uuid;
        properties[QStringLiteral("Service")] = QVariant::fromValue(QDBusObjectPath(servicePath));
        properties[QStringLiteral("Value")] = value;
        properties[QStringLiteral("Flags")] = flags;
        // The property exists only where notifications are possible, and handleGatt goes by its
        // presence when it accepts or refuses StartNotify and StopNotify.
        if (flags.contains(QStringLiteral("notify")))
            properties[QStringLiteral("Notifying")] = false;
        properties[rolePropertyKey] = int(role);
        addObject(path, InterfaceList{{characteristicInterface, properties}});
        return path;
    };

    const SimulatedProbe &probe = device.probe;
    const QStringList readOnly{QStringLiteral("read")};
    // Handles go up by two because a GATT characteristic takes one for its declaration and one for
    // its value; the paths carry the first.
    const QString information = service(0x000a, deviceInformationService);
    characteristic(information, 0x000b, sigUuid("2a29"), readOnly, "Telvix probe simulator", RoleFixed);
    // Type 310 reads as SIM-310.
    characteristic(information, 0x000d, sigUuid("2a24"), readOnly, QStringLiteral("SIM-%1").arg(probe.type).toUtf8(), RoleFixed);
    characteristic(information, 0x000f, sigUuid("2a25"), readOnly, probe.serialNumber.toUtf8(), RoleFixed);
    characteristic(information, 0x0011, sigUuid("2a27"), readOnly, "1.0", RoleFixed);
    characteristic(information, 0x0013, sigUuid("2a26"), readOnly, probe.firmware.toUtf8(), RoleFixed);
    characteristic(information, 0x0015, sigUuid("2a28"), readOnly, "1.4", RoleFixed);

    const QString capbs = service(0x0020, capbsService);
    // With this fault the service is still there, but the characteristic and its descriptor are
    // missing. The ones after it keep their handles, so their paths do not change.
    if (!m_faults.noValueCharacteristic) {
        // The stored value is empty until the first successful read, when handleGatt encodes the
        // record and puts it in. The descriptor takes 0x0023, after the declaration at 0x0021 and
        // the value at 0x0022, which leaves 0x0024 for the command.
        const QString value = characteristic(capbs, 0x0021, capbsValue, {QStringLiteral("read"), QStringLiteral("notify")},
                                             QByteArray(), RoleValue);
        QVariantMap properties;
        properties[QStringLiteral("UUID")] = clientConfiguration;
        properties[QStringLiteral("Characteristic")] = QVariant::fromValue(QDBusObjectPath(value));
        // In this descriptor two zero bytes mean that neither notifications nor indications are
        // on.
        properties[QStringLiteral("Value")] = QByteArray(2, '\0');
        properties[QStringLiteral("Flags")] = QStringList{QStringLiteral("read"), QStringLiteral("write")};
        properties[rolePropertyKey] = int(RoleDescriptor);
        addObject(hexPath(value, "desc", 0x0023), InterfaceList{{descriptorInterface, properties}});
    }
    characteristic(capbs, 0x0024, capbsCommand, {QStringLiteral("write")}, QByteArray(), RoleCommand);
    // The second value characteristic, which the programs do not use, reads as no data.
    characteristic(capbs, 0x0026, capbsValue1, readOnly, QByteArray(22, '\0'), RoleFixed);
}

void BluezStandIn::connectDevice(int index)
{
    Device &device = m_devices[index];
    // The count starts over with each connect, so the disconnect fault applies to each link afresh
    // and not to the whole run.
    device.valueReads = 0;
    // The timer captures the index and a copy of the path, not the reference. The index stays good
    // because m_devices keeps its size once the constructor is done.
    const QString path = device.path;
    // BlueZ reports the link first and the resolved services after their objects exist.
    QTimer::singleShot(5, this, [this, index, path] {
        setProperties(path, deviceInterface, {{QStringLiteral("Connected"), true}});
        // Leaves the device with Connected true, ServicesResolved false and no GATT objects, so a
        // client waits for services that do not come.
        if (m_faults.neverResolve)
            return;
        addGattObjects(index);
        setProperties(path, deviceInterface, {{QStringLiteral("ServicesResolved"), true}});
    });
}

// Takes away all objects below the device and then reports the link as down; the device object
// itself stays. For a device not in m_objects nothing happens, as both helpers check for the path.
void BluezStandIn::dropDevice(int index)
{
    const QString path = m_devices[index].path;
    // The keys are copied first because removeObject changes the map during the loop.
    const QStringList paths = m_objects.keys();
    for (const QString &object : paths) {
        if (object.startsWith(path + QLatin1Char('/')))
            removeObject(object);
    }
    setProperties(path, deviceInterface,
                  {{QStringLiteral("ServicesResolved"), false}, {QStringLiteral("Connected"), false}});
}

bool BluezStandIn::handleDevice(const QDBusMessage &message, int index)
{
    const QString member = message.member();
    // Both maps are copies taken before anything is answered, so the checks below see the state as
    // it was when the call came in.
    const QVariantMap adapter = m_objects.value(adapterPath()).value(adapterInterface);
    const QVariantMap properties = m_objects.value(m_devices[index].path).value(deviceInterface);
    if (member == QStringLiteral("Connect")) {
        // The order of the checks decides the error: an adapter that is off comes before an open
        // link, and that before a probe out of reach. A missing Powered property counts as off.
        if (!adapter.value(QStringLiteral("Powered")).toBool())
            fail(message, QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Resource Not Ready"));
        else if (properties.value(QStringLiteral("Connected")).toBool())
            fail(message, QStringLiteral("org.bluez.Error.AlreadyConnected"), QStringLiteral("Already Connected"));
        else if (m_away)
            fail(message, QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("Page Timeout"));
        else {
            // The answer goes out at once; the link itself shows up a few milliseconds later
            // through the property signals from connectDevice.
            reply(message);
            connectDevice(index);
        }
        return true;
    }
    if (member == QStringLiteral("Disconnect")) {
        // A device that is not connected gets a normal answer too, only without any signals.
        reply(message);
        if (properties.value(QStringLiteral("Connected")).toBool())
            dropDevice(index);
        return true;
    }
    fail(message, QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("Not Supported"));
    return true;
}

// Expects handleMessage to have checked that the path exists and that index is its device. The
// role stored by addGattObjects decides what reading and writing do.
bool BluezStandIn::handleGatt(const QDBusMessage &message, int index)
{
    const QString path = message.path();
    const bool isDescriptor = message.interface() == descriptorInterface;
    const QString interface = isDescriptor ? descriptorInterface : characteristicInterface;
    // This is a copy, so a change has to go through setProperties or m_objects to last.
    QVariantMap properties = m_objects.value(path).value(interface);
    // An object without a role gives 0, which is RoleFixed: it can be read but not written.
    const int role = properties.value(rolePropertyKey).toInt();
    const QString member = message.member();
    Device &device = m_devices[index];

    if (member == QStringLiteral("ReadValue")) {
        if (role == RoleCommand) {
            fail(message, QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("Read not permitted"));
            return true;
        }
        // Fixed characteristics and descriptors answer with what is stored; only the value
        // characteristic goes through the faults below.
        if (role != RoleValue) {
            reply(message, {properties.value(QStringLiteral("Value"))});
            return true;
        }
        // Counted before the test: with disconnectAfter at 2, reads 1 and 2 get past it and read 3
        // drops the link, as 3 > 2. With 0 the very first read does so, and -1 turns the fault
        // off. Reads that failReads refuses count as well.
        ++device.valueReads;
        if (m_faults.disconnectAfter >= 0 && device.valueReads > m_faults.disconnectAfter) {
            // The link goes first; the read's own answer comes after it, as from a dying radio.
            dropDevice(index);
            fail(message, QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("Not connected"));
            return true;
        }
        if (m_faults.failReads) {
            fail(message, QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("Operation failed with ATT error: 0x0e"));
            return true;
        }
        const QByteArray value = device.probe.valueBytes();
        // Stores the bytes and sends PropertiesChanged ahead of the reply, whether or not
        // Notifying is on.
        setProperties(path, interface, {{QStringLiteral("Value"), value}});
        reply(message, {value});
        return true;
    }
    if (member == QStringLiteral("WriteValue")) {
        // Only the command characteristic and the descriptor take writes; fixed values and the
        // value characteristic refuse them.
        if (role != RoleCommand && role != RoleDescriptor) {
            fail(message, QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("Write not permitted"));
            return true;
        }
        // A call without arguments writes an empty value. The options that BlueZ's WriteValue
        // takes as second argument are not looked at.
        const QByteArray value = message.arguments().value(0).toByteArray();
        // Goes into the map directly and so sends no signal. The bytes written to the descriptor
        // come back at its next read.
        m_objects[path][interface][QStringLiteral("Value")] = value;
        reply(message);
        return true;
    }
    if (member == QStringLiteral("StartNotify") || member == QStringLiteral("StopNotify")) {
        if (!properties.contains(QStringLiteral("Notifying"))) {
            fail(message, QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("Not Supported"));
            return true;
        }
        reply(message);
        // Only the flag changes here; no timer starts that would send values by itself.
        setProperties(path, interface, {{QStringLiteral("Notifying"), member == QStringLiteral("StartNotify")}});
        return true;
    }
    fail(message, QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("Not Supported"));
    return true;
}

// Each path through here sends one answer and returns true, which tells QtDBus that the call is
// dealt with. A new branch has to do the same, or the caller waits until its call times out.
bool BluezStandIn::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    const QString path = message.path();
    const QString interface = message.interface();
    const QString member = message.member();

    // Has to come before the check for known paths, because the object manager is asked at "/",
    // which is no entry in m_objects.
    if (interface == objectManagerInterface && member == QStringLiteral("GetManagedObjects")) {
        ManagedObjectList list;
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
            InterfaceList interfaces = it.value();
            for (QVariantMap &properties : interfaces)
                properties.remove(rolePropertyKey);
            list.insert(QDBusObjectPath(it.key()), interfaces);
        }
        reply(message, {QVariant::fromValue(list)});
        return true;
    }

    if (!m_objects.contains(path)) {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), QStringLiteral("No such object"));
        return true;
    }

    if (interface == propertiesInterface) {
        const QVariantList arguments = message.arguments();
        const QString ofInterface = arguments.value(0).toString();
        // Once this check has passed, the operator[] lookups below find existing entries and add
        // none.
        if (!m_objects[path].contains(ofInterface)) {
            fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), QStringLiteral("No such interface"));
            return true;
        }
        // Taking the role out of this copy hides it from GetAll, and a Get for it is refused like
        // any unknown name.
        QVariantMap properties = m_objects[path][ofInterface];
        properties.remove(rolePropertyKey);
        if (member == QStringLiteral("GetAll")) {
            reply(message, {properties});
        } else if (member == QStringLiteral("Get")) {
            // The Properties interface returns a single value as a D-Bus variant, hence the
            // QDBusVariant around it; GetAll sends the map as it is.
            const QString name = arguments.value(1).toString();
            if (!properties.contains(name))
                fail(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such property"));
            else
                reply(message, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
        } else if (member == QStringLiteral("Set")) {
            const QString name = arguments.value(1).toString();
            // The new value arrives wrapped in a variant and is unwrapped first, so that the map
            // holds plain values like those set elsewhere.
            const QVariant value = qvariant_cast<QDBusVariant>(arguments.value(2)).variant();
            reply(message);
            setProperties(path, ofInterface, {{name, value}});
        } else {
            fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("Unknown method"));
        }
        return true;
    }

    if (interface == adapterInterface && path == adapterPath()) {
        const bool powered = m_objects[path][adapterInterface].value(QStringLiteral("Powered")).toBool();
        if (member == QStringLiteral("StartDiscovery")) {
            if (!powered) {
                fail(message, QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Resource Not Ready"));
                return true;
            }
            reply(message);
            setProperties(path, adapterInterface, {{QStringLiteral("Discovering"), true}});
            // The devices appear 20 ms after the reply, through InterfacesAdded, so a client has
            // to listen for signals and not expect them at once. StopDiscovery does not cancel
            // this timer.
            QTimer::singleShot(20, this, &BluezStandIn::addDevices);
        } else if (member == QStringLiteral("StopDiscovery")) {
            reply(message);
            setProperties(path, adapterInterface, {{QStringLiteral("Discovering"), false}});
        } else if (member == QStringLiteral("SetDiscoveryFilter")) {
            // The filter is accepted but not applied: a discovery shows the same devices with or
            // without one.
            reply(message);
        } else if (member == QStringLiteral("GetDiscoveryFilters")) {
            reply(message, {QStringList{QStringLiteral("UUIDs"), QStringLiteral("RSSI"), QStringLiteral("Transport"),
                                        QStringLiteral("DuplicateData")}});
        } else if (member == QStringLiteral("RemoveDevice")) {
            // A missing or wrongly typed argument turns into an empty path, which matches no
            // device and so ends in DoesNotExist.
            const int index = deviceOfPath(qvariant_cast<QDBusObjectPath>(message.arguments().value(0)).path());
            if (index < 0) {
                fail(message, QStringLiteral("org.bluez.Error.DoesNotExist"), QStringLiteral("Does Not Exist"));
                return true;
            }
            reply(message);
            // The GATT objects go before the device that holds them. The entry in m_devices stays,
            // which keeps the other indexes valid.
            dropDevice(index);
            removeObject(m_devices[index].path);
        } else {
            fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("Unknown method"));
        }
        return true;
    }

    const int index = deviceOfPath(path);
    // The device interface is answered at the device's own path only; a call to it on a service or
    // characteristic falls through to UnknownMethod.
    if (index >= 0 && interface == deviceInterface && path == m_devices[index].path)
        return handleDevice(message, index);
    if (index >= 0 && (interface == characteristicInterface || interface == descriptorInterface))
        return handleGatt(message, index);

    fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("Unknown method"));
    return true;
}
