#pragma once

#include "device.h"

#include <QObject>

namespace Telvix {

// Holds the one current device, so that converters always work on it. There is
// always a device: initially a plain placeholder without connection.
class DeviceProvider : public QObject
{
    Q_OBJECT

public:
    explicit DeviceProvider(QObject *parent = nullptr);

    Device *device() const { return m_device; }

    // Schedules the previous device for deletion. A device without parent is
    // adopted, so that it does not outlive the provider unowned.
    void setDevice(Device *newDevice);

    // Makes the device class that fits the search result's platform (a probe for
    // Capbs, a DATA1 instrument otherwise) and makes it the current device.
    Device *createDevice(const SearchResult &searchResult);

signals:
    void deviceChanged(Device *newDevice);

private:
    void takeDevice(Device *device);
    void onDeviceDestroyed(QObject *device);

    Device *m_device = nullptr;
};

} // namespace Telvix
