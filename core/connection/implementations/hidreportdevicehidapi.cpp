/*
 * Reaches the adapter through hidapi and decides which report device the process uses. A path from
 * enumerate() goes to open(), which wraps the hid_device in a handle that owns it and closes it
 * when destroyed. Both calls first pass the one-time library initialisation and come back
 * empty-handed if it failed. system() chooses between this device and the socket one anew on each
 * call.
 */
#include "hidreportdevice.h"

#include <hidapi/hidapi.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Orvand {

namespace {

class HidapiHandle : public HidReportHandle
{
public:
    explicit HidapiHandle(hid_device *device)
        : m_device(device)
    {
    }
    ~HidapiHandle() override { hid_close(m_device); }

    int read(unsigned char *report, int timeoutMs) override
    {
        // hidraw delivers reports of an adapter without numbered reports without the id
        // byte; the callers see the whole report with its id 0 in front.
        std::memset(report, 0, HidReportDevice::reportSize);
        const int count = hid_read_timeout(m_device, report + 1, HidReportDevice::reportSize - 1,
                                           timeoutMs < 0 ? -1 : timeoutMs);
        // Counts the id byte put in front: 64 bytes received are reported as 65, while 0 (timeout)
        // and -1 (failure) pass unchanged.
        return count <= 0 ? count : count + 1;
    }

    int write(const unsigned char *report, int length, int) override
    {
        // hidraw writes are synchronous; there is no hand-over that could time out.
        return hid_write(m_device, report, size_t(length));
    }

    bool productString(std::u16string &text) override
    {
        wchar_t buffer[128] = {};
        // The size is passed in wide characters, 128 here, not in bytes.
        if (hid_get_product_string(m_device, buffer, sizeof buffer / sizeof buffer[0]) != 0)
            return false;
        text.clear();
        for (const wchar_t *unit = buffer; *unit != 0; ++unit)
            text += char16_t(*unit & 0xFFFF);
        return true;
    }

    HID_CAPABILITIES capabilities() override
    {
        HID_CAPABILITIES capabilities = {0, 0, HidReportDevice::reportSize, HidReportDevice::reportSize};
        // The info belongs to the open device and must not be freed here; without it both usages
        // stay 0.
        if (const hid_device_info *info = hid_get_device_info(m_device)) {
            capabilities.Usage = info->usage;
            capabilities.UsagePage = info->usage_page;
        }
        return capabilities;
    }

private:
    hid_device *m_device;
};

class HidapiReportDevice : public HidReportDevice
{
public:
    std::vector<std::string> enumerate(unsigned short vendorId, unsigned short productId) override
    {
        std::vector<std::string> paths;
        if (!initialised())
            return paths;
        hid_device_info *devices = hid_enumerate(vendorId, productId);
        for (const hid_device_info *device = devices; device; device = device->next) {
            // Copies the path, since the list that holds it is freed below.
            if (device->path)
                paths.emplace_back(device->path);
        }
        hid_free_enumeration(devices);
        return paths;
    }

    std::unique_ptr<HidReportHandle> open(const std::string &path) override
    {
        if (!initialised())
            return nullptr;
        hid_device *device = hid_open_path(path.c_str());
        if (!device)
            return nullptr;
        return std::make_unique<HidapiHandle>(device);
    }

private:
    static bool initialised()
    {
        // hid_init is not safe to run twice at once; everything after it is per device.
        static std::once_flag once;
        // Keeps the first outcome: after a failed hid_init later calls return false without trying
        // again.
        static bool ok = false;
        std::call_once(once, [] { ok = hid_init() == 0; });
        return ok;
    }
};

} // namespace

std::unique_ptr<HidReportDevice> makeHidapiReportDevice()
{
    return std::make_unique<HidapiReportDevice>();
}

HidReportDevice &HidReportDevice::system()
{
    // Both devices are built on the first call and live until the process ends; building them
    // opens nothing. An empty variable counts as unset.
    static const std::unique_ptr<HidReportDevice> hidraw = makeHidapiReportDevice();
    static const std::unique_ptr<HidReportDevice> simulated = makeSocketReportDevice();
    const char *simulatedPath = std::getenv("TELVIX_HID_ADAPTER");
    return simulatedPath && *simulatedPath ? *simulated : *hidraw;
}

} // namespace Orvand
