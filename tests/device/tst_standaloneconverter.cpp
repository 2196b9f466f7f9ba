// The stand-alone DATA1-to-ZIV chain and the ZIV converter's device binding.

#include "connectionstaticdata.h"
#include "dataconvertermodelziv.h"
#include "demodata.h"
#include "devicer8800extended.h"
#include "standaloneconverterdata1ziv.h"

#include <QTest>

using namespace Telvix;

namespace {

QByteArray koronta() { return demoAnswer(QStringLiteral("measurement_KorontaSTX.txt")); }
QByteArray dust() { return demoAnswer(QStringLiteral("measurement_Dust.txt")); }

// What the data core writes for one answer when used directly.
struct DirectResult
{
    // writeDirectly() fills this struct by position, so the member order must match its return
    // statement.
    QString elements;
    QStringList fuelIds;
};

// The yardstick for the other tests: table, parser, model and writer are built anew on each call,
// so nothing from an earlier answer can reach the result. No connection or device takes part; the
// parser gets a null pointer instead.
DirectResult writeDirectly(const QByteArray &answer)
{
    DataDescriptionTable table;
    table.load();
    const StructuredDataModel model(Data1Parser().parse(answer, data1Request(), table, nullptr, QString()));
    DataConverterZiv writer;
    // The writer is handed the model's address, so the model is declared first and is destroyed
    // after it.
    writer.setDataSource(&model);
    return {writer.measurementElements(), writer.fuelIds()};
}

// The elements as a result file holds them: on lines of their own, indented.
QByteArray indentedUtf8(const QString &elements, int indent)
{
    // Without this, a record with no elements would add a line break and spaces to the expected
    // text.
    if (elements.isEmpty())
        return QByteArray();
    const QString lineStart = QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
    // The leading break lets one replace indent the first line too: "a\nb" with indent 2 becomes
    // "\n  a\n  b". No break is added at the end, so results can be joined directly.
    QString indented = QLatin1Char('\n') + elements;
    return indented.replace(QLatin1String("\n"), lineStart).toUtf8();
}

} // namespace

class TestStandaloneConverter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs that test once
    // per row, so both must be renamed together.
    void demoAnswersConvertLikeTheCoreWriter_data();
    void demoAnswersConvertLikeTheCoreWriter();
    void recordsInARowDoNotLeakIntoEachOther();
    void deviceDataAfterARecordHoldNothingOfThePreviousOne();
    void emptyAndMalformedRecordsConvertWithoutError_data();
    void emptyAndMalformedRecordsConvertWithoutError();

    void converterBindingFollowsTheCurrentDevice();
    void converterBindingSurvivesADestroyedDevice();
};

void TestStandaloneConverter::demoAnswersConvertLikeTheCoreWriter_data()
{
    // QFETCH looks columns up by name and type, so both must agree with the test function.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("fuelIds");
    // Element name and fuel id are spelled out because a comparison with writeDirectly() alone
    // would also pass if both ways went wrong alike.
    QTest::newRow("KORONTA") << koronta() << "OilGasMeasurement" << QStringList{"FUEL_LIGHT_OIL"};
    QTest::newRow("dust") << dust() << "SolidMeasurement" << QStringList{"FUEL_WOOD"};
}

void TestStandaloneConverter::demoAnswersConvertLikeTheCoreWriter()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, element);
    QFETCH(QStringList, fuelIds);
    // Empty input converts without error as well, so an empty demo answer is stopped here.
    QVERIFY(!answer.isEmpty());
    const DirectResult direct = writeDirectly(answer);

    StandaloneConverterData1Ziv converter;
    // Old content in the output argument must be replaced, not extended.
    QString elements = QStringLiteral("stale");
    QVERIFY(converter.convertToZiv(answer, elements));
    QCOMPARE(elements, direct.elements);
    QVERIFY2(elements.contains(QLatin1Char('<') + element), qPrintable(elements));
    // The converter yields bare elements for embedding, so neither an XML declaration nor the
    // surrounding SingleResult may appear.
    QVERIFY(!elements.contains(QLatin1String("<?xml")));
    QVERIFY(!elements.contains(QLatin1String("SingleResult")));

    QStringList ids{QStringLiteral("stale")};
    QVERIFY(converter.zivFuelIds(answer, ids));
    QCOMPARE(ids, direct.fuelIds);
    QCOMPARE(ids, fuelIds);
}

void TestStandaloneConverter::recordsInARowDoNotLeakIntoEachOther()
{
    // One converter takes all records. The KORONTA answer comes at 0, 3 and 7, each time after a
    // different past, and an empty and a one-line record follow full ones, where leftovers would
    // show.
    const QList<QByteArray> records{koronta(), dust(), QByteArray(), koronta(), QByteArray("67;Holz\r\n"), dust(),
                                    QByteArray("67;Holz\r\n67;Stroh\r\n67;NATURAL GAS\r\n"),
                                    koronta()};
    StandaloneConverterData1Ziv converter;
    QByteArray appended;
    QByteArray expectedAppended;
    for (int i = 0; i < records.size(); ++i) {
        const DirectResult direct = writeDirectly(records.at(i));
        const QByteArray record = QStringLiteral("record %1").arg(i).toLatin1();
        QString elements;
        QStringList ids;
        QVERIFY(converter.convertToZiv(records.at(i), elements));
        QVERIFY(converter.zivFuelIds(records.at(i), ids));
        QVERIFY2(elements == direct.elements, record.constData());
        QVERIFY2(ids == direct.fuelIds, record.constData());

        // The two outputs differ in kind: the text grows over the whole loop, while the ids must
        // be replaced on every call.
        QStringList appendedIds{QStringLiteral("stale")};
        QVERIFY(converter.appendZivElements(records.at(i), appended, 12, appendedIds));
        expectedAppended += indentedUtf8(direct.elements, 12);
        QVERIFY2(appended == expectedAppended, record.constData());
        QVERIFY2(appendedIds == direct.fuelIds, record.constData());
    }
}

void TestStandaloneConverter::deviceDataAfterARecordHoldNothingOfThePreviousOne()
{
    // The chain's own parts: what the device holds after record N+1 is record N+1 alone.
    ConnectionStaticData connection;
    DeviceR8800Extended device(&connection, QString());
    DataDescriptionTable table;
    table.load();

    const QList<QByteArray> records{koronta(), dust(), QByteArray("241;VIRESCO STE\r\n"), QByteArray()};
    for (const QByteArray &record : records) {
        // The connection must hold the new record before the request, which makes the device read
        // it.
        connection.setStaticData(record);
        device.requestMeasurementData();
        const DataMultiHash expected = Data1Parser().parse(record, data1Request(), table, &connection, QString());
        QCOMPARE(device.measurementData(), expected);
        QCOMPARE(device.combinedData(), expected);
        QCOMPARE(device.currentData().size(), expected.size());
    }
    // This relies on the empty record being last in the list: the device must drop the earlier
    // data and the serial number too.
    QVERIFY(device.combinedData().isEmpty());
    QVERIFY(device.serialNumber().isEmpty());
}

void TestStandaloneConverter::emptyAndMalformedRecordsConvertWithoutError_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text without items") << QByteArray("garbage\r\nmore garbage");
    QTest::newRow("only separators") << QByteArray(";;;;\r\n;\r\n;;");
    // An id too large for 32 bits, a negative id and a value that is not a number.
    QTest::newRow("oversized ids") << QByteArray("99999999999999;1\r\n-5;2\r\n115;abc\r\n");
    // The explicit length is needed because the first byte is zero; without it the array would end
    // there and be empty.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe;\x01\r\n27;\xe4\xf6", 12);
    QTest::newRow("truncated KORONTA") << koronta().left(koronta().size() / 2);
    QTest::newRow("lone CR and LF") << QByteArray("27;5\r29;7\n\n\r\n66;x");
}

void TestStandaloneConverter::emptyAndMalformedRecordsConvertWithoutError()
{
    QFETCH(QByteArray, record);
    StandaloneConverterData1Ziv converter;
    QString elements;
    QStringList ids;
    // Success is expected even for garbage, so a true result does not mean that anything was
    // found.
    QVERIFY(converter.convertToZiv(record, elements));
    QVERIFY(converter.zivFuelIds(record, ids));
    const DirectResult direct = writeDirectly(record);
    QCOMPARE(elements, direct.elements);
    QCOMPARE(ids, direct.fuelIds);
}

void TestStandaloneConverter::converterBindingFollowsTheCurrentDevice()
{
    DeviceProvider provider;
    DataConverterModelZiv converter(&provider);
    QCOMPARE(converter.name(), QStringLiteral("ZIV"));
    QCOMPARE(converter.description(), DataConverterZiv::description());
    QCOMPARE(converter.device(), provider.device());

    // The placeholder is no DATA1 instrument: the error document.
    QVERIFY(converter.convertedData().contains(QLatin1String("STATE_ERROR")));
    QVERIFY(converter.writer().hasError());
    QVERIFY(converter.measurementElements().isEmpty());

    ConnectionStaticData connection;
    connection.setStaticData(koronta());
    auto *device = new DeviceR8800Extended(&connection, QString());
    provider.setDevice(device);
    // The converter was created before this device was set, so it has to ask the provider each
    // time instead of keeping the first pointer.
    QCOMPARE(converter.device(), device);
    device->requestMeasurementData();
    const QString document = converter.convertedData();
    QVERIFY(!converter.writer().hasError());
    QVERIFY(document.contains(QLatin1String("OilGasMeasurement")));
    QCOMPARE(converter.measurementElements(), writeDirectly(koronta()).elements);

    // The connection still holds the KORONTA answer, so the error comes from the kind of device,
    // not from lacking data.
    provider.setDevice(new Device(&connection, QString()));
    QVERIFY(converter.convertedData().contains(QLatin1String("STATE_ERROR")));

    DataConverterModel plain(&provider);
    QCOMPARE(plain.name(), QStringLiteral("Empty"));
    QCOMPARE(plain.description(), QStringLiteral("no output"));
    QVERIFY(plain.convertedData().isEmpty());
}

void TestStandaloneConverter::converterBindingSurvivesADestroyedDevice()
{
    DeviceProvider provider;
    ConnectionStaticData connection;
    connection.setStaticData(dust());
    auto *device = new DeviceR8800Extended(&connection, QString());
    provider.setDevice(device);
    DataConverterModelZiv converter(&provider);
    device->requestMeasurementData();
    // Shows that there was output before the deletion; otherwise the empty results below would
    // prove nothing.
    QVERIFY(!converter.measurementElements().isEmpty());

    delete device; // deleted behind the provider's back
    // The provider must notice the deletion and offer another device, never null, which the
    // converter then follows.
    QVERIFY(provider.device());
    QVERIFY(provider.device() != device);
    QCOMPARE(converter.device(), provider.device());
    QVERIFY(converter.measurementElements().isEmpty());
    QVERIFY(converter.fuelIds().isEmpty());
    QVERIFY(converter.convertedData().contains(QLatin1String("STATE_ERROR")));
}

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStandaloneConverter)
#include "tst_standaloneconverter.moc"
