// ZIV single-result documents written from data sets.
#include "data1parser.h"
#include "datetimetext.h"
#include "dataconverterziv.h"
#include "demodata.h"
#include "xmltextwriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using namespace Telvix;

namespace {

// Loads a fresh description table for each call, so no parsed set depends on an earlier test. The
// null pointer and the empty string fill the parser's last two parameters, which these tests do
// not use.
DataMultiHash parse(const QByteArray &answer)
{
    DataDescriptionTable table;
    table.load();
    return Data1Parser().parse(answer, data1Request(), table, nullptr, QString());
}

// Takes data lines of the form "id;value" and puts CR LF between them, none after the last:
// {"115;10", "26;4"} becomes "115;10\r\n26;4". Order matters, because a 115 line opens a block and
// the lines after it belong to that measurement application.
DataMultiHash parseLines(const QByteArrayList &lines)
{
    return parse(lines.join("\r\n"));
}

// One line per element: its path below the root, its attributes in order and, for
// elements without children, its text. Fails the document when it is not well formed
// or an element is outside the ZIV namespace.
QStringList flatten(const QString &xml)
{
    QStringList lines;
    QStringList path;
    QXmlStreamReader reader(xml);
    // Holds the line of the element opened last until the next start or end tag shows that it is
    // complete. It is never empty while an element waits, because its line holds at least the name
    // and "=".
    QString pending;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // A child starts, so the waiting line is its parent's and goes out first:
            // <A><B>1</B></A> gives "A=" and then "A/B=1".
            if (!pending.isEmpty())
                lines.append(pending);
            // Returns a single telling line instead of the list, so the caller's comparison fails
            // and shows the reason. The same is done below for a document that is not well formed.
            if (reader.namespaceUri() != QLatin1String("urn:ZIV-schema"))
                return {QStringLiteral("wrong namespace at ") + reader.name().toString()};
            path.append(reader.name().toString());
            QStringList attributes;
            // The reader reports namespace declarations apart from the attributes, so xmlns does
            // not appear in the braces.
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                attributes.append(attribute.name() + QLatin1Char('=') + attribute.value());
            pending = path.join(QLatin1Char('/'));
            if (!attributes.isEmpty())
                pending += QLatin1Char('{') + attributes.join(QLatin1Char(',')) + QLatin1Char('}');
            // The sign follows the braces, so an element without text still ends in "=", which
            // sets it apart from an element that is missing.
            pending += QLatin1Char('=');
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Text of white space alone is skipped above. Otherwise the line breaks and
            // indentation between elements would count as text of their parents.
            pending += reader.text();
        } else if (reader.isEndElement()) {
            if (!pending.isEmpty())
                lines.append(pending);
            // Clearing keeps the parent's end tag from adding a second line: once a child has
            // ended, the parent's own line is already in the list.
            pending.clear();
            path.removeLast();
        }
    }
    // An error also ends the loop, so it has to be asked for here; the lines gathered up to it are
    // dropped.
    if (reader.hasError())
        return {QStringLiteral("not well formed: ") + reader.errorString()};
    return lines;
}

// Runs one whole conversion with a new converter, so nothing carries over between calls. The
// converter is given the model's address, hence the model is declared first and outlives it.
QString convert(const DataMultiHash &set)
{
    const StructuredDataModel model(set);
    DataConverterZiv converter;
    converter.setDataSource(&model);
    return converter.convertedData();
}

// Keeps the flattened lines that contain the path, by substring and not by whole name.
// "OilGasMeasurement/CO" therefore also finds CO_Dil, CO_Norm and CO2; a caller that wants one
// element alone ends its argument with "{", as in "O2{".
QStringList measurementLines(const DataMultiHash &set, const QString &element)
{
    return flatten(convert(set)).filter(QStringLiteral("SingleResult/Fireplace/") + element);
}

// Path without a closing slash: with "=" appended it is the line of the element itself, with "/"
// the start of its children's lines.
const QString oilGas = QStringLiteral("SingleResult/Fireplace/OilGasMeasurement");

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own; it supplies the rows for the slot of the same name without the ending, which then
// runs once per row.
class TestDataConverterZiv : public QObject
{
    Q_OBJECT

private slots:
    void names();
    void korontaWorkedExample();
    void dustWorkedExample();
    void errorDocumentWithoutSource();
    void emptyDataSet();
    void fireplaceContent_data();
    void fireplaceContent();
    void valueCodes_data();
    void valueCodes();
    void repeatedBlocksAndSkippedValues();
    void valuesAreWrittenWhenTheyAreNumbers_data();
    void valuesAreWrittenWhenTheyAreNumbers();
    void annularGapDifferenceNeedsEveryValue_data();
    void annularGapDifferenceNeedsEveryValue();
    void oilDerivativeAndDuration();
    void escapesTexts();
    void measurementElementsAndFuelIds();
    void stateIsResetPerConversion();
    void writerMatchesQtWriter_data();
    void writerMatchesQtWriter();
    // Qt Test looks the rows up by slot name, so sharing them with another test takes this
    // forwarding slot.
    void preparedAttributesMatchQtWriter_data() { writerMatchesQtWriter_data(); }
    void preparedAttributesMatchQtWriter();
    void writerLeavesOutCharactersXmlForbids();
    void elementsForAnEnclosingDocumentMatchIndentedText_data();
    void elementsForAnEnclosingDocumentMatchIndentedText();
    void isoTextsMatchQt_data();
    void isoTextsMatchQt();
};

// Both functions are static, so the texts can be read without a converter or a data source.
void TestDataConverterZiv::names()
{
    QCOMPARE(DataConverterZiv::name(), QStringLiteral("ZIV"));
    QCOMPARE(DataConverterZiv::description(), QStringLiteral("german association of chimney sweeps"));
}

// Sends a recorded answer through parser, model and converter and pins the whole document. The
// lists are compared in order, so a moved element fails as surely as a missing one.
void TestDataConverterZiv::korontaWorkedExample()
{
    const QString xml = convert(parse(demoAnswer("measurement_KorontaSTX.txt")));
    // The start and the indentation are checked on the raw text, because flattening drops the
    // declaration, the line breaks and the blanks.
    QVERIFY(xml.startsWith(QLatin1String("<?xml version=\"1.0\"?>\n<SingleResult xmlns=\"urn:ZIV-schema\"")));
    QVERIFY(xml.contains(QLatin1String("\n    <Version>1.00</Version>\n")));
    const QString gas = oilGas + QLatin1Char('/');
    // O2_Diff_Ring has no line of its own in the answer's data; the model computes it from the
    // annular gap's O2 value. The other numbers are written with the digits the device sent, such
    // as 12.0 and -2.54.
    const QStringList expected = {
        "SingleResult{TransmissionId=}=",
        "SingleResult/Version=1.00",
        "SingleResult/Instrument=",
        "SingleResult/Instrument/Manufacturer=Orvand GmbH",
        "SingleResult/Instrument/Type=KORONTA STx",
        "SingleResult/Instrument/SerialNumber=01-46-00100",
        "SingleResult/Fireplace{FireplaceNumber=0}=",
        "SingleResult/Fireplace/Fuel{FuelId=FUEL_LIGHT_OIL}=",
        QStringLiteral("SingleResult/Fireplace/Fuel/Name=Heiz\u00F6l"),
        "SingleResult/Fireplace/Fuel/Aggregate=AGGR_LIQUID",
        "SingleResult/Fireplace/Fuel/CO2Max=15.4",
        oilGas + QLatin1Char('='),
        gas + "Date=2015-06-30",
        gas + "Time=17:13:15",
        gas + "O2Ref=3.0",
        gas + "O2{Unit=UNIT_VOL_PERCENT,Average=AVG_30}=4.6",
        gas + "Lambda{Unit=UNIT_NONE,Average=AVG_NONE}=1.28",
        gas + "CO2{Unit=UNIT_VOL_PERCENT,Average=AVG_30}=12.0",
        gas + "CO_Dil{Unit=UNIT_PPM,Average=AVG_NONE}=998",
        gas + "CO_Norm{Unit=UNIT_PPM,Average=AVG_NONE}=1277",
        gas + "CO_Norm_Mgkwh{Unit=UNIT_MG_KWH,Average=AVG_NONE}=1373",
        gas + "NO_Dil{Unit=UNIT_PPM,Average=AVG_NONE}=0",
        gas + "NO_Norm{Unit=UNIT_PPM,Average=AVG_NONE}=0",
        gas + "NOx_Dil{Unit=UNIT_PPM,Average=AVG_NONE}=0",
        gas + "NOx_Norm{Unit=UNIT_PPM,Average=AVG_NONE}=0",
        gas + "T_Air{Unit=UNIT_DEG_C,Average=AVG_NONE}=27.3",
        gas + "T_Flue{Unit=UNIT_DEG_C,Average=AVG_30}=27.4",
        gas + "Q_Flue{Unit=UNIT_PERCENT,Average=AVG_30}=0.0",
        gas + "T_Dew{Unit=UNIT_DEG_C,Average=AVG_NONE}=46.8",
        gas + "P_Draft{Unit=UNIT_HPA,Average=AVG_NONE}=-2.54",
        gas + "O2_Diff_Ring{Unit=UNIT_VOL_PERCENT,Average=AVG_NONE}=13.1",
        gas + "P_Ring{Unit=UNIT_HPA,Average=AVG_NONE}=-2.54",
        gas + "T_Ring{Unit=UNIT_DEG_C,Average=AVG_NONE}=27.3",
        "SingleResult/TransmissionState=STATE_OK",
    };
    QCOMPARE(flatten(xml), expected);
}

// The counterpart for a solid fuel. The same element name can carry other attributes here: CO_Norm
// is in ppm without averaging in the oil document, but in mg/m3 over 900 s in this one, since both
// attributes follow the data item.
void TestDataConverterZiv::dustWorkedExample()
{
    const QString solid = QStringLiteral("SingleResult/Fireplace/SolidMeasurement/");
    const QStringList expected = {
        "SingleResult{TransmissionId=}=",
        "SingleResult/Version=1.00",
        "SingleResult/Instrument=",
        "SingleResult/Instrument/Manufacturer=Orvand GmbH",
        "SingleResult/Instrument/Type=VIRESCO STe",
        "SingleResult/Instrument/SerialNumber=02-51-00042",
        "SingleResult/Fireplace{FireplaceNumber=0}=",
        "SingleResult/Fireplace/Fuel{FuelId=FUEL_WOOD}=",
        "SingleResult/Fireplace/Fuel/Name=Holz",
        "SingleResult/Fireplace/Fuel/Aggregate=AGGR_SOLID_BIO",
        "SingleResult/Fireplace/Fuel/CO2Max=20.4",
        "SingleResult/Fireplace/SolidMeasurement=",
        solid + "Date=2000-01-01",
        solid + "Time=00:26:16",
        solid + "O2Ref=13.0",
        solid + "Duration=900",
        solid + "O2{Unit=UNIT_VOL_PERCENT,Average=AVG_NONE}=18.0",
        solid + "CO_Dil{Unit=UNIT_PPM,Average=AVG_NONE}=0",
        solid + "CO_Norm{Unit=UNIT_MG_M3,Average=AVG_900}=296",
        solid + "Dust_Dil{Unit=UNIT_MG_M3,Average=AVG_900}=19.9",
        solid + "Dust_Norm{Unit=UNIT_MG_M3,Average=AVG_900}=52.5",
        solid + "T_Air{Unit=UNIT_DEG_C,Average=AVG_NONE}=31.4",
        solid + "T_Flue{Unit=UNIT_DEG_C,Average=AVG_NONE}=51.1",
        solid + "P_Draft{Unit=UNIT_HPA,Average=AVG_NONE}=0.00",
        "SingleResult/TransmissionState=STATE_OK",
    };
    QCOMPARE(flatten(convert(parse(demoAnswer("measurement_Dust.txt")))), expected);
}

// Without a source the converter still returns a complete document, but with an empty Instrument,
// no Fireplace, the error state and an error text. Readers can therefore parse the result before
// they look at the state.
void TestDataConverterZiv::errorDocumentWithoutSource()
{
    DataConverterZiv converter;
    const QString xml = converter.convertedData();
    // Compared as raw text, so that the short form of the empty Instrument, the four-blank
    // indentation and the closing line break are pinned too.
    QCOMPARE(xml, QStringLiteral("<?xml version=\"1.0\"?>\n"
                                 "<SingleResult xmlns=\"urn:ZIV-schema\" TransmissionId=\"\">\n"
                                 "    <Version>1.00</Version>\n"
                                 "    <Instrument/>\n"
                                 "    <TransmissionState>STATE_ERROR</TransmissionState>\n"
                                 "    <ErrorText>No R8800 device connected.</ErrorText>\n"
                                 "</SingleResult>\n"));
    QVERIFY(converter.hasError());
    QCOMPARE(converter.errorText(), QStringLiteral("No R8800 device connected."));
    // The partial outputs have no place for an error document, so without a source they are simply
    // empty.
    QVERIFY(converter.measurementElements().isEmpty());
    QVERIFY(converter.fuelIds().isEmpty());
}

// A model over an empty set is not the same as no model: the state is STATE_OK, the Instrument's
// children are there without text, and the Fireplace stands without Fuel or measurement.
void TestDataConverterZiv::emptyDataSet()
{
    const QStringList expected = {
        "SingleResult{TransmissionId=}=",
        "SingleResult/Version=1.00",
        "SingleResult/Instrument=",
        "SingleResult/Instrument/Manufacturer=",
        "SingleResult/Instrument/Type=",
        "SingleResult/Instrument/SerialNumber=",
        "SingleResult/Fireplace{FireplaceNumber=0}=",
        "SingleResult/TransmissionState=STATE_OK",
    };
    QCOMPARE(flatten(convert(DataMultiHash())), expected);
}

void TestDataConverterZiv::fireplaceContent_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QStringList>("elements");
    // A flue gas block alone gives no measurement element, because the fuel's aggregate decides
    // between the oil and gas element and the solid one. A fuel the table does not know, as in the
    // next row, counts as none.
    QTest::newRow("flue gas without fuel") << QByteArrayList{"115;10", "26;4"} << QStringList{};
    QTest::newRow("unknown fuel") << QByteArrayList{"115;10", "67;Stroh", "26;4"} << QStringList{};
    QTest::newRow("gas fuel") << QByteArrayList{"115;10", "67;Erdgas"} << QStringList{"Fuel", "OilGasMeasurement"};
    // Here the fuel turns the same kind of block into a SolidMeasurement: pellets are solid,
    // whereas Erdgas above is a gas.
    QTest::newRow("solid fuel in flue gas") << QByteArrayList{"115;20", "67;Pellets"}
                                            << QStringList{"Fuel", "SolidMeasurement"};
    QTest::newRow("fossil solid in exhaust check") << QByteArrayList{"115;32", "67;Koks"}
                                                   << QStringList{"Fuel", "SolidMeasurement"};
    // Dust is measured on solid fuels, so application 30 gives a SolidMeasurement even with no
    // fuel named.
    QTest::newRow("dust without fuel") << QByteArrayList{"115;30"} << QStringList{"SolidMeasurement"};
    // Both elements appear, and the oil and gas one comes first although the dust block leads in
    // the data. The byte F6 is the ISO 8859-1 letter; its escape ends before the "l", which is no
    // hex digit.
    QTest::newRow("dust next to oil") << QByteArrayList{"115;30", "115;23", "67;Heiz\xF6l"}
                                      << QStringList{"Fuel", "OilGasMeasurement", "SolidMeasurement"};
    // Application 16 brings no measurement element, but the fuel is written all the same: Fuel
    // does not depend on the application.
    QTest::newRow("fuel without flue gas") << QByteArrayList{"115;16", "67;Erdgas"} << QStringList{"Fuel"};
}

void TestDataConverterZiv::fireplaceContent()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QStringList, elements);
    QStringList found;
    const QStringList flat = flatten(convert(parseLines(lines)));
    for (const QString &line : flat) {
        // Cuts at the first "=" and then at "{" to leave the bare path.
        // "SingleResult/Fireplace/Fuel{FuelId=FUEL_WOOD}=" becomes
        // "SingleResult/Fireplace/Fuel{FuelId" and then "SingleResult/Fireplace/Fuel".
        const QStringList path = line.section(QLatin1Char('='), 0, 0).section(QLatin1Char('{'), 0, 0)
                                     .split(QLatin1Char('/'));
        // Three parts mean a direct child of Fireplace; grandchildren such as Fuel/Name have four
        // and are passed over.
        if (path.size() == 3 && path.at(1) == QLatin1String("Fireplace"))
            found.append(path.at(2));
    }
    QCOMPARE(found, elements);
}

// Rows give the numeric unit and the averaging time of an item, and the attributes they must turn
// into. Both need a code: if either has none, the whole element is left out rather than written
// with UNIT_NONE or AVG_NONE.
void TestDataConverterZiv::valueCodes_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("averageSeconds");
    QTest::addColumn<QString>("attributes"); // empty: no element
    QTest::newRow("no unit") << 0 << 0 << "Unit=UNIT_NONE,Average=AVG_NONE";
    QTest::newRow("percent, 30 s") << 1 << 30 << "Unit=UNIT_PERCENT,Average=AVG_30";
    QTest::newRow("mg/kWh, 900 s") << 3 << 900 << "Unit=UNIT_MG_KWH,Average=AVG_900";
    QTest::newRow("mg/m3, 1800 s") << 5 << 1800 << "Unit=UNIT_MG_M3,Average=AVG_1800";
    QTest::newRow("Pa, three minutes") << 10 << -3 << "Unit=UNIT_PA,Average=AVG_3M";
    QTest::newRow("litre") << 24 << 0 << "Unit=UNIT_S_LITER,Average=AVG_NONE";
    QTest::newRow("m/s") << 28 << 0 << "Unit=UNIT_MPS,Average=AVG_NONE";
    // The unit has a code in this row, so the averaging time alone drops the element: three
    // minutes are stored as -3, and 180 is not taken for the same thing.
    QTest::newRow("180 s is not three minutes") << 2 << 180 << "";
    QTest::newRow("mg/MJ has no code") << 4 << 0 << "";
    QTest::newRow("l/s has no code") << 30 << 0 << "";
    QTest::newRow("unknown unit") << 39 << 0 << "";
}

void TestDataConverterZiv::valueCodes()
{
    QFETCH(int, unit);
    QFETCH(int, averageSeconds);
    QFETCH(QString, attributes);
    DataMultiHash set = parseLines({"115;10", "67;Erdgas", "26;4.6"});
    // The parsed item is changed in place, so units and times can be tried that need not occur in
    // a device's answer.
    auto o2 = set.find(26);
    o2->unit = MeasurementUnit(unit);
    o2->averageSeconds = averageSeconds;
    const QStringList expected = attributes.isEmpty()
        ? QStringList{}
        : QStringList{oilGas + QStringLiteral("/O2{") + attributes + QStringLiteral("}=4.6")};
    // The path also matches O2Ref and O2_Diff_Ring, but the set holds no item 66 or 146 they could
    // come from.
    QCOMPARE(measurementLines(set, QStringLiteral("OilGasMeasurement/O2")), expected);
}

// Covers items that repeat and items that give no element. The fuel stands before the first 115
// line and still serves the blocks after it.
void TestDataConverterZiv::repeatedBlocksAndSkippedValues()
{
    const DataMultiHash set = parseLines({"67;Erdgas", "115;10", "27;100", "30;7", "26;4,5", "115;10", "27;200",
                                          "26;----", "115;16", "27;300"});
    // The newer flue gas block comes first, so 200 precedes 100. The 300 belongs to the block of
    // application 16 and is left out, and item 30 gives no CO element here although the model's
    // co() list includes that id.
    QCOMPARE(measurementLines(set, QStringLiteral("OilGasMeasurement/CO")),
             (QStringList{oilGas + "/CO_Dil{Unit=UNIT_PPM,Average=AVG_NONE}=200",
                          oilGas + "/CO_Dil{Unit=UNIT_PPM,Average=AVG_NONE}=100"}));
    // Neither "4,5" with a comma nor the device's dashes read as a number, so no O2 element is
    // written for them.
    QVERIFY(measurementLines(set, QStringLiteral("OilGasMeasurement/O2")).isEmpty());
}

// A value is written exactly when it reads as a number by QString's rules, whether
// it takes the short way for plain decimals or the general conversion.
void TestDataConverterZiv::valuesAreWrittenWhenTheyAreNumbers_data()
{
    QTest::addColumn<QString>("value");
    for (const char *value : {"4.6", "-4.6", "0", "-0", "0.0", "120", "007", "00.5", "4.", ".5", "-.5", "+4.6",
                              "4.6.1", "4,6", "1e3", "1E-2", "-", ".", "", "inf", "nan", "0x10", "12a",
                              "1234567890123456", "12345678901234567890"})
        QTest::newRow(value) << QString::fromLatin1(value);
    QTest::newRow("overflowing") << QStringLiteral("1") + QString(400, QLatin1Char('0'));
}

void TestDataConverterZiv::valuesAreWrittenWhenTheyAreNumbers()
{
    QFETCH(QString, value);
    DataMultiHash set = parseLines({"115;10", "67;Erdgas", "26;4.6"});
    // Set on the item after parsing, so the converter sees the text exactly as the row has it.
    set.find(26)->value = value;
    bool number = false;
    value.toDouble(&number);
    const QStringList written = measurementLines(set, QStringLiteral("OilGasMeasurement/O2{"));
    QCOMPARE(written.size(), number ? 1 : 0);
    // The text goes out unchanged, not reformatted from the number: "007" stays "007" and "+4.6"
    // keeps its sign.
    if (number)
        QVERIFY2(written.first().endsWith(QStringLiteral("}=") + value), qPrintable(written.first()));
}

// The difference is written for the annular gap's items only when every O2 value of
// the gap reads as a number, also those of other measurement applications.
void TestDataConverterZiv::annularGapDifferenceNeedsEveryValue_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QStringList>("differences");
    const QByteArray ring = "115;23";
    // Differences are 21 minus the value, newest item first: 21 - 8.0 = 13.0 and then 21 - 7.9 =
    // 13.1.
    QTest::newRow("all numbers") << QByteArrayList{ring, "146;7.9", ring, "146;8.0"}
                                 << QStringList{"13.0", "13.1"};
    QTest::newRow("one no number") << QByteArrayList{ring, "146;7.9", ring, "146;x"} << QStringList{};
    // The unreadable value stands in a flue gas block, yet it also takes away the difference of
    // the annular gap's block.
    QTest::newRow("other application no number") << QByteArrayList{ring, "146;7.9", "115;10", "146;x"}
                                                 << QStringList{};
    // The value is a number, but it does not belong to application 23, so there is no item to
    // write the element for.
    QTest::newRow("other application only") << QByteArrayList{"115;10", "146;7.9"} << QStringList{};
}

void TestDataConverterZiv::annularGapDifferenceNeedsEveryValue()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QStringList, differences);
    QStringList expected;
    for (const QString &difference : differences)
        expected.append(oilGas + QStringLiteral("/O2_Diff_Ring{Unit=UNIT_VOL_PERCENT,Average=AVG_NONE}=") + difference);
    // The fuel line is put in front because without a known fuel there would be no
    // OilGasMeasurement to look in, and the rows expecting nothing would pass for the wrong
    // reason.
    QCOMPARE(measurementLines(parseLines(QByteArrayList{"67;Erdgas"} + lines),
                              QStringLiteral("OilGasMeasurement/O2_Diff_Ring")),
             expected);
}

// Of each pair of values, one can be read and one cannot: "Ja" becomes true and "maybe" gives no
// element; "15:00" becomes 15 * 60 = 900 seconds and "61:00" gives none. The application 30 block
// supplies the SolidMeasurement that holds the Duration.
void TestDataConverterZiv::oilDerivativeAndDuration()
{
    const DataMultiHash set = parseLines({"115;20", "67;Heiz\xF6l", "78;Ja", "115;10", "78;maybe", "115;30",
                                          "210;15:00", "210;61:00"});
    QCOMPARE(measurementLines(set, QStringLiteral("OilGasMeasurement/OilDeriv")),
             (QStringList{oilGas + "/OilDeriv=true"}));
    QCOMPARE(measurementLines(set, QStringLiteral("SolidMeasurement/Duration")),
             (QStringList{"SingleResult/Fireplace/SolidMeasurement/Duration=900"}));
}

// Checks device texts with markup characters twice: as escaped in the raw document, and as read
// back by an XML reader, which must return the original text.
void TestDataConverterZiv::escapesTexts()
{
    const QString xml = convert(parseLines({"248;A&B <1>", "241;\"Model\""}));
    QVERIFY(xml.contains(QLatin1String("<SerialNumber>A&amp;B &lt;1&gt;</SerialNumber>")));
    QVERIFY(flatten(xml).contains(QStringLiteral("SingleResult/Instrument/SerialNumber=A&B <1>")));
}

void TestDataConverterZiv::measurementElementsAndFuelIds()
{
    const StructuredDataModel model(parse(demoAnswer("measurement_KorontaSTX.txt")));
    DataConverterZiv converter;
    converter.setDataSource(&model);
    // Returns the measurement elements alone, for a caller that embeds them: no declaration and no
    // Fireplace around them.
    const QString elements = converter.measurementElements();
    QVERIFY(elements.startsWith(QLatin1String("<OilGasMeasurement>")));
    QVERIFY(!elements.contains(QLatin1String("<?xml")));
    QVERIFY(!elements.contains(QLatin1String("Fireplace")));
    // In the full document the same elements lie two levels down, so after the outer white space
    // is trimmed their inner line breaks need 2 * 4 = 8 blanks to match.
    QVERIFY(converter.convertedData().contains(elements.trimmed().replace(QLatin1Char('\n'),
                                                                          QLatin1String("\n        "))));

    // The ids come newest first, and the unknown Stroh keeps its place as an empty string, so
    // positions in the list still match the fuels in the set.
    const StructuredDataModel fuels(parseLines({"67;Holz", "67;Stroh", "67;NATURAL GAS"}));
    converter.setDataSource(&fuels);
    QCOMPARE(converter.fuelIds(), (QStringList{"FUEL_NAT_GAS", "", "FUEL_WOOD"}));
    // No 115 line, no measurement application: the fuels alone give no measurement elements.
    QVERIFY(converter.measurementElements().isEmpty());
    QByteArray appended = "before";
    QStringList ids{QStringLiteral("stale")};
    // The two output parameters behave differently: the id list is replaced, so "stale" is gone,
    // while the bytes are appended to and stay as they were when there is nothing to write.
    converter.appendMeasurementElements(appended, 8, ids);
    QCOMPARE(ids, (QStringList{"FUEL_NAT_GAS", "", "FUEL_WOOD"}));
    QCOMPARE(appended, QByteArray("before"));
}

// One converter serves two conversions. The first fails for want of a source; its error flag and
// text must be gone after the second, and the getters must then describe the new document.
void TestDataConverterZiv::stateIsResetPerConversion()
{
    DataConverterZiv converter;
    converter.convertedData();
    QVERIFY(converter.hasError());
    const StructuredDataModel model(parse(demoAnswer("measurement_Dust.txt")));
    converter.setDataSource(&model);
    converter.convertedData();
    QVERIFY(!converter.hasError());
    QVERIFY(converter.errorText().isEmpty());
    QCOMPARE(converter.fireplaceNumber(), QStringLiteral("0"));
    QVERIFY(converter.transmissionId().isEmpty());
    // Fuel and applications are read after convertedData(), which is the call that works them out
    // from the source in this test.
    QCOMPARE(converter.fuel().fuelId, QStringLiteral("FUEL_WOOD"));
    QCOMPARE(converter.applications(), (QList<R8800MeasurementApplication>{ApplicationDust}));
}

// Writes the same nested document with both writers; texts go into an attribute,
// a text element and plain characters.
template<typename Writer>
QString writeSample(Writer &xml, QString &output, const QString &text)
{
    // As a template this also demands at compile time that both writers offer the same calls.
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Root"));
    xml.writeDefaultNamespace(QStringLiteral("urn:ZIV-schema"));
    xml.writeAttribute(QStringLiteral("Id"), text);
    // Empty text and an element declared empty are separate calls, and both must come out in the
    // form Qt gives them.
    xml.writeTextElement(QStringLiteral("Empty"), QString());
    xml.writeEmptyElement(QStringLiteral("Nothing"));
    xml.writeStartElement(QStringLiteral("Outer"));
    xml.writeStartElement(QStringLiteral("Inner"));
    xml.writeAttribute(QStringLiteral("A"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("B"), QStringLiteral("2"));
    // Text directly inside an element keeps its end tag on the same line; indenting it would add
    // white space to the content.
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("Text"), text);
    // Open, Outer and Root are still open here, so writeEndDocument has to close three levels with
    // the right indentation.
    xml.writeStartElement(QStringLiteral("Open"));
    xml.writeEndDocument();
    return output;
}

// Each text is used both as attribute and as element content. The two need different escaping: an
// XML reader turns raw tabs and line ends in an attribute into blanks, but keeps tabs and line
// feeds in content.
void TestDataConverterZiv::writerMatchesQtWriter_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "4.6";
    QTest::newRow("markup") << "a&b <c> \"d\" 'e' ]]>";
    QTest::newRow("white space") << "a\tb\nc\rd  ";
    QTest::newRow("umlauts") << QStringLiteral("Heiz\u00F6l \u00B0C m\u00B3");
    QTest::newRow("empty") << "";
}

void TestDataConverterZiv::writerMatchesQtWriter()
{
    QFETCH(QString, text);
    QString qtOutput;
    QXmlStreamWriter qtWriter(&qtOutput);
    // Qt's writer does not format unless told to, while the own writer always starts lines and
    // indents.
    qtWriter.setAutoFormatting(true);
    QString ownOutput;
    XmlTextWriter ownWriter(&ownOutput);
    QCOMPARE(writeSample(ownWriter, ownOutput, text), writeSample(qtWriter, qtOutput, text));
}

// The value elements' attributes are escaped once and copied: they must read as
// Qt writes attributes.
void TestDataConverterZiv::preparedAttributesMatchQtWriter()
{
    QFETCH(QString, text);
    const QString unit = QStringLiteral("Unit");
    const QString average = QStringLiteral("Average");
    const QString averageText = QStringLiteral("AVG_30");
    QString qtOutput;
    QXmlStreamWriter qtWriter(&qtOutput);
    qtWriter.setAutoFormatting(true);
    qtWriter.writeStartDocument();
    qtWriter.writeStartElement(QStringLiteral("Root"));
    qtWriter.writeStartElement(QStringLiteral("Value"));
    qtWriter.writeAttribute(unit, text);
    qtWriter.writeAttribute(average, averageText);
    // The same text serves as the Unit attribute and as the content, so one element shows both
    // kinds of escaping side by side.
    qtWriter.writeCharacters(text);
    qtWriter.writeEndDocument();
    QString ownOutput;
    {
        XmlTextWriter ownWriter(&ownOutput);
        ownWriter.writeStartDocument();
        ownWriter.writeStartElement(QStringLiteral("Root"));
        // The prepared attributes are given in the order in which Qt's writer gets them, because
        // the comparison is on the text and attribute order counts.
        ownWriter.writeTextElement(QStringLiteral("Value"), text,
                                   XmlTextWriter::PreparedAttributes({{unit, text}, {average, averageText}}));
        ownWriter.writeEndDocument();
    }
    QCOMPARE(ownOutput, qtOutput);
}

void TestDataConverterZiv::writerLeavesOutCharactersXmlForbids()
{
    QString output;
    XmlTextWriter xml(&output);
    xml.writeStartElement(QStringLiteral("Value"));
    xml.writeAttribute(QStringLiteral("A"), QString::fromLatin1("x\x01y"));
    // The length 5 is given because the text contains a zero character that would otherwise end
    // it. The literal is split because a hex escape takes in the digits that follow: "\x002" would
    // be one character.
    xml.writeCharacters(QString::fromLatin1("1\x00" "2\x1F" "3", 5) + QChar(0xFFFE));
    xml.writeEndElement();
    QCOMPARE(output, QStringLiteral("<Value A=\"xy\">123</Value>"));
    // The same through the whole path: a control character in the device's serial number
    // disappears from the document, which would not be well formed with it.
    QCOMPARE(flatten(convert(parseLines({"248;01\x02-46"}))).filter(QStringLiteral("SerialNumber")),
             (QStringList{"SingleResult/Instrument/SerialNumber=01-46"}));
}

// Elements such as a result file's measurements: every kind of call, two outermost
// elements in a row.
template<typename Writer>
void writeElements(Writer &xml, const QString &text)
{
    // Built once apart from any writer, so the same prepared form has to suit the text writer and
    // the UTF-8 writer.
    const PreparedXmlAttributes prepared({{QStringLiteral("Unit"), text}, {QStringLiteral("Average"), text}});
    xml.writeStartElement(QStringLiteral("Outer"));
    xml.writeAttribute(QStringLiteral("Id"), text);
    xml.writeTextElement(QStringLiteral("Text"), text);
    xml.writeTextElement(QStringLiteral("Value"), text, prepared);
    xml.writeTextElement(QStringLiteral("Listed"), QStringLiteral("1"), {{QStringLiteral("A"), text}});
    xml.writeStartElement(QStringLiteral("Inner"));
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("Nothing"));
    xml.writeEndElement();
    // A second outermost element must start on a line of its own at the same depth as the first,
    // as measurement elements do in a result file.
    xml.writeTextElement(QStringLiteral("Second"), text);
}

void TestDataConverterZiv::elementsForAnEnclosingDocumentMatchIndentedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("indent");
    QTest::newRow("plain") << "4.6" << 12;
    QTest::newRow("markup") << "a&b <c> \"d\" 'e' ]]>" << 12;
    // Line breaks within the content count as well: the lines after them must get the indentation
    // too, including the empty ones at the end.
    QTest::newRow("line breaks") << "a\nb\r\nc\n\n" << 12;
    QTest::newRow("no indent") << "a\nb" << 0;
    QTest::newRow("deep indent") << "a\nb\tc" << 40;
    QTest::newRow("umlauts") << QStringLiteral("Heiz\u00F6l \u00B0C m\u00B3") << 12;
    // These characters take three bytes each in UTF-8. U+FFFD is allowed in XML although its
    // neighbours U+FFFE and U+FFFF, used in the next row, are not.
    QTest::newRow("three bytes") << QStringLiteral("\u20AC \u2014 \uFFFD") << 12;
    QTest::newRow("forbidden") << QString::fromLatin1("x\x01y\x1F", 4) + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0) << 12;
    // Two UTF-16 units must be joined to one four-byte sequence, not encoded one by one.
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F525 ok \U00010000") << 12;
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + QStringLiteral("a") + QChar(0xD83D) << 12;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDD25)) + QStringLiteral("a") << 12;
    // The control character is dropped, which brings the two halves together, so they must be
    // encoded as the one character U+1F525. In the two rows after this one an entity or a line
    // break stays between them and they remain separate.
    QTest::newRow("pair around a forbidden one") << QString(QChar(0xD83D)) + QChar(0x01) + QChar(0xDD25) << 12;
    QTest::newRow("pair around an escaped one") << QString(QChar(0xD83D)) + QLatin1Char('&') + QChar(0xDD25) << 12;
    QTest::newRow("pair around a line break") << QString(QChar(0xD83D)) + QLatin1Char('\n') + QChar(0xDD25) << 12;
    QTest::newRow("empty") << "" << 12;
    // Runs of plain characters are copied eight at a time, up to the first other one.
    QTest::newRow("markup after long runs") << "abcdefgh&ijklmnop<qrstuvwxyz\"0123456789>" << 12;
    // The character that stops the copying falls inside a group of eight here, and a forbidden one
    // must be left out without losing its neighbours.
    QTest::newRow("blanks and controls in long runs")
        << QString::fromLatin1("abcdefghi\tjklmnopq\x01rstuvwxy\nz0123456\x1F ") << 12;
    // Covers both positions: the first two runs are exactly eight letters, so the next character
    // opens a new group, while the third has seven and the surrogate pair begins within the group.
    QTest::newRow("non-ASCII after long runs") << QStringLiteral("abcdefgh\u00E9ijklmnop\u20ACqrstuvw\U0001F525") << 12;
    // 0x7F is the last one-byte character and XML 1.0 allows it, so it has to be kept although it
    // is a control character.
    QTest::newRow("delete and tilde") << QString::fromLatin1("abcdefgh\x7F~xyz01234567") << 12;
}

// Against the text writer's elements put on lines of their own, every line indented,
// then encoded: what a result file held before the elements were written as bytes.
void TestDataConverterZiv::elementsForAnEnclosingDocumentMatchIndentedText()
{
    QFETCH(QString, text);
    QFETCH(int, indent);
    QString plain;
    {
        // Written without an indent, this is the reference text from which the expected result is
        // built.
        XmlTextWriter xml(&plain);
        writeElements(xml, text);
    }
    const QString lineStart = QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
    // The added line break puts the first element on a line of its own; the replacement then
    // indents after every break, also those within texts. With an indent of 12, "a\nb" turns into
    // "a", a line break, twelve blanks and "b".
    QString indented = QLatin1Char('\n') + plain;
    indented.replace(QLatin1String("\n"), lineStart);

    // Bytes already in the output must stay in front, since the writer appends to a document under
    // way.
    const QByteArray before = "<Fireplace>";
    QByteArray bytes = before;
    {
        Utf8XmlTextWriter xml(&bytes, indent);
        writeElements(xml, text);
    }
    QCOMPARE(bytes, before + indented.toUtf8());

    QString inText = QString::fromLatin1(before);
    {
        // The text writer with an indent must give the same characters, just not yet encoded.
        XmlTextWriter xml(&inText, indent);
        writeElements(xml, text);
    }
    QCOMPARE(inText, QString::fromLatin1(before) + indented);
}

// Supplies a main() that runs the slots with a QCoreApplication, so no display is needed. The moc
// output is included at the end because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_GUILESS_MAIN(TestDataConverterZiv)
// Date and Time elements are written without Qt's formatting; they must read the same.
void TestDataConverterZiv::isoTextsMatchQt_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("measurement") << QDate(2015, 6, 30) << QTime(17, 5, 42);
    // Year 1 has to be padded to four digits, as in "0001-01-01".
    QTest::newRow("first of all") << QDate(1, 1, 1) << QTime(0, 0, 0);
    // The 999 milliseconds must vanish without rounding the time up; Qt::ISODate writes whole
    // seconds.
    QTest::newRow("last four-digit year") << QDate(9999, 12, 31) << QTime(23, 59, 59, 999);
    // Qt's ISO form covers the years 0 to 9999 and gives an empty text outside them, so this row
    // and the next expect an empty date, as the invalid one does.
    QTest::newRow("five-digit year") << QDate(10000, 1, 1) << QTime(12, 0);
    QTest::newRow("before the era") << QDate(-44, 3, 15) << QTime(1, 2, 3);
    QTest::newRow("invalid") << QDate() << QTime();
}

void TestDataConverterZiv::isoTextsMatchQt()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QCOMPARE(DateTimeText::isoDateText(date), date.toString(Qt::ISODate));
    QCOMPARE(DateTimeText::isoTimeText(time), time.toString(Qt::ISODate));
}

#include "tst_dataconverterziv.moc"
