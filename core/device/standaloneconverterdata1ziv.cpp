#include "standaloneconverterdata1ziv.h"

#include "devicer8800extended.h"

#include <QEventLoop>

namespace Telvix {

StandaloneConverterData1Ziv::StandaloneConverterData1Ziv(QObject *parent)
    : QObject(parent)
    , m_device(new DeviceR8800Extended(&m_connection, QString()))
    , m_converter(&m_provider)
{
    // The static connection's open address already is the empty one, so this open
    // ends with ErrorAlreadyOpen; writes to the empty address are accepted anyway.
    m_device->connectDevice();
    m_provider.setDevice(m_device);
    connect(&m_connection, &Connection::errorChanged, this,
            [this](ErrorType error, ActionType errorAction) { onErrorChanged(error, errorAction); });
}

StandaloneConverterData1Ziv::~StandaloneConverterData1Ziv() = default;

bool StandaloneConverterData1Ziv::convertToZiv(const QByteArray &data1, QString &zivElements)
{
    zivElements.clear();
    if (!requestRecord(data1))
        return false;
    zivElements = m_converter.measurementElements();
    return true;
}

bool StandaloneConverterData1Ziv::zivFuelIds(const QByteArray &data1, QStringList &fuelIds)
{
    fuelIds.clear();
    if (!requestRecord(data1))
        return false;
    fuelIds = m_converter.fuelIds();
    return true;
}

bool StandaloneConverterData1Ziv::appendZivElements(const QByteArray &data1, QByteArray &zivElements, int indent,
                                                    QStringList &fuelIds)
{
    if (!requestRecord(data1)) {
        fuelIds.clear();
        return false;
    }
    m_converter.appendMeasurementElements(zivElements, indent, fuelIds);
    return true;
}

bool StandaloneConverterData1Ziv::requestRecord(const QByteArray &data1)
{
    m_writeFinished = false;
    m_connection.setStaticData(data1);
    m_device->requestMeasurementData();
    // The static connection answers inside the request; a loop is only needed
    // should the answer ever arrive later.
    if (!m_writeFinished) {
        QEventLoop loop;
        connect(&m_connection, &Connection::errorChanged, &loop, &QEventLoop::quit);
        while (!m_writeFinished)
            loop.exec();
    }
    // The record stays in memory only as long as the device needs it.
    m_connection.setStaticData(QByteArray());
    return m_writeError == ErrorNone;
}

void StandaloneConverterData1Ziv::onErrorChanged(ErrorType error, ActionType errorAction)
{
    if (errorAction != ActionWrite)
        return;
    m_writeFinished = true;
    m_writeError = error;
}

} // namespace Telvix
