// The Bluetooth Smart connection kind and the probe device against probesim,
// through Qt Bluetooth's BlueZ D-Bus backend and a real dbus-daemon.
//
// Every case runs in a child process of its own under a fresh probesim
// (undersimulator.h).

#include "connectionbluetoothsmartbluez.h"
#include "devicecapbs.h"
#include "deviceprovider.h"
#include "gattidentifiers.h"
#include "undersimulator.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Telvix;

namespace {

// Tests that pass only type=310 still open the probe under this address. In the expected rows an
// address ends in the type's digits, 310 giving 03:10, so both constants hold without an explicit
// address= option.
const QString pressureAddress = QStringLiteral("C0:FF:EE:00:03:10");
const QString flowAddress = QStringLiteral("C0:FF:EE:00:04:20");
using ProbeSimulator::inChild;

// "name|serialNumber|address|devicePlatform" of each result.
QStringList describe(const SearchResultList &results)
{
    QStringList lines;
    // Lines keep the order of the list, so a comparison with the expected rows checks the sorting
    // of the results as well as their content.
    for (const SearchResult &result : results)
        lines << QStringLiteral("%1|%2|%3|%4").arg(result.name, result.serialNumber, result.address).arg(result.devicePlatform);
    return lines;
}

// "id name value unit index" of each item, ordered by index.
QStringList describe(const DataMultiHash &set)
{
    QList<DataItem> items = set.values();
    // A hash returns its values in no defined order. Sorting by index makes the lines comparable;
    // items that share an index would still come in arbitrary order.
    std::sort(items.begin(), items.end(), [](const DataItem &a, const DataItem &b) { return a.index < b.index; });
    QStringList lines;
    // An empty name leaves two spaces in a row: id 115, no name, value 14, unit 39 and index 100
    // give "115  14 39 100". The expected strings depend on that.
    for (const DataItem &item : items)
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(item.id).arg(item.name, item.value).arg(item.unit).arg(item.index);
    return lines;
}

// One connection with short limits, and a way to run one queued action to its end.
struct Fixture
{
    Fixture()
    {
        connection->setSearchTimes(10000, 300);
        // This limit has to stay well below the 20 seconds that run() waits, or a step that times
        // out would be seen as no end at all instead of as its own error.
        connection->setStepTimeout(1500);
    }

    // Queues an action and waits until the connection reports its end.
    ErrorType run(ActionType action, const std::function<void()> &queue)
    {
        // The spy has to exist before the action is queued, because an action that fails at once
        // could report its end inside queue() and would then be missed.
        QSignalSpy ended(connection.get(), &Connection::errorChanged);
        queue();
        // The limit is 200 rounds of at most 100 ms, about 20 seconds. A round ends early when a
        // signal arrives, so many unrelated signals shorten it.
        for (int waited = 0; waited < 200; ++waited) {
            // The signal carries the error first and the action second. Ends of other actions are
            // passed over, but any end of the same kind counts, even one the caller did not queue,
            // so earlier requests of that kind should be finished first.
            for (const QList<QVariant> &signal : qAsConst(ended)) {
                if (signal.at(1).value<ActionType>() == action)
                    return signal.at(0).value<ErrorType>();
            }
            ended.wait(100);
        }
        // No enumerator is expected to have this value, so a missing end fails a comparison with
        // ErrorNone as well as one with an expected error.
        return ErrorType(-1);
    }

    ErrorType search() { return run(ActionSearch, [this] { connection->queueSearch(); }); }

    // Opens the first probe found as the current device and waits for the device
    // read that the open sets off, so that later answers are the test's own.
    Device *openFirstProbe(DeviceProvider *provider)
    {
        // A null result stands for three failures: nothing was found, the open ended with an
        // error, or no device data arrived. Callers check the pointer before they use it.
        if (connection->searchResultList().isEmpty())
            return nullptr;
        Device *device = provider->createDevice(connection->searchResultList().first());
        // Connected before the open, since the device read follows from the open by itself and
        // could finish before a spy created later was listening.
        QSignalSpy deviceData(device, &Device::deviceDataChanged);
        if (run(ActionOpen, [device] { device->connectDevice(); }) != ErrorNone)
            return nullptr;
        // Up to 200 waits of 100 ms, about 20 seconds, ending as soon as the first device data has
        // arrived.
        for (int waited = 0; waited < 200 && deviceData.isEmpty(); ++waited)
            deviceData.wait(100);
        return deviceData.isEmpty() ? nullptr : device;
    }
    // Opens through the connection alone, without a Device. No device read is started by the
    // test's own code, which keeps signal counts after it predictable.
    ErrorType open(const QString &address)
    {
        return run(ActionOpen, [this, address] { connection->queueOpen(address); });
    }

    // Held by pointer so that a test can destroy the connection in the middle of an action, as
    // destroyedWhileBusy() does. After such a reset, the helpers above must not be called on this
    // fixture.
    std::unique_ptr<ConnectionBluetoothSmartBluez> connection = std::make_unique<ConnectionBluetoothSmartBluez>();
};

} // namespace

// Qt Test pairs each test with the function of the same name ending in _data and runs it once per
// row. A test hands its simulator options to UNDER_SIMULATOR before it builds a Fixture, so that
// the connection meets the simulated bus from its first call. Expected errors travel through the
// tables as int and are compared as int.
class tst_ProbeBluez : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchListsProbesOnly_data();
    void searchListsProbesOnly();
    void openReadsDeviceInformation();
    void cachedResultsOpenWithoutSearch();
    void measurementRead_data();
    void measurementRead();
    void commandWriteDropsTwoAnswers();
    void gattWrites_data();
    void gattWrites();
    void faultsEndCleanly_data();
    void faultsEndCleanly();
    void lostProbeOpensAgainAfterReset();
    void destroyedWhileBusy_data();
    void destroyedWhileBusy();
};

void tst_ProbeBluez::initTestCase()
{
    // QSignalSpy stores arguments as QVariant, so the error and action types have to be known to
    // the meta-type system before run() can read them back from a signal.
    registerConnectionMetaTypes();
    qRegisterMetaType<DataMultiHash>("DataMultiHash");
    // Qt Bluetooth takes this variable in place of the BlueZ version it would detect, which
    // decides whether low energy goes over D-Bus. Only the child runs under the simulator, so only
    // there is the value required.
    if (inChild())
        QCOMPARE(qgetenv("BLUETOOTH_FORCE_DBUS_LE_VERSION"), QByteArray("5.48"));
}

void tst_ProbeBluez::searchListsProbesOnly_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("expected");

    // Without options the simulator offers two probes and a thermostat. The thermostat is missing
    // from the expected list because the search has to filter it out.
    QTest::newRow("two probes and a thermostat")
        << QStringList()
        << QStringList{QStringLiteral("Probe 4711000001310|4711000001310|C0:FF:EE:00:03:10|4"),
                       QStringLiteral("Probe 4711000002420|4711000002420|C0:FF:EE:00:04:20|4")};
    // "Gas probe" has no serial number, so that field stays empty, and its lower-case address is
    // expected in upper case. "CO2" comes first although it was given second and has the higher
    // address, so the expected order follows the names.
    QTest::newRow("names without serial number, lower-case address")
        << QStringList{QStringLiteral("--probe"), QStringLiteral("type=110,name=Gas probe,address=c0:ff:ee:00:01:10"),
                       QStringLiteral("--probe"), QStringLiteral("type=120,name=CO2 #AB12345678")}
        << QStringList{QStringLiteral("CO2 #AB12345678|AB12345678|C0:FF:EE:00:01:20|4"),
                       QStringLiteral("Gas probe||C0:FF:EE:00:01:10|4")};
}

void tst_ProbeBluez::searchListsProbesOnly()
{
    QFETCH(QStringList, simulator);
    UNDER_SIMULATOR(simulator);
    QFETCH(QStringList, expected);

    Fixture f;
    QSignalSpy listed(f.connection.get(), &Connection::searchResultListChanged);
    QCOMPARE(f.search(), ErrorNone);
    QCOMPARE(describe(f.connection->searchResultList()), expected);
    // The number in the message is taken from the expected rows, so it counts the listed probes
    // and not the thermostat.
    QCOMPARE(f.connection->statusMessage(), QStringLiteral("Found %1 device(s)").arg(expected.size()));
    QVERIFY(!listed.isEmpty());
    // A device is created from a search result and nothing else, so each result has to point back
    // to the connection that found it.
    for (const SearchResult &result : f.connection->searchResultList())
        QCOMPARE(result.connection, f.connection.get());
}

void tst_ProbeBluez::openReadsDeviceInformation()
{
    UNDER_SIMULATOR(QStringList());

    Fixture f;
    QCOMPARE(f.search(), ErrorNone);
    QVERIFY(!f.connection->searchResultList().isEmpty());
    DeviceProvider provider;
    // The cast checks that the provider chose the probe's own device class for this result.
    auto *device = qobject_cast<DeviceCapbs *>(provider.createDevice(f.connection->searchResultList().first()));
    QVERIFY(device);
    // The first result is the pressure probe, because its name sorts before that of the flow
    // probe.
    QCOMPARE(device->address(), pressureAddress);

    QSignalSpy deviceData(device, &Device::deviceDataChanged);
    QCOMPARE(int(f.run(ActionOpen, [device] { device->connectDevice(); })), int(ErrorNone));
    QVERIFY(device->isDeviceConnected());
    QCOMPARE(f.connection->statusMessage(), QStringLiteral("Firmware Revision: 2.3.1"));
    // The open itself starts the device read.
    QTRY_VERIFY_WITH_TIMEOUT(!deviceData.isEmpty(), 20000);
    const QStringList items = describe(device->deviceData());
    QCOMPARE(items.size(), 6);
    // Only the start of the device name is compared; the other five items have fixed texts and are
    // compared whole.
    QVERIFY2(items[0].startsWith(QStringLiteral("-1 Device Name CAPBs ")), qPrintable(items[0]));
    QCOMPARE(items.mid(1), (QStringList{QStringLiteral("-1 Manufacturer Telvix probe simulator 0 10"),
                                        QStringLiteral("-1 Serial Number 4711000001310 0 11"),
                                        QStringLiteral("-1 Hardware Revision 1.0 0 12"),
                                        QStringLiteral("-1 Firmware Revision 2.3.1 0 13"),
                                        QStringLiteral("-1 Software Revision 1.4 0 14")}));
    // The type is the last three digits of the serial number: 4711000001310 gives 310.
    QCOMPARE(device->typeId(), QStringLiteral("310"));

    QCOMPARE(f.run(ActionClose, [device] { device->disconnectDevice(); }), ErrorNone);
    QVERIFY(!f.connection->isDeviceConnected());
}

// A probe found earlier is offered again by the next connection, as after a
// restart of the program, and opens by its address alone.
void tst_ProbeBluez::cachedResultsOpenWithoutSearch()
{
    UNDER_SIMULATOR(QStringList());

    SearchResultList found;
    {
        // The inner block destroys the first connection before the next one is created. The copied
        // results outlive it, so only their plain fields may be used afterwards, which is all that
        // describe() reads.
        Fixture first;
        QCOMPARE(first.search(), ErrorNone);
        found = first.connection->searchResultList();
    }
    Fixture next;
    // Compared before any search has run, so the list can only come from what the first connection
    // left behind.
    QCOMPARE(describe(next.connection->searchResultList()), describe(found));
    QCOMPARE(int(next.open(flowAddress)), int(ErrorNone));
    QCOMPARE(next.connection->openAddress(), flowAddress);
}

void tst_ProbeBluez::measurementRead_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QStringList>("expected");

    // Only the first of the four values appears, rounded to three decimals: 12.345678 becomes
    // 12.346. The three sevens are valid by their status but are not shown for this type.
    QTest::newRow("310 little-endian")
        << QStringLiteral("type=310,values=12.345678/7/7/7,status=1/1/1/1")
        << QStringList{QStringLiteral("115  14 39 100"), QStringLiteral("12 Pressure 12.346 11 110")};
    // This type shows its second and third values only. The index is 110 plus the position counted
    // from zero, so 1.5 gets 111 and 21.4 gets 112.
    QTest::newRow("420 big-endian")
        << QStringLiteral("type=420,values=0.5/1.5/21.4/3,status=1/1/1/1")
        << QStringList{QStringLiteral("115  4 39 100"), QStringLiteral("161 Volume flow 1.5 31 111"),
                       QStringLiteral("5 Temperature 21.4 8 112")};
    // With an unknown type all four positions are shown with two decimals, and the status decides
    // the text: 1 shows the value, 0 gives "No Data" and 130 gives "Error 130". The 2 and 3 sent
    // along with those states are dropped.
    QTest::newRow("unknown type")
        << QStringLiteral("type=999,values=1/2/3/4.5,status=1/0/130/1")
        << QStringList{QStringLiteral("115  43 39 100"), QStringLiteral("-1 Unknown 1.00 39 110"),
                       QStringLiteral("-1 Unknown No Data 39 111"), QStringLiteral("-1 Unknown Error 130 39 112"),
                       QStringLiteral("-1 Unknown 4.50 39 113")};
    // The same status 130 that an unknown type shows as an error reads as "Zeroing" for a 310, so
    // the meaning of a status depends on the type.
    QTest::newRow("310 zeroing")
        << QStringLiteral("type=310,values=0/0/0/0,status=130/1/1/1")
        << QStringList{QStringLiteral("115  14 39 100"), QStringLiteral("-1 Pressure Zeroing 39 110")};
}

void tst_ProbeBluez::measurementRead()
{
    QFETCH(QString, probe);
    UNDER_SIMULATOR((QStringList{QStringLiteral("--probe"), probe}));
    QFETCH(QStringList, expected);

    Fixture f;
    QCOMPARE(f.search(), ErrorNone);
    // Giving a --probe option replaces the default probes, so exactly one result is left and
    // first() is the probe described by the row.
    QCOMPARE(f.connection->searchResultList().size(), 1);
    DeviceProvider provider;
    Device *device = provider.createDevice(f.connection->searchResultList().first());
    QSignalSpy deviceData(device, &Device::deviceDataChanged);
    QCOMPARE(int(f.run(ActionOpen, [device] { device->connectDevice(); })), int(ErrorNone));
    // The type comes from the serial number, so the device read has to be done first.
    QTRY_VERIFY_WITH_TIMEOUT(!deviceData.isEmpty(), 20000);

    // Created only after the device read is done, so the signal waited for below belongs to the
    // request that follows.
    QSignalSpy measurement(device, &Device::measurementDataChanged);
    device->requestMeasurementData();
    QTRY_VERIFY_WITH_TIMEOUT(!measurement.isEmpty(), 20000);
    QCOMPARE(describe(device->measurementData()), expected);
}

void tst_ProbeBluez::commandWriteDropsTwoAnswers()
{
    UNDER_SIMULATOR((QStringList{QStringLiteral("--probe"), QStringLiteral("type=310")}));

    Fixture f;
    QCOMPARE(f.search(), ErrorNone);
    DeviceProvider provider;
    auto *device = qobject_cast<DeviceCapbs *>(provider.createDevice(f.connection->searchResultList().first()));
    QVERIFY(device);
    QCOMPARE(int(f.run(ActionOpen, [device] { device->connectDevice(); })), int(ErrorNone));
    QSignalSpy measurement(device, &Device::measurementDataChanged);
    QCOMPARE(f.run(ActionReadCharacteristic, [device] { device->requestMeasurementData(); }), ErrorNone);
    // The device read started by the open may still be running, and the end of one of its reads
    // would satisfy run() above. Waiting for the measurement itself makes sure the request has
    // been answered before the command is sent.
    QTRY_COMPARE_WITH_TIMEOUT(measurement.size(), 1, 20000);

    QCOMPARE(f.run(ActionWriteCharacteristic, [device] { device->sendCommand("Z_ZERO"); }), ErrorNone);
    // Both reads succeed on the connection, yet the device publishes neither, so the count stays
    // at 1. The third read after the command is published again and brings it to 2.
    for (int answer = 0; answer < 2; ++answer)
        QCOMPARE(f.run(ActionReadCharacteristic, [device] { device->requestMeasurementData(); }), ErrorNone);
    QCOMPARE(measurement.size(), 1);
    QCOMPARE(f.run(ActionReadCharacteristic, [device] { device->requestMeasurementData(); }), ErrorNone);
    QCOMPARE(measurement.size(), 2);
}

void tst_ProbeBluez::gattWrites_data()
{
    QTest::addColumn<QBluetoothUuid>("characteristic");
    QTest::addColumn<QBluetoothUuid>("descriptor"); // none: a write of the characteristic
    QTest::addColumn<int>("error");

    // A null UUID in the descriptor column tells gattWrites() to write the characteristic itself.
    const QBluetoothUuid none;
    const QBluetoothUuid clientConfiguration(QBluetoothUuid::ClientCharacteristicConfiguration);
    QTest::newRow("command") << Gatt::capbsCommandCharacteristic << none << int(ErrorNone);
    // The two error rows differ in who refuses: a characteristic that exists but rejects the write
    // gives a device access error, while one that is absent gives "not supported".
    QTest::newRow("read-only value refused by the probe") << Gatt::capbsValue0Characteristic << none
                                                          << int(ErrorDeviceAccess);
    QTest::newRow("characteristic the probe lacks") << Gatt::capbsCharacteristic1 << none << int(ErrorNotSupported);
    QTest::newRow("notification switch") << Gatt::capbsValue0Characteristic << clientConfiguration << int(ErrorNone);
    QTest::newRow("descriptor the probe lacks") << Gatt::capbsCommandCharacteristic << clientConfiguration
                                                << int(ErrorNotSupported);
}

// Writes end exactly once each, with the written bytes in the answer signal.
void tst_ProbeBluez::gattWrites()
{
    UNDER_SIMULATOR((QStringList{QStringLiteral("--probe"), QStringLiteral("type=310")}));
    QFETCH(QBluetoothUuid, characteristic);
    QFETCH(QBluetoothUuid, descriptor);
    QFETCH(int, error);

    Fixture f;
    QCOMPARE(f.search(), ErrorNone);
    // Opened by address, without a Device, because a device read following the open would add
    // further ends and answers to the two spies created next.
    QCOMPARE(f.open(pressureAddress), ErrorNone);
    QSignalSpy ended(f.connection.get(), &Connection::errorChanged);
    QSignalSpy gatt(f.connection.get(), &Connection::receivedGattDataChanged);
    // Hex 0100 is the little-endian value 1, which switches notifications on in a client
    // configuration descriptor.
    const QByteArray data = descriptor.isNull() ? QByteArray("Z_ZERO") : QByteArray::fromHex("0100");
    if (descriptor.isNull()) {
        QCOMPARE(int(f.run(ActionWriteCharacteristic, [&] {
                     f.connection->queueWriteCharacteristic(pressureAddress, Gatt::capbsService, characteristic, data);
                 })),
                 error);
        // Holds for the refused and unsupported rows too: a failed write still gives one answer
        // signal, and it carries the bytes that were to be written.
        QCOMPARE(gatt.size(), 1);
        QCOMPARE(gatt.first().at(5).toByteArray(), data);
    } else {
        QCOMPARE(int(f.run(ActionWriteDescriptor, [&] {
                     f.connection->queueWriteDescriptor(pressureAddress, Gatt::capbsService, characteristic, descriptor,
                                                        data);
                 })),
                 error);
    }
    // A read after it proves the write left nothing behind that could end it twice.
    QCOMPARE(f.run(ActionReadCharacteristic, [&f] {
                 f.connection->queueReadCharacteristic(pressureAddress, Gatt::deviceInformationService,
                                                       Gatt::serialNumberCharacteristic);
             }),
             ErrorNone);
    // One end for the write and one for the read. A late second end of the write would make it
    // three.
    QCOMPARE(ended.size(), 2);
}

void tst_ProbeBluez::faultsEndCleanly_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("failingAction");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("statusMessage");

    const QString pressureOnly = QStringLiteral("type=310");
    // The three search rows need no probe, because the search has to fail before any device could
    // be listed.
    QTest::newRow("no BlueZ on the bus")
        << QStringList{QStringLiteral("--no-bluez")} << int(ActionSearch) << int(ErrorDongleAccess)
        << QStringLiteral("Bluetooth is not available: BlueZ is not running");
    QTest::newRow("no adapter")
        << QStringList{QStringLiteral("--no-adapter")} << int(ActionSearch) << int(ErrorDongleAccess)
        << QStringLiteral("No Bluetooth adapter found");
    QTest::newRow("adapter powered off")
        << QStringList{QStringLiteral("--powered-off")} << int(ActionSearch) << int(ErrorDongleAccess)
        << QStringLiteral("The Bluetooth adapter is switched off");
    // The probe is still found by the search; only the open fails, when the fixture's 1500 ms step
    // limit runs out.
    QTest::newRow("services never resolve")
        << QStringList{QStringLiteral("--never-resolve"), QStringLiteral("--probe"), pressureOnly} << int(ActionOpen)
        << int(ErrorDeviceAccess) << QStringLiteral("No answer from C0:FF:EE:00:03:10");
    QTest::newRow("read fails")
        << QStringList{QStringLiteral("--fail-reads"), QStringLiteral("--probe"), pressureOnly}
        << int(ActionReadCharacteristic) << int(ErrorDeviceAccess)
        << QStringLiteral("Request to C0:FF:EE:00:03:10 failed");
    QTest::newRow("no value characteristic")
        << QStringList{QStringLiteral("--no-value-characteristic"), QStringLiteral("--probe"), pressureOnly}
        << int(ActionReadCharacteristic) << int(ErrorNotSupported)
        << QStringLiteral("C0:FF:EE:00:03:10 has no characteristic {96964059-2f52-47b1-844f-0c1002b36ba5}");
}

// Each fault ends its action with an error and a message, and a failed value read
// still counts as the device's answer.
void tst_ProbeBluez::faultsEndCleanly()
{
    QFETCH(QStringList, simulator);
    UNDER_SIMULATOR(simulator);
    QFETCH(int, failingAction);
    QFETCH(int, error);
    QFETCH(QString, statusMessage);

    Fixture f;
    // The failing action chooses how far the test goes: a search row stops here, an open row after
    // the failed open, and a read row goes on to request a value.
    if (failingAction == ActionSearch) {
        QCOMPARE(int(f.search()), error);
        QCOMPARE(f.connection->statusMessage(), statusMessage);
        // Also shows that no results cached by an earlier run are offered under this simulator.
        QVERIFY(f.connection->searchResultList().isEmpty());
        return;
    }
    QCOMPARE(f.search(), ErrorNone);
    DeviceProvider provider;
    Device *device = provider.createDevice(f.connection->searchResultList().first());
    if (failingAction == ActionOpen) {
        QCOMPARE(int(f.run(ActionOpen, [device] { device->connectDevice(); })), error);
        QCOMPARE(f.connection->statusMessage(), statusMessage);
        QVERIFY(!f.connection->isDeviceConnected());
        return;
    }
    // The read rows expect the open and the device read to succeed. Waiting for the device data
    // here keeps the end of one of its reads from being taken for the end of the value read below.
    device = f.openFirstProbe(&provider);
    QVERIFY(device);
    QSignalSpy gatt(f.connection.get(), &Connection::receivedGattDataChanged);
    QSignalSpy measurement(device, &Device::measurementDataChanged);
    QCOMPARE(int(f.run(ActionReadCharacteristic, [device] { device->requestMeasurementData(); })), error);
    QCOMPARE(f.connection->statusMessage(), statusMessage);
    QVERIFY(!gatt.isEmpty());
    // Argument 4 of the signal is the characteristic, so the failed answer still names the value
    // that was asked for.
    QCOMPARE(gatt.last().at(4).value<QBluetoothUuid>(), Gatt::capbsValue0Characteristic);
    // Counted as an answer: the slot reads as "No Data".
    QCOMPARE(measurement.size(), 1);
    QVERIFY2(describe(device->measurementData()).contains(QStringLiteral("-1 Pressure No Data 39 110")),
             qPrintable(describe(device->measurementData()).join(QLatin1Char('\n'))));
}

void tst_ProbeBluez::lostProbeOpensAgainAfterReset()
{
    UNDER_SIMULATOR((QStringList{QStringLiteral("--disconnect-after"), QStringLiteral("1"), QStringLiteral("--probe"),
                                 QStringLiteral("type=310")}));

    Fixture f;
    QCOMPARE(f.search(), ErrorNone);
    QCOMPARE(f.open(pressureAddress), ErrorNone);
    // The probe drops the link at one of the first polls, whatever Qt read while discovering.
    ErrorType error = ErrorNone;
    // Stops at the first error, so a drop at the second poll leaves the third unused. Three polls
    // without an error leave ErrorNone, and the comparison below fails.
    for (int poll = 0; poll < 3 && error == ErrorNone; ++poll) {
        error = f.run(ActionReadCharacteristic, [&f] {
            f.connection->queueReadCharacteristic(pressureAddress, Gatt::capbsService, Gatt::capbsValue0Characteristic);
        });
    }
    QCOMPARE(error, ErrorDeviceAccess);
    // The message is waited for because the loss of the link can be reported later than the
    // failure of the read.
    QTRY_COMPARE_WITH_TIMEOUT(f.connection->statusMessage(), QStringLiteral("Connection to C0:FF:EE:00:03:10 lost"), 10000);
    // Until a reset the lost probe answers nothing.
    QCOMPARE(f.run(ActionReadCharacteristic, [&f] {
                 f.connection->queueReadCharacteristic(pressureAddress, Gatt::capbsService, Gatt::capbsValue0Characteristic);
             }),
             ErrorDeviceAccess);

    QCOMPARE(f.run(ActionReset, [&f] { f.connection->queueReset(); }), ErrorNone);
    // The address alone is enough after the reset; no new search is made.
    QCOMPARE(f.open(pressureAddress), ErrorNone);
    QCOMPARE(f.connection->statusMessage(), QStringLiteral("Firmware Revision: 2.3.1"));
}

void tst_ProbeBluez::destroyedWhileBusy_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("action");

    // The search needs no simulator option, because the test itself makes the search times long.
    // The open needs services that never resolve to stay pending.
    QTest::newRow("search") << QStringList() << int(ActionSearch);
    QTest::newRow("connect") << QStringList{QStringLiteral("--never-resolve")} << int(ActionOpen);
}

// Quitting must not wait for the radio: the connection goes while Qt Bluetooth
// is still busy, and the process ends normally.
void tst_ProbeBluez::destroyedWhileBusy()
{
    QFETCH(QStringList, simulator);
    UNDER_SIMULATOR(simulator);
    QFETCH(int, action);

    Fixture f;
    if (action == ActionOpen) {
        QCOMPARE(f.search(), ErrorNone);
        // Replaces the fixture's 1500 ms so that the open cannot time out and end before the
        // connection is destroyed.
        f.connection->setStepTimeout(60000);
        f.connection->queueOpen(pressureAddress);
        // Checked without running the event loop: queueing on an idle connection starts the action
        // at once, so the connection is busy when it is destroyed.
        QCOMPARE(f.connection->currentAction(), ActionOpen);
    } else {
        f.connection->setSearchTimes(60000, 60000);
        f.connection->queueSearch();
        QCOMPARE(f.connection->currentAction(), ActionSearch);
    }
    QSignalSpy destroyed(f.connection.get(), &QObject::destroyed);
    // Deletes the connection here and now, without returning to the event loop first. From this
    // line on f.connection is null.
    f.connection.reset();
    QCOMPARE(destroyed.size(), 1);

    // Late answers of BlueZ find nothing to call back into, and the next
    // connection, as after a restart of the program, works.
    Fixture next;
    QCOMPARE(next.search(), ErrorNone);
    // Two is the number of default probes. The count is the same under --never-resolve, since a
    // search does not depend on resolved services.
    QCOMPARE(next.connection->searchResultList().size(), 2);
}

// Creates a QCoreApplication, which provides the event loop that the spies and D-Bus need, so the
// tests run without a display.
QTEST_GUILESS_MAIN(tst_ProbeBluez)
#include "tst_probebluez.moc"
