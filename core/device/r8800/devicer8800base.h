#pragma once

#include "data1parser.h"
#include "data1reader.h"
#include "datadescription.h"
#include "device.h"

namespace Telvix {

// An analyser of the R8800 platform speaking DATA1 over a serial-style connection.
// The answer repairs for older generations are the parser's normalizeItem,
// completeDataSet and assignAverageSeconds; a derived instrument class overrides
// them to adjust one step without touching the others.
class DeviceR8800Base : public Device, protected Data1Parser
{
    Q_OBJECT

public:
    DeviceR8800Base(Connection *connection, const QString &address, QObject *parent = nullptr);
    explicit DeviceR8800Base(const SearchResult &searchResult, QObject *parent = nullptr);

    // DATA1 delivers the device information together with the measurements.
    void requestDeviceData() override {}
    void requestMeasurementData() override;
    void requestRemoteDisplayData() override;

    // Keys outside the known range request the plain display.
    virtual void sendRemoteDisplayKey(int key);

    const DataDescriptionTable &descriptionTable() const { return m_reader.descriptionTable(); }

public slots:
    void onReceivedSerialDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                     QByteArray writtenData) override;
    void onReceivedGattDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                   QBluetoothUuid serviceUuid, QBluetoothUuid characteristicUuid,
                                   QByteArray writtenData) override;

private:
    void queueWrite(const QByteArray &request);

    // Reads with this object's repairs.
    Data1Reader m_reader{*this};
};

} // namespace Telvix
