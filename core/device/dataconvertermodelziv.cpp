/*
 * Each conversion call first points the writer at the provider's current device and then delegates
 * to it, so a result never rests on a source set earlier.
 */
#include "dataconvertermodelziv.h"

#include "devicer8800extended.h"

namespace Telvix {

DataConverterModelZiv::DataConverterModelZiv(DeviceProvider *provider, QObject *parent)
    : DataConverterModel(provider, parent)
{
    // Virtual calls made while the base constructor runs cannot reach this class's override, so
    // the first source is set here.
    followCurrentDevice();
}

QString DataConverterModelZiv::name() const
{
    return DataConverterZiv::name();
}

QString DataConverterModelZiv::description() const
{
    return DataConverterZiv::description();
}

QString DataConverterModelZiv::convertedData()
{
    followCurrentDevice();
    return m_writer.convertedData();
}

QString DataConverterModelZiv::measurementElements()
{
    followCurrentDevice();
    return m_writer.measurementElements();
}

QStringList DataConverterModelZiv::fuelIds()
{
    followCurrentDevice();
    return m_writer.fuelIds();
}

void DataConverterModelZiv::appendMeasurementElements(QByteArray &utf8, int indent, QStringList &fuelIds)
{
    followCurrentDevice();
    m_writer.appendMeasurementElements(utf8, indent, fuelIds);
}

void DataConverterModelZiv::onDeviceChanged(Device *newDevice)
{
    // The base goes first: followCurrentDevice() reads device(), not newDevice.
    DataConverterModel::onDeviceChanged(newDevice);
    followCurrentDevice();
}

void DataConverterModelZiv::followCurrentDevice()
{
    // The cast gives null for a missing device and for one of another class alike.
    m_writer.setDataSource(qobject_cast<DeviceR8800Extended *>(device()));
}

} // namespace Telvix
