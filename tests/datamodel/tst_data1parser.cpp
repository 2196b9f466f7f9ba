// DATA1 answers of every instrument generation become data sets.
#include "data1parser.h"
#include "demodata.h"

#include <QtTest>

using namespace Telvix;

// The tests keep a Data1Dialect in a data column and fetch it again, which needs the type known to
// Qt's meta-type system. The macro has to stand at global scope, outside the anonymous namespace
// below, and ahead of the first addColumn().
Q_DECLARE_METATYPE(Telvix::Data1Dialect)

namespace {

// join() puts line ends only between the lines, so the last one is added by hand: {"26;4", "27;5"}
// becomes "26;4\r\n27;5\r\n". An empty list gives one blank line rather than an empty answer.
QByteArray crlf(const QByteArrayList &lines)
{
    return lines.join("\r\n") + "\r\n";
}

} // namespace

// Feeds handwritten and recorded DATA1 answers through Data1Parser and compares the resulting hash
// of items with expected ids, values, line indexes and applications. The description table is
// loaded once and then shared by the tests that parse; each parse() call uses a new parser, so a
// test depends on no result of another. Slots ending in _data fill the rows for the slot of the
// same name, which Qt Test runs once per row. Where an id occurs more than once, the checks rely
// on QMultiHash::values() giving the newest item first, so at(0) is the last one in the answer.
class TestData1Parser : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before all other slots. Names, units and scale limits expected below
    // come from this table, so it must be filled before the first parse.
    void initTestCase() { m_table.load(); }
    void requests();
    void dialects_data();
    void dialects();
    void lineGrammar();
    void applicationFollowsBlocks();
    void currentAnswerEndToEnd();
    void legacyLfAnswerEndToEnd();
    void legacyCrLfAnswerEndToEnd();
    void legacyCrLfKeepsApplicationWithoutCo();
    void normalizeItem_data();
    void normalizeItem();
    void averageSeconds();
    void decodingStopsAtNul();
    void emptyAnswer();
    void receivedBytes_data();
    void receivedBytes();
    void sortedByIndexOrdersEqualIndexesById();
    void valuesOfAnswersInARowStayTheirOwn();

private:
    // Always passes the plain DATA1 request, so the dialect follows from the answer's bytes alone.
    // Connection and address stay empty here; lineGrammar() calls the parser directly to check
    // that both reach the items.
    DataMultiHash parse(const QByteArray &answer) const
    {
        return Data1Parser().parse(answer, data1Request(), m_table, nullptr, QString());
    }

    DataDescriptionTable m_table;
};

void TestData1Parser::requests()
{
    QCOMPARE(data1Request(), QByteArray("DATA1"));
    const QByteArrayList expected = {"DISP_000", "DISP_001", "DISP_002", "DISP_008", "DISP_016", "DISP_128"};
    // The key is a position in the list, not the number in the request: key 3 gives DISP_008. Keys
    // outside 0 to 5 fall back to DISP_000, which the two checks after the loop probe on either
    // side.
    for (int key = 0; key < expected.size(); ++key)
        QCOMPARE(remoteDisplayRequest(key), expected.at(key));
    QCOMPARE(remoteDisplayRequest(6), QByteArray("DISP_000"));
    QCOMPARE(remoteDisplayRequest(-1), QByteArray("DISP_000"));
}

void TestData1Parser::dialects_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<Data1Dialect>("dialect");
    QTest::newRow("other request") << QByteArray("80;VIRESCO NG\n") << QByteArray("DISP_000") << Data1Dialect::None;
    // The request is compared byte for byte: a line end or lower-case letters already make it a
    // different request, and the answer is then not looked at as DATA1.
    QTest::newRow("request with line end") << QByteArray("1;x") << QByteArray("DATA1\r\n") << Data1Dialect::None;
    QTest::newRow("lower-case request") << QByteArray("1;x") << QByteArray("data1") << Data1Dialect::None;
    QTest::newRow("VIRESCO NG") << QByteArray("3;1\n80;VIRESCO NG\n") << QByteArray("DATA1") << Data1Dialect::LegacyLf;
    // The marker counts even without a line end after it, as when the answer breaks off there.
    QTest::newRow("TORVANE NG") << QByteArray("80;TORVANE NG") << QByteArray("DATA1") << Data1Dialect::LegacyLf;
    QTest::newRow("KORONTA ST") << QByteArray("80;KORONTA ST\r\n") << QByteArray("DATA1") << Data1Dialect::LegacyCrLf;
    // Both markers are present and the CRLF one comes first, so the result shows that precedence
    // decides, not position.
    QTest::newRow("LF marker wins") << QByteArray("80;KORONTA ST\r\n80;VIRESCO NG") << QByteArray("DATA1")
                                    << Data1Dialect::LegacyLf;
    // Only the model under id 80 marks an older generation. The same kind of name under 241, or
    // with a blank after the separator as in the next row, leaves the answer Current.
    QTest::newRow("model as 241") << QByteArray("241;KORONTA STX\r\n") << QByteArray("DATA1") << Data1Dialect::Current;
    QTest::newRow("padded marker") << QByteArray("80; KORONTA ST\r\n") << QByteArray("DATA1") << Data1Dialect::Current;
    // With the right request an empty answer is still Current; None is kept for other requests.
    QTest::newRow("empty") << QByteArray() << QByteArray("DATA1") << Data1Dialect::Current;
}

void TestData1Parser::dialects()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, written);
    QFETCH(Data1Dialect, dialect);
    QCOMPARE(detectDialect(received, written), dialect);
}

void TestData1Parser::lineGrammar()
{
    QObject connection;
    // Nine lines, counted from 1. The fourth and fifth have no separator and give no item, but
    // they still advance the index, so "x;text" gets index 6.
    const QByteArray answer = crlf({"26;   4.6", " 27 ;998  ;extra;fields", "78;    ;", "no separator", "",
                                    "x;text", "99999999999;big", "&#0;", "264;unknown id"});
    const DataMultiHash set = Data1Parser().parse(answer, data1Request(), m_table, &connection,
                                                  QStringLiteral("COM3"));
    const DataItem o2 = set.value(26);
    QCOMPARE(o2.value, QStringLiteral("4.6"));
    QCOMPARE(o2.name, QStringLiteral("O2"));
    QCOMPARE(int(o2.unit), int(UnitVolPercent));
    QCOMPARE(int(o2.dataType), int(DataTypeMeasurement));
    QCOMPARE(o2.index, 1);
    QCOMPARE(o2.connection, &connection);
    QCOMPARE(o2.address, QStringLiteral("COM3"));
    QCOMPARE(o2.scaleMax, 100.0);
    QCOMPARE(o2.valueMax, 21.0);

    QCOMPARE(set.value(27).value, QStringLiteral("998"));
    QCOMPARE(set.value(27).index, 2);
    QVERIFY(set.contains(78));
    QVERIFY(set.value(78).value.isEmpty());

    // Ids that are not numbers (or do not fit 32 bits) become 0 and get the default description.
    const QList<DataItem> zero = set.values(0);
    QCOMPARE(zero.size(), 3);
    QCOMPARE(zero.first().index, 8);
    QVERIFY(zero.first().name.isEmpty());
    QCOMPARE(zero.first().scaleMax, 100.0);
    QCOMPARE(zero.last().value, QStringLiteral("text"));
    QCOMPARE(zero.last().index, 6);

    const DataItem unknown = set.value(264);
    QVERIFY(unknown.name.isEmpty());
    QCOMPARE(int(unknown.unit), int(UnitNone));
    // Nine lines less the two without a separator; the three items under id 0 are kept side by
    // side instead of replacing each other.
    QCOMPARE(set.size(), 7);
}

void TestData1Parser::applicationFollowsBlocks()
{
    // Each 115 line opens a block, and the items after it take its application until the next one.
    // 99 is no known application and becomes 43, which is also what the item ahead of the first
    // block gets.
    const DataMultiHash set = parse(crlf({"2;16:54:50", "115;20", "26;4.6", "115;  23 ", "26;5.1", "115;99", "26;1"}));
    const QList<DataItem> applications = set.values(115);
    QCOMPARE(applications.size(), 3);
    // The index runs backwards through the answer: at(2) is the first block with 20, at(1) the
    // padded "  23 " and at(0) the unknown 99.
    QCOMPARE(int(applications.at(2).measurementApplication), 20);
    QCOMPARE(int(applications.at(1).measurementApplication), 23);
    QCOMPARE(int(applications.at(0).measurementApplication), 43);
    QCOMPARE(int(set.value(2).measurementApplication), 43);
    const QList<DataItem> o2 = set.values(26);
    QCOMPARE(o2.size(), 3);
    QCOMPARE(o2.at(0).value, QStringLiteral("1"));
    QCOMPARE(int(o2.at(0).measurementApplication), 43);
    QCOMPARE(int(o2.at(1).measurementApplication), 23);
    QCOMPARE(int(o2.at(2).measurementApplication), 20);
}

void TestData1Parser::currentAnswerEndToEnd()
{
    const QByteArray answer = demoAnswer("measurement_KorontaSTX.txt");
    QCOMPARE(detectDialect(answer, data1Request()), Data1Dialect::Current);
    const DataMultiHash set = parse(answer);
    // These numbers belong to the recorded demo file and change with it. The item count is lower
    // than the index 46 checked at the end, because lines without an item are counted too.
    QCOMPARE(set.size(), 44);
    QCOMPARE(set.value(241).value, QStringLiteral("KORONTA STx"));
    QCOMPARE(set.value(67).value, QStringLiteral("Heiz\u00F6l"));
    QCOMPARE(set.values(240).size(), 1); // no manufacturer added for current instruments
    QCOMPARE(set.value(75).value, QStringLiteral("----"));
    // An id that occurs twice in an answer keeps both items.
    QCOMPARE(set.values(1).size(), 2);
    QCOMPARE(set.value(2).value, QStringLiteral("17:13:15"));
    QCOMPARE(set.value(255).index, 46);
}

void TestData1Parser::legacyLfAnswerEndToEnd()
{
    // The unit number under id 3 stands before the model line and must still be renamed to 248, so
    // the dialect has to be settled from the whole answer before the first item is repaired.
    const QByteArray answer = "3;   12345\n80;VIRESCO NG\n1;1.01.00\n2;16:54:50\n115;25\n4;1\n26;-----\n"
                              "78;Nein\n81;0\n75;_\n115;31\n29;999999.0\n\n255;\n";
    // The appended NUL ends the text and must not become part of the last item or add one.
    const DataMultiHash set = parse(answer + '\0');
    QCOMPARE(set.value(248).value, QStringLiteral("12345"));
    QVERIFY(!set.contains(3));
    QCOMPARE(set.value(241).value, QStringLiteral("VIRESCO NG"));
    QCOMPARE(set.value(241).name, QStringLiteral("Device type"));
    QVERIFY(!set.contains(80));
    QCOMPARE(set.value(1).value, QStringLiteral("01.01.00"));
    QCOMPARE(set.value(26).value, QStringLiteral("----"));
    QCOMPARE(set.value(78).value, QStringLiteral("false"));
    QCOMPARE(set.value(81).value, QStringLiteral("----"));
    QCOMPARE(set.value(75).value, QStringLiteral("----"));
    QCOMPARE(set.value(29).value, QStringLiteral("----"));

    const QList<DataItem> applications = set.values(115);
    QCOMPARE(applications.size(), 2);
    // Application numbers are translated before they are handed to the items: 25 becomes 14 for
    // the first block with item 26, and 31 becomes 10 for the second with item 29.
    QCOMPARE(applications.at(1).value, QStringLiteral("14"));
    QCOMPARE(int(applications.at(1).measurementApplication), 14);
    QCOMPARE(applications.at(0).value, QStringLiteral("10"));
    QCOMPARE(int(set.value(26).measurementApplication), 14);
    QCOMPARE(int(set.value(29).measurementApplication), 10);

    // The manufacturer is a copy of the model item with its own id, index, value and name.
    const DataItem manufacturer = set.value(240);
    QCOMPARE(manufacturer.value, QStringLiteral("Orvand GmbH"));
    QCOMPARE(manufacturer.name, QStringLiteral("Device producer"));
    QCOMPARE(manufacturer.index, 3);
    QCOMPARE(int(manufacturer.dataType), int(DataTypeDeviceInfo));
    // The blank line before "255;" is the thirteenth and is counted, which makes this one 14.
    QCOMPARE(set.value(255).index, 14);
}

void TestData1Parser::legacyCrLfAnswerEndToEnd()
{
    const QByteArray answer = crlf({"80;KORONTA ST", "244;01-12-34567", "115;1", "4;7", "1;30.06.2015", "2;10:00:00",
                                    "29;  150", "27;  100", "82;0", "255;"});
    const DataMultiHash set = parse(answer);
    QCOMPARE(set.value(241).value, QStringLiteral("KORONTA ST"));
    QCOMPARE(set.value(248).value, QStringLiteral("01-12-34567"));
    QVERIFY(!set.contains(244));
    QCOMPARE(set.value(1).value, QStringLiteral("30.06.15"));
    QCOMPARE(set.value(82).value, QStringLiteral("----"));

    // One flue-gas block with CO in mg/kWh is a BImSchV measurement, and every item belongs to it.
    const DataItem application = set.value(115);
    QCOMPARE(application.value, QStringLiteral("20"));
    QCOMPARE(application.index, set.value(4).index);
    // This includes the model and serial number, which stand before the 115 line and would
    // otherwise have no block.
    for (const DataItem &item : set)
        QCOMPARE(int(item.measurementApplication), 20);

    // Item 132 is added as a copy of CO item 29: same value and line, but its own id, name and
    // unit. The serial number here begins with 01; the next test uses 03-1 and gets no such item.
    const DataItem referenced = set.value(132);
    QCOMPARE(referenced.value, QStringLiteral("150"));
    QCOMPARE(referenced.name, QStringLiteral("CO referenced"));
    QCOMPARE(int(referenced.unit), int(UnitMgPerKwh));
    QCOMPARE(referenced.index, set.value(29).index);
    QCOMPARE(set.value(240).value, QStringLiteral("Orvand GmbH"));
}

void TestData1Parser::legacyCrLfKeepsApplicationWithoutCo()
{
    // Application 1 translates to 10 and stays so, as there is no CO item to turn it into 20. Item
    // 2 precedes the block and still gets 10: in this dialect a single block covers the whole
    // answer.
    const DataMultiHash noCo = parse(crlf({"80;KORONTA ST", "244;03-1", "2;1", "115;1", "26;4"}));
    QCOMPARE(noCo.value(115).value, QStringLiteral("10"));
    QCOMPARE(noCo.value(115).index, -1); // no status item
    QCOMPARE(int(noCo.value(2).measurementApplication), 10);

    // With two blocks nothing is reassigned and no mg/kWh copy is made for other serial numbers.
    const DataMultiHash twoBlocks = parse(crlf({"80;KORONTA ST", "244;03-1", "115;1", "29;5", "115;5", "29;6"}));
    QCOMPARE(twoBlocks.values(115).at(1).value, QStringLiteral("10"));
    QCOMPARE(int(twoBlocks.values(29).at(1).measurementApplication), 10);
    QCOMPARE(int(twoBlocks.values(29).at(0).measurementApplication), 23);
    QVERIFY(!twoBlocks.contains(132));
}

void TestData1Parser::normalizeItem_data()
{
    QTest::addColumn<Data1Dialect>("dialect");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("newId");
    QTest::addColumn<QString>("newValue");

    // Each row gives a dialect with an id and value as received, then the id and value expected
    // after the repair. Rows that expect no change matter as much: they keep one generation's
    // repair from leaking into another.
    const auto lf = Data1Dialect::LegacyLf;
    const auto crlf = Data1Dialect::LegacyCrLf;
    const auto current = Data1Dialect::Current;
    QTest::newRow("lf: model id") << lf << 80 << "VIRESCO NG" << 241 << "VIRESCO NG";
    QTest::newRow("crlf: model normalised") << crlf << 80 << "KORONTA STX" << 241 << "KORONTA STx";
    QTest::newRow("current: 80 stays") << current << 80 << "X" << 80 << "X";
    // In both older dialects a zero boiler value means that nothing was entered and becomes the
    // four dashes used for a missing value. Current instruments keep their zero.
    QTest::newRow("lf: boiler zero") << lf << 81 << "0" << 81 << "----";
    QTest::newRow("crlf: boiler zero") << crlf << 82 << "0" << 82 << "----";
    QTest::newRow("current: boiler zero stays") << current << 81 << "0" << 81 << "0";
    QTest::newRow("lf: five dashes") << lf << 26 << "-----" << 26 << "----";
    QTest::newRow("crlf: five dashes stay") << crlf << 26 << "-----" << 26 << "-----";
    QTest::newRow("lf: one-digit day") << lf << 1 << "1.01.00" << 1 << "01.01.00";
    QTest::newRow("lf: two-digit day") << lf << 1 << "30.06.15" << 1 << "30.06.15";
    // The day is padded only in a date that can exist; the 32nd is passed on as received.
    QTest::newRow("lf: bad date stays") << lf << 1 << "32.01.15" << 1 << "32.01.15";
    QTest::newRow("lf: unit number") << lf << 3 << "7" << 248 << "7";
    // The two older dialects number their applications differently, so the same number must not be
    // looked up in the other's list. A number outside the dialect's own list becomes 43, even 20,
    // which is a valid application for current instruments.
    QTest::newRow("lf: app 25") << lf << 115 << "25" << 115 << "14";
    QTest::newRow("lf: app 26") << lf << 115 << "26" << 115 << "16";
    QTest::newRow("lf: app 29") << lf << 115 << "29" << 115 << "23";
    QTest::newRow("lf: app 30") << lf << 115 << "30" << 115 << "6";
    QTest::newRow("lf: app 31") << lf << 115 << "31" << 115 << "10";
    QTest::newRow("lf: app 32") << lf << 115 << "32" << 115 << "10";
    QTest::newRow("lf: app other") << lf << 115 << "20" << 115 << "43";
    QTest::newRow("crlf: long date") << crlf << 1 << "30.06.2015" << 1 << "30.06.15";
    QTest::newRow("crlf: short date stays") << crlf << 1 << "30.06.15" << 1 << "30.06.15";
    QTest::newRow("crlf: app 0") << crlf << 115 << "0" << 115 << "43";
    QTest::newRow("crlf: app 1") << crlf << 115 << "1" << 115 << "10";
    QTest::newRow("crlf: app 2") << crlf << 115 << "2" << 115 << "16";
    QTest::newRow("crlf: app 3") << crlf << 115 << "3" << 115 << "14";
    QTest::newRow("crlf: app 4") << crlf << 115 << "4" << 115 << "19";
    QTest::newRow("crlf: app 5") << crlf << 115 << "5" << 115 << "23";
    QTest::newRow("crlf: app other") << crlf << 115 << "6" << 115 << "43";
    QTest::newRow("crlf: factory id") << crlf << 244 << "01-1" << 248 << "01-1";
    QTest::newRow("lf: factory id stays") << lf << 244 << "01-1" << 244 << "01-1";
    QTest::newRow("current: model normalised") << current << 241 << "KORONTA STX" << 241 << "KORONTA STx";
    // From here on the repairs do not depend on the dialect, as the last row shows with None.
    QTest::newRow("invalid number") << current << 26 << "999999.0" << 26 << "----";
    QTest::newRow("oil residue Ja") << current << 78 << "Ja" << 78 << "true";
    QTest::newRow("oil residue Yes") << current << 78 << "Yes" << 78 << "true";
    QTest::newRow("oil residue Nein") << current << 78 << "Nein" << 78 << "false";
    QTest::newRow("oil residue No") << current << 78 << "No" << 78 << "false";
    // The words are matched with their exact case, so "ja" is left as it is while "Ja" becomes
    // "true".
    QTest::newRow("oil residue other word") << current << 78 << "ja" << 78 << "ja";
    QTest::newRow("smoke not measured") << current << 75 << "_" << 75 << "----";
    QTest::newRow("smoke digit") << current << 76 << "7" << 76 << "7";
    // Ids 75 to 77 accept one digit only. "_", "x" and the two-digit "10" all become the four
    // dashes.
    QTest::newRow("smoke two digits") << current << 77 << "10" << 77 << "----";
    QTest::newRow("none: no repairs but common ones") << Data1Dialect::None << 75 << "x" << 75 << "----";
}

void TestData1Parser::normalizeItem()
{
    QFETCH(Data1Dialect, dialect);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(int, newId);
    QFETCH(QString, newValue);
    // normalizeItem() changes both arguments in place, so the fetched copies double as its result.
    Data1Parser().normalizeItem(id, value, dialect);
    QCOMPARE(id, newId);
    QCOMPARE(value, newValue);
}

void TestData1Parser::averageSeconds()
{
    // Items 5, 26, 36 and 64 average over 30 seconds, but only inside the block with application
    // 20. Items 61, 134 and 150 have 900 seconds outside it as well. Items 152 and 153 depend on
    // measurement time 210.
    const DataMultiHash set = parse(crlf({"5;1", "61;1", "115;20", "5;2", "26;3", "36;4", "64;5", "65;6", "210;15:00",
                                          "152;7", "115;30", "5;8", "134;9", "150;10", "153;11", "210;10:00"}));
    QCOMPARE(set.values(5).at(2).averageSeconds, 0);   // before the BImSchV block
    QCOMPARE(set.values(5).at(1).averageSeconds, 30);
    QCOMPARE(set.values(5).at(0).averageSeconds, 0);   // dust block
    QCOMPARE(set.value(26).averageSeconds, 30);
    QCOMPARE(set.value(36).averageSeconds, 30);
    QCOMPARE(set.value(64).averageSeconds, 30);
    QCOMPARE(set.value(65).averageSeconds, 0);
    QCOMPARE(set.value(61).averageSeconds, 900);
    QCOMPARE(set.value(134).averageSeconds, 900);
    QCOMPARE(set.value(150).averageSeconds, 900);
    // Only the newest measurement time counts, and it is not a quarter hour.
    QCOMPARE(set.value(152).averageSeconds, 0);
    QCOMPARE(set.value(153).averageSeconds, 0);

    // The last 210 line says 15:00, which is 15 * 60 = 900 seconds. It also applies to item 152,
    // which came before it, so the time can only be assigned once the whole answer has been read.
    const DataMultiHash quarter = parse(crlf({"210;10:00", "152;7", "210;15:00", "153;1"}));
    QCOMPARE(quarter.value(152).averageSeconds, 900);
    QCOMPARE(quarter.value(153).averageSeconds, 900);
}

void TestData1Parser::decodingStopsAtNul()
{
    // Explicit lengths are needed because a QByteArray made from a plain C string ends at the
    // first NUL. The 18 bytes are 17 of text and the literal's own NUL. "\0" is written apart from
    // "27", since "\027" would be read as one octal escape.
    const QByteArray answer = QByteArray("67;Heiz\xF6l\r\n26;4\r\n", 18) + QByteArray("\0" "27;5\r\n", 7);
    const DataMultiHash set = parse(answer);
    QCOMPARE(set.value(67).value, QStringLiteral("Heiz\u00F6l"));
    QVERIFY(set.contains(26));
    QVERIFY(!set.contains(27));
}

void TestData1Parser::emptyAnswer()
{
    // Empty bytes count as Current, so no manufacturer item is added and the set stays empty.
    QVERIFY(parse(QByteArray()).isEmpty());
    QVERIFY(parse(QByteArray("\0" "26;4", 5)).isEmpty());
    // Older generations still get their manufacturer item, a copy of a default item.
    const DataMultiHash legacy = parse("80;VIRESCO NG");
    QCOMPARE(legacy.value(240).value, QStringLiteral("Orvand GmbH"));
}

// How lines, ids and values are cut out of the received bytes.
void TestData1Parser::receivedBytes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");

    // 0xA0 and 0x85 are blanks in Latin-1, though not in ASCII, and must be trimmed like the tab.
    QTest::newRow("Latin-1 blanks around the value") << QByteArray("26;\xA0 4\x85\t\r\n") << 26 << "4" << 1;
    QTest::newRow("blanks around the id") << QByteArray(" 26\t;4\r\n") << 26 << "4" << 1;
    QTest::newRow("signed id") << QByteArray("+26;4") << 26 << "4" << 1;
    // Leading zeros do not make an id too large: what counts is the value 26, not the ten digits.
    QTest::newRow("id longer than nine digits") << QByteArray("0000000026;4") << 26 << "4" << 1;
    QTest::newRow("empty id") << QByteArray(";4") << 0 << "4" << 1;
    QTest::newRow("third field left out") << QByteArray("26;4;x;y\r\n") << 26 << "4" << 1;
    QTest::newRow("empty value") << QByteArray("26;\r\n") << 26 << "" << 1;
    // Where lines end in CRLF, a CR or LF alone is ordinary text and stays in the value. In the
    // next row the LF therefore starts no new line, and id 27 has index 2.
    QTest::newRow("lone CR inside a line") << QByteArray("26;4\r5\r\n") << 26 << "4\r5" << 1;
    QTest::newRow("lone LF inside a line") << QByteArray("26;4\n5\r\n27;6") << 27 << "6" << 2;
    QTest::newRow("line without separator still counts") << QByteArray("x\r\n\r\n26;4") << 26 << "4" << 3;
    QTest::newRow("bytes above 127") << QByteArray("67;Heiz\xF6l\xFF") << 67 << "Heiz\u00F6l\u00FF" << 1;
    QTest::newRow("LF generation") << QByteArray("80;VIRESCO NG\n\n26;4\n") << 26 << "4" << 3;
    // Lines of sixteen bytes and more are looked through sixteen at a time.
    QTest::newRow("lone LF inside a long line")
        << QByteArray("26;a value longer than sixteen\nbytes\r\n27;6") << 26 << "a value longer than sixteen\nbytes" << 1;
    // The sixteen-character value starts at byte 3, so the separator that ends it is at byte 19,
    // outside the first sixteen bytes.
    QTest::newRow("third field beyond sixteen bytes") << QByteArray("26;0123456789abcdef;x;y\r\n") << 26
                                                      << "0123456789abcdef" << 1;
    QTest::newRow("line after a long one") << QByteArray("26;0123456789abcdefghij\r\n27;5") << 27 << "5" << 2;
    // The first sixteen bytes hold "26;01234", its line end and "27;5;6". The separators at bytes
    // 12 and 14 belong to the second line and must not cut the first.
    QTest::newRow("separators of the next line among the sixteen")
        << QByteArray("26;01234\r\n27;5;6;7;8;9") << 26 << "01234" << 1;
}

void TestData1Parser::receivedBytes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(int, index);
    const DataMultiHash set = parse(answer);
    // value() returns a default item for an id that is not there, so presence is checked first;
    // otherwise a missing item could pass for an empty value.
    QVERIFY(set.contains(id));
    QCOMPARE(set.value(id).value, value);
    QCOMPARE(set.value(id).index, index);
    QCOMPARE(set.value(id).id, id);
}

// Texts parsed before are shared with later answers that hold the same bytes: every
// answer must still get exactly its own values, however many differ, however little,
// and whatever is done with those taken before.
void TestData1Parser::valuesOfAnswersInARowStayTheirOwn()
{
    const auto valueOf = [](int answer, int line) {
        QByteArray value = QByteArray::number((answer * 7 + line * 13) % 1500) + ".5";
        if (line == 3)
            value += QByteArray(answer % 30, 'x'); // around the longest shared length
        if (line == 4)
            value = "Heiz\xF6l " + QByteArray::number(answer % 3);
        return value;
    };
    QList<DataMultiHash> kept;
    for (int answer = 0; answer < 3000; ++answer) {
        QByteArrayList lines;
        for (int line = 0; line < 5; ++line)
            lines.append(QByteArray::number(20 + line) + ';' + valueOf(answer, line));
        DataMultiHash set = parse(crlf(lines));
        for (int line = 0; line < 5; ++line)
            QCOMPARE(set.value(20 + line).value, QString::fromLatin1(valueOf(answer, line)));
        // A value changed in one set is changed there alone.
        if (answer % 2 == 0) {
            // The values have been compared by now, so the change can only show up elsewhere.
            // Answer 0 turns "0.5" into "0.5!", and answer 1500 receives "0.5" again and must not
            // see the mark.
            auto item = set.find(20);
            item->value.append(QLatin1Char('!'));
        }
        // Keeps answers 0, 500 and so on up to 2500. All are even, so each was changed before it
        // was copied, and the check after the loop expects the mark on item 20.
        if (answer % 500 == 0)
            kept.append(set);
    }
    for (int i = 0; i < kept.size(); ++i) {
        const int answer = i * 500;
        QCOMPARE(kept.at(i).value(20).value, QString::fromLatin1(valueOf(answer, 0)) + QLatin1Char('!'));
        for (int line = 1; line < 5; ++line)
            QCOMPARE(kept.at(i).value(20 + line).value, QString::fromLatin1(valueOf(answer, line)));
    }
}

// Derived items share the line of the item they come from; their order must not
// follow the hash's per-process seed, or every export would list them differently.
void TestData1Parser::sortedByIndexOrdersEqualIndexesById()
{
    DataMultiHash set;
    // Gives 34 different ids on only two indexes, 7 for odd and 4 for even ones. Nearly every
    // neighbouring pair is thus ordered by id alone, and inserting from high to low keeps the
    // insertion order from matching the expected one.
    for (int id = 300; id > 200; id -= 3) {
        DataItem item;
        item.id = id;
        item.index = id % 2 ? 7 : 4;
        set.insert(id, item);
    }
    const QList<DataItem> items = sortedByIndex(set);
    QCOMPARE(items.size(), set.size());
    for (int i = 1; i < items.size(); ++i) {
        const DataItem &before = items.at(i - 1);
        const DataItem &after = items.at(i);
        QVERIFY2(before.index < after.index || (before.index == after.index && before.id < after.id),
                 qPrintable(QStringLiteral("%1 before %2").arg(before.id).arg(after.id)));
    }

    // A legacy answer: the manufacturer item takes line 3, the referenced CO item line 2.
    const QList<DataItem> legacy = sortedByIndex(parse(crlf({"80;KORONTA ST", "29;12", "244;0112345"})));
    QStringList order;
    for (const DataItem &item : legacy)
        order.append(QString::number(item.id));
    // 29 and 132 share index 2, and 240 and 248 share index 3; within each pair the lower id comes
    // first.
    QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("241 29 132 240 248"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestData1Parser)
#include "tst_data1parser.moc"
