/*
 * Turns requests into bytes for the connection and sorts the answers by the request they belong
 * to. Nothing is remembered between the two: the written bytes that come back with an answer
 * decide whether it is read as measurements or kept as display content.
 */
#include "devicer8800base.h"

namespace Telvix {

DeviceR8800Base::DeviceR8800Base(Connection *connection, const QString &address, QObject *parent)
    : Device(connection, address, parent)
{
}

DeviceR8800Base::DeviceR8800Base(const SearchResult &searchResult, QObject *parent)
    : DeviceR8800Base(searchResult.connection, searchResult.address, parent)
{
}

void DeviceR8800Base::queueWrite(const QByteArray &request)
{
    // Without a connection the request is dropped silently, and no answer follows.
    if (Connection *const target = connection())
        target->queueWrite(address(), request);
}

void DeviceR8800Base::requestMeasurementData()
{
    queueWrite(data1Request());
}

void DeviceR8800Base::requestRemoteDisplayData()
{
    queueWrite(remoteDisplayRequest(RemoteDisplayKeyNone));
}

void DeviceR8800Base::sendRemoteDisplayKey(int key)
{
    queueWrite(remoteDisplayRequest(key));
}

// The address parameter hides the method of the same name, hence the explicit this-> in the
// comparison.
void DeviceR8800Base::onReceivedSerialDataChanged(QByteArray receivedData, Connection *connection,
                                                  QString address, QByteArray writtenData)
{
    // Several devices may share one connection.
    if (address != this->address())
        return;
    if (Data1Reader::isMeasurementRequest(writtenData)) {
        // The whole answer, device information included, replaces the measurement data.
        setMeasurementData(m_reader.read(receivedData, writtenData, connection, address));
    } else if (writtenData.contains("DISP_")) {
        // Stored undecoded, unlike the measurements.
        setRemoteDisplayData(receivedData);
    }
}

// Deliberately without effect: this class takes its answers from the serial slot alone.
void DeviceR8800Base::onReceivedGattDataChanged(QByteArray, Connection *, QString, QBluetoothUuid,
                                                QBluetoothUuid, QByteArray)
{
}

} // namespace Telvix
