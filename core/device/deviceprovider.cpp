/*
 * Keeps m_device pointing at a living object, whether the device is replaced here or deleted
 * elsewhere. Both ways lead through takeDevice, and deviceChanged goes out only afterwards, so
 * receivers that call device() already get the new one.
 */
#include "deviceprovider.h"

#include "devicecapbs.h"
#include "devicer8800extended.h"

namespace Telvix {

DeviceProvider::DeviceProvider(QObject *parent)
    : QObject(parent)
{
    // Registered without the namespace, as the signal's signature spells it, so that queued
    // connections can carry the pointer.
    static const int deviceType = qRegisterMetaType<Device *>("Device*");
    Q_UNUSED(deviceType)
    takeDevice(new Device(nullptr, QString(), this));
}

void DeviceProvider::setDevice(Device *newDevice)
{
    // Deleting the device we are about to keep would leave a dangling pointer.
    if (newDevice == m_device)
        return;
    Device *const oldDevice = m_device;
    disconnect(oldDevice, &QObject::destroyed, this, &DeviceProvider::onDeviceDestroyed);
    // Deferred, because the call may come from within one of the old device's own signals.
    oldDevice->deleteLater();
    takeDevice(newDevice ? newDevice : new Device(nullptr, QString(), this));
    emit deviceChanged(m_device);
}

Device *DeviceProvider::createDevice(const SearchResult &searchResult)
{
    Device *device = nullptr;
    if (searchResult.devicePlatform == DevicePlatformCapbs)
        device = new DeviceCapbs(searchResult, this);
    else
        device = new DeviceR8800Extended(searchResult, this);
    setDevice(device);
    return device;
}

void DeviceProvider::takeDevice(Device *device)
{
    // A device that has a parent stays with that owner.
    if (!device->parent())
        device->setParent(this);
    m_device = device;
    connect(device, &QObject::destroyed, this, &DeviceProvider::onDeviceDestroyed);
}

// The object is already in its QObject destructor here, so its address may be compared but nothing
// of the device used.
void DeviceProvider::onDeviceDestroyed(QObject *device)
{
    // Someone else deleted the current device; never hand out the dead pointer.
    if (device != m_device)
        return;
    takeDevice(new Device(nullptr, QString(), this));
    emit deviceChanged(m_device);
}

} // namespace Telvix
