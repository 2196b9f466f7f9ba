// The item description table and the unit, application and model-name vocabularies.
#include "datadescription.h"
#include "vocabulary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Telvix;

// Checks the lookup tables in two ways: by reading the table file byte by byte, and by calling the
// lookups and comparing their results with fixed values. Qt Test runs a function ending in _data
// first, then calls its partner once for each row, where QFETCH copies the columns out by name.
// The tests share no table: each one that needs a DataDescriptionTable makes its own and loads it
// before asking for a row. Enum results are cast to int, so the rows pin the numeric codes
// themselves, and renumbering an enum fails here.
class TestVocabulary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds its tests among the private slots and runs them in this order. A slot whose
    // name ends in _data only supplies rows, so both names of a pair must change together.
    void shippedTableFile();
    void bothResourcePathsAreOneFile();
    void descriptionRows_data();
    void descriptionRows();
    void missingTableGivesDefaults();
    void ownTableRows();
    void changedCopyOfNameLeavesTable();
    void categories_data();
    void categories();
    void unitFromText_data();
    void unitFromText();
    void unitTexts();
    void unitFromNumberText_data();
    void unitFromNumberText();
    void applicationFromText_data();
    void applicationFromText();
    void applicationNames_data();
    void applicationNames();
    void modelNames_data();
    void modelNames();
};

// Reads the raw bytes without the table class, so a change in the file's form is reported here and
// not as an odd value in a later lookup.
void TestVocabulary::shippedTableFile()
{
    QFile file(DataDescriptionTable::resourcePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // With a byte order mark in front, the first field would no longer be the plain number 1.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Splitting at the line feed leaves the carriage return at the end of each piece, which the
    // loop then demands. The shipped file therefore uses CR LF line ends.
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 264); // 263 rows and the empty piece after the last line end
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 263; ++i) {
        const QByteArray &line = lines.at(i);
        QVERIFY2(line.endsWith('\r'), line.constData());
        // Ten commas make eleven fields. Every comma is counted, quoted or not, so a text with a
        // comma inside it would fail here.
        QCOMPARE(line.count(','), 10);
        // The ids run from 1 without gaps: the piece at index 4 must begin with "5,". A field that
        // is no number converts to 0 and can't match, because i + 1 starts at 1.
        QCOMPARE(line.left(line.indexOf(',')).toInt(), i + 1);
    }
}

// The same table is reachable under two resource paths. Comparing the whole contents catches an
// edit that reaches only one of them.
void TestVocabulary::bothResourcePathsAreOneFile()
{
    DataDescriptionTable table;
    table.load();
    QCOMPARE(table.size(), 263);
    QFile core(DataDescriptionTable::resourcePath);
    QFile device(DataDescriptionTable::deviceResourcePath);
    QVERIFY(core.open(QIODevice::ReadOnly));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll(), core.readAll());
}

// resultId is the id the returned row must carry, and -1 means that the table has no such row. The
// dataType numbers are the codes listed in categories_data, for example 3 for the letter s.
void TestVocabulary::descriptionRows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("resultId");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<double>>("reals"); // scaleMin, scaleMax, valueMin, valueMax

    using R = QList<double>;
    QTest::newRow("temperature") << 5 << 5 << 1 << "Temperature 1" << QStringLiteral("°C") << R{-100, 100, -50, 1100};
    QTest::newRow("pressure Pa") << 11 << 11 << 1 << "Pressure" << "Pa" << R{-100, 100, -15000, 15000};
    QTest::newRow("O2") << 26 << 26 << 1 << "O2" << "Vol. %" << R{0, 100, 0, 21};
    QTest::newRow("H2 vol fraction") << 41 << 41 << 1 << "H2" << "Vol. %" << R{0, 100, 0, 0.2};
    // Number fields left empty in an existing row read as 0, not as the default range of 0 to 100
    // that a missing row gets.
    QTest::newRow("fuel, numbers empty") << 67 << 67 << 3 << "Fuel" << "" << R{0, 0, 0, 0};
    QTest::newRow("misspelt name") << 113 << 113 << 1 << "Poissoness index Cenelec (GIC)" << "%" << R{0, 100, 0, 0};
    QTest::newRow("volume flow") << 133 << 133 << 1 << "Volume flow" << QStringLiteral("m³/h") << R{0, 100, 0, 0};
    // This row exists although it has no name, unit or type. It differs from a missing row by its
    // own id, 172 instead of -1, and by an upper scale limit of 0 instead of 100.
    QTest::newRow("reserved row") << 172 << 172 << 0 << "" << "" << R{0, 0, 0, 0};
    QTest::newRow("kWh") << 182 << 182 << 1 << "Heat quantity" << "kWh" << R{0, 100, 0, 100};
    QTest::newRow("acceleration") << 185 << 185 << 1 << "Acceleration y-direction" << "g" << R{-100, 100, -10, 10};
    QTest::newRow("third name, not second") << 194 << 194 << 1 << "CH4 max" << "ppm" << R{0, 100, 0, 5000};
    QTest::newRow("data array") << 200 << 200 << 2 << "Pressure (data array)" << "Pa" << R{0, 0, 0, 0};
    QTest::newRow("duration") << 210 << 210 << 3 << "Measurement time" << "mm:ss" << R{0, 0, 0, 0};
    QTest::newRow("program status") << 74 << 74 << 5 << "Measurement type" << "" << R{0, 0, 0, 0};
    QTest::newRow("device info") << 248 << 248 << 4 << "Serial number" << "" << R{0, 0, 0, 0};
    QTest::newRow("last row") << 263 << 263 << 3 << "Dataset sub entry 7" << "" << R{0, 0, 0, 0};
    // Ids 0 and 264 lie directly outside the table's 1 to 263. They give a default row with id -1,
    // type 0 and both ranges 0 to 100, so a caller must test the id or contains() before using the
    // ranges.
    QTest::newRow("id 0") << 0 << -1 << 0 << "" << "" << R{0, 100, 0, 100};
    QTest::newRow("negative id") << -5 << -1 << 0 << "" << "" << R{0, 100, 0, 100};
    QTest::newRow("above table") << 264 << -1 << 0 << "" << "" << R{0, 100, 0, 100};
}

// Tests contains() and description() with the same id, since the two must agree on whether a row
// exists.
void TestVocabulary::descriptionRows()
{
    QFETCH(int, id);
    QFETCH(int, resultId);
    QFETCH(int, dataType);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QList<double>, reals);

    DataDescriptionTable table;
    table.load();
    const DataDescription row = table.description(id);
    QCOMPARE(table.contains(id), resultId != -1);
    QCOMPARE(row.id, resultId);
    QCOMPARE(int(row.dataType), dataType);
    QCOMPARE(row.name, name);
    QCOMPARE(row.unit, unit);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE((QList<double>{row.scaleMin, row.scaleMax, row.valueMin, row.valueMax}), reals);
}

// A failed load returns false and leaves the table usable but empty. Id 26 is a real row of the
// shipped table, so getting the default row for it also shows that there is no silent fallback to
// that table.
void TestVocabulary::missingTableGivesDefaults()
{
    QTemporaryDir dir;
    DataDescriptionTable table;
    QVERIFY(!table.loadFile(dir.filePath(QStringLiteral("absent.csv"))));
    QCOMPARE(table.size(), 0);
    const DataDescription row = table.description(26);
    QCOMPARE(row.id, -1);
    QVERIFY(row.name.isEmpty());
    QCOMPARE(row.scaleMax, 100.0);
}

// Ids far apart, negative and repeated: a repeated id keeps its last row and counts once.
void TestVocabulary::ownTableRows()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("table.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // These lines end in a plain line feed, so the loader has to accept that as well as the CR LF
    // of the shipped file. Id 3 comes twice, which makes four distinct ids out of five lines.
    file.write("3,s,Three,%,m,Three,,,,,\n"
               "5000,s,Far,ppm,m,Far,,,,,\n"
               "-7,s,Negative,,s,Negative,,,,,\n"
               "3,s,Three again,Pa,m,Three again,,,,,\n"
               "1023,s,Last indexed,,s,Last indexed,,,,,\n");
    file.close();
    DataDescriptionTable table;
    QVERIFY(table.loadFile(file.fileName()));
    QCOMPARE(table.size(), 4);
    const QList<QPair<int, QString>> rows = {{3, QStringLiteral("Three again")}, {5000, QStringLiteral("Far")},
                                             {-7, QStringLiteral("Negative")}, {1023, QStringLiteral("Last indexed")}};
    for (const auto &row : rows) {
        QVERIFY(table.contains(row.first));
        QCOMPARE(table.description(row.first).id, row.first);
        QCOMPARE(table.description(row.first).name, row.second);
    }
    // The later row for id 3 replaces the earlier one completely: the unit changes from % to Pa
    // along with the name.
    QCOMPARE(table.description(3).unit, QStringLiteral("Pa"));
    // These are mostly direct neighbours of stored ids, such as 2 and 4 around 3 or 1024 after
    // 1023, and must not find the nearby row. For -1 the returned id equals the requested one
    // although the row is missing, so only contains() can tell the difference.
    for (const int absent : {0, 2, 4, 1024, 4999, -1}) {
        QVERIFY(!table.contains(absent));
        QCOMPARE(table.description(absent).id, -1);
    }
}

// The shipped table's names are shared by every parsed item; changing one item's
// name must not reach the table or other items.
void TestVocabulary::changedCopyOfNameLeavesTable()
{
    DataDescriptionTable table;
    table.load();
    // QString shares its data between copies until one of them is written to. The append below
    // must detach this copy and leave the table's text as it was.
    QString name = table.description(26).name;
    name += QStringLiteral(" difference");
    QCOMPARE(name, QStringLiteral("O2 difference"));
    // Loaded after the change, so a modified name in data shared between tables would show up here
    // too.
    DataDescriptionTable other;
    other.load();
    QCOMPARE(table.description(26).name, QStringLiteral("O2"));
    QCOMPARE(other.description(26).name, QStringLiteral("O2"));
}

// A category is exactly one lower-case letter. Upper case, an empty text and a doubled letter all
// give 0, so the lookup may neither fold case nor look at the first character alone.
void TestVocabulary::categories_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("m") << "m" << 1 << "Measurement";
    QTest::newRow("a") << "a" << 2 << "MeasurementArray";
    QTest::newRow("s") << "s" << 3 << "UserSetting";
    QTest::newRow("i") << "i" << 4 << "DeviceInfo";
    QTest::newRow("p") << "p" << 5 << "ProgramStatus";
    QTest::newRow("upper case") << "M" << 0 << "Unknown";
    QTest::newRow("empty") << "" << 0 << "Unknown";
    QTest::newRow("two letters") << "mm" << 0 << "Unknown";
}

void TestVocabulary::categories()
{
    QFETCH(QString, letter);
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(int(dataTypeFromCategory(letter)), type);
    QCOMPARE(dataTypeName(type), name);
}

// Two codes stand for "no known unit": 0 for an empty text and 39 for a text that is not in the
// list. The match is exact in case, blanks and special characters, so "Vol. %" gives 37 and
// "Vol.%" gives 39.
void TestVocabulary::unitFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("percent") << "%" << 1;
    QTest::newRow("degree Celsius") << QStringLiteral("°C") << 8;
    QTest::newRow("lower-case degree Celsius") << QStringLiteral("°c") << 39;
    QTest::newRow("cubic metre per hour") << QStringLiteral("m³/h") << 35;
    QTest::newRow("cubic metre as plain 3") << "m3/h" << 39;
    QTest::newRow("volume percent") << "Vol. %" << 37;
    QTest::newRow("volume percent without blank") << "Vol.%" << 39;
    QTest::newRow("ppb") << "ppb" << 38;
    QTest::newRow("kWh has no code") << "kWh" << 39;
}

void TestVocabulary::unitFromText()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    // The namespace has to be written out: inside this class the plain name finds the test slot
    // unitFromText, which hides the function under test.
    QCOMPARE(int(Telvix::unitFromText(text)), unit);
}

void TestVocabulary::unitTexts()
{
    // Going from code to text and back must return the same code for 1 to 38. This also proves
    // that no two codes share a text, because the second of them would come back as the first.
    for (int code = 1; code < 39; ++code) {
        QVERIFY(!unitText(code).isEmpty());
        QCOMPARE(int(Telvix::unitFromText(unitText(code))), code);
    }
    // Codes 0 and 39 have no text, and neither do numbers outside the range, so an empty result
    // does not tell which of these cases it was.
    QVERIFY(unitText(0).isEmpty());
    QVERIFY(unitText(39).isEmpty());
    QVERIFY(unitText(-1).isEmpty());
    QVERIFY(unitText(40).isEmpty());
    // The literal is split because a hex escape takes every hex digit that follows. Written
    // together, the C would become part of the escape for the second byte.
    QCOMPARE(unitText(8).toUtf8(), QByteArray("\xC2\xB0" "C"));
}

// Here the text holds the code number and not the unit's name. "0" is a valid code while "ppm"
// gives 39, so a failed conversion, which Qt reports with the value 0, must be told apart from a
// real zero.
void TestVocabulary::unitFromNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("38") << "38" << 38;
    QTest::newRow("39") << "39" << 39;
    QTest::newRow("negative") << "-1" << 39;
    QTest::newRow("not a number") << "ppm" << 39;
}

void TestVocabulary::unitFromNumberText()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QCOMPARE(int(Telvix::unitFromNumberText(text)), unit);
}

// Code 43 collects whatever is not accepted: 254 and 256 fall to it while 255 between them is
// kept. An empty text also gives 43, unlike the unit lookup, where it gives 0.
void TestVocabulary::applicationFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("application");
    QTest::newRow("20") << "20" << 20;
    // Blanks, a plus sign and leading zeros are tolerated, and the number is read as decimal:
    // "0023" is 23 and not octal 19.
    QTest::newRow("blanks around") << " 20 " << 20;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("42") << "42" << 42;
    QTest::newRow("43") << "43" << 43;
    QTest::newRow("254") << "254" << 43;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("256") << "256" << 43;
    QTest::newRow("negative") << "-1" << 43;
    QTest::newRow("word") << "x" << 43;
    QTest::newRow("empty") << "" << 43;
    QTest::newRow("decimal") << "20.5" << 43;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("sign") << "+5" << 5;
    QTest::newRow("long leading zeros") << "0023" << 23;
}

void TestVocabulary::applicationFromText()
{
    QFETCH(QString, text);
    QFETCH(int, application);
    QCOMPARE(int(Telvix::applicationFromText(text)), application);
}

// Codes 12 and 14 have the same name, so a name can't be turned back into its code without doubt.
void TestVocabulary::applicationNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Demo";
    QTest::newRow("12") << 12 << "Pressure Measurement";
    QTest::newRow("14 shares the name of 12") << 14 << "Pressure Measurement";
    QTest::newRow("20") << 20 << "BImSchV Measurement";
    QTest::newRow("23") << 23 << "O2/CO Measurement";
    QTest::newRow("42") << 42 << "Differential Temperature Measurement";
    QTest::newRow("43") << 43 << "Unknown";
    QTest::newRow("200") << 200 << "Unknown";
    QTest::newRow("255") << 255 << "External Sensor";
    QTest::newRow("negative") << -1 << "Unknown";
}

void TestVocabulary::applicationNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(applicationName(code), name);
}

// Received names are matched as a whole and with their case. Two different received spellings can
// lead to one name, a name already in its final form passes unchanged, and so do lower-case and
// unlisted names.
void TestVocabulary::modelNames_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("VIRESCO ST") << "VIRESCO ST" << "VIRESCO STe";
    QTest::newRow("VIRESCO STE") << "VIRESCO STE" << "VIRESCO STe";
    QTest::newRow("CAELIX") << "CAELIX" << "CAELIX ST";
    QTest::newRow("NIMBEX") << "NIMBEX" << "Nimbex ST";
    QTest::newRow("KORONTA STX") << "KORONTA STX" << "KORONTA STx";
    QTest::newRow("already normal") << "KORONTA STx" << "KORONTA STx";
    QTest::newRow("lower case stays") << "koronta stx" << "koronta stx";
    QTest::newRow("other model") << "TORVANE NG" << "TORVANE NG";
}

void TestVocabulary::modelNames()
{
    QFETCH(QString, received);
    QFETCH(QString, normalized);
    QCOMPARE(normalizeModelName(received), normalized);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
