// The output formats on the two recorded instrument answers, and the converter manager.
#include "datamodelconvertercsv.h"
#include "datamodelconverterdata1.h"
#include "datamodelconvertermanager.h"
#include "datamodelconverterziv.h"
#include "demodata.h"
#include "livestructureddatamodel.h"
#include "testsettings.h"

#include <QSignalSpy>
#include <QTest>

using Orvand::DataModelConverterManager;
using Orvand::StructuredDataModel;

namespace {

QString recorded(const QString &name)
{
    return QString::fromLatin1(demoAnswer(name));
}

// Feeds a whole DATA1 answer into a model as if it had just been received. It takes the plain
// model by reference, so a structured model can be passed as well. The serial text and format name
// are the same for each call.
void deliver(Orvand::PlainDataModel &model, const QString &answer)
{
    model.onReceivedDataChanged(answer, nullptr, QStringLiteral("12345"), QStringLiteral("DATA1"));
}

// Splits at CR LF and drops the empty piece behind the last line end: "a\r\nb\r\n" gives a and b,
// and empty text gives an empty list. No more than one piece is dropped, so a surplus blank line
// at the end still shows up in a comparison.
QStringList lines(const QString &text)
{
    QStringList list = text.split(QStringLiteral("\r\n"));
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

// Written out from the answer file: values trimmed, the model name in its normalised
// spelling, the smoke numbers "_" as "----", the empty oil residue kept empty.
const QStringList fluegasData1 = {
    "240;Orvand GmbH", "241;KORONTA STx", "242;1.04.2", "243;JUN 12 2015", "248;01-46-00100",
    "115;20", "4;200000001", "67;Heiz\u00f6l", "2;17:05:42", "1;30.06.15",
    "66;3.0", "26;4.6", "65;1.28", "36;12.0", "27;998",
    "58;1277", "132;1373", "42;0", "59;0", "46;0",
    "60;0", "7;27.3", "5;27.4", "64;0.0", "63;99.8",
    "24;46.8", "12;-2.54", "75;----", "76;----", "77;----",
    "78;", "81;----", "68;15.4", "115;23", "4;200000002",
    "2;17:13:15", "1;30.06.15", "66;3.0", "146;7.9", "147;12",
    "148;-2.54", "149;27.3", "0;", "255;",
};

// Category, name and unit from the description table; the dust items of a
// quarter-hour measurement average over 900 s.
const QStringList dustCsv = {
    "240;DeviceInfo;Device producer;Orvand GmbH;;0s",
    "241;DeviceInfo;Device type;VIRESCO STe;;0s",
    "242;DeviceInfo;Firmware version;1.02.7;;0s",
    "243;DeviceInfo;Firmware release date;MAR 3 2016;;0s",
    "248;DeviceInfo;Serial number;02-51-00042;;0s",
    "115;UserSetting;CAPB;Dust Measurement;;0s",
    "4;ProgramStatus;Status1;200000001;;0s",
    "67;UserSetting;Fuel;Holz;;0s",
    "2;UserSetting;Time;00:26:16;;0s",
    "1;UserSetting;Date;01.01.00;;0s",
    "210;UserSetting;Measurement time;15:00;mm:ss;0s",
    "66;UserSetting;O2 reference;13.0;Vol. %;0s",
    "26;Measurement;O2;18.0;Vol. %;0s",
    "27;Measurement;CO;0;ppm;0s",
    "134;Measurement;CO emission referenced;296;mg/m\u00b3;900s",
    "152;Measurement;Dust;19.9;mg/m\u00b3;900s",
    "150;Measurement;Dust emission referenced;52.5;mg/m\u00b3;900s",
    "7;Measurement;Temperature 2;31.4;\u00b0C;0s",
    "5;Measurement;Temperature 1;51.1;\u00b0C;0s",
    "12;Measurement;Pressure;0.00;hPa;0s",
    "81;UserSetting;Temperature boiler;----;\u00b0C;0s",
    "0;Unknown;;;;0s",
    "255;UserSetting;Comment;;;0s",
};

} // namespace

// Checks the converters on their own first, then the manager that chooses among them. A converter
// is bound to a model when constructed and reads the model's content at each convert(), so data
// may arrive before or after. Tests that need a model build their own, which keeps them
// independent of order; the settings folder is the one thing they share.
class TestDataConverters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void data1OnRecordedAnswers();
    void csvOnRecordedAnswers();
    void csvFluegasLines_data();
    void csvFluegasLines();
    void csvApplicationNames_data();
    void csvApplicationNames();
    void csvQuotesOnlyFieldsThatNeedIt_data();
    void csvQuotesOnlyFieldsThatNeedIt();
    void averageText_data();
    void averageText();
    void emptyModelGivesEmptyText();
    void zivIsTheLiveDataDocument();
    void zivWithoutDataIsNoErrorDocument();
    void zivOnPlainModelMatchesStructuredModel();

    void managerOffersThreeFormats();
    void converterIndex_data();
    void converterIndex();
    void converterByName_data();
    void converterByName();
    void choosingBeforeDataConvertsTheEmptyModel();
    void dataChangeConvertsWithTheCurrentFormat();

private:
    // A member and not a local of initTestCase(), because the folder is deleted with its
    // QTemporaryDir and has to last for all tests.
    QTemporaryDir m_settingsFolder;
};

void TestDataConverters::initTestCase()
{
    // Qt Test runs this slot first and skips the tests if it fails, so none of them runs without
    // isolated settings.
    QVERIFY(isolateSettings(m_settingsFolder));
}

void TestDataConverters::data1OnRecordedAnswers()
{
    StructuredDataModel model(nullptr);
    Orvand::DataModelConverterData1 converter(&model);
    deliver(model, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    const QString text = converter.convert();
    QCOMPARE(lines(text), fluegasData1);
    // lines() hides whether the last line is terminated, so the line end is checked on the raw
    // text.
    QVERIFY(text.endsWith(QStringLiteral("255;\r\n")));

    // The second answer replaces the first: the expected list holds dust lines alone, with nothing
    // left from the flue gas answer.
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    QStringList expected;
    // Derives the DATA1 lines from the CSV list by keeping id and value:
    // "210;UserSetting;Measurement time;15:00;mm:ss;0s" becomes "210;15:00". Item 115 is the
    // exception, as CSV shows the application's name where DATA1 has its number, 30. The plain
    // split works because no field in dustCsv is quoted; a quoted semicolon added there would
    // shift the fields.
    for (const QString &line : dustCsv) {
        const QStringList fields = line.split(QLatin1Char(';'));
        expected.append(fields.at(0) + QLatin1Char(';')
                        + (fields.at(0) == QLatin1String("115") ? QStringLiteral("30") : fields.at(3)));
    }
    QCOMPARE(lines(converter.convert()), expected);
}

void TestDataConverters::csvOnRecordedAnswers()
{
    StructuredDataModel model(nullptr);
    Orvand::DataModelConverterCsv converter(&model);
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    QCOMPARE(lines(converter.convert()), dustCsv);
    QVERIFY(converter.convert().endsWith(QStringLiteral("\r\n")));
}

void TestDataConverters::csvFluegasLines_data()
{
    // Zero-based index into fluegasData1; inserting a line in that list shifts the numbers below.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("application 20") << 5 << "115;UserSetting;CAPB;BImSchV Measurement;;0s";
    QTest::newRow("fuel") << 7 << "67;UserSetting;Fuel;Heiz\u00f6l;;0s";
    // The averaging time depends on the application, not on the item alone: the same O2 item 26
    // has 30s here under application 20, but 0s in dustCsv under application 30.
    QTest::newRow("O2 averaged in application 20") << 11 << "26;Measurement;O2;4.6;Vol. %;30s";
    // An item without a unit keeps its empty field, so the average stays in the sixth column.
    QTest::newRow("excess air without unit") << 12 << "65;Measurement;Excess air;1.28;;0s";
    QTest::newRow("losses in percent") << 23 << "64;Measurement;Losses;0.0;%;30s";
    QTest::newRow("mg/kWh") << 16 << "132;Measurement;CO referenced;1373;mg/kWh;0s";
    QTest::newRow("application 23") << 33 << "115;UserSetting;CAPB;O2/CO Measurement;;0s";
    // This line follows the second 115 line, so it belongs to application 23.
    QTest::newRow("annular gap, not averaged") << 38 << "146;Measurement;O2 annular gap;7.9;Vol. %;0s";
}

void TestDataConverters::csvFluegasLines()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    StructuredDataModel model(nullptr);
    Orvand::DataModelConverterCsv converter(&model);
    deliver(model, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    const QStringList csv = lines(converter.convert());
    // CSV has one line for each DATA1 line, which is why one index fits both lists. A wrong size
    // ends the test here, before at() could reach past the end.
    QCOMPARE(csv.size(), fluegasData1.size());
    QCOMPARE(csv.at(line), expected);
}

void TestDataConverters::csvApplicationNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << "0" << "Demo";
    QTest::newRow("40") << "40" << "Humidity Measurement";
    // A failed QString::toInt() yields 0, which would be named "Demo" like the first row. This row
    // and the empty one make sure that unreadable text is told apart from a real 0.
    QTest::newRow("not a number") << "abc" << "Unknown";
    QTest::newRow("negative") << "-1" << "Unknown";
    QTest::newRow("beyond every application") << "43" << "Unknown";
    QTest::newRow("empty") << "" << "Unknown";
}

void TestDataConverters::csvApplicationNames()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    StructuredDataModel model(nullptr);
    Orvand::DataModelConverterCsv converter(&model);
    // The answer is this single line, so the whole converted text can be compared, line end
    // included.
    deliver(model, QStringLiteral("115;") + value + QStringLiteral("\r\n"));
    QCOMPARE(converter.convert(), QStringLiteral("115;UserSetting;CAPB;") + expected + QStringLiteral(";;0s\r\n"));
}

// A field is put in quotes when it holds a semicolon, a quote, a line feed or a carriage return,
// and quotes inside it are doubled: The "F" probe becomes "The ""F"" probe". Spaces alone need no
// quotes, as the first row shows.
void TestDataConverters::csvQuotesOnlyFieldsThatNeedIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Manufacturer" << "Orvand GmbH" << "240;DeviceInfo;Manufacturer;Orvand GmbH;;0s\r\n";
    QTest::newRow("semicolon") << "Manufacturer" << "Orvand; Berlin"
                               << "240;DeviceInfo;Manufacturer;\"Orvand; Berlin\";;0s\r\n";
    QTest::newRow("quote") << "Manufacturer" << "The \"F\" probe"
                           << "240;DeviceInfo;Manufacturer;\"The \"\"F\"\" probe\";;0s\r\n";
    QTest::newRow("line feed") << "Manufacturer" << "Orvand\nGmbH"
                               << "240;DeviceInfo;Manufacturer;\"Orvand\nGmbH\";;0s\r\n";
    // The name column follows the same quoting rule as the value, while the plain value 42 beside
    // it stays unquoted.
    QTest::newRow("carriage return in the name") << "Serial\rnumber" << "42"
                                                 << "240;DeviceInfo;\"Serial\rnumber\";42;;0s\r\n";
}

void TestDataConverters::csvQuotesOnlyFieldsThatNeedIt()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Texts like these reach the model from a probe's strings, not through a DATA1 line.
    Telvix::DataItem item;
    // The name written out is the one set on the item: this path gives "Manufacturer" for id 240,
    // where a received DATA1 line gives "Device producer".
    item.id = 240;
    item.dataType = Telvix::DataTypeDeviceInfo;
    item.index = 1;
    item.name = name;
    item.value = value;
    Telvix::DataMultiHash set;
    // The key has to be the item's own id, as the set is a hash by id.
    set.insert(item.id, item);
    StructuredDataModel model(nullptr);
    model.onReceivedDataSetChanged(set, nullptr, QStringLiteral("12345"), QStringLiteral("DATA1"));
    QCOMPARE(Orvand::DataModelConverterCsv(&model).convert(), expected);
}

// The sign selects the form: a negative number is a count and is written without its sign and with
// an x, so -3 gives "3x". Zero and positive numbers are seconds, so 900 gives "900s".
void TestDataConverters::averageText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three minutes") << -3 << "3x";
    QTest::newRow("quarter hour") << 900 << "900s";
    QTest::newRow("none") << 0 << "0s";
    QTest::newRow("half minute") << 30 << "30s";
}

void TestDataConverters::averageText()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(Orvand::DataModelConverterCsv::averageText(seconds), expected);
}

// The base class can be used directly and acts as the format named "Empty". QCOMPARE treats a null
// and an empty QString as equal, so these checks do not tell the two apart.
void TestDataConverters::emptyModelGivesEmptyText()
{
    StructuredDataModel model(nullptr);
    QCOMPARE(Orvand::DataModelConverterData1(&model).convert(), QString());
    QCOMPARE(Orvand::DataModelConverterCsv(&model).convert(), QString());
    QCOMPARE(Orvand::DataModelConverter(&model).convert(), QString());
    QCOMPARE(Orvand::DataModelConverter(&model).name(), QStringLiteral("Empty"));
}

void TestDataConverters::zivIsTheLiveDataDocument()
{
    StructuredDataModel model(nullptr);
    Orvand::DataModelConverterZiv converter(&model);
    deliver(model, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    const QString xml = converter.convert();
    QVERIFY(xml.contains(QStringLiteral("urn:ZIV-schema")));
    QVERIFY(!xml.contains(QStringLiteral("STATE_ERROR")));
    QVERIFY(xml.contains(QStringLiteral("01-46-00100")));
    QVERIFY(xml.contains(QStringLiteral("KORONTA STx")));
    // The fuel appears twice, as the schema's code derived from the text and as the instrument's
    // own word.
    QVERIFY(xml.contains(QStringLiteral("FUEL_LIGHT_OIL")));
    QVERIFY(xml.contains(QStringLiteral("Heiz\u00f6l")));
    // The instrument's 30.06.15 is turned into the ISO order with a four-digit year.
    QVERIFY(xml.contains(QStringLiteral("<Date>2015-06-30</Date>")));
    // The answer holds two times, 17:05:42 in the block of application 20 and 17:13:15 in that of
    // application 23. The later one has to appear in the document.
    QVERIFY(xml.contains(QStringLiteral("<Time>17:13:15</Time>")));
    // AVG_30 is the same 30 s average that CSV writes as "30s" for this item.
    QVERIFY(xml.contains(QStringLiteral("<O2 Unit=\"UNIT_VOL_PERCENT\" Average=\"AVG_30\">4.6</O2>")));
    QVERIFY(xml.contains(QStringLiteral("OilGasMeasurement")));
    QVERIFY(!xml.contains(QStringLiteral("SolidMeasurement")));

    // The same converter is used again, so a document kept from the first answer would be noticed
    // by the serial number and by the final comparison.
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    const QString dust = converter.convert();
    QVERIFY(!dust.contains(QStringLiteral("STATE_ERROR")));
    QVERIFY(dust.contains(QStringLiteral("02-51-00042")));
    QVERIFY(dust != xml);
}

// Unlike DATA1 and CSV, which give empty text for an empty model, this format still gives a
// document with its instrument and fireplace parts, and no error state.
void TestDataConverters::zivWithoutDataIsNoErrorDocument()
{
    StructuredDataModel model(nullptr);
    Orvand::DataModelConverterZiv converter(&model);
    const QString xml = converter.convert();
    QVERIFY(!xml.contains(QStringLiteral("STATE_ERROR")));
    QVERIFY(!xml.contains(QStringLiteral("ErrorText")));
    QVERIFY(xml.contains(QStringLiteral("Instrument")));
    QVERIFY(xml.contains(QStringLiteral("Fireplace")));
    QCOMPARE(converter.name(), QStringLiteral("ZIV"));
    QCOMPARE(converter.description(), QStringLiteral("german association of chimney sweeps"));
}

// Both models get the same answer, so a difference between the two texts could come only from how
// the converter reads a plain or a structured model.
void TestDataConverters::zivOnPlainModelMatchesStructuredModel()
{
    StructuredDataModel structured(nullptr);
    Orvand::PlainDataModel plain(nullptr);
    deliver(structured, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    deliver(plain, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    QCOMPARE(Orvand::DataModelConverterZiv(&plain).convert(),
             Orvand::DataModelConverterZiv(&structured).convert());
}

void TestDataConverters::managerOffersThreeFormats()
{
    StructuredDataModel model(nullptr);
    DataModelConverterManager manager(&model);
    QCOMPARE(manager.currentIndex(), 0);
    QCOMPARE(manager.convertedData(), QString());
    // The order is part of the contract: 0 is DATA1, 1 is CSV and 2 is ZIV, and the tests below
    // choose formats by these numbers.
    QCOMPARE(manager.converterNames(), QStringLiteral("DATA1, CSV, ZIV"));
    const QList<Orvand::DataModelConverter *> converters = manager.converters();
    QCOMPARE(converters.size(), 3);
    QCOMPARE(converters.at(0)->description(), QStringLiteral("Orvand proprietary"));
    QCOMPARE(converters.at(1)->description(), QStringLiteral("comma-separated values"));
    // The cast gives both sides the same pointer type, which QCOMPARE needs. It shows that the
    // converter works on the manager's model and not on a copy.
    QCOMPARE(converters.at(2)->model(), static_cast<const Orvand::PlainDataModel *>(&model));
}

void TestDataConverters::converterIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("negative") << -1 << false;
    QTest::newRow("past the end") << 3 << false;
    // Choosing the current format again is not skipped: it is accepted, converts and sends both
    // signals once.
    QTest::newRow("DATA1, already current") << 0 << true;
    QTest::newRow("CSV") << 1 << true;
    QTest::newRow("ZIV") << 2 << true;
}

void TestDataConverters::converterIndex()
{
    QFETCH(int, index);
    QFETCH(bool, accepted);
    StructuredDataModel model(nullptr);
    // Delivered before the manager exists, so the arrival of the data sends no signal that the
    // spies could count.
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    DataModelConverterManager manager(&model);
    QSignalSpy indexChanged(&manager, &DataModelConverterManager::converterIndexChanged);
    QSignalSpy converted(&manager, &DataModelConverterManager::convertedDataChanged);

    QCOMPARE(manager.setConverterIndex(index), accepted);
    QCOMPARE(indexChanged.count(), accepted ? 1 : 0);
    QCOMPARE(converted.count(), accepted ? 1 : 0);
    QCOMPARE(manager.currentIndex(), accepted ? index : 0);
    if (accepted) {
        // The signal carries the new index as its first argument.
        QCOMPARE(indexChanged.first().first().toInt(), index);
        QCOMPARE(manager.convertedData(), manager.converters().at(index)->convert());
        QCOMPARE(converted.first().first().toString(), manager.convertedData());
    } else {
        // The model already holds data here, so the empty text shows that neither constructing the
        // manager nor a refused index converts anything.
        QCOMPARE(manager.convertedData(), QString());
    }
}

// Names match without regard to case. An index of -1 stands for a name that is refused, which
// includes "Empty", the base converter's name, and the empty string.
void TestDataConverters::converterByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("CSV") << "CSV" << 1;
    QTest::newRow("csv") << "csv" << 1;
    QTest::newRow("cSv") << "cSv" << 1;
    QTest::newRow("ziv") << "ziv" << 2;
    QTest::newRow("Data1") << "Data1" << 0;
    QTest::newRow("the empty format is not offered") << "Empty" << -1;
    QTest::newRow("unknown") << "XML" << -1;
    QTest::newRow("nothing") << "" << -1;
}

void TestDataConverters::converterByName()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    StructuredDataModel model(nullptr);
    DataModelConverterManager manager(&model);
    // Starts from ZIV so that a refused name can be told from a fall back to 0: the index must
    // stay 2. The spy is created afterwards and does not count this choice. The "ziv" row selects
    // the current format again and still expects one signal.
    manager.setConverterIndex(2);
    QSignalSpy indexChanged(&manager, &DataModelConverterManager::converterIndexChanged);
    QCOMPARE(manager.setConverterByName(name), index >= 0);
    QCOMPARE(manager.currentIndex(), index >= 0 ? index : 2);
    QCOMPARE(indexChanged.count(), index >= 0 ? 1 : 0);
}

void TestDataConverters::choosingBeforeDataConvertsTheEmptyModel()
{
    StructuredDataModel model(nullptr);
    DataModelConverterManager manager(&model);
    QSignalSpy converted(&manager, &DataModelConverterManager::convertedDataChanged);
    QVERIFY(manager.setConverterIndex(1));
    // The text is empty before and after, yet the signal comes: a choice is announced even when
    // the result does not change.
    QCOMPARE(converted.count(), 1);
    QCOMPARE(converted.first().first().toString(), QString());
}

void TestDataConverters::dataChangeConvertsWithTheCurrentFormat()
{
    StructuredDataModel model(nullptr);
    DataModelConverterManager manager(&model);
    QSignalSpy converted(&manager, &DataModelConverterManager::convertedDataChanged);
    // Item 5 comes twice with different values. Both lines must survive, in the order received.
    deliver(model, QStringLiteral("115;20\r\n5;1\r\n5;2\r\n"));
    // One signal for the whole answer, not one for each of its three lines.
    QCOMPARE(converted.count(), 1);
    QCOMPARE(manager.convertedData(), QStringLiteral("115;20\r\n5;1\r\n5;2\r\n"));

    // Converts the data already in the model at once, without a new delivery; this is the second
    // signal.
    manager.setConverterByName(QStringLiteral("CSV"));
    QCOMPARE(lines(manager.convertedData()).first(), QStringLiteral("115;UserSetting;CAPB;BImSchV Measurement;;0s"));

    // Closing the connection empties the model, and the manager follows with empty text.
    model.onCurrentActionChanged(Orvand::ConnectionModel::ActionClose);
    QCOMPARE(manager.convertedData(), QString());
    model.onCurrentActionChanged(Orvand::ConnectionModel::ActionClose); // unchanged text, announced again
    // One signal each for the delivery, the choice of CSV and the two close actions.
    QCOMPARE(converted.count(), 4);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDataConverters)
#include "tst_dataconverters.moc"
