#pragma once

#include "deviceprovider.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace Telvix {

// Base of the output converters at the end of a device chain: follows the
// provider's current device. The base itself converts to nothing.
class DataConverterModel : public QObject
{
    Q_OBJECT

public:
    explicit DataConverterModel(DeviceProvider *provider, QObject *parent = nullptr);

    DeviceProvider *provider() const { return m_provider.data(); }
    // Null once the current device has been destroyed.
    Device *device() const { return m_device.data(); }

    virtual QString name() const;
    virtual QString description() const;
    virtual QString convertedData();

public slots:
    virtual void onDeviceChanged(Device *newDevice);

private:
    QPointer<DeviceProvider> m_provider;
    QPointer<Device> m_device;
};

} // namespace Telvix
