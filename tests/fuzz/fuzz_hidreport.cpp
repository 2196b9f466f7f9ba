// The radio adapter's input reports: arbitrary reports through the polling step, with
// the receive ring taken now and then. Each step is checked against a small model of
// sequence numbers, acknowledgements and the ring; any difference aborts.
//
// The input is cut into 65-byte reports. Byte 0 (the report id, always 0 on the wire)
// steers the run instead: bit 0 makes the read time out, bit 1 takes the ring after
// the step, bit 2 restarts the numbering (reset mode 2), bit 3 empties the ring.
#include "hidaccess.h"
#include "hidaccesstesting.h"
#include "hidreportformat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

using Report = std::vector<unsigned char>;
using namespace Orvand::HidReportFormat;

class ScriptedDevice : public Orvand::HidReportDevice
{
public:
    Report next;         // what the coming read returns
    bool timesOut = false;
    std::vector<Report> written;

    std::vector<std::string> enumerate(unsigned short, unsigned short) override { return {"fuzz"}; }
    std::unique_ptr<Orvand::HidReportHandle> open(const std::string &) override;
};

class ScriptedHandle : public Orvand::HidReportHandle
{
public:
    explicit ScriptedHandle(ScriptedDevice *device) : m_device(device) {}
    int read(unsigned char *report, int) override
    {
        if (m_device->timesOut)
            return 0;
        std::memcpy(report, m_device->next.data(), reportSize);
        return reportSize;
    }
    int write(const unsigned char *report, int length, int) override
    {
        m_device->written.emplace_back(report, report + length);
        return length;
    }
    bool productString(std::u16string &) override { return false; }
    HID_CAPABILITIES capabilities() override { return {0, 0, reportSize, reportSize}; }

private:
    ScriptedDevice *m_device;
};

std::unique_ptr<Orvand::HidReportHandle> ScriptedDevice::open(const std::string &)
{
    return std::make_unique<ScriptedHandle>(this);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

ScriptedDevice &openDevice()
{
    static ScriptedDevice device;
    static const bool opened = [] {
        Orvand::HidAccessTesting::useReportDevice(&device);
        HID_Init();
        return HID_FindDevices() == 1 && HID_Open_Overlapped(0) == 1;
    }();
    check(opened);
    return device;
}

void takeAndCompare(std::deque<unsigned char> &ring)
{
    static char buffer[HID_RECEIVE_BUFFER_SIZE];
    const int count = HID_Get_Buffer(buffer);
    check(count == int(ring.size()));
    check(std::equal(ring.begin(), ring.end(), reinterpret_cast<unsigned char *>(buffer)));
    ring.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScriptedDevice &device = openDevice();
    HID_Reset_Dongle(2);
    HID_Reset_Dongle(1);
    device.written.clear();

    std::deque<unsigned char> ring;
    int expected = firstSequence;
    for (size_t offset = 0; offset < size; offset += reportSize) {
        Report report(reportSize, 0);
        std::copy(data + offset, data + std::min(size, offset + reportSize), report.begin());
        const unsigned char steering = report[0];
        report[0] = 0;
        if (steering & 4) {
            HID_Reset_Dongle(2);
            expected = firstSequence;
        }
        if (steering & 8) {
            HID_Reset_Dongle(1);
            ring.clear();
        }
        device.written.clear();
        device.next = report;
        device.timesOut = steering & 1;

        const int taken = HID_Read_Buffer();
        const int length = report[lengthOffset];
        if (!device.timesOut && length != 0 && report[sequenceOffset] == expected) {
            const int count = std::max(0, std::min(length, reportSize - 1) - inputLengthExtra);
            check(taken == count);
            for (int i = 0; i < count && ring.size() < HID_RECEIVE_BUFFER_SIZE; ++i)
                ring.push_back(report[size_t(inputDataOffset + i)]);
            check(device.written.size() == 1);
            const Report &acknowledgement = device.written.front();
            check(acknowledgement.size() == size_t(reportSize) && acknowledgement[0] == 0
                  && acknowledgement[kindOffset] == acknowledgeMarker);
            check(std::equal(report.begin(), report.begin() + acknowledgedBytes,
                             acknowledgement.begin() + acknowledgedOffset));
            expected = nextSequence(expected);
        } else {
            check(taken == 0);
            check(device.written.empty());
        }
        if (steering & 2)
            takeAndCompare(ring);
    }
    takeAndCompare(ring);
    return 0;
}
