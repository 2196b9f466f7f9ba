// Devices following their connection, auto updates, the device provider and the
// DATA1 instrument devices.

#include "connectionstaticdata.h"
#include "demodata.h"
#include "deviceprovider.h"
#include "devicer8800extended.h"
#include "manualconnection.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Telvix;

// Must stay outside any namespace, because the macro specialises a global template. A spy stores
// signal arguments as QVariant, and the provider test reads its Device * back out of one.
Q_DECLARE_METATYPE(Telvix::Device *)

namespace {

// The two values must differ, since tests use the second as a stranger's address. The first is
// also spelled out in the text "close AA:BB" that a later test expects.
const QString addressA = QStringLiteral("AA:BB");
const QString addressB = QStringLiteral("CC:DD");

DataItem item(int id, const QString &value)
{
    DataItem i;
    i.id = id;
    i.value = value;
    return i;
}

// The id is both the hash key and the id inside the item. Entries with the same id are kept side
// by side rather than overwritten.
DataMultiHash dataSet(std::initializer_list<std::pair<int, const char *>> items)
{
    DataMultiHash set;
    for (const auto &entry : items)
        set.insert(entry.first, item(entry.first, QString::fromLatin1(entry.second)));
    return set;
}

// Qt returns the values of one key with the most recently inserted first, so the order of this
// list shows which source was put in last.
QStringList valuesOf(const DataMultiHash &set, int id)
{
    QStringList values;
    const QList<DataItem> items = set.values(id);
    for (const DataItem &i : items)
        values << i.value;
    return values;
}

// An instrument generation whose value repair differs in one step only.
class ShoutingDevice : public DeviceR8800Extended
{
public:
    using DeviceR8800Extended::DeviceR8800Extended;

protected:
    // The base repair runs first and so sees the value in its received case; upper-casing comes
    // after it. The id is left as the base class set it.
    void normalizeItem(int &id, QString &value, Data1Dialect dialect) const override
    {
        DeviceR8800Extended::normalizeItem(id, value, dialect);
        value = value.toUpper();
    }
};

} // namespace

// Each test builds its own connection and device, so no state passes from one to the next. With
// ManualConnection the test finishes an action itself by calling openFinished() or
// writeFinished(); ConnectionStaticData finishes opens and answers writes within the call. Slots
// ending in _data supply the rows for the slot of the same name. Where both are locals, the
// connection is declared before the device and therefore outlives it.
class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void initialStateFollowsTheConnection();
    void connectedStatusOnlyForOwnOrEmptyAddress_data();
    void connectedStatusOnlyForOwnOrEmptyAddress();
    void dataGroupsFollowCloseAndReset_data();
    void dataGroupsFollowCloseAndReset();
    void setterAlwaysEmits();
    void autoUpdateFlagsDriveOneTimer();
    void autoUpdateTicksAreSkippedWhileBusy();
    void autoUpdateOnIdleConnectionQueuesOneData1PerTick();
    void disconnectStopsAutoUpdatesAndCloses();

    void providerAlwaysHasADevice();
    void providerReplacesAndDeletesDevices();

    void r8800Requests_data();
    void r8800Requests();
    void r8800ParsesData1AnswersIntoMeasurementData();
    void r8800HandlesOtherAnswers_data();
    void r8800HandlesOtherAnswers();
    void r8800RepairStepsCanBeReplaced();
    void extendedAccessorsReadTheCombinedData();
    void extendedAfterClearDataIsEmpty();
};

void TestDevice::initialStateFollowsTheConnection()
{
    ConnectionStaticData connection;
    // The open has to come before the devices are built: no signal reaches them afterwards, so
    // their state can come only from asking the connection at construction.
    connection.queueOpen(addressA);
    Device onOpenAddress(&connection, addressA);
    Device onOtherAddress(&connection, addressB);
    QVERIFY(onOpenAddress.isDeviceConnected());
    QVERIFY(!onOtherAddress.isDeviceConnected());
    QCOMPARE(onOpenAddress.connection(), &connection);
    QCOMPARE(onOpenAddress.address(), addressA);

    // The constructor taking a search result must end in the same state as one given connection
    // and address separately.
    SearchResult result;
    result.connection = &connection;
    result.address = addressA;
    DeviceR8800Extended fromSearch(result);
    QCOMPARE(fromSearch.connection(), &connection);
    QCOMPARE(fromSearch.address(), addressA);
    QVERIFY(fromSearch.isDeviceConnected());

    Device unconnected(nullptr, QString());
    QVERIFY(!unconnected.isDeviceConnected());
    unconnected.connectDevice(); // nothing to reach, nothing to break
    // With the flag set, the tick called by hand below has data to ask for and must cope with the
    // null connection. Getting to the end of the test is the check.
    unconnected.setAutoUpdateMeasurementData(true);
    unconnected.onAutoUpdateDataTimerTimeout();
}

void TestDevice::connectedStatusOnlyForOwnOrEmptyAddress_data()
{
    QTest::addColumn<QString>("signalAddress");
    QTest::addColumn<bool>("follows");
    QTest::newRow("own") << addressA << true;
    // An empty address in the signal concerns every device on the connection, so the device with
    // address A must follow it too.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("other") << addressB << false;
}

void TestDevice::connectedStatusOnlyForOwnOrEmptyAddress()
{
    QFETCH(QString, signalAddress);
    QFETCH(bool, follows);
    ManualConnection connection;
    Device device(&connection, addressA);
    // Set before the signals so that the last check has a running auto update to lose.
    device.setAutoUpdateDeviceData(true);
    QSignalSpy connected(&device, &Device::connectedStatusChanged);

    // The signal is emitted directly and the connection was never opened, so the device has to
    // take its new status from the signal's arguments.
    emit connection.connectedStatusChanged(true, &connection, signalAddress);
    QCOMPARE(device.isDeviceConnected(), follows);
    QCOMPARE(connected.count(), follows ? 1 : 0);

    emit connection.connectedStatusChanged(false, &connection, signalAddress);
    // A followed address gives two changes, up and down. For the other address the count stays 0
    // and the auto update flag stays on.
    QCOMPARE(connected.count(), follows ? 2 : 0);
    QCOMPARE(device.autoUpdateDeviceData(), !follows); // a lost connection ends polling
}

void TestDevice::dataGroupsFollowCloseAndReset_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("close own") << "close" << addressA << true;
    QTest::newRow("close other") << "close" << addressB << false;
    // A reset has no address because it applies to the whole connection, so the device's data goes
    // whatever its address is.
    QTest::newRow("reset") << "reset" << QString() << true;
    QTest::newRow("open own") << "open" << addressA << false;
    QTest::newRow("write own") << "write" << addressA << false;
}

void TestDevice::dataGroupsFollowCloseAndReset()
{
    QFETCH(QString, request);
    QFETCH(QString, address);
    QFETCH(bool, cleared);
    ManualConnection connection;
    connection.queueOpen(addressA);
    // Ends the open action by hand. Otherwise the row's request would wait behind it in the queue.
    connection.openFinished(ErrorNone, addressA);
    Device device(&connection, addressA);
    device.setDeviceData(dataSet({{248, "S1"}}));
    device.setMeasurementData(dataSet({{27, "12"}}));
    device.setRemoteDisplayData("display");
    // The spies are created after the setters, which emit as well; created earlier, they would
    // count those signals too.
    QSignalSpy deviceData(&device, &Device::deviceDataChanged);
    QSignalSpy measurementData(&device, &Device::measurementDataChanged);
    QSignalSpy displayData(&device, &Device::remoteDisplayDataChanged);

    if (request == QLatin1String("close"))
        connection.queueClose(address);
    else if (request == QLatin1String("reset"))
        connection.queueReset();
    else if (request == QLatin1String("open"))
        connection.queueOpen(address);
    else
        connection.queueWrite(address, "DATA1");

    // No finishing call is made for the close or reset, so the three groups must already be empty,
    // with one signal each, when the queue call returns.
    QCOMPARE(device.deviceData().isEmpty(), cleared);
    QCOMPARE(device.measurementData().isEmpty(), cleared);
    QCOMPARE(device.remoteDisplayData().isEmpty(), cleared);
    QCOMPARE(deviceData.count(), cleared ? 1 : 0);
    QCOMPARE(measurementData.count(), cleared ? 1 : 0);
    QCOMPARE(displayData.count(), cleared ? 1 : 0);
}

void TestDevice::setterAlwaysEmits()
{
    Device device(nullptr, QString());
    QSignalSpy measurementData(&device, &Device::measurementDataChanged);
    // Replacing an empty set with an empty set still emits, so a listener hears of each answer
    // even if the data is equal. The auto update flags differ: they emit only on a change.
    device.setMeasurementData(DataMultiHash());
    device.setMeasurementData(DataMultiHash());
    QCOMPARE(measurementData.count(), 2);
}

void TestDevice::autoUpdateFlagsDriveOneTimer()
{
    ManualConnection connection;
    Device device(&connection, addressA);
    QSignalSpy measurementFlag(&device, &Device::autoUpdateMeasurementDataChanged);
    QSignalSpy displayFlag(&device, &Device::autoUpdateRemoteDisplayDataChanged);

    device.setAutoUpdateMeasurementData(true);
    // Repeating the same value must not emit, which keeps the count below at 1.
    device.setAutoUpdateMeasurementData(true);
    QCOMPARE(measurementFlag.count(), 1);
    QVERIFY(device.isAutoUpdateTimerActive());

    device.setAutoUpdateRemoteDisplayData(true);
    device.setAutoUpdateMeasurementData(false);
    QVERIFY(device.isAutoUpdateTimerActive()); // one flag still wants polling
    device.stopAutoUpdates();
    QVERIFY(!device.isAutoUpdateTimerActive());
    // The measurement flag went on and off before stopAutoUpdates(), which therefore adds no third
    // signal. The display flag went on by its setter and off by the stop, also two.
    QCOMPARE(measurementFlag.count(), 2);
    QCOMPARE(displayFlag.count(), 2);
    QVERIFY(!device.autoUpdateRemoteDisplayData());
}

void TestDevice::autoUpdateTicksAreSkippedWhileBusy()
{
    ManualConnection connection;
    connection.queueOpen(addressA);
    connection.openFinished(ErrorNone, addressA);
    DeviceR8800Base device(&connection, addressA);
    // All three flags are on, yet a tick leads to two writes, because this device sends nothing
    // for a device data request.
    device.setAutoUpdateDeviceData(true);
    device.setAutoUpdateMeasurementData(true);
    device.setAutoUpdateRemoteDisplayData(true);

    device.onAutoUpdateDataTimerTimeout();
    QCOMPARE(connection.writes, QList<QByteArray>{"DATA1"}); // the display request waits in the queue
    // DATA1 is still unanswered during these two ticks. If they were not skipped, each would add
    // requests and the queue would grow faster than it is emptied.
    device.onAutoUpdateDataTimerTimeout();
    device.onAutoUpdateDataTimerTimeout();
    // Finishing DATA1 lets the waiting display request start; finishing that one leaves the queue
    // empty.
    connection.writeFinished(ErrorNone, addressA, "DATA1", QByteArray());
    connection.writeFinished(ErrorNone, addressA, "DISP_000", QByteArray());
    // The busy ticks added nothing: the queue is empty once the first tick's requests are done.
    QCOMPARE(connection.writes, (QList<QByteArray>{"DATA1", "DISP_000"}));
    QCOMPARE(connection.currentAction(), ActionNone);

    device.onAutoUpdateDataTimerTimeout();
    // Two writes from the first tick plus a new DATA1 make three. The display request of this tick
    // is waiting again, so the size is not yet 4.
    QCOMPARE(connection.writes.size(), 3);
}

void TestDevice::autoUpdateOnIdleConnectionQueuesOneData1PerTick()
{
    ConnectionStaticData connection;
    DeviceR8800Extended device(&connection, QString());
    QSignalSpy written(&connection, &Connection::receivedSerialDataChanged);
    device.setAutoUpdateMeasurementData(true);
    // The real timer drives this test, so the macro keeps the event loop running until two answers
    // have come. The 20 seconds are an upper limit, not a fixed wait.
    QTRY_VERIFY_WITH_TIMEOUT(written.count() >= 2, 20000);
    // Argument 3 of the signal is the request that was written; argument 0 would be the answer.
    for (const QList<QVariant> &arguments : qAsConst(written))
        QCOMPARE(arguments.at(3).toByteArray(), QByteArray("DATA1"));
    device.setAutoUpdateMeasurementData(false);
}

void TestDevice::disconnectStopsAutoUpdatesAndCloses()
{
    ManualConnection connection;
    connection.queueOpen(addressA);
    connection.openFinished(ErrorNone, addressA);
    Device device(&connection, addressA);
    device.setAutoUpdateMeasurementData(true);
    device.disconnectDevice();
    QVERIFY(!device.autoUpdateMeasurementData());
    // The hook records the action and the address, which shows that the close went to the device's
    // own address.
    QCOMPARE(connection.hookCalls.last(), QStringLiteral("close AA:BB"));
}

void TestDevice::providerAlwaysHasADevice()
{
    DeviceProvider provider;
    // A new provider already holds a device with a null connection and an empty address, so
    // callers need no null check.
    QVERIFY(provider.device());
    QCOMPARE(provider.device()->connection(), nullptr);
    QCOMPARE(provider.device()->address(), QString());

    QSignalSpy changed(&provider, &DeviceProvider::deviceChanged);
    // Passing null does not leave the provider empty: device() still returns an object and the
    // change is signalled once.
    provider.setDevice(nullptr);
    QVERIFY(provider.device());
    QCOMPARE(changed.count(), 1);
}

void TestDevice::providerReplacesAndDeletesDevices()
{
    ConnectionStaticData connection;
    // A QPointer becomes null when its object is destroyed, which is how this test observes
    // deletions. The provider is on the heap so that it can be deleted before the test ends.
    QPointer<DeviceProvider> provider = new DeviceProvider;
    QPointer<Device> placeholder = provider->device();
    QSignalSpy changed(provider.data(), &DeviceProvider::deviceChanged);

    QPointer<Device> first = new DeviceR8800Extended(&connection, QString());
    provider->setDevice(first);
    QCOMPARE(provider->device(), first.data());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Device *>(), first.data());
    QVERIFY(placeholder); // deleted later, not at once
    // No event loop runs here, so the pending deferred deletions have to be carried out
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!placeholder);

    // Setting the current device again must neither emit nor schedule it for deletion, or the
    // provider would be left with a dangling pointer.
    provider->setDevice(first); // the current device stays alive
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QCOMPARE(changed.count(), 1);

    QObject owner;
    // The parent makes this device belong to owner, which deletes it at the end of the test,
    // before the connection goes.
    QPointer<Device> owned = new Device(&connection, addressA, &owner);
    provider->setDevice(owned);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);

    // A device with its own owner is not the provider's to delete.
    delete provider;
    QVERIFY(owned);
}

void TestDevice::r8800Requests_data()
{
    // The two markers lie apart from the tested keys; -1 could not serve as one because it is a
    // row of its own.
    QTest::addColumn<int>("key"); // -10 for the measurement request, -20 for the display request
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("measurement") << -10 << QByteArray("DATA1");
    QTest::newRow("display") << -20 << QByteArray("DISP_000");
    QTest::newRow("key 0") << 0 << QByteArray("DISP_000");
    QTest::newRow("key 1") << 1 << QByteArray("DISP_001");
    QTest::newRow("key 2") << 2 << QByteArray("DISP_002");
    // From here on the number in the request no longer equals the key: 3 gives 008, 4 gives 016
    // and 5 gives 128.
    QTest::newRow("key 3") << 3 << QByteArray("DISP_008");
    QTest::newRow("key 4") << 4 << QByteArray("DISP_016");
    QTest::newRow("key 5") << 5 << QByteArray("DISP_128");
    // Keys outside 0 to 5, on either side, fall back to the request that key 0 sends.
    QTest::newRow("key 6") << 6 << QByteArray("DISP_000");
    QTest::newRow("key -1") << -1 << QByteArray("DISP_000");
}

void TestDevice::r8800Requests()
{
    QFETCH(int, key);
    QFETCH(QByteArray, request);
    ManualConnection connection;
    DeviceR8800Base device(&connection, QString());
    device.requestDeviceData(); // DATA1 brings the device information along
    // Nothing may have been written so far, so the single write compared at the end belongs to the
    // call made below.
    QVERIFY(connection.writes.isEmpty());
    if (key == -10)
        device.requestMeasurementData();
    else if (key == -20)
        device.requestRemoteDisplayData();
    else
        device.sendRemoteDisplayKey(key);
    QCOMPARE(connection.writes, QList<QByteArray>{request});
}

void TestDevice::r8800ParsesData1AnswersIntoMeasurementData()
{
    // An empty answer would make the comparisons below meaningless, so the test stops here if the
    // demo data yields none.
    const QByteArray answer = demoAnswer("measurement_KorontaSTX.txt");
    QVERIFY(!answer.isEmpty());
    ConnectionStaticData connection;
    connection.queueOpen(addressA);
    connection.setStaticData(answer);
    DeviceR8800Extended device(&connection, addressA);
    // Preset so that the end of the test can show that a DATA1 answer leaves the device data
    // alone.
    device.setDeviceData(dataSet({{248, "from before"}}));
    QSignalSpy measurementData(&device, &Device::measurementDataChanged);
    QSignalSpy deviceData(&device, &Device::deviceDataChanged);

    device.requestMeasurementData();
    QCOMPARE(measurementData.count(), 1);
    QCOMPARE(deviceData.count(), 0); // device information arrives as measurement data

    DataDescriptionTable table;
    table.load();
    // The expected set comes from the same parser with the same inputs. The test therefore checks
    // that the device passes on request, connection and address correctly, not the parsing itself.
    const DataMultiHash expected = Data1Parser().parse(answer, "DATA1", table, &connection, addressA);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(device.measurementData(), expected);
    QCOMPARE(measurementData.at(0).at(0).value<DataMultiHash>(), expected);
    QCOMPARE(device.measurementData().values().first().connection, &connection);
    QCOMPARE(device.measurementData().values().first().address, addressA);
    QCOMPARE(valuesOf(device.deviceData(), 248), QStringList{"from before"});
}

void TestDevice::r8800HandlesOtherAnswers_data()
{
    QTest::addColumn<QString>("answerAddress");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("measurementSignals");
    QTest::addColumn<int>("displaySignals");
    QTest::addColumn<int>("measurementItems");
    // The ignored answer would also give one item, so it is the signal count of 0, not the item
    // count, that shows it was dropped.
    QTest::newRow("another address") << addressB << QByteArray("DATA1") << QByteArray("27;5\r\n") << 0 << 0 << 1;
    // An answer that parses to nothing still replaces the old item and is still signalled: one
    // signal, zero items.
    QTest::newRow("answer without items") << addressA << QByteArray("DATA1") << QByteArray("no items\r\n")
                                          << 1 << 0 << 0;
    // The payload would parse as an item, but the request decides: it is stored unparsed as
    // display data and the measurement item stays.
    QTest::newRow("display answer") << addressA << QByteArray("DISP_016") << QByteArray("27;5\r\n") << 0 << 1
                                    << 1;
    QTest::newRow("unknown request") << addressA << QByteArray("DATA2") << QByteArray("27;5\r\n") << 0 << 0 << 1;
}

void TestDevice::r8800HandlesOtherAnswers()
{
    QFETCH(QString, answerAddress);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, received);
    QFETCH(int, measurementSignals);
    QFETCH(int, displaySignals);
    QFETCH(int, measurementItems);
    ManualConnection connection;
    DeviceR8800Extended device(&connection, addressA);
    // One old item is present before the answer, so a kept set (size 1) can be told from an
    // emptied one (size 0).
    device.setMeasurementData(dataSet({{27, "7"}}));
    QSignalSpy measurementData(&device, &Device::measurementDataChanged);
    QSignalSpy displayData(&device, &Device::remoteDisplayDataChanged);

    emit connection.receivedSerialDataChanged(received, &connection, answerAddress, written);
    QCOMPARE(measurementData.count(), measurementSignals);
    QCOMPARE(displayData.count(), displaySignals);
    QCOMPARE(device.measurementData().size(), measurementItems);
    QCOMPARE(device.remoteDisplayData(), displaySignals ? received : QByteArray());
}

void TestDevice::r8800RepairStepsCanBeReplaced()
{
    ConnectionStaticData connection;
    connection.setStaticData("241;viresco ste\r\n67;Holz\r\n");
    ShoutingDevice device(&connection, QString());
    device.requestMeasurementData();
    // The device calls the overridden step while parsing, so both items pass through it, "Holz"
    // becoming "HOLZ" for instance.
    QCOMPARE(device.deviceType(), QStringLiteral("VIRESCO STE"));
    QCOMPARE(device.fuels(), QStringList{"HOLZ"});
}

void TestDevice::extendedAccessorsReadTheCombinedData()
{
    ConnectionStaticData connection;
    DeviceR8800Extended device(&connection, QString());
    QStringList serialSeenBySignal;
    // The accessor is read inside the signal, which catches combined data that is rebuilt only
    // after the signal has gone out.
    connect(&device, &Device::measurementDataChanged, this,
            [&] { serialSeenBySignal << device.serialNumber(); });

    device.setDeviceData(dataSet({{248, "device"}, {240, "Maker"}}));
    QCOMPARE(device.serialNumber(), QStringLiteral("device"));
    device.setMeasurementData(dataSet({{248, "measured"}, {27, "15"}}));
    // Both sources stay in the combined set, with the measured value first. The serial number
    // follows that order, while the manufacturer, missing from the measurement, comes from the
    // device data.
    QCOMPARE(valuesOf(device.combinedData(), 248), (QStringList{"measured", "device"}));
    QCOMPARE(device.serialNumber(), QStringLiteral("measured"));
    QCOMPARE(device.manufacturer(), QStringLiteral("Maker"));
    QCOMPARE(device.combinedData().size(), 4);
    // One entry, because the lambda listens to measurement changes and the earlier setDeviceData()
    // does not trigger it.
    QCOMPARE(serialSeenBySignal, QStringList{"measured"}); // current when the signal goes out

    // A new answer replaces the measurement part as a whole.
    device.setMeasurementData(dataSet({{29, "3"}}));
    // The new set has no 248, so the device's value shows again. Two device items plus the one new
    // measurement item give the size of 3.
    QCOMPARE(device.serialNumber(), QStringLiteral("device"));
    QVERIFY(!device.combinedData().contains(27));
    QCOMPARE(device.combinedData().size(), 3);
    device.setDeviceData(DataMultiHash());
    QCOMPARE(device.currentData(), dataSet({{29, "3"}}));
}

void TestDevice::extendedAfterClearDataIsEmpty()
{
    ConnectionStaticData connection;
    connection.setStaticData(demoAnswer("measurement_Dust.txt"));
    DeviceR8800Extended device(&connection, QString());
    device.setDeviceData(dataSet({{248, "device"}}));
    device.requestMeasurementData();
    // The lists must be filled first; otherwise finding them empty after the reset would prove
    // nothing.
    QVERIFY(!device.fuels().isEmpty());
    QVERIFY(!device.dust().isEmpty());

    // The reset clears both data groups, and the combined set and the accessors reading it must
    // follow without a further call.
    connection.queueReset();
    QVERIFY(device.combinedData().isEmpty());
    QVERIFY(device.serialNumber().isEmpty());
    QVERIFY(device.deviceType().isEmpty());
    QVERIFY(device.fuels().isEmpty());
    QVERIFY(device.dates().isEmpty());
    QVERIFY(device.measurementApplications().isEmpty());
    QVERIFY(device.dust().isEmpty());
    QVERIFY(device.o2().isEmpty());
    QVERIFY(device.coReferenced().isEmpty());
}

// Creates a QCoreApplication without any GUI, enough for the timer and the deferred deletions. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
