#pragma once

#include "capbsdatabase.h"
#include "device.h"

#include <array>

namespace Telvix {

// A Bluetooth Smart sensor probe. Its identity comes from the Device Information
// service, its values from the Capbs value characteristic; the probe's type, read
// from the serial number, says what the four raw values mean. Every request
// publishes one data set once all its answers are in.
class DeviceCapbs : public Device
{
    Q_OBJECT

public:
    DeviceCapbs(Connection *connection, const QString &address, QObject *parent = nullptr);
    explicit DeviceCapbs(const SearchResult &searchResult, QObject *parent = nullptr);

    void clearData() override;
    void requestDeviceData() override;
    void requestMeasurementData() override;
    void requestRemoteDisplayData() override {}

    QString serialNumber() const { return m_serialNumber; }
    QString typeId() const { return m_typeId; }
    // Only value index 0 is read; every other index and slot reads as 0.
    double value(int valueIndex, int slot) const;
    quint8 status(int valueIndex, int slot) const;
    quint8 extra1() const { return m_extra1; }
    quint8 extra2() const { return m_extra2; }
    CapbsTypeDescription typeDescription() const { return m_currentDescription; }

    // Writes a command to the probe, but only right after a published measurement;
    // the two value answers that follow still predate the command and are dropped.
    void sendCommand(const QByteArray &data);

protected slots:
    void onReceivedSerialDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                     QByteArray writtenData) override;
    void onReceivedGattDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                   QBluetoothUuid serviceUuid, QBluetoothUuid characteristicUuid,
                                   QByteArray writtenData) override;

protected:
    virtual void onDeviceInformation(const QByteArray &receivedData, Connection *connection,
                                     const QString &address, const QBluetoothUuid &characteristicUuid);
    virtual void onCapbsValue(const QByteArray &receivedData, Connection *connection, const QString &address,
                              const QBluetoothUuid &characteristicUuid);

private:
    static constexpr int slotCount = 4;

    CapbsTypeTable m_typeTable;
    CapbsTypeDescription m_defaultDescription;
    CapbsTypeDescription m_currentDescription;
    int m_pendingDeviceInfo = -1; // -1: no request running
    int m_pendingMeasurement = -1;
    int m_deviceInfoCount = 0;
    int m_measurementCount = 0;
    QString m_serialNumber;
    QString m_typeId;
    std::array<double, slotCount> m_values {};
    std::array<quint8, slotCount> m_status {};
    quint8 m_extra1 = 0;
    quint8 m_extra2 = 0;
    int m_skipMeasurements = 0;
    bool m_commandPending = false;
    DataMultiHash m_deviceDataBuffer;
    DataMultiHash m_measurementDataBuffer;
};

} // namespace Telvix
