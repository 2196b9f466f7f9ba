#include "devicer8800extended.h"

namespace Telvix {

namespace {

// Measurement items come before device items of the same id. With one group
// empty the other is shared as it is instead of being copied item by item.
DataMultiHash combine(const DataMultiHash &deviceData, const DataMultiHash &measurementData)
{
    if (deviceData.isEmpty())
        return measurementData;
    if (measurementData.isEmpty())
        return deviceData;
    return unite(deviceData, measurementData);
}

} // namespace

DeviceR8800Extended::DeviceR8800Extended(Connection *connection, const QString &address, QObject *parent)
    : DeviceR8800Base(connection, address, parent)
{
}

DeviceR8800Extended::DeviceR8800Extended(const SearchResult &searchResult, QObject *parent)
    : DeviceR8800Base(searchResult, parent)
{
}

void DeviceR8800Extended::clearData()
{
    m_combinedData.clear();
    DeviceR8800Base::clearData();
}

void DeviceR8800Extended::setDeviceData(const DataMultiHash &deviceData)
{
    m_combinedData = combine(deviceData, measurementData());
    DeviceR8800Base::setDeviceData(deviceData);
}

void DeviceR8800Extended::setMeasurementData(const DataMultiHash &measurementData)
{
    m_combinedData = combine(deviceData(), measurementData);
    DeviceR8800Base::setMeasurementData(measurementData);
}

} // namespace Telvix
