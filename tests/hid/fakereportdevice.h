#pragma once

#include "hidreportdevice.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

using Report = std::array<unsigned char, Orvand::HidReportDevice::reportSize>;

// An adapter inside the test process: input reports are queued by the test and handed
// out one per read; every output report is recorded. Safe to use from the polling
// thread and the test at once.
class FakeReportDevice : public Orvand::HidReportDevice
{
public:
    // An input report with the sequence number and the data.
    static Report inputReport(int sequence, const std::vector<unsigned char> &data);
    static Report inputReport(int sequence, const char *text);

    int adapters = 1;          // how many adapters enumerate finds
    bool openFails = false;    // every open fails, as without access rights
    std::u16string product = u"USB HID Radio";

    void queueInput(const Report &report);
    // Every read fails from now on, as after pulling the plug.
    void unplug();
    std::vector<Report> written();
    void clearWritten();
    int openHandles();
    int readsRunning();
    int readsDone();

    std::vector<std::string> enumerate(unsigned short vendorId, unsigned short productId) override;
    std::unique_ptr<Orvand::HidReportHandle> open(const std::string &path) override;

private:
    friend class FakeHandle;
    int read(unsigned char *report, int timeoutMs);
    void write(const unsigned char *report, int length);
    void handleClosed();

    std::mutex m_lock;
    std::condition_variable m_inputArrived;
    std::deque<Report> m_input;
    std::vector<Report> m_written;
    bool m_unplugged = false;
    int m_openHandles = 0;
    int m_readsRunning = 0;
    int m_readsDone = 0;
};
