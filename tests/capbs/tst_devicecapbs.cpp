// The probe device through a connection that plays a probe's GATT answers:
// device information, measurements in both byte orders, status texts, answers
// that must not publish, commands, clearing, and the provider's factory.

#include "capbsvaluerecord.h"
#include "devicecapbs.h"
#include "deviceprovider.h"
#include "gattidentifiers.h"
#include "scriptedprobeconnection.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace Telvix;

// QVariant can hand out a Device pointer only as a registered type;
// providerCreatesDeviceByPlatform takes one from the recorded deviceChanged signal. The macro
// specialises a Qt template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(Telvix::Device *)

namespace {

const QString probeAddress = QStringLiteral("00:11:22:33:44:55");
const QString otherAddress = QStringLiteral("66:77:88:99:AA:BB");
// The type id sits in characters 11 to 13 of a serial number, here 310, and the letter after it
// plays no part. Tests that need another type put their digits in the same place.
const QString pressureSerial = QStringLiteral("0123456789310A");

// Builds the 22 bytes of one value read: four floats, four status bytes and the two extra bytes.
// The order has to fit the probe type under test, because the device picks the byte order itself:
// types 310, 110, 120 and 280 are answered little-endian here, type 420 big-endian.
QByteArray valueAnswer(QDataStream::ByteOrder order, const std::array<float, 4> &values,
                       const std::array<quint8, 4> &status, quint8 extra1 = 0, quint8 extra2 = 0)
{
    CapbsValueRecord record;
    record.values = values;
    record.status = status;
    record.extra1 = extra1;
    record.extra2 = extra2;
    return record.encode(order);
}

// "key id name value unit index", ordered by index.
QStringList describe(const DataMultiHash &set)
{
    // An empty field leaves two spaces in a row. "115 115  14 39 100" is key 115, id 115, no name,
    // value 14, unit 39, index 100.
    QStringList lines;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        const DataItem &item = it.value();
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(it.key())
                     .arg(item.id)
                     .arg(item.name, item.value)
                     .arg(item.unit)
                     .arg(item.index);
    }
    // The hash gives no dependable order, so the lines are sorted before they are compared with a
    // fixed list. The index is whatever follows the last space, which lets names and values
    // contain spaces. Comparing as numbers keeps 0 ahead of 10 and 100.
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char(' '), -1).toInt() < b.section(QLatin1Char(' '), -1).toInt();
    });
    return lines;
}

// One scripted connection with the device that listens to it. Call open() before measure(), since
// the device is a null pointer until then; a test may also set the device itself. Every test makes
// its own fixture, so no request, script or log carries over to the next.
class ProbeFixture
{
public:
    explicit ProbeFixture(const QString &serial)
    {
        connection.script(Gatt::manufacturerNameCharacteristic, {QByteArray("Probe Works")});
        connection.script(Gatt::serialNumberCharacteristic, {serial.toUtf8()});
        connection.script(Gatt::hardwareRevisionCharacteristic, {QByteArray("HW 2")});
        // The explicit length of 9 keeps the zero byte and the text behind it in the answer. The
        // device has to stop at the zero byte and show "1.04".
        connection.script(Gatt::firmwareRevisionCharacteristic, {QByteArray("1.04\0junk", 9)});
        // The software revision is not scripted: its read fails and still counts.
    }

    // Opens the probe and waits for its device information.
    bool open()
    {
        // The device must exist before the open is queued, for it then asks for its device
        // information by itself. The spy is also in place by that time, so the signal can't slip
        // past before the wait begins.
        device = std::make_unique<DeviceCapbs>(&connection, probeAddress);
        QSignalSpy deviceData(device.get(), &Device::deviceDataChanged);
        connection.queueOpen(probeAddress);
        return deviceData.wait(10000);
    }

    // Requests one measurement answered by the given bytes; true when it was published.
    bool measure(const QByteArray &answer)
    {
        connection.script(Gatt::capbsValue0Characteristic, {answer});
        return measure();
    }

    // Requests a measurement without touching the script. True means exactly one publication: an
    // answer that the device drops gives false, and so do two publications or a connection that
    // doesn't become idle in time.
    bool measure()
    {
        QSignalSpy published(device.get(), &Device::measurementDataChanged);
        // Taken before the request, so that only answers arriving after it end the wait.
        const int before = connection.answered;
        device->requestMeasurementData();
        if (!waitUntilIdle(before))
            return false;
        return published.count() == 1;
    }

    // Until everything queued so far has been answered.
    bool waitUntilIdle(int answeredBefore)
    {
        // Being idle is not enough, as the connection may also be idle before it has started on
        // the request. The count of answers must have grown as well. qWaitFor runs the event loop
        // meanwhile, which lets the queue move on.
        return QTest::qWaitFor(
            [&] { return connection.answered > answeredBefore && connection.currentAction() == ActionNone; },
            10000);
    }

    // A value read that the device did not ask for, answered like any other.
    void strayValueRead(const QString &address)
    {
        const int before = connection.answered;
        connection.queueReadCharacteristic(address, Gatt::capbsService, Gatt::capbsValue0Characteristic);
        // Waits only for the open address. For another address the read is just queued, and the
        // caller has to wait for its effect.
        if (address == connection.openAddress())
            waitUntilIdle(before);
    }

    // Declared before the device and therefore destroyed after it, so the device never outlives
    // the connection it was given.
    ScriptedProbeConnection connection;
    std::unique_ptr<DeviceCapbs> device;
};

} // namespace

class TestDeviceCapbs : public QObject
{
    Q_OBJECT

private slots:
    void deviceInformationInOrder();
    void measurement_data();
    void measurement();
    void rawValuesAndExtraBytes();
    void answersWithoutRequestPublishNothing();
    void secondAnswerPublishesNothing();
    void answersForAnotherAddressAreNotCounted();
    void commandDropsTheNextTwoAnswers();
    void clearDataForgetsTheProbe();
    void providerCreatesDeviceByPlatform_data();
    void providerCreatesDeviceByPlatform();
};

void TestDeviceCapbs::deviceInformationInOrder()
{
    ProbeFixture probe(pressureSerial);
    QVERIFY(probe.open());
    // The whole log is compared, so an additional, missing or reordered read fails the test. The
    // software revision is asked for although its read fails.
    QCOMPARE(probe.connection.log,
             QStringList({QStringLiteral("read ") + Gatt::manufacturerNameCharacteristic.toString(),
                          QStringLiteral("read ") + Gatt::serialNumberCharacteristic.toString(),
                          QStringLiteral("read ") + Gatt::hardwareRevisionCharacteristic.toString(),
                          QStringLiteral("read ") + Gatt::firmwareRevisionCharacteristic.toString(),
                          QStringLiteral("read ") + Gatt::softwareRevisionCharacteristic.toString()}));
    const DataMultiHash data = probe.device->deviceData();
    // The device name comes from the type found in the serial number, not from an answer. It has
    // index 0, and the answers follow from index 10 in the order they were read. The failed
    // software revision still gets its item, with an empty value.
    QCOMPARE(describe(data), QStringList({
                                 "-1 -1 Device Name CAPBs Pressure probe P310 0 0",
                                 "-1 -1 Manufacturer Probe Works 0 10",
                                 "-1 -1 Serial Number 0123456789310A 0 11",
                                 "-1 -1 Hardware Revision HW 2 0 12",
                                 "-1 -1 Firmware Revision 1.04 0 13",
                                 "-1 -1 Software Revision  0 14",
                             }));
    for (const DataItem &item : data) {
        QCOMPARE(item.address, probeAddress);
        QCOMPARE(item.connection, &probe.connection);
    }
    QCOMPARE(probe.device->serialNumber(), pressureSerial);
    QCOMPARE(probe.device->typeId(), QStringLiteral("310"));
    // The software revision was read last but came back empty, so the message of the firmware
    // revision before it still stands.
    QCOMPARE(probe.connection.statusMessage(), QStringLiteral("Firmware Revision: 1.04"));
}

// Each row gives a serial number, the bytes of one answer and the items expected from it. Item 115
// at index 100 has a value that depends on the type. Slot 0 to 3 of the answer become index 110 to
// 113. A slot whose status is not 1 keeps its key, but its id becomes -1, its unit 39 and its
// value a text for the status.
void TestDeviceCapbs::measurement_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("items");
    const auto little = QDataStream::LittleEndian;
    const auto big = QDataStream::BigEndian;

    QTest::newRow("310 valid value, rounded to its 3 decimals")
        << pressureSerial << valueAnswer(little, {12.345678f, 0, 0, 0}, {1, 0, 0, 0})
        << QStringList({"115 115  14 39 100", "12 12 Pressure 12.346 11 110"});
    // Status 130 has a different text for each type: Zeroing here, Tilt Angle Error for 420 and
    // Sensor Error for 110. The measured 12.3 must not show through.
    QTest::newRow("310 zeroing keeps the DATA1 key")
        << pressureSerial << valueAnswer(little, {12.3f, 0, 0, 0}, {130, 0, 0, 0})
        << QStringList({"115 115  14 39 100", "12 -1 Pressure Zeroing 39 110"});
    // Slots 0 and 3 are valid with 12.5 and 9.0, yet type 420 doesn't show them. Slot 1 still gets
    // index 111, so indices aren't closed up over hidden slots. Its 3.36 is rounded to one
    // decimal, 3.4.
    QTest::newRow("420 big-endian, hidden slots left out")
        << QStringLiteral("ABCDEFGHIJ420") << valueAnswer(big, {12.5f, 3.36f, 21.7f, 9.0f}, {1, 1, 1, 1})
        << QStringList({"115 115  4 39 100", "161 161 Volume flow 3.4 31 111", "5 5 Temperature 21.7 8 112"});
    // The same status 130 counts only in the visible slot 1; in the hidden slots 0 and 3 it
    // produces nothing. Slot 2 is valid with value 0 and shows as "0.0", so a zero is not taken
    // for missing data.
    QTest::newRow("420 tilt angle error")
        << QStringLiteral("ABCDEFGHIJ420") << valueAnswer(big, {0, 3.36f, 0, 0}, {130, 130, 1, 130})
        << QStringList({"115 115  4 39 100", "161 -1 Volume flow Tilt Angle Error 39 111",
                        "5 5 Temperature 0.0 8 112"});
    QTest::newRow("110 own and common texts")
        << QStringLiteral("0000000000110") << valueAnswer(little, {850, 3, 0, 0}, {130, 1, 0, 0})
        << QStringList({"115 115  21 39 100", "193 -1 CH4 Sensor Error 39 110"});
    // CO2 has no decimals, so 450.4 becomes 450. Status 5 in slot 1 yields no item because that
    // slot is hidden, while slot 2 shows the text for 134.
    QTest::newRow("120 valid and calibrating")
        << QStringLiteral("0000000000120") << valueAnswer(little, {450.4f, 1, 99, 0}, {1, 5, 134, 1})
        << QStringList({"115 115  39 39 100", "32 32 CO2 450 2 110", "196 -1 TVOC Calibrating 39 112"});
    // Code 16 has a text shared by the types. Code 99 has none and appears with its number, as
    // "Error 99".
    QTest::newRow("280 overflow and unknown code")
        << QStringLiteral("0000000000280") << valueAnswer(little, {45.26f, 0, 0, 0}, {1, 16, 99, 1})
        << QStringList({"115 115  40 39 100", "21 21 Relative humidity 45.3 1 110",
                        "5 -1 Temperature Overflow 39 111", "24 -1 Dew point Error 99 39 112"});
    // The first 16 bytes are the four floats, so the cut takes away all status bytes. They then
    // count as 0, which reads as No Data even though the 12.3 arrived whole.
    QTest::newRow("short answer reads as no data")
        << pressureSerial << valueAnswer(little, {12.3f, 0, 0, 0}, {1, 1, 1, 1}).left(16)
        << QStringList({"115 115  14 39 100", "12 -1 Pressure No Data 39 110"});
    // An answer without any bytes still completes the request and is published, with No Data in
    // the visible slot.
    QTest::newRow("empty answer")
        << pressureSerial << QByteArray() << QStringList({"115 115  14 39 100", "12 -1 Pressure No Data 39 110"});
    QTest::newRow("longer answer, extra bytes ignored")
        << pressureSerial << valueAnswer(little, {1.5f, 0, 0, 0}, {1, 0, 0, 0}) + QByteArray(10, '\x7f')
        << QStringList({"115 115  14 39 100", "12 12 Pressure 1.500 11 110"});
    // Without a known type all four slots are shown under key -1, with two decimals (1.234 becomes
    // 1.23). Status 0 reads No Data, and 7 has no text of its own.
    const QStringList unknownItems = {"115 115  43 39 100", "-1 -1 Unknown 1.23 39 110",
                                      "-1 -1 Unknown 2.00 39 111", "-1 -1 Unknown No Data 39 112",
                                      "-1 -1 Unknown Error 7 39 113"};
    const QByteArray unknownAnswer = valueAnswer(little, {1.234f, 2, 3, 4}, {1, 1, 0, 7});
    QTest::newRow("type not in the table") << QStringLiteral("0123456789999A") << unknownAnswer << unknownItems;
    // Twelve characters end after "31", so the third digit of the type is absent and the serial
    // number names no type. The 13 characters of the 420 rows are just enough.
    QTest::newRow("serial number of 12 characters") << QStringLiteral("012345678931") << unknownAnswer
                                                    << unknownItems;
    QTest::newRow("serial number of 5 characters") << QStringLiteral("01234") << unknownAnswer << unknownItems;
}

void TestDeviceCapbs::measurement()
{
    QFETCH(QString, serial);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, items);
    ProbeFixture probe(serial);
    QVERIFY(probe.open());
    QVERIFY(probe.measure(answer));
    QCOMPARE(describe(probe.device->measurementData()), items);
}

// The raw accessors pass on what the answer held, whatever the status and whether or not the slot
// is shown: slots 0 and 3 are hidden for type 420 and have the statuses 2 and 9, but can still be
// read.
void TestDeviceCapbs::rawValuesAndExtraBytes()
{
    ProbeFixture probe(QStringLiteral("ABCDEFGHIJ420"));
    QVERIFY(probe.open());
    QVERIFY(probe.measure(valueAnswer(QDataStream::BigEndian, {-1.5f, 3.36f, 21.7f, 1e6f}, {2, 1, 1, 9}, 7, 200)));
    const DeviceCapbs &device = *probe.device;
    QCOMPARE(device.value(0, 0), double(-1.5f));
    // The expected number must go through float too. 3.36f widened to double is about 3.3599999,
    // too far from the double 3.36 for QCOMPARE.
    QCOMPARE(device.value(0, 1), double(3.36f));
    QCOMPARE(device.value(0, 3), double(1e6f));
    QCOMPARE(device.status(0, 0), quint8(2));
    QCOMPARE(device.status(0, 3), quint8(9));
    QCOMPARE(device.extra1(), quint8(7));
    QCOMPARE(device.extra2(), quint8(200));
    // Slot numbers outside 0 to 3, and a first index with no answer behind it, give zero instead
    // of reading past the stored values.
    QCOMPARE(device.value(1, 0), 0.0);
    QCOMPARE(device.value(0, 4), 0.0);
    QCOMPARE(device.status(1, 1), quint8(0));
    QCOMPARE(device.status(0, -1), quint8(0));
}

void TestDeviceCapbs::answersWithoutRequestPublishNothing()
{
    ProbeFixture probe(pressureSerial);
    probe.connection.script(Gatt::capbsValue0Characteristic, {valueAnswer(QDataStream::LittleEndian, {}, {})});
    QSignalSpy opened(&probe.connection, &Connection::connectedStatusChanged);
    probe.connection.queueOpen(probeAddress);
    QVERIFY(opened.wait(10000));
    // Made after the open, the device has not asked for its device information.
    probe.device = std::make_unique<DeviceCapbs>(&probe.connection, probeAddress);
    QSignalSpy deviceData(probe.device.get(), &Device::deviceDataChanged);
    QSignalSpy measurementData(probe.device.get(), &Device::measurementDataChanged);
    // Five answers, as many as the device information takes. A device that merely counted answers,
    // without having asked, would publish after the fifth.
    for (int i = 0; i < 5; ++i)
        probe.connection.queueReadCharacteristic(probeAddress, Gatt::deviceInformationService,
                                                 Gatt::serialNumberCharacteristic);
    probe.strayValueRead(probeAddress);
    // The five serial number reads and the stray value read must all be answered before the zero
    // counts below mean anything.
    QTRY_COMPARE_WITH_TIMEOUT(probe.connection.answered, 6, 10000);
    QCOMPARE(deviceData.count(), 0);
    QCOMPARE(measurementData.count(), 0);
    // An answer that wasn't asked for isn't stored either, even though it carried a usable serial
    // number.
    QVERIFY(probe.device->serialNumber().isEmpty());
}

// One request allows one publication. The stray read gets a proper answer for the right address,
// but the request has already been met.
void TestDeviceCapbs::secondAnswerPublishesNothing()
{
    ProbeFixture probe(pressureSerial);
    QVERIFY(probe.open());
    QVERIFY(probe.measure(valueAnswer(QDataStream::LittleEndian, {1, 0, 0, 0}, {1, 0, 0, 0})));
    QSignalSpy published(probe.device.get(), &Device::measurementDataChanged);
    probe.strayValueRead(probeAddress);
    QCOMPARE(published.count(), 0);
    // The next request publishes again.
    QVERIFY(probe.measure());
}

// The connection has one open address; a read for another one fails at once and
// its empty answer carries that address.
void TestDeviceCapbs::answersForAnotherAddressAreNotCounted()
{
    ProbeFixture probe(pressureSerial);
    QVERIFY(probe.open());
    probe.connection.script(Gatt::capbsValue0Characteristic,
                            {valueAnswer(QDataStream::LittleEndian, {2.5f, 0, 0, 0}, {1, 0, 0, 0})});
    QSignalSpy published(probe.device.get(), &Device::measurementDataChanged);
    // Keeps the connection busy so that the foreign read comes before ours.
    probe.connection.queueReadCharacteristic(probeAddress, Gatt::deviceInformationService,
                                             Gatt::modelNumberCharacteristic);
    probe.connection.queueReadCharacteristic(otherAddress, Gatt::capbsService, Gatt::capbsValue0Characteristic);
    probe.device->requestMeasurementData();
    QVERIFY(published.wait(10000));
    // The wait ends with the first publication. Had the empty foreign answer been taken for ours,
    // the pressure would read No Data with id -1 instead of 2.500.
    QCOMPARE(describe(probe.device->measurementData()),
             QStringList({"115 115  14 39 100", "12 12 Pressure 2.500 11 110"}));
}

// A command needs a publication before it, and sending it uses that up. The two answers after it
// are dropped, and the third publishes and allows the next command.
void TestDeviceCapbs::commandDropsTheNextTwoAnswers()
{
    ProbeFixture probe(pressureSerial);
    QVERIFY(probe.open());
    const QString commandWrite = QStringLiteral("write ") + Gatt::capbsCommandCharacteristic.toString();
    // Nothing published yet: the command is dropped.
    probe.device->sendCommand("Z_ZERO");
    QVERIFY(!probe.connection.log.join(QLatin1Char('\n')).contains(commandWrite));

    QVERIFY(probe.measure(valueAnswer(QDataStream::LittleEndian, {1, 0, 0, 0}, {1, 0, 0, 0})));
    probe.device->sendCommand("Z_ZERO");
    probe.device->sendCommand("AGAIN"); // only one command per publication
    QVERIFY(!probe.measure());
    QVERIFY(!probe.measure());
    // Exactly one write: neither the command sent before the first publication nor the second one
    // in a row reached the connection.
    QCOMPARE(probe.connection.log.filter(commandWrite), QStringList({commandWrite + QStringLiteral(" Z_ZERO")}));
    QVERIFY(probe.measure());
    probe.device->sendCommand("AGAIN");
    // The write passes through the connection's queue, so its log entry may come only after the
    // event loop has run.
    QTRY_COMPARE_WITH_TIMEOUT(probe.connection.log.filter(commandWrite).size(), 2, 10000);
}

void TestDeviceCapbs::clearDataForgetsTheProbe()
{
    ProbeFixture probe(pressureSerial);
    QVERIFY(probe.open());
    // Value, status and both extra bytes are not zero here, so the zeros expected after closing
    // can only come from clearing.
    QVERIFY(probe.measure(valueAnswer(QDataStream::LittleEndian, {1, 0, 0, 0}, {1, 0, 0, 0}, 3, 4)));
    QSignalSpy measurementData(probe.device.get(), &Device::measurementDataChanged);
    // The same signal reports closing and opening, which is why the reopening below gets a spy of
    // its own.
    QSignalSpy closed(&probe.connection, &Connection::connectedStatusChanged);
    probe.connection.queueClose(probeAddress);
    QVERIFY(closed.wait(10000));
    const DeviceCapbs &device = *probe.device;
    QVERIFY(device.deviceData().isEmpty());
    QVERIFY(device.measurementData().isEmpty());
    QVERIFY(device.serialNumber().isEmpty());
    QVERIFY(device.typeId().isEmpty());
    QCOMPARE(device.typeDescription().name, QStringLiteral("Unknown"));
    QCOMPARE(device.value(0, 0), 0.0);
    QCOMPARE(device.status(0, 0), quint8(0));
    QCOMPARE(device.extra1(), quint8(0));
    QCOMPARE(device.extra2(), quint8(0));

    // Reopened: no measurement request is running, and no command may go out.
    QSignalSpy opened(&probe.connection, &Connection::connectedStatusChanged);
    probe.connection.queueOpen(probeAddress);
    QVERIFY(opened.wait(10000));
    probe.connection.script(Gatt::capbsValue0Characteristic,
                            {valueAnswer(QDataStream::LittleEndian, {1, 0, 0, 0}, {1, 0, 0, 0})});
    // Closing may have reported the emptied data as a change; only signals from here on matter.
    measurementData.clear();
    probe.strayValueRead(probeAddress);
    QCOMPARE(measurementData.count(), 0);
    // A measurement was published before the close, but that permission must not survive it.
    probe.device->sendCommand("Z_ZERO");
    QVERIFY(probe.connection.log.filter(QStringLiteral("write ")).isEmpty());
}

void TestDeviceCapbs::providerCreatesDeviceByPlatform_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("className");
    // The class name includes the namespace, as the meta object reports it. Only the probe
    // platform leads to DeviceCapbs; static data and an unknown platform both lead to the same
    // other class.
    QTest::newRow("probe") << int(DevicePlatformCapbs) << "Telvix::DeviceCapbs";
    QTest::newRow("static data") << int(DevicePlatformStaticData) << "Telvix::DeviceR8800Extended";
    QTest::newRow("unknown") << int(DevicePlatformUnknown) << "Telvix::DeviceR8800Extended";
}

void TestDeviceCapbs::providerCreatesDeviceByPlatform()
{
    QFETCH(int, platform);
    QFETCH(QString, className);
    // Declared ahead of the provider, so the connection is still there when the provider is
    // destroyed.
    ScriptedProbeConnection connection;
    DeviceProvider provider;
    QSignalSpy changed(&provider, &DeviceProvider::deviceChanged);
    SearchResult result;
    result.connection = &connection;
    result.address = probeAddress;
    result.devicePlatform = platform;
    Device *const device = provider.createDevice(result);
    QCOMPARE(provider.device(), device);
    QCOMPARE(QString::fromLatin1(device->metaObject()->className()), className);
    QCOMPARE(device->connection(), &connection);
    QCOMPARE(device->address(), probeAddress);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<Device *>(), device);
}

// Runs with a QCoreApplication and needs no display. The signal waits above depend on its event
// loop.
QTEST_GUILESS_MAIN(TestDeviceCapbs)
#include "tst_devicecapbs.moc"
