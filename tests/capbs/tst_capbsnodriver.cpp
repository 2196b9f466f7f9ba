// Without Qt's SQLite driver the probe table stays empty and every probe is
// treated as one of unknown type.

#include "capbsdatabase.h"
#include "devicecapbs.h"
#include "gattidentifiers.h"
#include "scriptedprobeconnection.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace Telvix;

class TestCapbsNoDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tableIsEmpty();
    void probeOfKnownTypeIsUnknown();

private:
    QTemporaryDir m_emptyPluginDir;
};

void TestCapbsNoDriver::initTestCase()
{
    // Qt looks for its SQL drivers only in these folders, and only on first use.
    QVERIFY(m_emptyPluginDir.isValid());
    QCoreApplication::setLibraryPaths({m_emptyPluginDir.path()});
    QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
}

void TestCapbsNoDriver::tableIsEmpty()
{
    QVERIFY(loadCapbsDatabase().isEmpty());
}

void TestCapbsNoDriver::probeOfKnownTypeIsUnknown()
{
    const QString address = QStringLiteral("00:11:22:33:44:55");
    ScriptedProbeConnection connection;
    connection.script(Gatt::serialNumberCharacteristic, {QByteArray("0123456789310A")});
    QByteArray answer(22, '\0');
    answer[16] = 1; // slot 0 valid, value 0
    connection.script(Gatt::capbsValue0Characteristic, {answer});
    DeviceCapbs device(&connection, address);
    QSignalSpy deviceData(&device, &Device::deviceDataChanged);
    connection.queueOpen(address);
    QVERIFY(deviceData.wait(10000));
    QCOMPARE(device.typeId(), QStringLiteral("310"));
    QCOMPARE(device.typeDescription().name, QStringLiteral("Unknown"));

    QSignalSpy measurementData(&device, &Device::measurementDataChanged);
    device.requestMeasurementData();
    QVERIFY(measurementData.wait(10000));
    const DataMultiHash data = device.measurementData();
    QCOMPARE(data.value(115).value, QStringLiteral("43"));
    // All four slots shown, none with a DATA1 id, the valid one with two decimals.
    const QList<DataItem> values = data.values(-1);
    QCOMPARE(values.size(), 4);
    QStringList slotTexts;
    for (const DataItem &item : values) {
        QCOMPARE(item.id, -1);
        QCOMPARE(item.name, QStringLiteral("Unknown"));
        QCOMPARE(item.unit, UnitUnknown);
        slotTexts << QStringLiteral("%1 %2").arg(item.index).arg(item.value);
    }
    slotTexts.sort();
    QCOMPARE(slotTexts, QStringList({"110 0.00", "111 No Data", "112 No Data", "113 No Data"}));
}

QTEST_GUILESS_MAIN(TestCapbsNoDriver)
#include "tst_capbsnodriver.moc"
