// The adapter's access functions against an adapter inside the test process: reports
// going out, input reports with their sequence numbers, the receive ring, the polling
// thread, and the faults that must end cleanly.
#include "fakereportdevice.h"
#include "hidaccess.h"
#include "hidaccesstesting.h"
#include "hidreportformat.h"

#include <QDeadlineTimer>
#include <QTest>

#include <memory>
#include <thread>

// Lets QList<int> be used as a test data column. The macro specialises a Qt template, so it stands
// outside every namespace.
Q_DECLARE_METATYPE(QList<int>)

using namespace Orvand::HidReportFormat;

namespace {

// Empties the receive ring and returns its bytes. HID_Get_Buffer is not told the size of the
// target, so the buffer must have room for a full ring; the returned count then cuts it to what
// was really there.
QByteArray takeAll()
{
    QByteArray buffer(HID_RECEIVE_BUFFER_SIZE, '\0');
    buffer.resize(HID_Get_Buffer(buffer.data()));
    return buffer;
}

QByteArray bytes(const Report &report, int from, int count)
{
    return QByteArray(reinterpret_cast<const char *>(report.data()) + from, count);
}

// Builds the output report that a write of data should produce: the length in the kind byte, the
// data behind it, zeros up to the end. "AT\r" gives kind byte 3. The data must not be longer than
// maximumOutputData, since the copy itself does not check.
Report dataReport(const QByteArray &data)
{
    Report report = {};
    report[kindOffset] = static_cast<unsigned char>(data.size());
    std::copy(data.begin(), data.end(), report.begin() + outputDataOffset);
    return report;
}

// A marker stands in the same byte that holds the length in a data report, so that byte alone
// tells the kinds apart.
Report markerReport(unsigned char marker)
{
    Report report = {};
    report[kindOffset] = marker;
    return report;
}

bool isAcknowledgement(const Report &report)
{
    return report[kindOffset] == acknowledgeMarker;
}

int acknowledgements(const std::vector<Report> &reports)
{
    return int(std::count_if(reports.begin(), reports.end(), isAcknowledgement));
}

} // namespace

class TestHidAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void writeBufferSplitsIntoReports_data();
    void writeBufferSplitsIntoReports();
    void pollingStepAcceptsTheExpectedReport_data();
    void pollingStepAcceptsTheExpectedReport();
    void sequenceWrapsAfter254();
    void acknowledgementCarriesTheReport();
    void fullRingDropsBytes();
    void connectSendsStartAndRunMode_data();
    void connectSendsStartAndRunMode();
    void pollingThreadFillsTheRingUntilDisconnect();
    void withoutAdapterNothingStarts_data();
    void withoutAdapterNothingStarts();
    void unpluggedWhilePolling();
    void resetModes();
    void deviceTableNamesAndVersion();
    void takingWhilePollingKeepsTheStream();

private:
    // Opens the first adapter the way a connect does, but without the polling thread,
    // so that each step runs when the test calls it.
    void openWithoutPolling();

    // Owned by the test; the access functions only get the raw pointer. It must therefore outlive
    // every call into them until useReportDevice(nullptr) takes it back.
    std::unique_ptr<FakeReportDevice> m_device;
};

void TestHidAccess::init()
{
    m_device = std::make_unique<FakeReportDevice>();
    Orvand::HidAccessTesting::useReportDevice(m_device.get());
}

void TestHidAccess::cleanup()
{
    // The state is process-wide: every test leaves it closed and empty.
    HID_Disconnect_Dongle();
    // Mode 1 empties the receive ring, so bytes a test left behind do not reach the next one.
    HID_Reset_Dongle(1);
    QVERIFY(!Orvand::HidAccessTesting::isPolling());
    QCOMPARE(m_device->openHandles(), 0);
    QCOMPARE(m_device->readsRunning(), 0);
    // The pointer is withdrawn before the device is destroyed, so the access functions never hold
    // a dangling one.
    Orvand::HidAccessTesting::useReportDevice(nullptr);
    m_device.reset();
}

void TestHidAccess::openWithoutPolling()
{
    HID_Init();
    QCOMPARE(HID_FindDevices(), 1);
    QCOMPARE(HID_Open_Overlapped(0), 1);
    // Mode 2 makes sequence number 1 the next expected one and sends a start marker. That marker
    // is then cleared, so the tests count only the reports they cause themselves.
    HID_Reset_Dongle(2);
    m_device->clearWritten();
}

void TestHidAccess::writeBufferSplitsIntoReports_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("chunks");
    constexpr int full = maximumOutputData;
    QTest::newRow("two reports full and one byte") << 2 * full + 1 << QList<int>{full, full, 1};
    // Writing no bytes still sends one report, with length 0.
    QTest::newRow("nothing") << 0 << QList<int>{0};
    QTest::newRow("one report full") << full << QList<int>{full};
    QTest::newRow("one byte more") << full + 1 << QList<int>{full, 1};
}

void TestHidAccess::writeBufferSplitsIntoReports()
{
    QFETCH(int, count);
    QFETCH(QList<int>, chunks);
    openWithoutPolling();
    QByteArray data;
    // Running letters make a chunk taken from the wrong offset visible, which a constant filling
    // would hide.
    for (int i = 0; i < count; ++i)
        data += char('A' + i % 26);

    QCOMPARE(HID_Write_Buffer(data.constData(), count), 1);
    const std::vector<Report> written = m_device->written();
    QCOMPARE(int(written.size()), chunks.size());
    int offset = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        // Compares the whole report, so the zeros behind a short last chunk are checked too.
        QCOMPARE(written[size_t(i)], dataReport(data.mid(offset, chunks.at(i))));
        offset += chunks.at(i);
    }
    // A negative count is refused with 0, while a count of 0 is accepted.
    QCOMPARE(HID_Write_Buffer(data.constData(), -1), 0);
}

void TestHidAccess::pollingStepAcceptsTheExpectedReport_data()
{
    // Each input report: its sequence number, its data, and a length byte of its own
    // where it is not 0 (-1 stands for 0).
    QTest::addColumn<QList<int>>("sequences");
    QTest::addColumn<QByteArrayList>("data");
    QTest::addColumn<QList<int>>("lengths");
    // What HID_Read_Buffer returns for each report: the number of data bytes taken, or 0 if the
    // report was refused or carried none. The acknowledged column tells these two cases apart.
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<QByteArray>("ring");
    QTest::addColumn<int>("acknowledged");

    QTest::newRow("in order") << QList<int>{1, 2, 3} << QByteArrayList{"ab", "cd", "e"}
                              << QList<int>{0, 0, 0} << QList<int>{2, 2, 1} << QByteArray("abcde") << 3;
    // The second report 2 is neither buffered nor acknowledged, since 3 is expected by then: four
    // reports, three acknowledgements.
    QTest::newRow("repeated report buffered once")
        << QList<int>{1, 2, 2, 3} << QByteArrayList{"a", "b", "b", "c"} << QList<int>{0, 0, 0, 0}
        << QList<int>{1, 1, 0, 1} << QByteArray("abc") << 3;
    // Report 2 comes while 1 is expected. It is dropped, not kept for later, and gets no
    // acknowledgement; its data is taken only when it is sent again after 1.
    QTest::newRow("a later one waits for its turn")
        << QList<int>{2, 1, 2} << QByteArrayList{"b", "a", "b"} << QList<int>{0, 0, 0}
        << QList<int>{0, 1, 1} << QByteArray("ab") << 2;
    QTest::newRow("0 and 255 are never expected")
        << QList<int>{0, 255, 1} << QByteArrayList{"x", "y", "a"} << QList<int>{0, 0, 0}
        << QList<int>{0, 0, 1} << QByteArray("a") << 1;
    // The refused report does not use up its number: the next report 1 is still the expected one.
    QTest::newRow("length 0 is not accepted")
        << QList<int>{1, 1} << QByteArrayList{"x", "a"} << QList<int>{-1, 0} << QList<int>{0, 1}
        << QByteArray("a") << 1;
    // Unlike length 0, length 1 is a valid report without data. It is acknowledged and its number
    // is used up, so 2 is expected next.
    QTest::newRow("length 1 carries nothing")
        << QList<int>{1, 2} << QByteArrayList{"x", "a"} << QList<int>{1, 0} << QList<int>{0, 1}
        << QByteArray("a") << 2;
    const QByteArray full(maximumInputData, 'f');
    // The length byte claims 250, more than a report can carry. Only maximumInputData bytes are
    // taken, and the numbering goes on normally.
    QTest::newRow("length past the report takes what it holds")
        << QList<int>{1, 2} << QByteArrayList{full, "a"} << QList<int>{250, 0} << QList<int>{maximumInputData, 1}
        << full + "a" << 2;
}

void TestHidAccess::pollingStepAcceptsTheExpectedReport()
{
    QFETCH(QList<int>, sequences);
    QFETCH(QByteArrayList, data);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, taken);
    QFETCH(QByteArray, ring);
    QFETCH(int, acknowledged);
    openWithoutPolling();

    for (int i = 0; i < sequences.size(); ++i) {
        Report report = FakeReportDevice::inputReport(sequences.at(i), data.at(i).constData());
        // 0 keeps the length byte that inputReport() set, -1 becomes a real 0 through qMax, and
        // other values are stored as they are.
        if (lengths.at(i) != 0)
            report[lengthOffset] = static_cast<unsigned char>(qMax(0, lengths.at(i)));
        m_device->queueInput(report);
        QCOMPARE(HID_Read_Buffer(), taken.at(i));
    }
    QCOMPARE(takeAll(), ring);
    QCOMPARE(acknowledgements(m_device->written()), acknowledged);
    // The same number as the acknowledgements alone, so nothing else was written.
    QCOMPARE(int(m_device->written().size()), acknowledged);
}

// Uses up each valid number once. After 254 the number 255 is refused and 1 is accepted again.
// That leaves 254 times "x" and one "z" in the ring, and 255 acknowledgements.
void TestHidAccess::sequenceWrapsAfter254()
{
    openWithoutPolling();
    for (int sequence = firstSequence; sequence <= lastSequence; ++sequence) {
        m_device->queueInput(FakeReportDevice::inputReport(sequence, "x"));
        QCOMPARE(HID_Read_Buffer(), 1);
    }
    m_device->queueInput(FakeReportDevice::inputReport(lastSequence + 1, "y"));
    QCOMPARE(HID_Read_Buffer(), 0);
    m_device->queueInput(FakeReportDevice::inputReport(firstSequence, "z"));
    QCOMPARE(HID_Read_Buffer(), 1);
    QCOMPARE(takeAll(), QByteArray(lastSequence, 'x') + "z");
    QCOMPARE(acknowledgements(m_device->written()), lastSequence + 1);
}

void TestHidAccess::acknowledgementCarriesTheReport()
{
    openWithoutPolling();
    Report report = FakeReportDevice::inputReport(1, std::vector<unsigned char>(maximumInputData, 0));
    // Gives each data byte a different value, so a shifted or wrongly cut copy would fail the
    // comparison. The product wraps at 256: position 100 gives 300, stored as 44.
    for (int i = inputDataOffset; i < reportSize; ++i)
        report[size_t(i)] = static_cast<unsigned char>(i * 3);
    m_device->queueInput(report);
    QCOMPARE(HID_Read_Buffer(), maximumInputData);

    const std::vector<Report> written = m_device->written();
    QCOMPARE(int(written.size()), 1);
    QCOMPARE(written[0][0], 0);
    QCOMPARE(written[0][kindOffset], acknowledgeMarker);
    // The acknowledgement repeats the received report from its very first byte, header included,
    // not just its data.
    QCOMPARE(bytes(written[0], acknowledgedOffset, acknowledgedBytes), bytes(report, 0, acknowledgedBytes));
}

// Overfills the ring without taking from it. Reports are still counted in full and acknowledged
// when their bytes no longer fit, so neither the return value nor the acknowledgement tells that
// bytes were dropped.
void TestHidAccess::fullRingDropsBytes()
{
    openWithoutPolling();
    QByteArray sent;
    for (int sequence = 1; sequence <= 67; ++sequence) {
        // Each report is filled with its own number, so the comparison shows which reports were
        // kept.
        QByteArray data(maximumInputData, char(sequence));
        sent += data;
        m_device->queueInput(FakeReportDevice::inputReport(sequence, data.constData()));
        QCOMPARE(HID_Read_Buffer(), maximumInputData);
    }
    // 67 full reports are more than the ring holds; it keeps the first bytes.
    QVERIFY(sent.size() > HID_RECEIVE_BUFFER_SIZE);
    QCOMPARE(takeAll(), sent.left(HID_RECEIVE_BUFFER_SIZE));
    QCOMPARE(acknowledgements(m_device->written()), 67);

    // Once the ring has been emptied it takes data again, and the numbering has gone on through
    // the overflow: 68 follows 67.
    m_device->queueInput(FakeReportDevice::inputReport(68, "after"));
    QCOMPARE(HID_Read_Buffer(), 5);
    QCOMPARE(takeAll(), QByteArray("after"));
}

void TestHidAccess::connectSendsStartAndRunMode_data()
{
    QTest::addColumn<int>("runMode");
    QTest::addColumn<int>("runReports");
    // With run mode on, the request is sent twice after the start marker, which makes three
    // reports in all.
    QTest::newRow("run mode") << 1 << 2;
    QTest::newRow("no run mode") << 0 << 0;
}

void TestHidAccess::connectSendsStartAndRunMode()
{
    QFETCH(int, runMode);
    QFETCH(int, runReports);
    QCOMPARE(HID_Connect_Dongle(runMode), 1);
    QVERIFY(Orvand::HidAccessTesting::isPolling());

    // The polling thread is already running here, but no input is queued, so no acknowledgements
    // mix with the connect reports.
    const std::vector<Report> written = m_device->written();
    QCOMPARE(int(written.size()), 1 + runReports);
    QCOMPARE(written[0], markerReport(startMarker));
    for (int i = 1; i <= runReports; ++i)
        QCOMPARE(written[size_t(i)], dataReport(QByteArray(runModeRequest, runModeRequestSize)));
}

void TestHidAccess::pollingThreadFillsTheRingUntilDisconnect()
{
    QCOMPARE(HID_Connect_Dongle(1), 1);
    const int ticksBefore = HID_Get_TimerThread();
    m_device->queueInput(FakeReportDevice::inputReport(1, "OK\r\n"));
    m_device->queueInput(FakeReportDevice::inputReport(2, "DONE"));
    QByteArray received;
    // takeAll() empties the ring on each try, so the parts must be added up; the two reports may
    // arrive in different tries.
    QTRY_COMPARE_WITH_TIMEOUT(received += takeAll(), QByteArray("OK\r\nDONE"), 20000);
    // Waited for separately, because having the data does not prove that the acknowledgement has
    // been written yet.
    QTRY_COMPARE_WITH_TIMEOUT(acknowledgements(m_device->written()), 2, 20000);
    // The tick running at connect may already have taken the first report.
    QVERIFY(HID_Get_TimerThread() >= ticksBefore + 1);

    // Success is 0 here, while HID_Connect_Dongle returns 1 for success.
    QCOMPARE(HID_Disconnect_Dongle(), 0);
    QVERIFY(!Orvand::HidAccessTesting::isPolling());
    QCOMPARE(m_device->written().back(), markerReport(stopMarker));
    QCOMPARE(m_device->openHandles(), 0);
    QCOMPARE(m_device->readsRunning(), 0);
    QCOMPARE(takeAll(), QByteArray());
}

void TestHidAccess::withoutAdapterNothingStarts_data()
{
    QTest::addColumn<int>("adapters");
    QTest::addColumn<bool>("openFails");
    QTest::newRow("none plugged in") << 0 << false;
    QTest::newRow("no access") << 1 << true;
}

// Covers an absent adapter and one that cannot be opened; both count as no device found.
// HID_Write_Buffer still returns 1 although nothing goes out, so its result is no proof of
// delivery.
void TestHidAccess::withoutAdapterNothingStarts()
{
    QFETCH(int, adapters);
    QFETCH(bool, openFails);
    m_device->adapters = adapters;
    m_device->openFails = openFails;

    HID_Init();
    QCOMPARE(HID_FindDevices(), 0);
    QCOMPARE(HID_Connect_Dongle(1), 0);
    QVERIFY(!Orvand::HidAccessTesting::isPolling());
    QCOMPARE(m_device->openHandles(), 0);
    QVERIFY(m_device->written().empty());
    QCOMPARE(HID_Write_Buffer("AT\r", 3), 1);
    QCOMPARE(HID_Read_Buffer(), 0);
    QVERIFY(m_device->written().empty());
}

void TestHidAccess::unpluggedWhilePolling()
{
    QCOMPARE(HID_Connect_Dongle(1), 1);
    m_device->queueInput(FakeReportDevice::inputReport(1, "OK"));
    QByteArray received;
    QTRY_COMPARE_WITH_TIMEOUT(received += takeAll(), QByteArray("OK"), 20000);

    m_device->unplug();
    const int readsAtUnplug = m_device->readsDone();
    // The reads go on after the unplugging, which shows that the thread neither ends nor hangs on
    // the failing device.
    QTRY_VERIFY_WITH_TIMEOUT(m_device->readsDone() >= readsAtUnplug + 3, 20000);
    QCOMPARE(takeAll(), QByteArray());
    QCOMPARE(HID_Write_Buffer("AT\r", 3), 1);
    QCOMPARE(HID_Disconnect_Dongle(), 0);
    QVERIFY(!Orvand::HidAccessTesting::isPolling());
    // While the adapter is away a new connect fails without starting anything.
    QCOMPARE(HID_Connect_Dongle(1), 0);
    QVERIFY(!Orvand::HidAccessTesting::isPolling());
}

void TestHidAccess::resetModes()
{
    QCOMPARE(HID_Connect_Dongle(1), 1);
    m_device->queueInput(FakeReportDevice::inputReport(1, "ab"));
    // Waits for the acknowledgement instead of taking the data, so "ab" is still in the ring for
    // mode 1 to remove.
    QTRY_COMPARE_WITH_TIMEOUT(acknowledgements(m_device->written()), 1, 20000);

    QCOMPARE(HID_Reset_Dongle(1), 0);
    QCOMPARE(takeAll(), QByteArray());

    // Mode 2 starts the adapter's numbering again: report 1 is accepted a second time.
    QCOMPARE(HID_Reset_Dongle(2), 0);
    QCOMPARE(m_device->written().back(), markerReport(startMarker));
    m_device->queueInput(FakeReportDevice::inputReport(1, "cd"));
    QByteArray received;
    QTRY_COMPARE_WITH_TIMEOUT(received += takeAll(), QByteArray("cd"), 20000);

    // Mode 0 disturbs neither polling nor numbering: report 2 follows the report 1 accepted above.
    QCOMPARE(HID_Reset_Dongle(0), 0);
    QVERIFY(Orvand::HidAccessTesting::isPolling());
    m_device->queueInput(FakeReportDevice::inputReport(2, "ef"));
    QTRY_COMPARE_WITH_TIMEOUT(received += takeAll(), QByteArray("cdef"), 20000);

    const size_t writtenBefore = m_device->written().size();
    // An unknown mode also returns 0, but sends nothing.
    QCOMPARE(HID_Reset_Dongle(7), 0);
    QCOMPARE(m_device->written().size(), writtenBefore);
}

void TestHidAccess::deviceTableNamesAndVersion()
{
    m_device->adapters = 12;
    HID_Init();
    // The table holds ten entries, so twelve adapters fill it, and a second search adds nothing.
    QCOMPARE(HID_FindDevices(), 10);
    QCOMPARE(HID_FindDevices(), 10);
    m_device->adapters = 2;
    QCOMPARE(HID_Init(), 1);
    QCOMPARE(HID_FindDevices(), 2);
    // Each search appends to the table, and only HID_Init empties it. Two adapters searched twice
    // thus give four entries, with valid indexes 0 to 3.
    QCOMPARE(HID_FindDevices(), 4); // earlier entries stay

    char name[200];
    std::fill(std::begin(name), std::end(name), '#');
    QVERIFY(HID_GetName(1, name, 5) != 0);
    // The name is cut to the given 5 characters without a closing zero; the "#" behind it is
    // untouched. Callers have to provide the terminator themselves.
    QCOMPARE(QByteArray(name, 6), QByteArray("USB H#"));
    QVERIFY(HID_GetName(0, name, 200) != 0);
    QCOMPARE(QByteArray(name, 14), QByteArray("USB HID Radio\0", 14));
    QCOMPARE(QByteArray(name + 127, 2), QByteArray("\0#", 2)); // 128 units at most
    std::fill(std::begin(name), std::end(name), '#');
    // Index 4 is just past the last entry. A refused index leaves the caller's buffer as it was.
    QCOMPARE(HID_GetName(4, name, 5), 0);
    QCOMPARE(HID_GetName(-1, name, 5), 0);
    QCOMPARE(name[0], '#');

    HID_CAPABILITIES capabilities = {};
    QCOMPARE(HID_GetCapabilities(0, &capabilities), 1);
    QCOMPARE(int(capabilities.OutputReportByteLength), reportSize);
    QCOMPARE(HID_GetCapabilities(10, &capabilities), 0);
    HID_UnInit();
    QCOMPARE(HID_GetCapabilities(0, &capabilities), 0);

    // Without handles, reads and writes fail instead of touching anything.
    unsigned char report[reportSize] = {};
    // Starts at -1 to show that even a failed read sets the count to 0.
    int count = -1;
    QCOMPARE(HID_Read(report, reportSize, &count), 0);
    QCOMPARE(count, 0);
    QCOMPARE(HID_Write(report, reportSize, &count), 0);
    QCOMPARE(HID_Open(0), 0);

    char version[16];
    std::fill(std::begin(version), std::end(version), '#');
    GetDllVersion(version);
    // The text takes 7 characters and a zero. The "#" in the ninth byte shows that nothing is
    // written beyond those 8 bytes.
    QCOMPARE(QByteArray(version, 9), QByteArray("1.2.0.5\0#", 9));
}

void TestHidAccess::takingWhilePollingKeepsTheStream()
{
    // The polling thread fills the ring while this thread takes from it and writes;
    // under ThreadSanitizer this is the run that shows whether the ring is guarded.
    QCOMPARE(HID_Connect_Dongle(1), 1);
    QByteArray sent;
    for (int sequence = 1; sequence <= 20; ++sequence) {
        QByteArray data;
        // Each report starts 7 letters further on, the first with "h" and the second with "o", so
        // lost, doubled or swapped reports change the stream.
        for (int i = 0; i < maximumInputData; ++i)
            data += char('a' + (sequence * 7 + i) % 26);
        sent += data;
        m_device->queueInput(FakeReportDevice::inputReport(sequence, data.constData()));
    }
    QByteArray received;
    int writes = 0;
    const QDeadlineTimer deadline(60000);
    // The deadline only ends the loop; the comparison behind it then fails and shows how much
    // arrived.
    while (received.size() < sent.size() && !deadline.hasExpired()) {
        received += takeAll();
        QCOMPARE(HID_Write_Buffer("DATA1", 5), 1);
        ++writes;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QCOMPARE(received, sent);
    // Ends the polling thread first, so the list of written reports is final when it is counted.
    HID_Disconnect_Dongle();

    // Acknowledgements and data reports interleave, each report whole.
    int dataReports = 0;
    for (const Report &report : m_device->written()) {
        // 5 is the length of "DATA1". Comparing the whole report would reveal bytes of an
        // acknowledgement mixed into it.
        if (report[kindOffset] == 5) {
            QCOMPARE(report, dataReport("DATA1"));
            ++dataReports;
        }
    }
    QCOMPARE(dataReports, writes);
    QCOMPARE(acknowledgements(m_device->written()), 20);
}

QTEST_GUILESS_MAIN(TestHidAccess)
#include "tst_hidaccess.moc"
