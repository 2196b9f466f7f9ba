/*
 * Ties one address on a connection to the data read from it. Connection signals drive the state: a
 * connect requests the device data, a disconnect ends polling, and a starting close or reset
 * empties the data. One timer serves the three auto-update flags and polls only while the
 * connection is idle.
 */
#include "device.h"

namespace Telvix {

namespace {
// A poll falls on the first idle tick: if an action starts at 0 ms and takes 1200 ms, the ticks at
// 500 and 1000 ms are skipped and the one at 1500 ms polls.
constexpr int autoUpdateIntervalMs = 500;
}

Device::Device(Connection *connection, const QString &address, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_address(address)
    , m_autoUpdateTimer(this)
{
    // The static makes the registration run once, however many devices are created.
    static const int dataSetType = qRegisterMetaType<DataMultiHash>("DataMultiHash");
    Q_UNUSED(dataSetType)
    followConnection();
    m_autoUpdateTimer.setInterval(autoUpdateIntervalMs);
    connect(&m_autoUpdateTimer, &QTimer::timeout, this, &Device::onAutoUpdateDataTimerTimeout);
}

Device::Device(const SearchResult &searchResult, QObject *parent)
    : Device(searchResult.connection, searchResult.address, parent)
{
}

void Device::followConnection()
{
    if (!m_connection)
        return;
    connect(m_connection, &Connection::connectedStatusChanged, this, &Device::onConnectedStatusChanged);
    connect(m_connection, &Connection::currentActionChanged, this, &Device::onCurrentActionChanged);
    connect(m_connection, &Connection::receivedSerialDataChanged, this, &Device::onReceivedSerialDataChanged);
    connect(m_connection, &Connection::receivedGattDataChanged, this, &Device::onReceivedGattDataChanged);
    // The connection may have been opened before this object existed, and no signal would report
    // that again. An open link to another address does not count.
    m_isDeviceConnected = m_connection->isDeviceConnected() && m_connection->openAddress() == m_address;
}

void Device::clearData()
{
    // Going through the setters tells listeners that the values are now empty.
    setDeviceData(DataMultiHash());
    setMeasurementData(DataMultiHash());
    setRemoteDisplayData(QByteArray());
}

void Device::connectDevice()
{
    if (m_connection)
        m_connection->queueOpen(m_address);
}

void Device::disconnectDevice()
{
    // Polling ends at once, while m_isDeviceConnected changes only when the connection reports the
    // close.
    stopAutoUpdates();
    if (m_connection)
        m_connection->queueClose(m_address);
}

void Device::stopAutoUpdates()
{
    setAutoUpdateDeviceData(false);
    setAutoUpdateMeasurementData(false);
    setAutoUpdateRemoteDisplayData(false);
}

void Device::setAutoUpdateDeviceData(bool autoUpdate)
{
    if (m_autoUpdateDeviceData == autoUpdate)
        return;
    m_autoUpdateDeviceData = autoUpdate;
    updateAutoUpdateTimer();
    emit autoUpdateDeviceDataChanged(autoUpdate);
}

void Device::setAutoUpdateMeasurementData(bool autoUpdate)
{
    if (m_autoUpdateMeasurementData == autoUpdate)
        return;
    m_autoUpdateMeasurementData = autoUpdate;
    updateAutoUpdateTimer();
    emit autoUpdateMeasurementDataChanged(autoUpdate);
}

void Device::setAutoUpdateRemoteDisplayData(bool autoUpdate)
{
    if (m_autoUpdateRemoteDisplayData == autoUpdate)
        return;
    m_autoUpdateRemoteDisplayData = autoUpdate;
    updateAutoUpdateTimer();
    emit autoUpdateRemoteDisplayDataChanged(autoUpdate);
}

void Device::updateAutoUpdateTimer()
{
    // A running timer is left alone, because starting it again would restart the interval and
    // delay the next poll.
    if (!m_autoUpdateDeviceData && !m_autoUpdateMeasurementData && !m_autoUpdateRemoteDisplayData)
        m_autoUpdateTimer.stop();
    else if (!m_autoUpdateTimer.isActive())
        m_autoUpdateTimer.start();
}

void Device::setDeviceData(const DataMultiHash &deviceData)
{
    // There is no comparison with the old value, so a repeated identical reading is announced too.
    m_deviceData = deviceData;
    emit deviceDataChanged(m_deviceData);
}

void Device::setMeasurementData(const DataMultiHash &measurementData)
{
    m_measurementData = measurementData;
    emit measurementDataChanged(m_measurementData);
}

void Device::setRemoteDisplayData(const QByteArray &remoteDisplayData)
{
    m_remoteDisplayData = remoteDisplayData;
    emit remoteDisplayDataChanged(m_remoteDisplayData);
}

void Device::onConnectedStatusChanged(bool isDeviceConnected, Connection *, QString address)
{
    // An empty address concerns every device on the connection; another device's address is
    // ignored.
    if (!address.isEmpty() && address != m_address)
        return;
    // The request starts before m_isDeviceConnected is updated and the signal goes out, so code
    // reached from it still sees the previous state.
    if (isDeviceConnected)
        requestDeviceData();
    else
        stopAutoUpdates();
    m_isDeviceConnected = isDeviceConnected;
    emit connectedStatusChanged(m_isDeviceConnected);
}

void Device::onCurrentActionChanged(ActionType currentAction, Connection *, QString actionAddress)
{
    // A close must name this address, while a reset also counts with an empty one. For a device at
    // "A", a reset with "" clears the data, but a close with "" or "B" does not.
    const bool ownAddress = actionAddress == m_address;
    if ((currentAction == ActionClose && ownAddress)
        || (currentAction == ActionReset && (ownAddress || actionAddress.isEmpty())))
        clearData();
}

void Device::onReceivedSerialDataChanged(QByteArray, Connection *, QString, QByteArray)
{
}

void Device::onReceivedGattDataChanged(QByteArray, Connection *, QString, QBluetoothUuid, QBluetoothUuid,
                                       QByteArray)
{
}

void Device::onAutoUpdateDataTimerTimeout()
{
    // Skipping rather than queueing keeps polls from piling up behind a slow action.
    if (!m_connection || m_connection->currentAction() != ActionNone)
        return;
    // Idleness is checked once per tick, so with all three flags set one tick makes three requests
    // in this order.
    if (m_autoUpdateDeviceData)
        requestDeviceData();
    if (m_autoUpdateMeasurementData)
        requestMeasurementData();
    if (m_autoUpdateRemoteDisplayData)
        requestRemoteDisplayData();
}

} // namespace Telvix
