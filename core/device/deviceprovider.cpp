#include "deviceprovider.h"

namespace Telvix {

DeviceProvider::DeviceProvider(QObject *parent)
    : QObject(parent)
    , m_device(new Device(nullptr, QString(), this))
{
    qRegisterMetaType<Device *>("Device*");
}

void DeviceProvider::setDevice(Device *newDevice)
{
    // Deleting the device we are about to keep would leave a dangling pointer.
    if (newDevice == m_device)
        return;
    if (!newDevice)
        newDevice = new Device(nullptr, QString(), this);
    else if (!newDevice->parent())
        newDevice->setParent(this);
    Device *const oldDevice = m_device;
    m_device = newDevice;
    oldDevice->deleteLater();
    emit deviceChanged(m_device);
}

} // namespace Telvix
