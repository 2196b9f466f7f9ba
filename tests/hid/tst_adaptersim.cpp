// DongleUsbHid against the simulated adapter (tools/adaptersim) started as a process:
// the adapter's report protocol over its socket and the radio module's AT language
// end to end, with the simulator's faults.
#include "dongleusbhid.h"
#include "hidaccess.h"
#include "simulatorprocess.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Orvand::DongleUsbHid;

namespace {

const QByteArray meterAddress("008025301000");

// Builds the exact line the simulator is expected to send for one found device. The last field is
// the advertisement as upper-case hex: a length byte that counts the type byte and the name, then
// 0x09, then the name. For "Meter_12345", 11 characters, it starts with 0C09.
QByteArray discoveryLine(const QByteArray &address, int signalStrength, const QByteArray &name)
{
    const QByteArray advertisement = char(name.size() + 1) + QByteArray(1, '\x09') + name;
    return "DISCOVERY,6," + address + ",0," + QByteArray::number(signalStrength) + ",0,"
           + advertisement.toHex().toUpper() + "\r\n";
}

// A complete length-framed DATA1 answer: two length bytes, the text, eight check bytes.
bool isCompleteAnswer(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return false;
    // The length is big-endian. The quint8 casts keep a byte above 127 from turning negative.
    // Bytes 01 2C give 300, so the answer is complete at exactly 310 bytes; with surplus bytes it
    // does not count as complete.
    const int length = quint8(bytes.at(0)) * 256 + quint8(bytes.at(1));
    return bytes.size() == length + 10;
}

} // namespace

class TestAdapterSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void openWriteAtReadOk();
    void atLanguageEndToEnd();
    void discoverySurvivesLostAndRepeatedReports();
    void radioFaults_data();
    void radioFaults();
    void noEscapeKeepsDataMode();
    void unpluggedWhilePolling_data();
    void unpluggedWhilePolling();

private:
    bool startAdapter(const QStringList &arguments = {});
    // Writes and reads until the received bytes contain expected.
    bool exchange(const QByteArray &data, const QByteArray &expected);
    bool enterDataMode();

    // One folder serves the whole run, so every test uses the same socket path. The simulator of
    // one test therefore has to be gone before the next one starts.
    QTemporaryDir m_folder;
    std::unique_ptr<SimulatorProcess> m_adapter;
    // Declared after m_adapter and so destroyed before it: the dongle lets go of the socket while
    // the simulator still exists.
    std::unique_ptr<DongleUsbHid> m_dongle;
    // Holds only what arrived since the latest exchange() began, plus what a test appends itself
    // afterwards.
    QByteArray m_received;
};

void TestAdapterSim::cleanup()
{
    m_dongle.reset(); // closes the adapter and stops the polling
    m_adapter.reset();
    m_received.clear();
}

// Starts a new simulator with the extra arguments, then opens a new dongle on it. False means that
// the folder, the process, the path or the opening failed, and the test must not go on.
bool TestAdapterSim::startAdapter(const QStringList &arguments)
{
    const QString socketPath = m_folder.filePath(QStringLiteral("adapter.socket"));
    m_adapter = std::make_unique<SimulatorProcess>(SimulatorProcess::RadioAdapter);
    if (!m_folder.isValid()
        || !m_adapter->start(QStringList{QStringLiteral("--socket"), socketPath} + arguments
                             + QStringList{QStringLiteral("--quiet")})
        || m_adapter->portPath() != socketPath)
        return false;
    // The dongle runs in this process and reaches the simulator through this variable, so it has
    // to be set before open() is called.
    qputenv("TELVIX_HID_ADAPTER", socketPath.toLocal8Bit());
    m_dongle = std::make_unique<DongleUsbHid>();
    return m_dongle->open();
}

bool TestAdapterSim::exchange(const QByteArray &data, const QByteArray &expected)
{
    m_received.clear();
    if (!m_dongle->write(data))
        return false;
    const QDeadlineTimer deadline(30000);
    // Each read is appended before the search, so an expected text split over two reads, such as
    // "DO" and "NE", is still found. The loop ends at the first match; what follows the match may
    // still be on its way and has to be collected by the caller.
    while (!(m_received += m_dongle->read()).contains(expected)) {
        if (deadline.hasExpired()) {
            qWarning() << "waited for" << expected << "but received" << m_received;
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

bool TestAdapterSim::enterDataMode()
{
    // The second exchange() clears the buffer, so CONNECT is looked for only in the answer to
    // ATDMLE. It cannot stand at index 0, because the echoed command comes first.
    return exchange("AT\r", "OK") && exchange("ATDMLE," + meterAddress + ",1\r", "BRSP")
           && m_received.indexOf("CONNECT") > 0;
}

void TestAdapterSim::openWriteAtReadOk()
{
    QVERIFY(startAdapter());
    // Created after startAdapter(), so the messages of the first open are not in the list.
    QSignalSpy messages(m_dongle.get(), &DongleUsbHid::statusMessageChanged);
    QVERIFY(m_dongle->open()); // the second open leaves the adapter alone
    QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Dongle already open"));

    QVERIFY(exchange("AT\r", "OK"));
    QCOMPARE(m_received, QByteArray("AT\r\nOK\r\n"));

    // The zeroed array is one byte longer than the size passed on, so the name ends in a zero even
    // if it fills all 31 bytes.
    char name[32] = {};
    HID_Init();
    QCOMPARE(HID_FindDevices(), 1);
    QVERIFY(HID_GetName(0, name, sizeof name - 1) != 0);
    QCOMPARE(QByteArray(name), QByteArray("Simulated radio adapter"));

    QVERIFY(m_dongle->close());
    // The earlier takeFirst() removed the only message so far. This one being next shows that the
    // exchange and the name query reported no status in between.
    QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Closed dongle"));
    QCOMPARE(m_dongle->read(), QByteArray());
}

void TestAdapterSim::atLanguageEndToEnd()
{
    QVERIFY(startAdapter());
    QVERIFY(exchange("AT\r", "OK"));
    QVERIFY(exchange("ATDILE\r", "DONE"));
    QCOMPARE(m_received.count("DISCOVERY,6,"), 3);
    QVERIFY(m_received.contains(discoveryLine(meterAddress, -48, "Meter_12345")));
    QVERIFY(m_received.contains(discoveryLine("008025301111", -55, "Meter_23456")));

    QVERIFY(enterDataMode());
    // Returns as soon as the identification text is seen, usually before the frame is whole. The
    // macro below evaluates its expression again and again, and each time appends what has arrived
    // since. As the buffer was cleared before DATA1, its first two bytes must be the length.
    QVERIFY(exchange("DATA1", "240;Orvand GmbH"));
    QTRY_VERIFY_WITH_TIMEOUT(isCompleteAnswer(m_received += m_dongle->read()), 30000);

    // Escape, then drop the connection.
    for (const char *piece : {"\r", "+", "+", "+", "\r"})
        QVERIFY(m_dongle->write(piece));
    QVERIFY(exchange("AT\r", "OK"));
    // Three commands go out in one write. Waiting for ERROR also gathers the answers that come
    // before it, so DISCONNECT can be looked for in the same bytes.
    QVERIFY(exchange("AT\rATDC\rATDH\r", "ERROR"));
    QVERIFY(m_received.contains("DISCONNECT"));
}

void TestAdapterSim::discoverySurvivesLostAndRepeatedReports()
{
    QVERIFY(startAdapter({QStringLiteral("--lose-every"), QStringLiteral("3"), QStringLiteral("--repeat-every"),
                          QStringLiteral("2")}));
    QVERIFY(exchange("ATDILE\r", "DONE"));
    // Compares the whole text instead of searching in it: a report lost for good would leave a
    // gap, and a repeated one taken twice would double its bytes.
    QCOMPARE(m_received, "ATDILE\r\nOK\r\n" + discoveryLine(meterAddress, -48, "Meter_12345")
                             + discoveryLine("008025301111", -55, "Meter_23456")
                             + discoveryLine("008025301222", -62, "Meter_34567") + "DONE\r\n");
}

void TestAdapterSim::radioFaults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("absent");
    QTest::newRow("failing discovery")
        << QStringList{QStringLiteral("--discovery-fails")} << QByteArray("ATDILE\r") << QByteArray("OK\r\nERROR\r\n")
        << QByteArray("DISCOVERY");
    // The expected text is the end of the last device's line together with DONE, so it can match
    // only after the delayed discovery has run to its end.
    QTest::newRow("slow discovery")
        << QStringList{QStringLiteral("--discovery-delay"), QStringLiteral("1500")} << QByteArray("ATDILE\r")
        << QByteArray("Meter_34567").toHex().toUpper() + "\r\nDONE\r\n" << QByteArray("ERROR");
    // Without a connection, dropping it is refused.
    QTest::newRow("connection never comes up")
        << QStringList{QStringLiteral("--no-connect")} << QByteArray("ATDMLE," + meterAddress + ",1\rATDC\r")
        << QByteArray("OK\r\nATDC\r\nERROR\r\n") << QByteArray("CONNECT");
    QTest::newRow("unknown command") << QStringList() << QByteArray("ATXYZ\r") << QByteArray("ATXYZ\r\nERROR\r\n")
                                     << QByteArray("OK");
}

void TestAdapterSim::radioFaults()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, absent);
    QVERIFY(startAdapter(arguments));
    QVERIFY(exchange(command, expected));
    // Covers the bytes up to the match only; a text arriving later would not be noticed.
    QVERIFY(!m_received.contains(absent));
}

void TestAdapterSim::noEscapeKeepsDataMode()
{
    QVERIFY(startAdapter({QStringLiteral("--no-escape"), QStringLiteral("--pieces"), QStringLiteral("4"),
                          QStringLiteral("--pause"), QStringLiteral("150")}));
    QVERIFY(enterDataMode());
    // The final AT would be answered with OK if the escape had worked. Nothing is read between
    // these writes and the exchange below, so such an OK would turn up in the bytes checked at the
    // end.
    for (const char *piece : {"\r", "+", "+", "+", "\r", "AT\r"})
        QVERIFY(m_dongle->write(piece));
    // Still connected: the instrument answers in its pieces, and no "OK" came.
    QVERIFY(exchange("DATA1", "240;Orvand GmbH"));
    QTRY_VERIFY_WITH_TIMEOUT(isCompleteAnswer(m_received += m_dongle->read()), 30000);
    QVERIFY(!m_received.contains("OK"));
}

void TestAdapterSim::unpluggedWhilePolling_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("socket closes") << false;
    QTest::newRow("simulator killed") << true;
}

void TestAdapterSim::unpluggedWhilePolling()
{
    QFETCH(bool, killed);
    QVERIFY(startAdapter(killed ? QStringList() : QStringList{QStringLiteral("--unplug-after"), QStringLiteral("3")}));
    QVERIFY(exchange("AT\r", "OK"));
    if (killed)
        m_adapter->kill();
    else
        QVERIFY(exchange("ATDILE\r", "ATDILE")); // its echo is the third and last report
    QVERIFY(m_adapter->waitForExit());

    // Polling goes on against the vanished adapter without harm.
    const int ticks = HID_Get_TimerThread();
    // Three more ticks show that the polling thread is not stuck in a read on the vanished
    // adapter.
    QTRY_VERIFY_WITH_TIMEOUT(HID_Get_TimerThread() >= ticks + 3, 30000);
    // A write is still reported as successful and the dongle still counts as open; losing the
    // adapter changes neither until close().
    QVERIFY(m_dongle->write("AT\r"));
    QVERIFY(m_dongle->isOpen());

    QSignalSpy messages(m_dongle.get(), &DongleUsbHid::statusMessageChanged);
    QVERIFY(m_dongle->close());
    QVERIFY(!m_dongle->open());
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Closed dongle"));
    QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("Can't open dongle"));
    // The failed open must not leave a polling thread behind. Closing once more succeeds, and the
    // unchanged counter shows that no tick ran meanwhile.
    const int ticksAfterClose = HID_Get_TimerThread();
    QVERIFY(m_dongle->close());
    QCOMPARE(HID_Get_TimerThread(), ticksAfterClose);
}

QTEST_GUILESS_MAIN(TestAdapterSim)
#include "tst_adaptersim.moc"
