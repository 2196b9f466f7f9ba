/*
 * Reads a probe over GATT and turns its answers into data items. A request clears its buffer,
 * queues the reads and sets how many answers to expect; onReceivedGattDataChanged passes each
 * answer on by service, and the set is published when the count is reached. The serial number
 * answer selects the type description, which then governs the byte order, names, units and
 * visibility of the measured values. Device information should therefore be in before measurements
 * are requested.
 */
#include "devicecapbs.h"

#include "capbsvaluerecord.h"

#include "gattidentifiers.h"
#include "receivedtext.h"

#include <iterator>

namespace Telvix {

namespace {

constexpr int applicationItemIndex = 100;
constexpr int deviceNameItemIndex = 0;
constexpr int firstDeviceInfoItemIndex = 10;
constexpr int firstValueItemIndex = 110;
constexpr quint8 statusValid = 1;
constexpr int commandAnswersToSkip = 2;

DataItem deviceInfoItem(const QString &name, const QString &value, int index, Connection *connection,
                        const QString &address)
{
    DataItem item;
    item.name = name;
    item.value = value;
    item.unit = UnitNone;
    item.index = index;
    item.connection = connection;
    item.address = address;
    return item;
}

} // namespace

DeviceCapbs::DeviceCapbs(Connection *connection, const QString &address, QObject *parent)
    : Device(connection, address, parent)
    , m_typeTable(loadCapbsDatabase())
    , m_defaultDescription(defaultCapbsTypeDescription())
{
    // An unknown probe still shows everything it sends.
    for (CapbsValueDescription &value : m_defaultDescription.values)
        value.visible = true;
    // This is a copy, so it has to follow the loop; taken earlier it would keep the slots hidden.
    m_currentDescription = m_defaultDescription;
}

DeviceCapbs::DeviceCapbs(const SearchResult &searchResult, QObject *parent)
    : DeviceCapbs(searchResult.connection, searchResult.address, parent)
{
}

double DeviceCapbs::value(int valueIndex, int slot) const
{
    return valueIndex == 0 && slot >= 0 && slot < slotCount ? m_values[std::size_t(slot)] : 0;
}

quint8 DeviceCapbs::status(int valueIndex, int slot) const
{
    return valueIndex == 0 && slot >= 0 && slot < slotCount ? m_status[std::size_t(slot)] : 0;
}

void DeviceCapbs::clearData()
{
    m_currentDescription = m_defaultDescription;
    // With -1 in both pending fields, answers still on their way from an earlier request are
    // dropped on arrival.
    m_pendingDeviceInfo = -1;
    m_pendingMeasurement = -1;
    m_deviceInfoCount = 0;
    m_measurementCount = 0;
    m_serialNumber.clear();
    m_typeId.clear();
    m_values.fill(0);
    m_status.fill(0);
    m_extra1 = 0;
    m_extra2 = 0;
    m_skipMeasurements = 0;
    m_commandPending = false;
    m_deviceDataBuffer.clear();
    m_measurementDataBuffer.clear();
    Device::clearData();
}

void DeviceCapbs::requestDeviceData()
{
    m_deviceDataBuffer.clear();
    m_pendingDeviceInfo = 0;
    m_deviceInfoCount = 0;
    const QBluetoothUuid characteristics[] = {
        Gatt::manufacturerNameCharacteristic, Gatt::serialNumberCharacteristic,
        Gatt::hardwareRevisionCharacteristic, Gatt::firmwareRevisionCharacteristic,
        Gatt::softwareRevisionCharacteristic,
    };
    if (Connection *const target = connection()) {
        for (const QBluetoothUuid &characteristic : characteristics)
            target->queueReadCharacteristic(address(), Gatt::deviceInformationService, characteristic);
    }
    // The set is complete after five answers, one for each queued characteristic. Adding one to
    // the array raises the number by itself.
    m_pendingDeviceInfo = int(std::size(characteristics));
}

// The application item is filled from the description current at this moment. Before the serial
// number has been read that is the default description, so the item then carries
// ApplicationUnknown.
void DeviceCapbs::requestMeasurementData()
{
    m_measurementDataBuffer.clear();
    DataItem application;
    application.id = applicationItemId;
    application.index = applicationItemIndex;
    application.value = QString::number(m_currentDescription.measurementApplication);
    m_measurementDataBuffer.insert(application.id, application);
    m_pendingMeasurement = 0;
    m_measurementCount = 0;
    if (Connection *const target = connection())
        target->queueReadCharacteristic(address(), Gatt::capbsService, Gatt::capbsValue0Characteristic);
    m_pendingMeasurement = 1;
}

void DeviceCapbs::sendCommand(const QByteArray &data)
{
    if (!m_commandPending)
        return;
    if (Connection *const target = connection())
        target->queueWriteCharacteristic(address(), Gatt::capbsService, Gatt::capbsCommandCharacteristic, data);
    // The next two completed measurements lower this from 2 to 1 to 0 without being published; the
    // third is published and allows a command again. Commands given in between are ignored because
    // m_commandPending is false.
    m_skipMeasurements = commandAnswersToSkip;
    m_commandPending = false;
}

void DeviceCapbs::onReceivedSerialDataChanged(QByteArray, Connection *, QString, QByteArray)
{
}

void DeviceCapbs::onReceivedGattDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                            QBluetoothUuid serviceUuid, QBluetoothUuid characteristicUuid,
                                            QByteArray)
{
    // Answers to reads of another device on the same connection are not ours to count.
    if (address != this->address())
        return;
    if (serviceUuid == Gatt::deviceInformationService)
        onDeviceInformation(receivedData, connection, address, characteristicUuid);
    else if (serviceUuid == Gatt::capbsService)
        onCapbsValue(receivedData, connection, address, characteristicUuid);
}

void DeviceCapbs::onDeviceInformation(const QByteArray &receivedData, Connection *connection,
                                      const QString &address, const QBluetoothUuid &characteristicUuid)
{
    if (m_pendingDeviceInfo == -1)
        return;
    const QString text = utf8UpToNul(receivedData);
    if (characteristicUuid == Gatt::serialNumberCharacteristic) {
        m_serialNumber = text;
        // Characters 10 to 12 of the serial number name the probe's type.
        m_typeId = m_serialNumber.mid(10, 3);
        // Counting from 0, the serial number "0123456789ABC" gives the type "ABC". A type missing
        // from the table gets the default description, with all its slots visible. The new byte
        // order applies from the next value answer on.
        m_currentDescription = m_typeTable.value(m_typeId, m_defaultDescription);
        m_deviceDataBuffer.insert(-1, deviceInfoItem(QStringLiteral("Device Name"), m_currentDescription.name,
                                                     deviceNameItemIndex, connection, address));
    }
    // The index follows the order of arrival: the first answer gets 10 and the fifth 14, after the
    // device name at 0.
    m_deviceDataBuffer.insert(-1, deviceInfoItem(characteristicName(characteristicUuid), text,
                                                 m_deviceInfoCount + firstDeviceInfoItemIndex, connection,
                                                 address));
    ++m_deviceInfoCount;
    if (m_deviceInfoCount == m_pendingDeviceInfo)
        setDeviceData(m_deviceDataBuffer);
}

void DeviceCapbs::onCapbsValue(const QByteArray &receivedData, Connection *connection, const QString &address,
                               const QBluetoothUuid &characteristicUuid)
{
    if (m_pendingMeasurement == -1 || characteristicUuid != Gatt::capbsValue0Characteristic)
        return;
    const CapbsValueRecord record = CapbsValueRecord::decode(receivedData, m_currentDescription.byteOrder);
    // The raw values are kept for hidden slots and for skipped measurements too, so value() and
    // status() can be ahead of the published data.
    for (int slot = 0; slot < slotCount; ++slot) {
        m_values[std::size_t(slot)] = record.values[std::size_t(slot)];
        m_status[std::size_t(slot)] = record.status[std::size_t(slot)];
    }
    m_extra1 = record.extra1;
    m_extra2 = record.extra2;

    for (int slot = 0; slot < slotCount; ++slot) {
        const CapbsValueDescription &description = m_currentDescription.values[std::size_t(slot)];
        if (!description.visible)
            continue;
        DataItem item;
        const quint8 status = m_status[std::size_t(slot)];
        if (status == statusValid) {
            item.id = description.data1Id;
            // The description sets the rounding: 21.456 with 2 decimal places becomes "21.46".
            item.value = QString::number(m_values[std::size_t(slot)], 'f', description.decimalPlaces);
            item.unit = description.unit;
        } else {
            item.value = CapbsSensorStatusDescription(m_currentDescription.errors, status);
            item.unit = UnitUnknown;
        }
        item.name = description.name;
        item.index = firstValueItemIndex + slot;
        item.connection = connection;
        item.address = address;
        // The key is the slot's data ID even when the status is not valid and item.id was left
        // unset. Slots without a data ID share the key -1.
        m_measurementDataBuffer.insert(description.data1Id, item);
    }

    ++m_measurementCount;
    // One answer completes a request. A further answer without a new request makes the count 2, so
    // it updates the raw values but publishes nothing.
    if (m_measurementCount != m_pendingMeasurement)
        return;
    if (m_skipMeasurements > 0) {
        --m_skipMeasurements;
        return;
    }
    setMeasurementData(m_measurementDataBuffer);
    // Despite its name this flag means that a command may now be sent. It stays set until
    // sendCommand or clearData resets it.
    m_commandPending = true;
}

} // namespace Telvix
