/*
 * Drives the USB adapter through HID reports and turns what it sends into a byte stream.
 * HID_Connect_Dongle() finds and opens the adapter, sends the start marker and starts a polling
 * thread; a polling step reads one report, puts its data into a ring buffer and acknowledges it,
 * and HID_Get_Buffer() empties the ring for the caller. Writes go out in the calling thread, cut
 * into reports. The state is global to the process, with separate locks for the device table, the
 * handles, the ring and the polling step. Connect and disconnect stop the thread before they close
 * the handles.
 */
#include "hidaccess.h"
#include "hidaccesstesting.h"
#include "hidreportformat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using Orvand::HidReportDevice;
using Orvand::HidReportHandle;

namespace {

constexpr int deviceTableSize = 10;
constexpr int ringSize = HID_RECEIVE_BUFFER_SIZE;
using namespace Orvand::HidReportFormat;
constexpr int readTimeoutMs = 300;
constexpr int writeTimeoutMs = 100;
constexpr std::chrono::milliseconds pollPeriod(100);

std::atomic<HidReportDevice *> testDevice{nullptr};

HidReportDevice &reportDevice()
{
    HidReportDevice *device = testDevice.load();
    return device ? *device : HidReportDevice::system();
}

// Adapters found by HID_FindDevices.
std::mutex tableLock;
std::string deviceTable[deviceTableSize];
int deviceCount = 0;

// deviceHandle and the capabilities; readHandle and writeHandle have locks of their own
// so that a write never waits for a read. HID_Close takes each lock before it closes.
std::mutex deviceLock;
std::unique_ptr<HidReportHandle> deviceHandle;
HID_CAPABILITIES deviceCaps = {};
std::atomic<bool> overlappedMode{false};
std::mutex readLock;
std::unique_ptr<HidReportHandle> readHandle;
std::mutex writeLock;
std::unique_ptr<HidReportHandle> writeHandle;

std::mutex ringLock;
unsigned char ringBuffer[ringSize] = {};
// Kept beside the two indexes because these are equal both when the ring is empty and when it is
// full.
int ringCount = 0;
int ringReadIndex = 0;
int ringWriteIndex = 0;

std::atomic<unsigned char> expectedSequence{1};
std::atomic<unsigned char> lastSequence{1};
std::atomic<bool> runMode{true};
std::atomic<int> pollCount{0};

// One polling step at a time, whether a tick or a direct HID_Read_Buffer runs it.
std::mutex stepLock;

int pollingStep();

// Runs the polling step on a thread of its own: the first tick at once, then every
// 100 ms. A step outlasting the period makes the ticks that fell into it count as
// skipped, so steps never overlap.
class PollTimer
{
public:
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // first.
    ~PollTimer() { stop(); }

    void start()
    {
        const std::lock_guard<std::mutex> guard(m_controlLock);
        stopLocked();
        m_stopRequested = false;
        m_thread = std::thread(&PollTimer::run, this);
    }

    void stop()
    {
        const std::lock_guard<std::mutex> guard(m_controlLock);
        stopLocked();
    }

    bool isRunning()
    {
        const std::lock_guard<std::mutex> guard(m_controlLock);
        return m_thread.joinable();
    }

    void restartIfRunning()
    {
        const std::lock_guard<std::mutex> guard(m_controlLock);
        if (!m_thread.joinable())
            return;
        stopLocked();
        m_stopRequested = false;
        m_thread = std::thread(&PollTimer::run, this);
    }

private:
    // Needs m_controlLock, which stays held through the join; that works because run() never takes
    // it. The join lasts as long as the step under way, whose read alone may wait 300 ms. The
    // polling thread must not call this, as it would wait for itself.
    void stopLocked()
    {
        if (!m_thread.joinable())
            return;
        {
            // Set under m_waitLock, so that the thread cannot test the flag, miss the notification
            // and sleep on until the next tick.
            const std::lock_guard<std::mutex> guard(m_waitLock);
            m_stopRequested = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void run()
    {
        auto nextTick = std::chrono::steady_clock::now();
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_waitLock);
                if (m_wake.wait_until(lock, nextTick, [this] { return m_stopRequested; }))
                    return;
            }
            ++pollCount;
            if (stepLock.try_lock()) {
                pollingStep();
                stepLock.unlock();
            }
            // Ticks keep to the grid set at the start: after a step from 0 to 250 ms, the ticks at
            // 100 and 200 are counted as skipped and the next step runs at 300 ms.
            nextTick += pollPeriod;
            for (const auto now = std::chrono::steady_clock::now(); nextTick <= now; nextTick += pollPeriod)
                ++pollCount;
        }
    }

    std::mutex m_controlLock; // start and stop from several threads
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::thread m_thread;
};

// Defined after the handles and locks its thread uses, so at program exit it is destroyed, and the
// thread joined, before them.
PollTimer pollTimer;

bool entryPath(int index, std::string &path)
{
    const std::lock_guard<std::mutex> guard(tableLock);
    if (index < 0 || index >= deviceCount)
        return false;
    path = deviceTable[index];
    return true;
}

std::unique_ptr<HidReportHandle> openEntry(int index)
{
    std::string path;
    return entryPath(index, path) ? reportDevice().open(path) : nullptr;
}

void sendReport(const unsigned char (&report)[reportSize])
{
    HID_Write(report, reportSize, nullptr);
}

void sendMarker(unsigned char marker)
{
    unsigned char report[reportSize] = {};
    report[kindOffset] = marker;
    sendReport(report);
}

// count must not exceed maximumOutputData; HID_Write_Buffer() cuts longer data. The count takes
// the byte that holds the marker in a marker report, and the unused rest of the report stays zero.
void sendData(const char *data, int count)
{
    unsigned char report[reportSize] = {};
    report[kindOffset] = static_cast<unsigned char>(count);
    if (count > 0)
        std::memcpy(report + outputDataOffset, data, size_t(count));
    sendReport(report);
}

void emptyRing()
{
    const std::lock_guard<std::mutex> guard(ringLock);
    std::memset(ringBuffer, 0, sizeof ringBuffer);
    ringCount = ringReadIndex = ringWriteIndex = 0;
}

// Bytes that find the ring full are dropped; those already waiting are not overwritten.
void appendToRing(const unsigned char *bytes, int count)
{
    const std::lock_guard<std::mutex> guard(ringLock);
    for (int i = 0; i < count && ringCount < ringSize; ++i) {
        ringBuffer[ringWriteIndex] = bytes[i];
        ringWriteIndex = (ringWriteIndex + 1) % ringSize;
        ++ringCount;
    }
}

// Takes at most one report. Callers hold stepLock, because checking the sequence number and moving
// it on belong together. Returns the data bytes of an accepted report, or 0 when nothing came or
// the report was not accepted.
int pollingStep()
{
    unsigned char report[reportSize] = {};
    if (!HID_Read(report, reportSize, nullptr))
        return 0;
    const int length = report[lengthOffset];
    const unsigned char sequence = report[sequenceOffset];
    lastSequence = sequence;
    if (sequence != expectedSequence.load() || length == 0)
        return 0; // the adapter sends it again

    // A length pointing past the report would read beyond it; only what the report
    // holds is taken.
    const int dataCount = std::max(0, std::min(length - inputLengthExtra, maximumInputData));
    // A length below inputLengthExtra gives 0 data bytes, but the report is still acknowledged and
    // moves the sequence on.
    appendToRing(report + inputDataOffset, dataCount);

    unsigned char acknowledgement[reportSize] = {};
    acknowledgement[kindOffset] = acknowledgeMarker;
    std::memcpy(acknowledgement + acknowledgedOffset, report, acknowledgedBytes);
    sendReport(acknowledgement);
    expectedSequence = static_cast<unsigned char>(nextSequence(sequence));
    return dataCount;
}

// Holds one lock at a time, so waiting for a read under way does not block writers, and no lock
// order has to be kept.
void closeHandles()
{
    {
        const std::lock_guard<std::mutex> guard(readLock);
        readHandle.reset();
    }
    {
        const std::lock_guard<std::mutex> guard(writeLock);
        writeHandle.reset();
    }
    const std::lock_guard<std::mutex> guard(deviceLock);
    deviceHandle.reset();
}

} // namespace

namespace Orvand::HidAccessTesting {

void useReportDevice(HidReportDevice *device)
{
    testDevice = device;
}

bool isPolling()
{
    return pollTimer.isRunning();
}

} // namespace Orvand::HidAccessTesting

extern "C" {

int HID_Init(void)
{
    HID_UnInit();
    return 1;
}

void HID_UnInit(void)
{
    const std::lock_guard<std::mutex> guard(tableLock);
    for (std::string &entry : deviceTable)
        entry.clear();
    deviceCount = 0;
}

// Adds to the table instead of replacing it, so searching again without HID_Init() in between
// would list the same adapters twice. Adapters that cannot be opened are left out, and the count
// returned is that of the whole table.
int HID_FindDevices(void)
{
    const std::vector<std::string> paths = reportDevice().enumerate(adapterVendorId, adapterProductId);
    for (const std::string &path : paths) {
        {
            const std::lock_guard<std::mutex> guard(tableLock);
            if (deviceCount >= deviceTableSize)
                break;
        }
        const std::unique_ptr<HidReportHandle> handle = reportDevice().open(path);
        if (!handle)
            continue;
        {
            const std::lock_guard<std::mutex> guard(deviceLock);
            deviceCaps = handle->capabilities();
        }
        const std::lock_guard<std::mutex> guard(tableLock);
        deviceTable[deviceCount++] = path;
    }
    const std::lock_guard<std::mutex> guard(tableLock);
    return deviceCount;
}

int HID_GetCapabilities(int index, HID_CAPABILITIES *capabilities)
{
    const std::unique_ptr<HidReportHandle> handle = openEntry(index);
    if (!handle || !capabilities)
        return 0;
    *capabilities = handle->capabilities();
    return 1;
}

int HID_GetName(int index, char *buffer, int count)
{
    const std::unique_ptr<HidReportHandle> handle = openEntry(index);
    std::u16string product;
    if (!handle || !buffer || !handle->productString(product))
        return 0;
    // The product string is read into 128 UTF-16 units; nothing past them is copied.
    constexpr int maximumUnits = 128;
    // Cuts a longer name and pads a shorter one with NULs, so the loop may index all 128 units.
    // Each unit keeps only its low byte, and a name of count units or more fills the buffer
    // without a terminating NUL.
    product.resize(maximumUnits, u'\0');
    for (int i = 0; i < std::min(count, maximumUnits); ++i)
        buffer[i] = static_cast<char>(product[size_t(i)] & 0xFF);
    return 1;
}

int HID_Open(int index)
{
    // Comes before deviceLock is taken, since closing takes that lock itself and a std::mutex
    // cannot be locked twice by one thread.
    HID_Close();
    std::unique_ptr<HidReportHandle> handle = openEntry(index);
    const std::lock_guard<std::mutex> guard(deviceLock);
    overlappedMode = false;
    if (!handle)
        return 0;
    deviceCaps = handle->capabilities();
    deviceHandle = std::move(handle);
    return 1;
}

int HID_Open_Overlapped(int index)
{
    HID_Close();
    std::unique_ptr<HidReportHandle> device = openEntry(index);
    if (!device)
        return 0;
    std::unique_ptr<HidReportHandle> writer = openEntry(index);
    std::unique_ptr<HidReportHandle> reader = openEntry(index);
    {
        const std::lock_guard<std::mutex> guard(writeLock);
        writeHandle = std::move(writer);
    }
    {
        const std::lock_guard<std::mutex> guard(readLock);
        readHandle = std::move(reader);
    }
    const std::lock_guard<std::mutex> guard(deviceLock);
    deviceHandle = std::move(device);
    overlappedMode = true;
    return 1;
}

void HID_Close(void)
{
    closeHandles();
}

void HID_GetInputReport(void)
{
}

void HID_SetOutputReport(void)
{
}

int HID_Read(unsigned char *buffer, int count, int *read)
{
    if (read)
        *read = 0;
    if (!buffer || count < 0)
        return 0;
    unsigned char report[reportSize];
    int received = 0;
    {
        const std::lock_guard<std::mutex> guard(readLock);
        if (!readHandle)
            return 0;
        received = readHandle->read(report, overlappedMode ? readTimeoutMs : -1);
    }
    if (received <= 0)
        return 0;
    const int copied = std::min(count, received);
    std::memcpy(buffer, report, size_t(copied));
    if (read)
        *read = copied;
    return 1;
}

int HID_Write(const unsigned char *buffer, int count, int *written)
{
    if (written)
        *written = 0;
    if (!buffer || count < 0)
        return 0;
    // Read once, so that the timeout chosen and the meaning given to a result of 0 agree even if
    // the mode changes meanwhile.
    const bool overlapped = overlappedMode;
    int result = 0;
    {
        const std::lock_guard<std::mutex> guard(writeLock);
        if (!writeHandle)
            return 0;
        result = writeHandle->write(buffer, count, overlapped ? writeTimeoutMs : -1);
    }
    if (result > 0 && written)
        *written = result;
    // A timed-out overlapped write gives the output report length instead of 1 and leaves *written
    // at 0, so the caller can tell a full adapter from a failed write, which gives 0.
    if (overlapped && result == 0) {
        const std::lock_guard<std::mutex> guard(deviceLock);
        return deviceCaps.OutputReportByteLength;
    }
    return result > 0 ? 1 : 0;
}

void GetDllVersion(char *buffer)
{
    if (buffer)
        std::memcpy(buffer, "1.2.0.5", 8);
}

int HID_Get_DATA1(void)
{
    // The adapter takes the request with its terminating NUL.
    constexpr char request[] = "DATA1";
    sendData(request, sizeof request);
    return 0;
}

int HID_Get_TimerThread(void)
{
    // Grows by about ten a second while polling runs and is not reset by a new connect, so its
    // change matters, not its value.
    return pollCount;
}

int HID_Read_Buffer(void)
{
    const std::lock_guard<std::mutex> guard(stepLock);
    return pollingStep();
}

// The buffer must hold HID_RECEIVE_BUFFER_SIZE bytes, since no size is passed. Bytes come out
// oldest first; afterwards both indexes are equal, so only the count needs resetting.
int HID_Get_Buffer(char *buffer)
{
    if (!buffer)
        return 0;
    const std::lock_guard<std::mutex> guard(ringLock);
    const int count = ringCount;
    for (int i = 0; i < count; ++i) {
        buffer[i] = static_cast<char>(ringBuffer[ringReadIndex]);
        ringReadIndex = (ringReadIndex + 1) % ringSize;
    }
    ringCount = 0;
    return count;
}

int HID_Write_Buffer(const char *data, int count)
{
    if (count < 0 || (!data && count > 0))
        return 0;
    // The loop below sends nothing for a count of 0, so the empty report needs its own call.
    if (count == 0)
        sendData(data, 0);
    for (int offset = 0; offset < count; offset += maximumOutputData)
        sendData(data + offset, std::min(maximumOutputData, count - offset));
    return 1;
}

int HID_Connect_Dongle(int runModeRequested)
{
    // A second connect replaces the first instead of leaving its thread and handles behind.
    pollTimer.stop();
    HID_Close();

    HID_Init();
    emptyRing();
    // Entry 0 is an adapter found just now, because the table was cleared first. On failure no
    // handle is open and no thread runs.
    if (HID_FindDevices() == 0 || !HID_Open_Overlapped(0))
        return 0;
    sendMarker(startMarker);
    // Set before polling starts, or the first report could be judged by the number left from an
    // earlier connection.
    expectedSequence = firstSequence;
    runMode = runModeRequested == 1;
    if (runMode) {
        sendData(runModeRequest, runModeRequestSize);
        sendData(runModeRequest, runModeRequestSize);
    }
    pollTimer.start();
    return 1;
}

int HID_Disconnect_Dongle(void)
{
    // The marker needs the open write handle, so it goes first; the thread is joined before the
    // handles close, so no polling step loses them halfway.
    sendMarker(stopMarker);
    pollTimer.stop();
    HID_UnInit();
    HID_Close();
    return 0;
}

int HID_Reset_Dongle(int mode)
{
    // Mode 0 restarts the polling thread only if one runs, 1 discards bytes not yet collected, and
    // 2 repeats the start marker and first sequence number of a connect without reopening the
    // adapter.
    switch (mode) {
    case 0:
        pollTimer.restartIfRunning();
        break;
    case 1:
        emptyRing();
        break;
    case 2:
        sendMarker(startMarker);
        expectedSequence = firstSequence;
        break;
    default:
        break;
    }
    return 0;
}

} // extern "C"
