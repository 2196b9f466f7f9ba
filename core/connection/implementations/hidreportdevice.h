#pragma once

#include "hidaccess.h"
#include "hidreportformat.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvand {

// One open report channel to an adapter. Destroying it closes it.
class HidReportHandle
{
public:
    virtual ~HidReportHandle() = default;

    // Reads one input report into report (HidReportDevice::reportSize bytes, report id
    // first, zero past the report's end). Waits up to timeoutMs, or without limit for a
    // negative value. Returns the bytes read, 0 when nothing came in time, -1 on failure.
    virtual int read(unsigned char *report, int timeoutMs) = 0;
    // Sends one output report (report id first). Returns the bytes written, 0 when it
    // could not be handed over within timeoutMs, -1 on failure.
    virtual int write(const unsigned char *report, int length, int timeoutMs) = 0;
    // The product string as UTF-16 units; false when the device does not give it.
    virtual bool productString(std::u16string &text) = 0;
    virtual HID_CAPABILITIES capabilities() = 0;
};

// The operating system's side of the adapter: finds and opens it.
class HidReportDevice
{
public:
    static constexpr int reportSize = HidReportFormat::reportSize;

    virtual ~HidReportDevice() = default;

    // Paths of the present interfaces with these ids, in enumeration order.
    virtual std::vector<std::string> enumerate(unsigned short vendorId, unsigned short productId) = 0;
    // nullptr when the path cannot be opened.
    virtual std::unique_ptr<HidReportHandle> open(const std::string &path) = 0;

    // The hidraw adapter, or the simulated one when TELVIX_HID_ADAPTER names its socket.
    static HidReportDevice &system();
};

std::unique_ptr<HidReportDevice> makeHidapiReportDevice();
// Serves the socket named by TELVIX_HID_ADAPTER (tools/adaptersim).
std::unique_ptr<HidReportDevice> makeSocketReportDevice();

} // namespace Orvand
