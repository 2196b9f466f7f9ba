/*
 * Keeps one button per found device of the chosen connections and lets a click open, close or
 * switch the polled device. Clicks queue open and close calls; their results come back through the
 * manager's signals to onErrorChanged(), which starts polling after a successful open and opens a
 * waiting device after a close. Button indexes are positions in m_devices, so list and buttons are
 * replaced together. Switching devices is held in m_closing and m_pendingOpen between the click
 * and the result of the close.
 */
#include "devicecontrol.h"

#include "connectionbluetoothsmart.h"
#include "connectionbluetoothsmartprobe.h"
#include "connectioncontrol.h"
#include "connectionmodelmanager.h"
#include "connectionserial.h"
#include "controlstatus.h"
#include "devicewatcher.h"

#include <algorithm>

namespace Orvand {

namespace {

const QString pollRequest = QStringLiteral("DATA1");

} // namespace

DeviceControl::DeviceControl(ConnectionModelManager *connectionManager,
                             ConnectionControl *connectionControl, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
    , m_connectionControl(connectionControl)
    , m_watcher(new DeviceWatcher(this))
{
    connect(m_connectionManager, &ConnectionModelManager::currentActionChanged, this,
            &DeviceControl::onCurrentActionChanged);
    connect(m_connectionManager, &ConnectionModelManager::errorChanged, this,
            &DeviceControl::onErrorChanged);
    connect(m_connectionManager, &ConnectionModelManager::searchResultListChanged, this,
            &DeviceControl::onSearchResultListChanged);
    if (m_connectionControl) {
        connect(m_connectionControl, &ConnectionControl::connectionChoiceChanged, this,
                &DeviceControl::onConnectionChoiceChanged);
        connect(m_connectionControl, &ConnectionControl::findDevicesAutomaticallyChanged, m_watcher,
                &DeviceWatcher::setActive);
    }
    // The handlers are connected before the watcher is activated below, so nothing it reports on
    // activation is missed.
    connect(m_watcher, &DeviceWatcher::serialPortsChanged, this, &DeviceControl::onSerialPortsChanged);
    connect(m_watcher, &DeviceWatcher::adapterAttachedChanged, this, &DeviceControl::onAdapterAttachedChanged);
    connect(m_watcher, &DeviceWatcher::probeAppeared, this, &DeviceControl::onProbeAppeared);
    connect(m_watcher, &DeviceWatcher::probeVanished, this, &DeviceControl::onProbeVanished);
    // Without the connection control there is no one to switch it off.
    m_watcher->setActive(m_connectionControl && m_connectionControl->findsDevicesAutomatically());
}

// Collects the chosen connections that are of type Kind or derived from it. The index runs over
// all connections, not just the matching ones, because isConnectionChosen() counts in the
// manager's order. Without a connection control every connection counts as chosen.
template <typename Kind>
QList<Kind *> DeviceControl::chosenOfKind() const
{
    QList<Kind *> chosen;
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    for (int i = 0; i < connections.size(); ++i) {
        auto *connection = qobject_cast<Kind *>(connections.at(i));
        if (connection && (!m_connectionControl || m_connectionControl->isConnectionChosen(i)))
            chosen.append(connection);
    }
    return chosen;
}

void DeviceControl::onSerialPortsChanged()
{
    const QList<ConnectionSerial *> connections = chosenOfKind<ConnectionSerial>();
    // Queued, so the call runs in the connection's own thread. The method is looked up by name at
    // run time: renaming it there still compiles, but the call then fails.
    for (ConnectionSerial *connection : connections)
        QMetaObject::invokeMethod(connection, "refreshDevices", Qt::QueuedConnection);
}

// The calls go by name, their arguments copied by Qt's meta types, as everywhere the
// connections' threads are called.
void DeviceControl::onProbeAppeared(const QString &address, const QString &name)
{
    const QList<ConnectionBluetoothSmartProbe *> connections = chosenOfKind<ConnectionBluetoothSmartProbe>();
    for (ConnectionBluetoothSmartProbe *connection : connections) {
        QMetaObject::invokeMethod(connection, "addAppearedProbe", Qt::QueuedConnection, Q_ARG(QString, name),
                                  Q_ARG(QString, address));
    }
}

void DeviceControl::onProbeVanished(const QString &address)
{
    const QList<ConnectionBluetoothSmartProbe *> connections = chosenOfKind<ConnectionBluetoothSmartProbe>();
    for (ConnectionBluetoothSmartProbe *connection : connections)
        QMetaObject::invokeMethod(connection, "dropVanishedDevice", Qt::QueuedConnection, Q_ARG(QString, address));
}

void DeviceControl::onAdapterAttachedChanged(bool attached)
{
    const QList<ConnectionBluetoothSmart *> connections = chosenOfKind<ConnectionBluetoothSmart>();
    for (ConnectionBluetoothSmart *connection : connections)
        QMetaObject::invokeMethod(connection, "onAdapterAttachedChanged", Qt::QueuedConnection, Q_ARG(bool, attached));
}

void DeviceControl::showCachedDevices()
{
    // Called directly although the connections work in their own threads: loading the
    // cache is safe from any thread, and the devices are listed before the window shows.
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    // While this is set, a list change is shown in plain sorted order. Otherwise the devices of a
    // connection loaded later would be appended behind those already shown, wherever they sort.
    m_loadingCache = true;
    for (ConnectionModel *connection : connections)
        connection->loadSearchResults();
    m_loadingCache = false;
}

// Builds the list afresh from the chosen connections, so unticking a kind removes its devices and
// ticking it brings them back without a search.
void DeviceControl::onSearchResultListChanged()
{
    SearchResultList devices;
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    for (int i = 0; i < connections.size(); ++i) {
        if (!m_connectionControl || m_connectionControl->isConnectionChosen(i))
            devices += connections.at(i)->searchResultList();
    }
    sortSearchResults(devices);
    // During a search or cache load the sorted order wins; at other times the shown devices keep
    // their order and new ones go to the end, so a device that appears does not push another
    // button away from the user's pointer.
    m_devices = m_searching.isEmpty() && !m_loadingCache ? inShownOrder(devices) : devices;
    // m_devices is already replaced here, since clicks and statuses look devices up in it by
    // button index. The polled device is marked afterwards, because its status belongs on the new
    // button.
    setDeviceButtons(m_devices);
    markPolledDevice();
}

void DeviceControl::markPolledDevice()
{
    // Still open: its new button says so again.
    ConnectionModel *polled = m_connectionManager->repeatedWriteConnection();
    if (!m_connectionManager->isRepeatedWriteActive() || !polled)
        return;
    for (int i = 0; i < m_devices.size(); ++i) {
        if (matches(i, polled, m_connectionManager->repeatedWriteAddress()))
            setDeviceButtonStatus(i, StatusSuccess);
    }
}

// Compares the connection by pointer, whereas matches() compares connections by name.
bool DeviceControl::isSameDevice(const SearchResult &a, const SearchResult &b)
{
    return a.connection == b.connection && a.address == b.address;
}

// Takes the shown devices first, in their old order, then what is left of the found ones in sorted
// order. With A, C shown and A, B, C found the result is A, C, B; a shown device that is no longer
// found drops out.
SearchResultList DeviceControl::inShownOrder(const SearchResultList &found) const
{
    SearchResultList ordered;
    SearchResultList rest = found;
    for (const SearchResult &shown : m_devices) {
        const auto same = std::find_if(rest.begin(), rest.end(),
                                       [&](const SearchResult &device) { return isSameDevice(device, shown); });
        if (same == rest.end())
            continue;
        ordered.append(*same);
        // Removing the match keeps the device from being listed a second time with the rest.
        rest.erase(same);
    }
    return ordered + rest;
}

void DeviceControl::onConnectionChoiceChanged()
{
    onSearchResultListChanged();
}

// The index must be valid and the connection not null, as neither is checked; a listed device
// without a connection matches nothing.
bool DeviceControl::matches(int index, const ConnectionModel *connection, const QString &address) const
{
    const SearchResult &device = m_devices.at(index);
    return device.connection && device.connection->name() == connection->name()
        && device.address == address;
}

void DeviceControl::onCurrentActionChanged(ConnectionModel::ActionType currentAction,
                                           ConnectionModel *connection, const QString &address)
{
    // A write does not set the running status, so the button keeps its last result while requests
    // are sent.
    if (!address.isEmpty() && currentAction != ConnectionModel::ActionNone
        && currentAction != ConnectionModel::ActionWrite) {
        for (int i = 0; i < m_devices.size(); ++i) {
            if (matches(i, connection, address))
                setDeviceButtonStatus(i, StatusRunning);
        }
    }
    // Reset and search stop whatever the user was switching to.
    if (currentAction == ConnectionModel::ActionReset || currentAction == ConnectionModel::ActionSearch)
        m_pendingOpen = SearchResult();
    if (currentAction == ConnectionModel::ActionSearch)
        m_searching.insert(connection);
    if (currentAction == ConnectionModel::ActionReset) {
        // A reset concerns the whole connection, so all its buttons turn neutral, whatever their
        // address.
        for (int i = 0; i < m_devices.size(); ++i) {
            const ConnectionModel *owner = m_devices.at(i).connection;
            if (owner && owner->name() == connection->name())
                setDeviceButtonStatus(i, StatusNeutral);
        }
    }
}

void DeviceControl::onErrorChanged(ConnectionModel::ErrorType error,
                                   ConnectionModel::ActionType errorAction,
                                   ConnectionModel *connection, const QString &address)
{
    // Handled before the address check, because a search result without an address must end the
    // search too; otherwise the list would stay in sorted order from then on.
    if (errorAction == ConnectionModel::ActionSearch)
        m_searching.remove(connection);
    if (address.isEmpty())
        return;
    // The error is not looked at: the waiting device is opened even when closing the previous one
    // failed.
    if (errorAction == ConnectionModel::ActionClose && connection == m_closing.connection
        && address == m_closing.address)
        openPendingDevice();
    const bool succeeded = error == ConnectionModel::ErrorNone;
    int status = succeeded ? StatusSuccess : StatusFailure;
    // A close leaves the button neutral whether it succeeded or failed.
    if (errorAction == ConnectionModel::ActionClose)
        status = StatusNeutral;
    for (int i = 0; i < m_devices.size(); ++i) {
        if (matches(i, connection, address))
            setDeviceButtonStatus(i, status);
    }
    // Second half of a click: the open queued there has succeeded, so the regular requests begin.
    // From now on a click on any device finds polling active and closes this one first.
    if (succeeded && errorAction == ConnectionModel::ActionOpen)
        m_connectionManager->startRepeatedWrite(connection, address, pollRequest, pollIntervalMs);
}

// With nothing polled, a click opens the device. With A polled, a click on A only closes it, while
// a click on B stops the polling, closes A and opens B once the result of that close is in.
void DeviceControl::onDeviceButtonClicked(int buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex >= m_devices.size())
        return;
    const SearchResult device = m_devices.at(buttonIndex);
    if (!device.connection)
        return;
    // Only the last choice counts: with A closing, clicks on B and then C open just C, and a click
    // on A opens A again after its close.
    if (m_pendingOpen.connection) {
        // Still waiting for the previous device to close: open this one instead.
        m_pendingOpen = device;
        return;
    }
    if (!m_connectionManager->isRepeatedWriteActive()) {
        invokeQueued(device.connection, &ConnectionModel::open, device.address);
        return;
    }
    // Connection and address are read before polling stops, as both are needed afterwards for the
    // close.
    SearchResult polled;
    polled.connection = m_connectionManager->repeatedWriteConnection();
    polled.address = m_connectionManager->repeatedWriteAddress();
    m_connectionManager->stopRepeatedWrite();
    const bool samePolled = polled.connection && polled.connection->name() == device.connection->name()
        && polled.address == device.address;
    // Nothing has to be closed, so no close result would ever come to release a waiting device; it
    // is opened at once.
    if (!polled.connection) {
        invokeQueued(device.connection, &ConnectionModel::open, device.address);
        return;
    }
    invokeQueued(polled.connection, &ConnectionModel::close, polled.address);
    if (!samePolled)
        openAfterClose(polled, device);
}

// Records which close to wait for and what to open then; onErrorChanged() compares connection and
// address, so the close of another device does not trigger the opening.
void DeviceControl::openAfterClose(const SearchResult &closing, const SearchResult &next)
{
    m_closing = closing;
    m_pendingOpen = next;
}

void DeviceControl::openPendingDevice()
{
    // Copied first, then both records are cleared, so a later close of the same device opens
    // nothing and the next click is not mistaken for a change of the waiting device.
    const SearchResult next = m_pendingOpen;
    m_closing = SearchResult();
    m_pendingOpen = SearchResult();
    if (next.connection)
        invokeQueued(next.connection, &ConnectionModel::open, next.address);
}

} // namespace Orvand
