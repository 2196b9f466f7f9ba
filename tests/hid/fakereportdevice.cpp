/*
 * Plays a HID radio adapter in memory. Handles from open pass reads, writes and their own closing
 * back to the one device object, so they all share its input queue and its record of output.
 * Reports queued by a test leave in the order they came, one per read, and written returns a copy
 * of what was sent. One mutex guards queue, record and counters, and a condition variable wakes
 * reads that wait for input or for unplug. The public settings have no locking setter, so set them
 * before another thread uses the device.
 */
#include "fakereportdevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Orvand::HidReportFormat;

// Holds a bare pointer and uses it even in its destructor, so the device must outlive its handles.
class FakeHandle : public Orvand::HidReportHandle
{
public:
    explicit FakeHandle(FakeReportDevice *device) : m_device(device) {}
    ~FakeHandle() override { m_device->handleClosed(); }

    int read(unsigned char *report, int timeoutMs) override { return m_device->read(report, timeoutMs); }
    int write(const unsigned char *report, int length, int) override
    {
        m_device->write(report, length);
        return length;
    }
    bool productString(std::u16string &text) override
    {
        text = m_device->product;
        return true;
    }
    HID_CAPABILITIES capabilities() override { return {1, 0xFF00, reportSize, reportSize}; }

private:
    FakeReportDevice *m_device;
};

// The length byte counts all of data, but the copy stops at maximumInputData bytes. Bytes not
// filled stay zero.
Report FakeReportDevice::inputReport(int sequence, const std::vector<unsigned char> &data)
{
    Report report = {};
    report[lengthOffset] = static_cast<unsigned char>(data.size() + inputLengthExtra);
    report[sequenceOffset] = static_cast<unsigned char>(sequence);
    std::copy(data.begin(), data.begin() + std::min<size_t>(data.size(), maximumInputData),
              report.begin() + inputDataOffset);
    return report;
}

Report FakeReportDevice::inputReport(int sequence, const char *text)
{
    return inputReport(sequence, std::vector<unsigned char>(text, text + std::strlen(text)));
}

void FakeReportDevice::queueInput(const Report &report)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_input.push_back(report);
    }
    m_inputArrived.notify_all();
}

void FakeReportDevice::unplug()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_unplugged = true;
    }
    m_inputArrived.notify_all();
}

std::vector<Report> FakeReportDevice::written()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_written;
}

void FakeReportDevice::clearWritten()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_written.clear();
}

int FakeReportDevice::openHandles()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_openHandles;
}

int FakeReportDevice::readsRunning()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_readsRunning;
}

int FakeReportDevice::readsDone()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_readsDone;
}

std::vector<std::string> FakeReportDevice::enumerate(unsigned short vendorId, unsigned short productId)
{
    std::vector<std::string> paths;
    if (vendorId == 0x1325 && productId == 0xC029) {
        for (int i = 0; i < adapters; ++i)
            paths.push_back("fake" + std::to_string(i));
    }
    return paths;
}

std::unique_ptr<Orvand::HidReportHandle> FakeReportDevice::open(const std::string &)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (openFails || m_unplugged)
        return nullptr;
    ++m_openHandles;
    return std::make_unique<FakeHandle>(this);
}

int FakeReportDevice::read(unsigned char *report, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_readsRunning;
    // Checked before and after waiting, so a report queued earlier is taken at once and a spurious
    // wake-up does not end the wait. A negative timeout waits without limit, 0 only polls.
    const auto ready = [this] { return m_unplugged || !m_input.empty(); };
    if (timeoutMs < 0)
        m_inputArrived.wait(lock, ready);
    else
        m_inputArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    --m_readsRunning;
    ++m_readsDone;
    // Tested before the queue: reports still waiting at unplug are never delivered.
    if (m_unplugged)
        return -1;
    if (m_input.empty())
        return 0;
    std::memcpy(report, m_input.front().data(), reportSize);
    m_input.pop_front();
    return reportSize;
}

void FakeReportDevice::write(const unsigned char *report, int length)
{
    Report copy = {};
    // Shorter reports are padded with zeros and longer ones cut to reportSize, though the handle
    // still returns the full length.
    std::memcpy(copy.data(), report, size_t(std::min(length, reportSize)));
    const std::lock_guard<std::mutex> guard(m_lock);
    m_written.push_back(copy);
}

void FakeReportDevice::handleClosed()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    --m_openHandles;
}
