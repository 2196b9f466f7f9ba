// The card's file-level pieces: report extraction, dates, the ISO 8859-1 text
// files and the DirInfo.XML folder files.
#include "cardfiles.h"
#include "cardreport.h"
#include "customerdatabaseconvertersdcard.h"
#include "ziv_testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Telvix;
using namespace ZivTest;

// Each test feeds small literal inputs, or files it writes into its own temporary directory, to
// the functions that read and write card files, and compares the results exactly. A test with a
// _data slot runs once per row, fetching the columns by name, so column names and types must agree
// between the two. Most expectations are fixed bytes or text, while the whole demo report and the
// DirInfo round trip compare the output with what went in. No state is kept between tests, so they
// may run alone or in any order.
class TestCardFiles : public QObject
{
    Q_OBJECT

private slots:
    void findItemsFindsValues_data();
    void findItemsFindsValues();
    void extractData1JoinsRecordLines_data();
    void extractData1JoinsRecordLines();
    void extractData1OfWholeDemoReport();
    void parseCardDate_data();
    void parseCardDate();
    void latin1ReplacesWhatItCannotHold();
    void singleLineTurnsBreaksIntoBlanks();
    void readLatin1FileRefusesWhatIsNoPlainFile();
    void readCardFileReusesItsBuffer_data();
    void readCardFileReusesItsBuffer();
    void sanitizeFolderName_data();
    void sanitizeFolderName();
    void dirInfoRoundTrip();
    void dirInfoThatCannotBeTakenLeavesBothUntouched_data();
    void dirInfoThatCannotBeTakenLeavesBothUntouched();
};

void TestCardFiles::findItemsFindsValues_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("found") << "x<!--240;Orvand GmbH><!--1;13.12.17>" << "240" << true << "Orvand GmbH";
    // The id must be followed directly by its semicolon: in "<!--115;" the 1 is followed by
    // another 1, so the search goes on to "<!--1;".
    QTest::newRow("id is not a prefix of a longer id") << "x<!--115;20><!--1;13.12.17>" << "1" << true << "13.12.17";
    QTest::newRow("missing") << "x<!--240;Orvand>" << "241" << false << "";
    // An item that opens the text counts as missing, which is why the other reports start with an
    // x.
    QTest::newRow("at position 0 does not count") << "<!--240;Orvand>" << "240" << false << "";
    // Found with an empty value differs from missing; only isFound() tells the two apart, as the
    // text is empty in both cases.
    QTest::newRow("empty value") << "x<!--248;>" << "248" << true << "";
    QTest::newRow("no closing bracket gives the rest") << "x<!--1;13.12" << "1" << true << "13.12";
    QTest::newRow("first occurrence wins") << "x<!--1;01.01.15><!--1;02.02.16>" << "1" << true << "01.01.15";
    // The first match settles the search even when it is refused: the second item, at position 15,
    // is not looked at.
    QTest::newRow("first occurrence at position 0 hides later ones")
        << "<!--1;01.01.15><!--1;02.02.16>" << "1" << false << "";
    // Openings are not matched against brackets. The search for 1 hits inside the value of 240 and
    // reads up to the next ">", giving b and not c.
    QTest::newRow("opening inside a value") << "x<!--240;a<!--1;b><!--1;c>" << "1" << true << "b";
    QTest::newRow("cut off after the id") << "x<!--240" << "240" << false << "";
}

void TestCardFiles::findItemsFindsValues()
{
    QFETCH(QString, report);
    QFETCH(QString, id);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const QByteArray bytes = report.toLatin1();
    const QByteArray idBytes = id.toLatin1();
    ReportItem alone[] = {idBytes.constData()};
    findItems(bytes, alone, 1);
    QCOMPARE(alone[0].value.isFound(), found);
    QCOMPARE(alone[0].value.text(), value);
    // Looked up together with others, each item is found where it is found alone.
    ReportItem items[] = {"241", idBytes.constData(), "1"};
    // For the rows that look up 1 or 241 this array holds the same id twice, so a duplicate must
    // be filled in as well, not just the first entry.
    findItems(bytes, items, 3);
    for (const ReportItem &item : items) {
        ReportItem single[] = {item.id};
        findItems(bytes, single, 1);
        QCOMPARE(item.value.text(), single[0].value.text());
        QCOMPARE(item.value.isFound(), single[0].value.isFound());
    }
}

// The rows show the steps of the result: the block runs from the first marker to the last, line
// ends and markers inside it vanish, four bytes go at the front and one at the back, and each
// "><!--" left in between becomes a line break.
void TestCardFiles::extractData1JoinsRecordLines_data()
{
    const QString m = QString::fromLatin1(Telvix::CardReport::blockMarker);
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("data1");
    QTest::newRow("two lines") << "x" + m + "<!--1;13.12.17><!--240;Orvand>" + m << true << "1;13.12.17\r\n240;Orvand";
    // The line break in the result comes from the "><!--" boundary, not from the report's own line
    // ends; those vanish even within a value, so "Orv" and "and" join up.
    QTest::newRow("line ends inside the block are dropped")
        << "<p>" + m + "\r\n<!--1;13.12.17>\r\n<!--240;Orv\r\nand>\r\n" + m + "tail" << true
        << "1;13.12.17\r\n240;Orvand";
    QTest::newRow("markers inside the block are dropped")
        << "x" + m + "<!--1;a>" + m + "<!--2;b>" + m << true << "1;a\r\n2;b";
    // The block "<!--1;a><!--" loses its first four bytes and its last one, leaving "1;a><!-". The
    // boundary needs that last byte, so it is no longer whole and must not become a line break.
    QTest::newRow("boundary whose last byte closes the block is kept as text")
        << "x" + m + "<!--1;a><!--" + m << true << "1;a><!-";
    // The boundary is whole only after the line ends and the marker are dropped, so a search of
    // the raw bytes for "><!--" would miss it.
    QTest::newRow("boundary across a line break and a marker")
        << "x" + m + "<!--1;a>\r\n" + m + "<!\r\n--2;b>" + m << true << "1;a\r\n2;b";
    // Only the final ">" is cut off, so the dashes of a "-->" ending stay in the value.
    QTest::newRow("line breaks before a marker between lines")
        << "x" + m + "\r\n<!--1;a>\r\n" + m + "\r\n<!--2;b-->\r\n" + m << true << "1;a\r\n2;b--";
    QTest::newRow("values longer than a run of sixteen")
        << "x" + m + "\r\n<!--241;A value well beyond sixteen bytes>\r\n<!--1;13.12.17>\r\n" + m << true
        << "241;A value well beyond sixteen bytes\r\n1;13.12.17";
    QTest::newRow("no marker") << "x<!--1;13.12.17>" << false << "";
    QTest::newRow("marker at position 0") << m + "<!--1;a>" + m << false << "";
    // One marker is enough for the block to count as found, but without a second one there is no
    // text.
    QTest::newRow("single marker") << "x" + m + "<!--1;a>" << true << "";
    QTest::newRow("empty block") << "x" + m + m << true << "";
    // Two bytes are fewer than the five that are cut off, so the length must not go below zero.
    QTest::newRow("short block") << "x" + m + "<!" + m << true << "";
    // The literal is split after \x04 because a hex escape takes in every hex digit that follows,
    // and b is one.
    QTest::newRow("control characters outside the markers")
        << "x\x04" + m + "<!--1;a\x04" "b>" + m + "\x04" << true << "1;a\x04" "b";
}

void TestCardFiles::extractData1JoinsRecordLines()
{
    QFETCH(QString, report);
    QFETCH(bool, found);
    QFETCH(QString, data1);
    // The buffer starts filled because old content must go in every case: rows without a block
    // expect empty text too.
    QByteArray text("left over");
    QCOMPARE(extractData1(report.toLatin1(), text), found);
    QCOMPARE(QString::fromLatin1(text), data1);
}

void TestCardFiles::extractData1OfWholeDemoReport()
{
    const QList<QByteArray> record = demoAnswer(QStringLiteral("measurement_KorontaSTX.txt"));
    // Guards against a demo answer that failed to load, as two nearly empty texts would compare
    // equal below.
    QVERIFY(record.size() > 30);
    QByteArray bytes;
    QVERIFY(extractData1(reportHtml(record), bytes));
    const QString text = QString::fromLatin1(bytes);
    QCOMPARE(text, recordText(record));
    // Equality alone would also hold if both sides had lost the umlaut in the same way.
    QVERIFY(text.contains(QStringLiteral("67;Heiz\u00f6l")));
}

void TestCardFiles::parseCardDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("short year 17") << "13.12.17" << QDate(2017, 12, 13);
    // The years 49 and 50 are the two sides of the century switch: 49 becomes 2049, 50 becomes
    // 1950.
    QTest::newRow("short year 49") << "13.12.49" << QDate(2049, 12, 13);
    QTest::newRow("short year 50") << "13.12.50" << QDate(1950, 12, 13);
    QTest::newRow("short year 99") << "31.12.99" << QDate(1999, 12, 31);
    QTest::newRow("long year") << "01.02.2016" << QDate(2016, 2, 1);
    QTest::newRow("invalid day") << "32.12.17" << QDate();
    QTest::newRow("garbage") << "yesterday" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestCardFiles::parseCardDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(Telvix::parseCardDate(text), date);
}

void TestCardFiles::latin1ReplacesWhatItCannotHold()
{
    QCOMPARE(toLatin1WithReplacement(QStringLiteral("M\u00fcller \u20ac")), QByteArray("M\xfcller ?"));
    // A character outside the basic plane is one character: one replacement.
    QCOMPARE(toLatin1WithReplacement(QString::fromUtf8("a\xF0\x9F\x94\xA5z")), QByteArray("a?z"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QVERIFY(writeLatin1File(path, QStringLiteral("Stra\u00dfe")));
    // The raw bytes are checked between writing and reading, since a round trip through some other
    // encoding would also return the same text. The sharp s must be the single byte DF.
    QCOMPARE(readFile(path), QByteArray("Stra\xdf" "e"));
    QString text;
    QVERIFY(readLatin1File(path, text));
    QCOMPARE(text, QStringLiteral("Stra\u00dfe"));
}

void TestCardFiles::singleLineTurnsBreaksIntoBlanks()
{
    // CR and LF together make one blank, not two, and the Unicode line separator U+2028 counts as
    // a break.
    QCOMPARE(singleLine(QStringLiteral("a\r\nb\nc\rd\u2028e")), QStringLiteral("a b c d e"));
}

void TestCardFiles::readLatin1FileRefusesWhatIsNoPlainFile()
{
    QTemporaryDir dir;
    QString text;
    QVERIFY(!readLatin1File(dir.filePath(QStringLiteral("missing")), text));
    QVERIFY(!readLatin1File(dir.path(), text));
    // A pipe would block the reader for ever.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.htm")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QVERIFY(!readLatin1File(QString::fromLocal8Bit(fifo), text));
    // A device that never reports an end: reading it to the end would not finish.
    QVERIFY(!readLatin1File(QStringLiteral("/dev/zero"), text));
}

void TestCardFiles::readCardFileReusesItsBuffer_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("read");
    // Sizes lie on and beside 4096 bytes and 16 KiB, where reading in blocks could drop or repeat
    // a byte.
    QTest::newRow("empty") << 0 << maximumCardFileSize << true;
    QTest::newRow("one byte") << 1 << maximumCardFileSize << true;
    QTest::newRow("one page") << 4096 << maximumCardFileSize << true;
    QTest::newRow("one page + 1") << 4096 + 1 << maximumCardFileSize << true;
    QTest::newRow("16 KiB - 1") << 16 * 1024 - 1 << maximumCardFileSize << true;
    QTest::newRow("16 KiB") << 16 * 1024 << maximumCardFileSize << true;
    QTest::newRow("16 KiB + 1") << 16 * 1024 + 1 << maximumCardFileSize << true;
    // The only row above the 200 KiB of the first file, so here the buffer has to grow on reuse
    // instead of shrinking.
    QTest::newRow("larger than the last file") << 300 * 1024 << maximumCardFileSize << true;
    // The limit itself is still allowed: 1000 bytes pass, 1001 are refused.
    QTest::newRow("exactly the limit") << 1000 << qint64(1000) << true;
    QTest::newRow("one byte over the limit") << 1001 << qint64(1000) << false;
    QTest::newRow("far over the limit") << 100 * 1024 << qint64(1000) << false;
}

// One buffer serves all reports of a folder: a file read after a larger one must
// come back whole and without the larger one's tail.
void TestCardFiles::readCardFileReusesItsBuffer()
{
    QFETCH(int, size);
    QFETCH(qint64, limit);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QByteArray expected(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        expected[i] = char('a' + i % 26);
    const QString larger = dir.filePath(QStringLiteral("larger.htm"));
    const QString file = dir.filePath(QStringLiteral("file.htm"));
    // The "#" does not occur in the letters of the second file, so any remainder of this one would
    // show.
    QVERIFY(writeFile(larger, QByteArray(200 * 1024, '#')));
    QVERIFY(writeFile(file, expected));

    QByteArray buffer;
    QVERIFY(readCardFile(QFileInfo(larger), buffer));
    QCOMPARE(buffer.size(), 200 * 1024);
    QCOMPARE(readCardFile(QFileInfo(file), buffer, limit), read);
    // After a refusal the content of the buffer is left open; only the return value counts.
    if (read)
        QCOMPARE(buffer, expected);
}

void TestCardFiles::sanitizeFolderName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "01_MEIER" << "01_MEIER";
    QTest::newRow("umlaut") << "01_M\u00dcLLE" << "01_M_LLE";
    // Replacement is one for one: seven dots and slashes give seven underscores, so no path
    // separator and no ".." is left in the name.
    QTest::newRow("separators and dots") << "../..\\/X" << "_______X";
    // Lower case letters are replaced, not raised, so a caller that wants to keep them has to
    // convert to upper case first.
    QTest::newRow("lower case") << "ab" << "__";
    QTest::newRow("control") << QString::fromLatin1("A\tB\nC") << "A_B_C";
}

void TestCardFiles::sanitizeFolderName()
{
    QFETCH(QString, text);
    QFETCH(QString, folder);
    QCOMPARE(CustomerDatabaseConverterSdCard::sanitizeFolderName(text), folder);
}

void TestCardFiles::dirInfoRoundTrip()
{
    QTemporaryDir dir;
    Customer customer;
    // Characters with a meaning in XML, which must be escaped on writing and come back unchanged.
    customer.customerId = QStringLiteral("K<1>&\"2\"");
    customer.address.name = QStringLiteral("M\u00fcller");
    customer.address.email = QStringLiteral("m@example.org");
    Fireplace fireplace;
    fireplace.fireplaceNumber = QStringLiteral("3");
    fireplace.fireplaceId = QStringLiteral("F1");
    fireplace.fuelId = QStringLiteral("FUEL_NAT_GAS");
    fireplace.burnerManufacturer = QStringLiteral("Blue");
    fireplace.airDuct = QStringLiteral("LAS");
    fireplace.address.street = QStringLiteral("Weg 1");
    // Neither A nor B exists yet, so writing has to create both levels.
    QVERIFY(writeDirInfo(dir.path(), QStringLiteral("A/B"), customer, fireplace));
    const QByteArray xml = readFile(dir.filePath(QStringLiteral("A/B/DirInfo.XML")));
    // Element names are checked in the raw text because a round trip would pass with any name that
    // writer and reader share.
    QVERIFY(xml.contains("<BurnerMaufacturer>Blue</BurnerMaufacturer>"));
    QVERIFY(xml.contains("<Fuel FuelId=\"FUEL_NAT_GAS\"/>"));

    Customer readCustomer;
    Fireplace readFireplace;
    // Set beforehand to show that reading fills in the folder's data but keeps the measurements
    // the fireplace already has.
    readFireplace.measurements = {QByteArray("1;13.12.17")};
    QVERIFY(readDirInfo(dir.filePath(QStringLiteral("A/B/DirInfo.XML")), readCustomer, readFireplace));
    QCOMPARE(readCustomer.customerId, customer.customerId);
    QCOMPARE(readCustomer.address.name, customer.address.name);
    QCOMPARE(readCustomer.address.email, customer.address.email);
    QCOMPARE(readFireplace.fireplaceNumber, fireplace.fireplaceNumber);
    QCOMPARE(readFireplace.fuelId, fireplace.fuelId);
    QCOMPARE(readFireplace.burnerManufacturer, fireplace.burnerManufacturer);
    QCOMPARE(readFireplace.airDuct, fireplace.airDuct);
    QCOMPARE(readFireplace.address.street, fireplace.address.street);
    QCOMPARE(readFireplace.measurements.toList(), QList<QByteArray>{"1;13.12.17"});
}

void TestCardFiles::dirInfoThatCannotBeTakenLeavesBothUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not well-formed")
        << QByteArray("<DirInfoFromPC><Customer CustomerId=\"X\"><Address><Name>N</Name></Address>");
    // The customer and the root are complete before the error comes, so the reader may hand over
    // its results only once the whole document has parsed.
    QTest::newRow("breaks after the customer")
        << QByteArray("<DirInfoFromPC><Customer CustomerId=\"X\"/></DirInfoFromPC><oops");
    QTest::newRow("other root") << QByteArray("<DirInfo><Customer CustomerId=\"X\"/></DirInfo>");
    QTest::newRow("empty") << QByteArray();
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity repeats the one before it ten times: a is 10 characters, a1 is 100, and a9 would
    // be ten thousand million. The reader must refuse this instead of expanding it.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY a" + QByteArray::number(i) + " \""
            + QByteArray("&a" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";").repeated(10) + "\">";
    }
    laughs += "]><DirInfoFromPC><Customer CustomerId=\"&a9;\"/></DirInfoFromPC>";
    QTest::newRow("entity expansion") << laughs;
}

void TestCardFiles::dirInfoThatCannotBeTakenLeavesBothUntouched()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DirInfo.XML"));
    QVERIFY(writeFile(path, content));
    Customer customer;
    customer.customerId = QStringLiteral("before");
    Fireplace fireplace;
    // Known values in both objects reveal a reader that fills them while parsing: the customer id
    // would then have become X.
    fireplace.measurements = {QByteArray("m")};
    QVERIFY(!readDirInfo(path, customer, fireplace));
    QCOMPARE(customer.customerId, QStringLiteral("before"));
    QCOMPARE(fireplace.measurements.toList(), QList<QByteArray>{"m"});
}

// Creates a QCoreApplication, so the test runs without a display. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCardFiles)
#include "tst_cardfiles.moc"
