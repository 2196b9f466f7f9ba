// The Bluetooth Smart connection against the simulated radio adapter (tools/adaptersim)
// through the real access functions and their socket report device: discovery, the
// data mode exchange of every instrument generation, the command-mode sequences and
// the faults of the radio module and of the adapter itself.
#include "connectionbluetoothsmart.h"
#include "connectionmodelmanager.h"
#include "signalrecorder.h"
#include "simulatorprocess.h"
#include "testsettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Orvand::ConnectionBluetoothSmart;
using Orvand::ConnectionModel;
using Orvand::SearchResult;
using Orvand::SearchResultList;

// Lets QVariant hold the dialect, which a QTest data column and QFETCH need. The macro has to
// stand outside every namespace.
Q_DECLARE_METATYPE(Telvix::Data1Dialect)

namespace {

// Devices the simulator offers when it gets no --instrument option. Each speaks another dialect of
// the DATA1 answer; its log calls the first Meter_12345 and the second Meter_23456.
const QString meterCurrent = QStringLiteral("008025301000");
const QString meterCrLf = QStringLiteral("008025301111");
const QString meterLf = QStringLiteral("008025301222");

// Writes one line per device as name|serial number|address|extra, where extra is the signal
// strength. The order of the list is kept, so a comparison checks that too, and an empty list
// gives an empty string.
QString describe(const SearchResultList &list)
{
    QStringList lines;
    for (const SearchResult &found : list)
        lines.append(QStringList{found.name, found.serialNumber, found.address, found.extra}.join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n'));
}

// Builds the name field of a discovery line: a length byte, the byte 09 and the name, all in
// upper-case hex. The length counts the 09 as well, so "Meter" with its 5 bytes becomes
// 06094D65746572. It counts bytes rather than characters: "Zähler_7" has 9 bytes in UTF-8 and gets
// 0A.
QByteArray hexName(const QByteArray &name)
{
    return (char(name.size() + 1) + QByteArray(1, '\x09') + name).toHex().toUpper();
}

// Splits at spaces without any quoting, so an option that contains a space cannot be given this
// way. Empty parts are dropped, so doubled spaces do no harm.
QStringList arguments(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// QTest runs the private slots as tests, once per row where a _data function of the same name
// exists. Tests share the socket path, while the simulator, the connection and the message spy are
// made anew for each test or row.
class TestConnectionBluetoothSmart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void parsesDiscoveryAnswers_data();
    void parsesDiscoveryAnswers();
    void connectOnlyCountsAfterTheStart_data();
    void connectOnlyCountsAfterTheStart();
    void searchFindsEveryDistinctDevice();
    void exchangesData1WithEveryGeneration_data();
    void exchangesData1WithEveryGeneration();
    void closeAndResetReturnToCommandMode();
    void faultsEndInTheirErrorAndRecover_data();
    void faultsEndInTheirErrorAndRecover();
    void missingAdapter();
    void unpluggedWhilePolling();
    void pollsThroughTheManagerAndShutsDownMidSearch();
    void quittingEndsAWriteWaitingForItsAnswer();

private:
    // May be called again within a test: the simulator is replaced but an existing connection is
    // kept, which is how an adapter is replugged.
    bool startAdapter(const QStringList &arguments = {});
    QStringList statusTexts() const;

    QTemporaryDir m_folder;
    QString m_socketPath;
    std::unique_ptr<SimulatorProcess> m_adapter;
    std::unique_ptr<ConnectionBluetoothSmart> m_connection;
    // Records the status messages of m_connection. A test that replaces the connection has to
    // replace the spy as well.
    std::unique_ptr<QSignalSpy> m_messages;
};

void TestConnectionBluetoothSmart::initTestCase()
{
    QVERIFY(isolateSettings(m_folder));
    m_socketPath = m_folder.filePath(QStringLiteral("adapter.socket"));
    // The connection is never given a path in these tests; this variable leads it to the
    // simulator's socket. It is set once, before the first connection is created.
    qputenv("TELVIX_HID_ADAPTER", m_socketPath.toLocal8Bit());
}

void TestConnectionBluetoothSmart::cleanup()
{
    // Runs after every test and row, also when a check has ended it early, so any of the three may
    // be null here. The connection goes before the adapter, because it still needs the adapter to
    // drop its device.
    m_messages.reset();
    m_connection.reset(); // drops the device connection and closes the adapter
    m_adapter.reset();
}

bool TestConnectionBluetoothSmart::startAdapter(const QStringList &arguments)
{
    // The assignment destroys a previous simulator before the new one is started on the same
    // socket path.
    m_adapter = std::make_unique<SimulatorProcess>(SimulatorProcess::RadioAdapter);
    // A simulator that reports another path counts as not started, because the connection would
    // look for it in the wrong place.
    if (!m_adapter->start(QStringList{QStringLiteral("--socket"), m_socketPath} + arguments)
        || m_adapter->portPath() != m_socketPath)
        return false;
    // Created only when there is none, so that a second call tests how the same object recovers.
    // The spy comes with it and thus misses no message sent after construction.
    if (!m_connection) {
        m_connection = std::make_unique<ConnectionBluetoothSmart>();
        m_messages = std::make_unique<QSignalSpy>(m_connection.get(), &ConnectionModel::statusMessageChanged);
    }
    return true;
}

// Gives the messages since the spy was created or last cleared, oldest first. It needs a spy, so
// startAdapter() must have succeeded or the test must have made one itself.
QStringList TestConnectionBluetoothSmart::statusTexts() const
{
    QStringList texts;
    for (const QList<QVariant> &message : qAsConst(*m_messages))
        texts.append(message.at(0).toString());
    return texts;
}

void TestConnectionBluetoothSmart::parsesDiscoveryAnswers_data()
{
    // QTest turns a bare string literal into a QString. The expected texts can therefore be plain
    // literals, while an answer has to be a QByteArray, by concatenation or by an explicit
    // constructor.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");

    // The parser takes the address from the third field, the signal strength from the fifth and
    // the name from the seventh. The name is split at its underscore, here into "Meter" and
    // "12345".
    const QByteArray meter = "DISCOVERY,6,008025301000,0,-48,0," + hexName("Meter_12345");
    QTest::newRow("name and serial number")
        << "ATDILE\r\nOK\r\n" + meter + "\r\nDONE\r\n" << "Meter|12345|008025301000|-48";
    QTest::newRow("repeated line counts once") << meter + "\r\n" + meter + "\r\n" + meter + "\r\nDONE\r\n"
                                               << "Meter|12345|008025301000|-48";
    // Devices are told apart by all their fields, so the same address at -48 and at -49 makes two
    // entries.
    QTest::newRow("a differing field makes another device")
        << meter + "\r\n" + QByteArray(meter).replace("-48", "-49") + "\r\nDONE"
        << "Meter|12345|008025301000|-48\nMeter|12345|008025301000|-49";
    // Without an underscore the whole name is kept and five dashes stand in for the serial number.
    QTest::newRow("no underscore")
        << "DISCOVERY,6,A1,0,-50,0," + hexName("Meter") + "\r\nDONE" << "Meter|-----|A1|-50";
    // Only the part between the first two underscores is the serial number: "Meter_1_2" gives 1,
    // and the 2 is dropped.
    QTest::newRow("second underscore ends the serial number")
        << "DISCOVERY,6,A1,0,-50,0," + hexName("Meter_1_2") + "\r\nDONE" << "Meter|1|A1|-50";
    QTest::newRow("UTF-8 name")
        << "DISCOVERY,6,A1,0,-50,0," + hexName("Zähler_7") + "\r\nDONE" << "Zähler|7|A1|-50";
    // Fields after the name are ignored, and hex digits are accepted in either case.
    QTest::newRow("lower-case hex, extra fields")
        << "DISCOVERY,6,B2,0,-61,0," + hexName("Probe_9").toLower() + ",x,y\r\nDONE" << "Probe|9|B2|-61";
    QTest::newRow("too few fields and other lines ignored")
        << QByteArray("DISCOVERY,6,A1,0,-50,0\r\nDISCOVERY,5,A1,0,-50,0,0709414243\r\nOK\r\nERROR\r\nDONE")
        << "";
    // The trailing comma makes a seventh, empty field, so the device is listed without a name. The
    // same line without that comma has six fields and is skipped, as the row before shows.
    QTest::newRow("empty name field") << QByteArray("DISCOVERY,6,A1,0,-50,0,\r\nDONE") << "|-----|A1|-50";
}

void TestConnectionBluetoothSmart::parsesDiscoveryAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    QCOMPARE(describe(ConnectionBluetoothSmart::parseDiscovery(answer)), expected);
}

// The position of CONNECT in the answer decides: a line at the very first byte is not counted, the
// same line further on is.
void TestConnectionBluetoothSmart::connectOnlyCountsAfterTheStart_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("connected");
    QTest::newRow("after the echo") << QByteArray("AT\r\nOK\r\nCONNECT,A1,BRSP\r\n") << true;
    QTest::newRow("at the very start") << QByteArray("CONNECT,A1,BRSP\r\n") << false;
    // The first CONNECT is passed over because it starts the answer; the second one, after the
    // line break, makes this true.
    QTest::newRow("a later one counts") << QByteArray("CONNECT,A1,BRSP\r\nCONNECT,A1,BRSP\r\n") << true;
    // An answer may be looked at while it is still arriving. Until BRSP has come, the connection
    // does not count as up.
    QTest::newRow("no BRSP yet") << QByteArray("OK\r\nCONNECT,A1,") << false;
}

void TestConnectionBluetoothSmart::connectOnlyCountsAfterTheStart()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, connected);
    QCOMPARE(ConnectionBluetoothSmart::isConnected(answer), connected);
}

void TestConnectionBluetoothSmart::searchFindsEveryDistinctDevice()
{
    // The simulator hands out addresses by position, not by dialect: the first instrument gets
    // 008025301000 and the second 008025301111. The expected list starts with Gauge, although
    // Meter was given first.
    QVERIFY(startAdapter({QStringLiteral("--repeat-discovery"), QStringLiteral("--instrument"),
                          QStringLiteral("Meter_1_2,current"), QStringLiteral("--instrument"),
                          QStringLiteral("Gauge,lf")}));
    QCOMPARE(m_connection->name(), QStringLiteral("Bluetooth Smart (Orvand USB-HID-Dongle)"));
    QVERIFY(m_connection->reset());
    QVERIFY(m_connection->search());
    // Each device is heard twice alike and once with another signal strength.
    QCOMPARE(describe(m_connection->searchResultList()),
             QStringLiteral("Gauge|-----|008025301111|-55\nGauge|-----|008025301111|-56\n"
                            "Meter|1|008025301000|-48\nMeter|1|008025301000|-49"));
    QCOMPARE(m_connection->searchResultList().first().connection, m_connection.get());
    // Three sightings per device less one exact repeat leave two entries each, so two devices make
    // 4.
    QVERIFY(statusTexts().contains(QStringLiteral("Found 4 device(s)")));
}

void TestConnectionBluetoothSmart::exchangesData1WithEveryGeneration_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Telvix::Data1Dialect>("generation");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("current") << meterCurrent << Telvix::Data1Dialect::Current << QStringList();
    QTest::newRow("CR LF") << meterCrLf << Telvix::Data1Dialect::LegacyCrLf << QStringList();
    QTest::newRow("LF") << meterLf << Telvix::Data1Dialect::LegacyLf << QStringList();
    // The rows with split answers expect the same dialect as the whole ones: an answer must not be
    // taken as complete, or as another dialect, after its first piece.
    QTest::newRow("current in pieces") << meterCurrent << Telvix::Data1Dialect::Current
                                       << arguments("--pieces 3 --pause 300");
    QTest::newRow("LF in pieces") << meterLf << Telvix::Data1Dialect::LegacyLf << arguments("--pieces 3 --pause 300");
}

void TestConnectionBluetoothSmart::exchangesData1WithEveryGeneration()
{
    QFETCH(QString, address);
    QFETCH(Telvix::Data1Dialect, generation);
    // This local variable hides the helper function arguments() for the rest of the test.
    QFETCH(QStringList, arguments);
    QVERIFY(startAdapter(arguments));
    QVERIFY(m_connection->reset());
    QVERIFY(m_connection->open(address));
    // The second request runs over a connection already in use, so anything left unread from the
    // first answer would show up in it.
    for (int request = 0; request < 2; ++request) {
        QVERIFY(m_connection->write(address, QStringLiteral("DATA1")));
        const QString answer = m_connection->receivedData();
        // The dialect is worked out from the answer's text alone; nothing tells the connection in
        // advance which device it talks to.
        QCOMPARE(m_connection->dataDialect(answer.toLatin1(), QStringLiteral("DATA1")), generation);
        // An OK would be a command-mode reply that has slipped into the data. The answer itself is
        // printed when the check fails.
        QVERIFY2(answer.contains(QLatin1String("\n")) && !answer.contains(QLatin1String("OK")), qPrintable(answer));
    }
    // Only the two writes are counted, not the reset and the open before them.
    QCOMPARE(m_connection->successCount(), 2);
}

void TestConnectionBluetoothSmart::closeAndResetReturnToCommandMode()
{
    QVERIFY(startAdapter());
    QVERIFY(m_connection->reset());
    QVERIFY(m_connection->open(meterCurrent));
    QVERIFY(m_connection->close(meterCurrent));
    QVERIFY(!m_connection->isOpen());
    // The log comes from another process and may lag behind close(), so it is polled. The escape
    // precedes the disconnection and needs no waiting of its own afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->log().contains(QLatin1String("disconnected from Meter_12345")), 30000);
    QVERIFY(m_adapter->log().contains(QLatin1String("escape to command mode")));

    // The connection comes up again, and a reset reconnects the adapter and drops it.
    QVERIFY(m_connection->open(meterCrLf));
    QVERIFY(m_connection->write(meterCrLf, QStringLiteral("DATA1")));
    // Leaves only the messages of the reset that follows. It begins with "Closed dongle" because
    // the adapter is open; a first reset says "Dongle not open" instead.
    m_messages->clear();
    QVERIFY(m_connection->reset());
    QCOMPARE(statusTexts().mid(0, 2), (QStringList{QStringLiteral("Closed dongle"), QStringLiteral("Opened dongle")}));
    QVERIFY(!m_connection->isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->log().contains(QLatin1String("disconnected from Meter_23456")), 30000);
    // A third device answers after the reset, which shows that the adapter was really back in
    // command mode and had let go of the second one.
    QVERIFY(m_connection->open(meterLf));
    QVERIFY(m_connection->write(meterLf, QStringLiteral("DATA1")));
}

void TestConnectionBluetoothSmart::faultsEndInTheirErrorAndRecover_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The waiting times follow the poll interval, so most rows use a short one to reach their
    // error quickly.
    QTest::addColumn<int>("pollIntervalMs");
    QTest::addColumn<QString>("failingStep");
    QTest::addColumn<ConnectionModel::ErrorType>("error");
    // An empty text means that the failing step must send no status message at all.
    QTest::addColumn<QString>("message");

    QTest::newRow("discovery answers ERROR") << arguments("--discovery-fails") << 50 << "search"
                                             << ConnectionModel::ErrorDongleAccess << QString();
    // The delay is far longer than the search waits, so the search has to give up by itself.
    QTest::newRow("discovery never finishes") << arguments("--discovery-delay 60000") << 50 << "search"
                                              << ConnectionModel::ErrorDongleAccess << QString();
    QTest::newRow("connection never comes up") << arguments("--no-connect") << 100 << "open"
                                               << ConnectionModel::ErrorDeviceAccess << QString();
    // Once with the full time limit of an answer.
    QTest::newRow("answer never completes") << arguments("--cut-answers")
                                            << ConnectionBluetoothSmart::defaultPollIntervalMs << "write"
                                            << ConnectionModel::ErrorInvalidData << QString();
    // Opening still works with this option; only the way back to command mode fails, so the error
    // belongs to the adapter and not to the device.
    QTest::newRow("no OK after the escape") << arguments("--no-escape") << 100 << "close"
                                            << ConnectionModel::ErrorDongleAccess
                                            << "Switching to command mode failed";
    // The reset itself ends with the dropping of connections.
    QTest::newRow("no reply to ATDC and ATDH") << arguments("--no-disconnect-reply") << 100 << "reset"
                                               << ConnectionModel::ErrorDongleAccess
                                               << "Resetting connections failed";
}

void TestConnectionBluetoothSmart::faultsEndInTheirErrorAndRecover()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, pollIntervalMs);
    QFETCH(QString, failingStep);
    QFETCH(ConnectionModel::ErrorType, error);
    QFETCH(QString, message);

    QVERIFY(startAdapter(arguments));
    m_connection->setPollInterval(pollIntervalMs);
    QSignalSpy errors(m_connection.get(), &ConnectionModel::errorChanged);
    // Any other step needs an adapter that was reset successfully. The messages of that reset are
    // cleared so that only those of the failing step are compared below.
    if (failingStep != QLatin1String("reset")) {
        QVERIFY(m_connection->reset());
        m_messages->clear();
    }
    bool ok = false;
    if (failingStep == QLatin1String("reset")) {
        ok = m_connection->reset();
        QCOMPARE(statusTexts().mid(0, 2), (QStringList{QStringLiteral("Dongle not open"), QStringLiteral("Opened dongle")}));
        // Both messages come from the part of the reset that works. Without them the list holds
        // just the failure, as for the other steps.
        m_messages->removeFirst();
        m_messages->removeFirst();
    } else if (failingStep == QLatin1String("search")) {
        ok = m_connection->search();
        QVERIFY(m_connection->searchResultList().isEmpty());
    } else {
        ok = m_connection->open(meterCurrent);
        // Writing and closing need an open device, so the open must succeed here. For the "open"
        // row its result is already the one under test.
        if (failingStep != QLatin1String("open")) {
            QVERIFY(ok);
            ok = failingStep == QLatin1String("write") ? m_connection->write(meterCurrent, QStringLiteral("DATA1"))
                                                       : m_connection->close(meterCurrent);
        }
    }
    QVERIFY(!ok);
    // The spy has also seen the errors reported by the steps before, so only the last one tells
    // how the failing step ended.
    QCOMPARE(errors.last().at(0).value<ConnectionModel::ErrorType>(), error);
    if (message.isEmpty())
        QCOMPARE(statusTexts(), QStringList());
    else
        QCOMPARE(statusTexts(), QStringList{message});

    // The adapter without the fault: a reset makes the connection usable again.
    m_adapter->kill();
    m_connection->setPollInterval(ConnectionBluetoothSmart::defaultPollIntervalMs);
    QVERIFY(startAdapter());
    QVERIFY(m_connection->reset());
    QVERIFY(!m_connection->isOpen());
    QVERIFY(m_connection->search());
    // Without --repeat-discovery each of the three default devices is listed once.
    QCOMPARE(m_connection->searchResultList().size(), 3);
    // No open() comes first: write() opens the device by itself, which the next check confirms.
    QVERIFY(m_connection->write(meterLf, QStringLiteral("DATA1")));
    QVERIFY(m_connection->isOpen());
}

void TestConnectionBluetoothSmart::missingAdapter()
{
    // Made by hand, because startAdapter() would start a simulator. Nothing listens on the socket
    // path here.
    m_connection = std::make_unique<ConnectionBluetoothSmart>();
    m_messages = std::make_unique<QSignalSpy>(m_connection.get(), &ConnectionModel::statusMessageChanged);
    QSignalSpy errors(m_connection.get(), &ConnectionModel::errorChanged);

    QVERIFY(!m_connection->reset());
    QCOMPARE(statusTexts(), (QStringList{QStringLiteral("Dongle not open"), QStringLiteral("Can't open dongle")}));
    QCOMPARE(errors.last().at(0).value<ConnectionModel::ErrorType>(), ConnectionModel::ErrorDongleAccess);

    m_messages->clear();
    // Search and open each try to open the adapter themselves, so both fail with the adapter's
    // error even after the failed reset.
    QVERIFY(!m_connection->search());
    QVERIFY(!m_connection->open(meterCurrent));
    QCOMPARE(errors.last().at(0).value<ConnectionModel::ErrorType>(), ConnectionModel::ErrorDongleAccess);
    // A search that could not run must not be reported as one that found 0 devices.
    QVERIFY(!m_connection->statusMessage().startsWith(QLatin1String("Found")));
    QVERIFY(statusTexts().contains(QStringLiteral("Can't open dongle")));
}

// The adapter is pulled out while a device is polled: the next request notices it at
// once, the device is lost, and the requests after it bring the replugged adapter and
// the device back by themselves.
void TestConnectionBluetoothSmart::unpluggedWhilePolling()
{
    QVERIFY(startAdapter());
    m_connection->setPollInterval(100);
    QVERIFY(m_connection->reset());
    QVERIFY(m_connection->write(meterCurrent, QStringLiteral("DATA1")));
    m_adapter->kill();

    // Created after the first successful write, so it holds only errors from the time after the
    // unplugging.
    QSignalSpy errors(m_connection.get(), &ConnectionModel::errorChanged);
    QVERIFY(!m_connection->write(meterCurrent, QStringLiteral("DATA1")));
    QCOMPARE(errors.last().at(0).value<ConnectionModel::ErrorType>(), ConnectionModel::ErrorDongleAccess);
    QVERIFY(m_connection->isLost());
    QCOMPARE(m_connection->statusMessage(), QStringLiteral("%1 lost: the radio adapter is unplugged").arg(meterCurrent));
    // The loss is announced once. Further failing requests leave the number of messages as it is,
    // so polling does not fill the log.
    const int messages = m_messages->size();
    QVERIFY(!m_connection->write(meterCurrent, QStringLiteral("DATA1")));
    QCOMPARE(m_messages->size(), messages);

    QVERIFY(startAdapter());
    // This single write opens the adapter again, reconnects the device and fetches the answer;
    // neither reset() nor open() is called.
    QVERIFY(m_connection->write(meterCurrent, QStringLiteral("DATA1")));
    QVERIFY(!m_connection->isLost());
    QCOMPARE(m_connection->statusMessage(), QStringLiteral("%1 is back").arg(meterCurrent));

    // A lost device behind a vanished adapter can be closed: nothing is left to drop.
    m_adapter->kill();
    QVERIFY(!m_connection->write(meterCurrent, QStringLiteral("DATA1")));
    QVERIFY(m_connection->isLost());
    QVERIFY(m_connection->close(meterCurrent));
    QVERIFY(!m_connection->isOpen());
    QVERIFY(!m_connection->isLost());
}

void TestConnectionBluetoothSmart::pollsThroughTheManagerAndShutsDownMidSearch()
{
    QVERIFY(startAdapter());
    // startAdapter() has created a connection of its own. It is dropped so that only the one given
    // to the manager uses the adapter.
    m_connection.reset();
    m_messages.reset();
    auto *connection = new ConnectionBluetoothSmart;
    Orvand::ConnectionModelManager manager({connection});
    SignalRecorder recorder(&manager);
    // The test asks for no reset: the manager starts one by itself. The recorder writes signal,
    // error, action and address; the address stays empty for actions without a device.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionReset|")));

    // A queued call is run by the event loop of the thread the connection lives in, and the test
    // only waits for the signals it causes.
    QMetaObject::invokeMethod(connection, "search", Qt::QueuedConnection);
    QVERIFY(recorder.waitFor(QStringLiteral("status|Found 3 device(s)|")));
    QMetaObject::invokeMethod(connection, "open", Qt::QueuedConnection, Q_ARG(QString, meterCrLf));
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionOpen|") + meterCrLf));
    manager.startRepeatedWrite(connection, meterCrLf, QStringLiteral("DATA1"), 100);
    // Waits for three successful answers, so that the timer has repeated the request and not just
    // sent it once.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionWrite|") + meterCrLf, 3));
    manager.stopRepeatedWrite();
    // Queued after any write still pending, so everything is settled afterwards.
    QMetaObject::invokeMethod(connection, "close", Qt::QueuedConnection, Q_ARG(QString, meterCrLf));
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionClose|") + meterCrLf));
    // Busy ticks were dropped, not queued: every request was answered in time.
    QCOMPARE(recorder.countOf(QStringLiteral("error|ErrorNone|ActionWrite|") + meterCrLf),
             recorder.countOf(QStringLiteral("action|ActionWrite|") + meterCrLf));
    QCOMPARE(connection->successCount(), connection->requestCount());

    // The application quits while a discovery waits for an answer that never comes.
    m_adapter->kill();
    QVERIFY(startAdapter({QStringLiteral("--discovery-delay"), QStringLiteral("60000")}));
    // With m_connection empty, startAdapter() has made a new one again, which is not wanted here
    // either.
    m_connection.reset();
    m_messages.reset();
    // Otherwise the wait below would be satisfied at once by the record of the first search.
    recorder.clear();
    QMetaObject::invokeMethod(connection, "search", Qt::QueuedConnection);
    // The search has to be under way before the application quits, or nothing would be
    // interrupted.
    QVERIFY(recorder.waitFor(QStringLiteral("action|ActionSearch|")));
    manager.onAboutToQuit();
    QVERIFY(manager.connections().isEmpty());
}

void TestConnectionBluetoothSmart::quittingEndsAWriteWaitingForItsAnswer()
{
    // The answer is never completed, so the write is certain to be still waiting when the manager
    // shuts down.
    QVERIFY(startAdapter({QStringLiteral("--cut-answers")}));
    m_connection.reset();
    m_messages.reset();
    // Its interval is set by a direct call before the manager gets it, while no request can be
    // running yet.
    auto *connection = new ConnectionBluetoothSmart;
    // A long pace keeps the write waiting however busy the machine is.
    connection->setPollInterval(1000);
    Orvand::ConnectionModelManager manager({connection});
    SignalRecorder recorder(&manager);
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionReset|")));
    Orvand::invokeQueued(connection, &ConnectionModel::write, meterCurrent, QStringLiteral("DATA1"));
    QVERIFY(recorder.waitFor(QStringLiteral("action|ActionWrite|") + meterCurrent));

    manager.onAboutToQuit();
    // The write must report that it was interrupted. Running into its time limit would give
    // ErrorInvalidData instead, as in the row "answer never completes", and the last check rules
    // that out.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorInterrupted|ActionWrite|") + meterCurrent));
    QCOMPARE(recorder.countOf(QStringLiteral("error|ErrorInvalidData|ActionWrite|") + meterCurrent), 0);
}

// Runs with a QCoreApplication, so the test needs no display but still has the event loop for
// queued calls and waiting.
QTEST_GUILESS_MAIN(TestConnectionBluetoothSmart)
#include "tst_connectionbluetoothsmart.moc"
