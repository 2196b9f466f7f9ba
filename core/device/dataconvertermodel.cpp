/*
 * Keeps the provider's current device at hand for converters and supplies placeholder texts.
 */
#include "dataconvertermodel.h"

namespace Telvix {

DataConverterModel::DataConverterModel(DeviceProvider *provider, QObject *parent)
    : QObject(parent)
    , m_provider(provider)
{
    if (!provider)
        return;
    // The signal tells of later changes only, so the device that is already present has to be
    // fetched here.
    m_device = provider->device();
    connect(provider, &DeviceProvider::deviceChanged, this, &DataConverterModel::onDeviceChanged);
}

QString DataConverterModel::name() const
{
    return tr("Empty");
}

QString DataConverterModel::description() const
{
    return tr("no output");
}

QString DataConverterModel::convertedData()
{
    return QString();
}

void DataConverterModel::onDeviceChanged(Device *newDevice)
{
    m_device = newDevice;
}

} // namespace Telvix
