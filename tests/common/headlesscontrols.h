#pragma once

#include "connectioncontrol.h"
#include "devicecontrol.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace TestSupport {

// The window's connection control with every kind chosen and nothing drawn.
class PlainConnectionControl : public Orvand::ConnectionControl
{
public:
    using ConnectionControl::ConnectionControl;
    bool isConnectionChosen(int) const override { return true; }
    void setBusy(bool) override {}

protected:
    void showConnectionNames(const QStringList &) override {}
    void showConnectionStatus(int, int) override {}
    void showConnectionChecked(int, bool) override {}
};

// The window's device list without its buttons, read back as entries.
class ListingDeviceControl : public Orvand::DeviceControl
{
public:
    using DeviceControl::DeviceControl;
    void setDeviceButtons(const Orvand::SearchResultList &) override {}
    void setDeviceButtonStatus(int, int) override {}

    // "name|serial number|address" of each device, in list order.
    QStringList listed() const
    {
        QStringList entries;
        for (const Orvand::SearchResult &device : devices())
            entries << device.name + QLatin1Char('|') + device.serialNumber + QLatin1Char('|') + device.address;
        return entries;
    }

    bool lists(const QString &address) const
    {
        const Orvand::SearchResultList shown = devices();
        return std::any_of(shown.cbegin(), shown.cend(),
                           [&](const Orvand::SearchResult &device) { return device.address == address; });
    }
};

} // namespace TestSupport
