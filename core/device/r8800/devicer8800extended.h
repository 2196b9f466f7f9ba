#pragma once

#include "devicer8800base.h"
#include "structureddatamodel.h"

namespace Telvix {

// A DATA1 instrument whose typed accessors read the device data united with the
// measurement data. The union is rebuilt whenever either group changes, so it is
// current when the change signals go out and costs nothing per accessor call.
class DeviceR8800Extended : public DeviceR8800Base, public StructuredDataModel
{
    Q_OBJECT

public:
    DeviceR8800Extended(Connection *connection, const QString &address, QObject *parent = nullptr);
    explicit DeviceR8800Extended(const SearchResult &searchResult, QObject *parent = nullptr);

    DataMultiHash combinedData() const { return m_combinedData; }
    DataMultiHash currentData() const override { return m_combinedData; }
    // The data come from the instrument; setting them from outside would be lost.
    void setCurrentData(const DataMultiHash &data) = delete;

    void clearData() override;
    void setDeviceData(const DataMultiHash &deviceData) override;
    void setMeasurementData(const DataMultiHash &measurementData) override;

private:
    DataMultiHash m_combinedData;
};

} // namespace Telvix
