// Reading the ZIV input files and writing the result files.
#include "customerdatabaseconverterzivdata.h"
#include "ziv_testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Telvix;
using namespace ZivTest;

namespace {

// Wraps body in a root element with the ZIV namespace. The blanks around T-17 tell a trimmed
// TransmissionId from a raw one, since readsCustomersFireplacesAndTester expects "T-17". The root
// name is a parameter so that a well-formed file with another root can be built from the same
// body.
QByteArray pcToInstrument(const QByteArray &body, const QByteArray &root = "PcToInstrument")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root
        + " xmlns=\"urn:ZIV-schema\" TransmissionId=\" T-17 \">\n" + body + "</" + root + ">\n";
}

// Sets both delete flags. The refusal tests put it in front of their data, so a flag that survives
// a failed read shows up as true.
const QByteArray bothFlags = "<Control><DeleteCustomers>true</DeleteCustomers>"
                             "<DeleteMeasurements>true</DeleteMeasurements></Control>";

// Builds a small file whose entities grow tenfold per level. a0 is the two letters "ha", a1 is ten
// times a0 or 20 letters, a2 is 200, and a12 would be 2 * 10^12 letters. The caller decides
// through use where the reference stands, because attribute values and element text are expanded
// at different points of parsing.
QByteArray billionLaughs(const QByteArray &use)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE PcToInstrument [\n<!ENTITY a0 \"ha\">\n";
    for (int i = 1; i <= 12; ++i) {
        // Each level refers only to the level before it, so the file grows by one short line per
        // level while the expanded text grows by a factor of ten.
        text += "<!ENTITY a" + QByteArray::number(i) + " \""
            + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    }
    return text + "]>\n<PcToInstrument>" + use + "</PcToInstrument>\n";
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The slots share no members: each test
// creates its own temporary folder and converter, so they can run alone or in any order. The first
// half checks readFile, the second half checks the sequence openOutput, write calls, closeOutput,
// and then parses the written file again.
class TestZivData : public QObject
{
    Q_OBJECT

private slots:
    void readsCustomersFireplacesAndTester();
    void controlFlags_data();
    void controlFlags();
    void unreadableInputIsRefusedWhole_data();
    void unreadableInputIsRefusedWhole();
    void externalEntitiesAreNotRead();
    void instrumentWithoutCard();
    void instrumentOfCards_data();
    void instrumentOfCards();
    void errorText();
    void customersWithMeasurementResults();
    void resultOfSeveralMegabytesIsWrittenWhole();
    void outputThatCannotBeWritten();
    void cardTextWithControlCharactersStaysWellFormed();
};

// Reads one file that mixes ordinary data with the variants the reader has to cope with: blanks in
// attributes, an unknown element, two spellings of one element, a foreign namespace and empty
// elements. The checks below show which of these are kept, trimmed or passed over.
void TestZivData::readsCustomersFireplacesAndTester()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PcToInstrument.xml"));
    QVERIFY(writeFile(path, pcToInstrument(bothFlags + R"(
        <Tester><Remark>no address</Remark></Tester>
        <Tester><Address><Name>First tester</Name><City>Lahr</City></Address></Tester>
        <Tester><Address><Name>Second tester</Name></Address></Tester>
        <Customer CustomerId=" K1 ">
            <Address><Name> M&#252;ller &amp; Sohn </Name><Street>Weg 1</Street><Unknown>x</Unknown></Address>
            <Fireplace FireplaceNumber=" 2 ">
                <FireplaceId>F-1</FireplaceId>
                <RequiredMeasurements>BImSchV</RequiredMeasurements>
                <Address><Street>Hinterhaus</Street></Address>
                <InstallPlace>Keller</InstallPlace>
                <Fuel FuelId="FUEL_NAT_GAS"/>
                <Boiler><BoilerManufacturer>Vitola</BoilerManufacturer><BurnerMaufacturer>Old</BurnerMaufacturer>
                        <AirDuct>LAS</AirDuct></Boiler>
                <OilGasMeasurement><O2>4.6</O2></OilGasMeasurement>
            </Fireplace>
            <Fireplace><Boiler><BurnerManufacturer>New</BurnerManufacturer></Boiler></Fireplace>
        </Customer>
        <z:Customer xmlns:z="urn:other" CustomerId="prefixed"/>
        <Customer/>
    )")));
    CustomerDatabaseConverterZivData reader;
    QVERIFY(reader.readFile(path, QStringLiteral("PcToInstrument")));
    // The file holds " T-17 " with blanks, so this also proves the trimming.
    QCOMPARE(reader.transmissionId(), QStringLiteral("T-17"));
    QVERIFY(reader.deleteCustomers());
    // Three Tester elements are in the file. The first has no Address and does not count, and the
    // third must not overwrite the second, so the first tester with an address wins.
    QCOMPARE(reader.tester.name, QStringLiteral("First tester"));
    QCOMPARE(reader.tester.city, QStringLiteral("Lahr"));
    // Of the three elements with the local name Customer, the one in the namespace urn:other is
    // left out. The empty one counts, which gives 2.
    QCOMPARE(reader.customers.size(), 2);
    const Customer &customer = reader.customers.first();
    QCOMPARE(customer.customerId, QStringLiteral("K1"));
    // Element text keeps its outer blanks, unlike the attributes CustomerId and FireplaceNumber,
    // which are trimmed. The character reference and &amp; arrive decoded, and the Unknown element
    // next to the name does no harm.
    QCOMPARE(customer.address.name, QStringLiteral(" M\u00fcller & Sohn "));
    QCOMPARE(customer.address.street, QStringLiteral("Weg 1"));
    QCOMPARE(customer.fireplaces.size(), 2);
    const Fireplace &fireplace = customer.fireplaces.first();
    QCOMPARE(fireplace.fireplaceNumber, QStringLiteral("2"));
    QCOMPARE(fireplace.fireplaceId, QStringLiteral("F-1"));
    QCOMPARE(fireplace.requiredMeasurements, QStringLiteral("BImSchV"));
    // The fireplace has an Address of its own. It must land in the fireplace and leave the
    // customer's street, checked above as "Weg 1", untouched.
    QCOMPARE(fireplace.address.street, QStringLiteral("Hinterhaus"));
    QCOMPARE(fireplace.installPlace, QStringLiteral("Keller"));
    QCOMPARE(fireplace.fuelId, QStringLiteral("FUEL_NAT_GAS"));
    QCOMPARE(fireplace.boilerManufacturer, QStringLiteral("Vitola"));
    // The input spells this element BurnerMaufacturer, without the n. The second fireplace uses
    // the full spelling, and both must fill the same field.
    QCOMPARE(fireplace.burnerManufacturer, QStringLiteral("Old"));
    QCOMPARE(fireplace.airDuct, QStringLiteral("LAS"));
    // The input has an OilGasMeasurement here, but measurements holds raw card records for the
    // output side, so reading a file must not fill it.
    QVERIFY(fireplace.measurements.isEmpty());
    QCOMPARE(customer.fireplaces.at(1).burnerManufacturer, QStringLiteral("New"));
    // A Customer without an id is kept with an empty customerId instead of being dropped.
    QVERIFY(reader.customers.at(1).customerId.isEmpty());
}

// Each row gives the inner XML and the two expected flags. Only the word true, in any case and
// with blanks or line breaks around it, switches a flag on. A missing or different value leaves it
// off.
void TestZivData::controlFlags_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<bool>("customers");
    QTest::addColumn<bool>("measurements");
    QTest::newRow("both") << bothFlags << true << true;
    QTest::newRow("upper case with blanks")
        << QByteArray("<Control><DeleteCustomers> TRUE </DeleteCustomers><DeleteMeasurements>\nTrue\n"
                      "</DeleteMeasurements></Control>") << true << true;
    // Neither "yes" nor "1" counts as true, although XML Schema would accept 1 as a boolean. An
    // unclear value therefore never leads to deletion.
    QTest::newRow("yes is not true")
        << QByteArray("<Control><DeleteCustomers>yes</DeleteCustomers><DeleteMeasurements>1</DeleteMeasurements>"
                      "</Control>") << false << false;
    QTest::newRow("measurements missing")
        << QByteArray("<Control><DeleteCustomers>true</DeleteCustomers></Control>") << true << false;
    // The flags count only inside Control. The same elements directly below the root are ignored.
    QTest::newRow("outside Control")
        << QByteArray("<DeleteCustomers>true</DeleteCustomers><DeleteMeasurements>true</DeleteMeasurements>")
        << false << false;
    // A file without Control is still read successfully, with both flags off.
    QTest::newRow("no Control") << QByteArray() << false << false;
}

// Calls readFile without a root name, so these rows do not depend on the root check that the
// refusal tests use.
void TestZivData::controlFlags()
{
    QFETCH(QByteArray, control);
    QFETCH(bool, customers);
    QFETCH(bool, measurements);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.xml"));
    QVERIFY(writeFile(path, pcToInstrument(control)));
    CustomerDatabaseConverterZivData reader;
    QVERIFY(reader.readFile(path));
    QCOMPARE(reader.deleteCustomers(), customers);
    QCOMPARE(reader.deleteMeasurements(), measurements);
}

// The rows fail at different stages: no content at all, a syntax error inside or after the data,
// the wrong root, entity growth and sheer size. All but the empty one carry flags and a customer,
// so partly read data would be noticed.
void TestZivData::unreadableInputIsRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray customer = "<Customer CustomerId=\"K\"><Fireplace/></Customer>";
    QTest::newRow("empty") << QByteArray();
    // Removes the one closing Customer tag, so the root's end tag no longer matches the open
    // element. The flags come earlier in the file and are intact when the error appears.
    QTest::newRow("not well-formed") << pcToInstrument(bothFlags + customer).replace("</Customer>", "");
    // The error stands behind the closed root element, so all flags and customers have already
    // been seen when parsing fails. A reader that stores values as it goes has to take them back
    // here.
    QTest::newRow("breaks after the data") << pcToInstrument(bothFlags + customer) + "<oops>";
    // Well-formed and complete, so that only the comparison with the expected root name can refuse
    // it.
    QTest::newRow("wrong root") << pcToInstrument(bothFlags + customer, "TransmissionResult");
    QTest::newRow("entity expansion") << billionLaughs(bothFlags + "<Customer CustomerId=\"&a12;\"/>");
    QTest::newRow("entity expansion in text")
        << billionLaughs(bothFlags + "<Customer><Address><Name>&a12;</Name></Address></Customer>");
    // Well-formed, but past the size limit: refused before the parser sees a byte.
    QTest::newRow("huge") << pcToInstrument(bothFlags + customer + QByteArray(17 * 1024 * 1024, ' '));
}

// A refused file must leave nothing behind, neither its own partial data nor the data of an
// earlier file.
void TestZivData::unreadableInputIsRefusedWhole()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.xml"));
    QVERIFY(writeFile(path, content));
    CustomerDatabaseConverterZivData reader;
    const QString good = dir.filePath(QStringLiteral("good.xml"));
    QVERIFY(writeFile(good, pcToInstrument(bothFlags + "<Customer CustomerId=\"old\"/>")));
    // Reading a good file first fills customers, the transmission id and both flags. Without this
    // step, the checks for empty values below would also pass on a reader that never clears its
    // old state.
    QVERIFY(reader.readFile(good));
    QVERIFY(!reader.readFile(path, QStringLiteral("PcToInstrument")));
    // The message is the same for every cause and names the file, so callers can show it as it is.
    QCOMPARE(reader.errorString(), QStringLiteral("Can't read file %1").arg(path));
    QVERIFY(reader.customers.isEmpty());
    QVERIFY(reader.transmissionId().isEmpty());
    QVERIFY(!reader.deleteCustomers());
    QVERIFY(!reader.deleteMeasurements());
}

// The file names a local text file twice, once as the external DTD and once as the entity s used
// inside a customer name. Its content must not reach the data by either way.
void TestZivData::externalEntitiesAreNotRead()
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeFile(secret, "SECRET"));
    const QString path = dir.filePath(QStringLiteral("in.xml"));
    QVERIFY(writeFile(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE PcToInstrument SYSTEM \"file://" + secret.toUtf8()
                                + "\" [<!ENTITY s SYSTEM \"file://" + secret.toUtf8() + "\">]>\n"
                                + "<PcToInstrument><Customer CustomerId=\"K\"><Address><Name>a&s;b</Name>"
                                  "</Address></Customer></PcToInstrument>"));
    CustomerDatabaseConverterZivData reader;
    // The result is left unchecked on purpose: refusing the file and reading it without the entity
    // are both acceptable. After a refusal customers is empty and the loop has nothing to check.
    reader.readFile(path);
    for (const Customer &customer : qAsConst(reader.customers))
        QVERIFY(!customer.address.name.contains(QStringLiteral("SECRET")));
}

// Writes the instrument block of a converter on which no card data was set. It must still be
// complete enough for a receiver, with fixed properties and limits, and be marked by a comment as
// incomplete.
void TestZivData::instrumentWithoutCard()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CustomerDatabaseConverterZivData report;
    QVERIFY(report.openOutput(path, QStringLiteral("InstrumentInfo")));
    report.writeVersion();
    report.writeInstrument();
    report.writeTransmissionState(true);
    QVERIFY(report.closeOutput());
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(bytes.contains("<!--Incomplete instrument info-->"));
    const QDomElement root = parseXml(bytes).documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("InstrumentInfo"));
    // parseXml does not switch on namespace processing, so the DOM reports no namespace and shows
    // xmlns as an ordinary attribute, which the next check reads.
    QCOMPARE(root.namespaceURI(), QString());
    QCOMPARE(root.attribute(QStringLiteral("xmlns")), QStringLiteral("urn:ZIV-schema"));
    QCOMPARE(childText(root, QStringLiteral("Version")), QStringLiteral("1.00"));
    const QDomElement instrument = child(root, QStringLiteral("Instrument"));
    QStringList names;
    // Collects name=value pairs in document order. One comparison then covers the set of elements,
    // their order and their values, and any additional element makes it fail. Comments are skipped
    // because only elements are visited.
    for (QDomElement e = instrument.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names.append(e.tagName() + QLatin1Char('=') + e.text());
    QCOMPARE(names, (QStringList{
                         QStringLiteral("Properties=PROP_CUST_NUMBER PROP_CUST_NAME PROP_INST_NUMBER PROP_EDITABLE "
                                        "PROP_ERASE PROP_SINGLE"),
                         QStringLiteral("MaxNumCustomers=990"), QStringLiteral("MaxNumFireplaces=990"),
                         QStringLiteral("MaxNumTesters=1"), QStringLiteral("MaxNumMeasurements=10000"),
                         QStringLiteral("CustomerIdLength=20"), QStringLiteral("FireplaceIdLength=20")}));
}

// Each row sets the kind of card and the instrument types found on it, with the expected Type text
// and customer limit: 1200 for the devInfo card and 990 for the database cards.
void TestZivData::instrumentOfCards_data()
{
    QTest::addColumn<bool>("devInfo");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("maxCustomers");
    QTest::newRow("one type") << true << QStringList{QStringLiteral("KORONTA STX")} << "KORONTA STX" << "1200";
    // The types are given in reverse order. They pass through a std::set, so the text lists
    // KORONTA before VIRESCO whatever the order of the reports was.
    QTest::newRow("two types, sorted")
        << false << QStringList{QStringLiteral("VIRESCO STE"), QStringLiteral("KORONTA STX")}
        << "Measurement data was created with multiple measurement instruments. | KORONTA STX | VIRESCO STE"
        << "990";
    // An empty type is a member of the set like any other and sorts first. It makes two entries,
    // hence the text for multiple instruments and the empty place between the first two bars.
    QTest::newRow("a report without type counts as one more")
        << false << QStringList{QString(), QStringLiteral("KORONTA STX")}
        << "Measurement data was created with multiple measurement instruments. |  | KORONTA STX" << "990";
}

// Fills the converter's public fields directly, as a card reader would, and checks how sets and
// lists are condensed into single elements.
void TestZivData::instrumentOfCards()
{
    QFETCH(bool, devInfo);
    QFETCH(QStringList, types);
    QFETCH(QString, typeText);
    QFETCH(QString, maxCustomers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CustomerDatabaseConverterZivData report;
    report.instrumentInfoIncomplete = false;
    report.devInfoCard = devInfo;
    report.databaseCard = !devInfo;
    report.instrumentTypes = std::set<QString>(types.begin(), types.end());
    // The empty manufacturer drops out and the name stands alone, in contrast to the empty type,
    // which counts.
    report.manufacturers = {QString(), QStringLiteral("Orvand GmbH")};
    report.serialNumbers = {QStringLiteral(" 01-46 ")};
    report.lastMeasurementDate = QStringLiteral("2017-12-13");
    Customer customer;
    customer.fireplaces.resize(2);
    // These are not real records. The instrument block only counts measurements, so their content
    // does not matter here.
    customer.fireplaces[0].measurements = {"a", "b"};
    // The customer is entered twice. With 2 fireplaces each, that gives 2 * 2 = 4 fireplaces, and
    // with 2 measurements in the first fireplace and none in the second, 2 * (2 + 0) = 4
    // measurements.
    report.customers = {customer, customer};
    QVERIFY(report.openOutput(path, QStringLiteral("InstrumentInfo")));
    report.writeInstrument();
    QVERIFY(report.closeOutput());
    const QDomElement instrument = child(parseXml(readFile(path)).documentElement(), QStringLiteral("Instrument"));
    QCOMPARE(childText(instrument, QStringLiteral("Manufacturer")), QStringLiteral("Orvand GmbH"));
    QCOMPARE(childText(instrument, QStringLiteral("Type")), typeText);
    QCOMPARE(childText(instrument, QStringLiteral("SerialNumber")), QStringLiteral("01-46"));
    QCOMPARE(childText(instrument, QStringLiteral("MaxNumCustomers")), maxCustomers);
    QCOMPARE(childText(instrument, QStringLiteral("NumFireplaces")), QStringLiteral("4"));
    QCOMPARE(childText(instrument, QStringLiteral("NumMeasurements")), QStringLiteral("4"));
    QCOMPARE(childText(instrument, QStringLiteral("LastMeasurementDate")), QStringLiteral("2017-12-13"));
    // The date has to close the block, which fixes its place in the element order.
    QCOMPARE(instrument.lastChildElement().tagName(), QStringLiteral("LastMeasurementDate"));
}

void TestZivData::errorText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CustomerDatabaseConverterZivData report;
    QVERIFY(report.openOutput(path, QStringLiteral("TransmissionResult")));
    // The id is an attribute of the root, so it is written straight after openOutput, before any
    // child element closes the root's start tag. The angle brackets check that it is escaped.
    report.writeTransmissionId(QStringLiteral("T<1>"));
    // No error is set yet, so this call writes nothing. That is why three calls give only two
    // ErrorText elements.
    report.writeErrorText();
    report.setErrorString(QStringLiteral("pending"));
    report.writeErrorText();
    // An explicit text takes precedence over the pending error string.
    report.writeErrorText(QStringLiteral("given"));
    QVERIFY(report.closeOutput());
    const QDomElement root = parseXml(readFile(path)).documentElement();
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), QStringLiteral("T<1>"));
    const QList<QDomElement> texts = childElements(root, QStringLiteral("ErrorText"));
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0).text(), QStringLiteral("pending"));
    QCOMPARE(texts.at(1).text(), QStringLiteral("given"));
}

// Covers how raw card records become measurement elements and how a fireplace's fuel is derived
// from them. The three fireplaces stand for equal fuels, mixed fuels and a fuel changed by one
// item.
void TestZivData::customersWithMeasurementResults()
{
    const QByteArray koronta = recordText(demoAnswer(QStringLiteral("measurement_KorontaSTX.txt"))).toLatin1();
    const QByteArray dust = recordText(demoAnswer(QStringLiteral("measurement_Dust.txt"))).toLatin1();
    // Same record, but with "Erdgas" as the value of item 67. Fireplace 2 must then report
    // FUEL_NAT_GAS, which shows that the fuel comes from this item.
    const QByteArray gas =
        recordText(withItem(demoAnswer(QStringLiteral("measurement_KorontaSTX.txt")), "67", "Erdgas")).toLatin1();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CustomerDatabaseConverterZivData report;
    Customer customer;
    customer.customerId = QStringLiteral("K&1");
    customer.fireplaces.resize(3);
    customer.fireplaces[0].measurements = {koronta, koronta};
    // The stored fuel must lose against the measured one: the output is expected to say
    // FUEL_LIGHT_OIL.
    customer.fireplaces[0].fuelId = QStringLiteral("FUEL_STORED");
    // An oil or gas record, a dust record and an empty one. The first two give one element each of
    // different kinds, and the empty one gives none.
    customer.fireplaces[1].measurements = {koronta, dust, QByteArray()};
    customer.fireplaces[1].fireplaceNumber = QStringLiteral("7");
    customer.fireplaces[2].measurements = {gas};
    report.customers = {customer};
    QVERIFY(report.openOutput(path, QStringLiteral("InstrumentToPc")));
    report.writeCustomers();
    QVERIFY(report.closeOutput());
    const QByteArray bytes = readFile(path);
    const QDomDocument document = parseXml(bytes);
    QVERIFY2(!document.isNull(), bytes.constData());
    const QDomElement element = child(document.documentElement(), QStringLiteral("Customer"));
    QCOMPARE(element.attribute(QStringLiteral("CustomerId")), QStringLiteral("K&1"));
    const QList<QDomElement> fireplaces = childElements(element, QStringLiteral("Fireplace"));
    QCOMPARE(fireplaces.size(), 3);
    // One fuel over all measurements gives the Fuel; two different fuels give none.
    QCOMPARE(child(fireplaces.at(0), QStringLiteral("Fuel")).attribute(QStringLiteral("FuelId")),
             QStringLiteral("FUEL_LIGHT_OIL"));
    QCOMPARE(childElements(fireplaces.at(0), QStringLiteral("OilGasMeasurement")).size(), 2);
    // No number was set for this fireplace, so the attribute is written as 0 and not left out.
    QCOMPARE(fireplaces.at(0).attribute(QStringLiteral("FireplaceNumber")), QStringLiteral("0"));
    QVERIFY(child(fireplaces.at(1), QStringLiteral("Fuel")).isNull());
    QCOMPARE(fireplaces.at(1).attribute(QStringLiteral("FireplaceNumber")), QStringLiteral("7"));
    QCOMPARE(childElements(fireplaces.at(1), QStringLiteral("OilGasMeasurement")).size(), 1);
    QCOMPARE(childElements(fireplaces.at(1), QStringLiteral("SolidMeasurement")).size(), 1);
    QCOMPARE(child(fireplaces.at(2), QStringLiteral("Fuel")).attribute(QStringLiteral("FuelId")),
             QStringLiteral("FUEL_NAT_GAS"));
    const QDomElement o2 = child(child(fireplaces.at(0), QStringLiteral("OilGasMeasurement")), QStringLiteral("O2"));
    QCOMPARE(o2.text(), QStringLiteral("4.6"));
    QCOMPARE(o2.attribute(QStringLiteral("Unit")), QStringLiteral("UNIT_VOL_PERCENT"));
    // The inserted results sit at the depth of the fireplace's other children.
    QVERIFY(bytes.contains("\n            <OilGasMeasurement>\n                <Date>2015-06-30</Date>"));
}

// Large results are handed to the disk while they are written; every part must
// still arrive once and in its place.
void TestZivData::resultOfSeveralMegabytesIsWrittenWhole()
{
    const QByteArray koronta = recordText(demoAnswer(QStringLiteral("measurement_KorontaSTX.txt"))).toLatin1();
    // Two records for each of 1200 fireplaces are 2400 measurements. The output passes 3 MiB once
    // a fireplace takes about 2.6 KB.
    const int fireplaceCount = 1200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CustomerDatabaseConverterZivData report;
    Customer customer;
    customer.customerId = QStringLiteral("K1");
    customer.fireplaces.resize(fireplaceCount);
    for (int i = 0; i < fireplaceCount; ++i) {
        customer.fireplaces[i].fireplaceNumber = QString::number(i + 1);
        customer.fireplaces[i].measurements = {koronta, koronta};
    }
    report.customers = {customer};
    QVERIFY(report.openOutput(path, QStringLiteral("InstrumentToPc")));
    report.writeCustomers();
    QVERIFY(report.closeOutput());

    const QByteArray bytes = readFile(path);
    // Guards the test itself: with shorter demo records the file might stay small and no longer
    // exercise writing in parts.
    QVERIFY2(bytes.size() > 3 * 1024 * 1024, QByteArray::number(bytes.size()).constData());
    const QDomDocument document = parseXml(bytes);
    QVERIFY(!document.isNull());
    const QList<QDomElement> fireplaces =
        childElements(child(document.documentElement(), QStringLiteral("Customer")), QStringLiteral("Fireplace"));
    QCOMPARE(fireplaces.size(), fireplaceCount);
    for (int i = 0; i < fireplaceCount; ++i) {
        // Number i + 1 at position i, together with the exact count above, rules out fireplaces
        // that are lost, doubled or out of order.
        QCOMPARE(fireplaces.at(i).attribute(QStringLiteral("FireplaceNumber")), QString::number(i + 1));
        QCOMPARE(childElements(fireplaces.at(i), QStringLiteral("OilGasMeasurement")).size(), 2);
    }
}

// Two ways to fail on opening: the path is an existing folder, or its parent folder does not
// exist. Both must be reported by openOutput itself, before any write call.
void TestZivData::outputThatCannotBeWritten()
{
    QTemporaryDir dir;
    CustomerDatabaseConverterZivData report;
    QVERIFY(!report.openOutput(dir.path(), QStringLiteral("InstrumentInfo")));
    QCOMPARE(report.errorString(), QStringLiteral("Can't write file %1").arg(dir.path()));
    // After a failed open the converter must not regard itself as having an output.
    QVERIFY(!report.isOutputOpen());
    const QString missingFolder = dir.filePath(QStringLiteral("missing/out.xml"));
    QVERIFY(!report.openOutput(missingFolder, QStringLiteral("InstrumentInfo")));
    // The parent folder is not created, and the message now names the second path, so the earlier
    // error has been replaced.
    QCOMPARE(report.errorString(), QStringLiteral("Can't write file %1").arg(missingFolder));
}

// Sends one string through attributes and element text alike, because each place could be written
// by a different route.
void TestZivData::cardTextWithControlCharactersStaysWellFormed()
{
    // Card text files and reports may hold any byte; XML 1.0 cannot carry most controls.
    const QString hostile = QString::fromLatin1("a\x01" "b\x1b\tc\x7f") + QChar(0xd800) + QChar(0xfffe) + QStringLiteral("d");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CustomerDatabaseConverterZivData report;
    report.instrumentInfoIncomplete = false;
    report.serialNumbers = {hostile};
    Customer customer;
    customer.customerId = hostile;
    customer.address.name = hostile;
    customer.fireplaces.resize(1);
    customer.fireplaces[0].fireplaceNumber = hostile;
    report.customers = {customer};
    QVERIFY(report.openOutput(path, QStringLiteral("InstrumentToPc")));
    report.writeTransmissionId(hostile);
    report.writeInstrument();
    report.writeCustomers();
    report.writeErrorText(hostile);
    QVERIFY(report.closeOutput());
    // Each character XML 1.0 forbids becomes one question mark: 0x01, 0x1b, the lone surrogate
    // 0xd800 and 0xfffe. Tab and 0x7f are allowed and stay, so the length of the text does not
    // change.
    const QString expected = QStringLiteral("a?b?\tc\x7f??d");
    QDomDocument document;
    QString error;
    // Uses setContent directly instead of parseXml, which drops the parser's message, so that a
    // failure tells where the file is malformed.
    QVERIFY2(document.setContent(readFile(path), &error), qPrintable(error));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), expected);
    QCOMPARE(childText(child(root, QStringLiteral("Instrument")), QStringLiteral("SerialNumber")), expected);
    const QDomElement element = child(root, QStringLiteral("Customer"));
    QCOMPARE(element.attribute(QStringLiteral("CustomerId")), expected);
    QCOMPARE(childText(child(element, QStringLiteral("Address")), QStringLiteral("Name")), expected);
    QCOMPARE(child(element, QStringLiteral("Fireplace")).attribute(QStringLiteral("FireplaceNumber")), expected);
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), expected);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestZivData)
#include "tst_zivdata.moc"
