// Reading, deleting and writing the customer data of both card layouts.
#include "cardfiles.h"
#include "customerdatabaseconvertersdcard.h"
#include "ziv_testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Telvix;
using namespace ZivTest;

namespace {

// Seven semicolons part eight fields, as many as DBHEADER.CSV has column names. No line end is
// included: databaseTable() adds "\r\n", and the tests of saved tables compare it with lines
// already split at "\n".
const QByteArray emptyLine = ";;;;;;;";

// Lays out a table of 1000 rows: up to 990 given lines, padded with empty ones, then MEM_01 to
// MEM_10. Row numbers start at 0 and name the report folders, so the first line given belongs to
// MEMORY/0000. Lines past the 990th would be dropped without a word.
QByteArray databaseTable(const QList<QByteArray> &lines)
{
    QByteArray table;
    for (int i = 0; i < 990; ++i)
        table += (i < lines.size() ? lines.at(i) : emptyLine) + "\r\n";
    // These ten take rows 990 to 999, so MEM_03 is row 990 + 3 - 1 = 992 and its reports lie in
    // MEMORY/0992.
    for (int i = 1; i <= 10; ++i)
        table += "MEM_" + QByteArray::number(i).rightJustified(2, '0') + ";;;;;;;\r\n";
    return table;
}

// The record comes as a list, so that withItem() can change single items before reportHtml() wraps
// it into a report.
QList<QByteArray> koronta()
{
    return demoAnswer(QStringLiteral("measurement_KorontaSTX.txt"));
}

// A second record that differs from koronta() in its contents, so that tests can tell which report
// was taken first. It has no item 244, which leaves an empty serial number on device-info cards.
QList<QByteArray> dust()
{
    return demoAnswer(QStringLiteral("measurement_Dust.txt"));
}

// The name goes into the customer's own address only; the address of each fireplace stays empty
// until a test fills it. Fireplaces are numbered from "1". Tests that call fireplaces.first() on
// the result need at least one.
Customer customerWith(const QString &id, const QString &name, int fireplaces = 1)
{
    Customer customer;
    customer.customerId = id;
    customer.address.name = name;
    for (int i = 0; i < fireplaces; ++i) {
        Fireplace fireplace;
        fireplace.fireplaceNumber = QString::number(i + 1);
        customer.fireplaces.append(fireplace);
    }
    return customer;
}

// Returns the saved table row by row, so that an index here equals the row number and the number
// of its MEMORY folder. Splitting at "\n" alone would leave a "\r" on each row, so comparisons
// with these rows also fail if a save wrote "\r\n".
QStringList tableLines(const QString &root)
{
    const QString table = QString::fromLatin1(readFile(root + QStringLiteral("/MEMORY/DATABASE.CSV")));
    QStringList lines = table.split(QLatin1Char('\n'));
    // The newline that ends the last row yields one empty piece after it, which would make 1001
    // rows of 1000. split() returns at least one piece even for empty text, so last() is valid
    // here.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Each test builds its card in a temporary folder of its own, so none depends on what another left
// behind. Reading tests go through loadCard(). Most writing tests only open() a card that has a
// marker file, set customers by hand and save(). A failed QVERIFY or QCOMPARE leaves the test
// function at once, which matters where a test has something to restore.
class TestSdCard : public QObject
{
    Q_OBJECT

private slots:
    void recognisesTheLayoutByItsMarker_data();
    void recognisesTheLayoutByItsMarker();
    void databaseLineWithoutDirInfo();
    void databaseLinesThatMakeNoCustomer();
    void databaseReportsAndDirInfo();
    void whatDirInfoStandsFor_data();
    void whatDirInfoStandsFor();
    void devInfoFoldersBecomeCustomers();
    void devInfoDirInfoThatIsBrokenKeepsMeasurements();
    void devInfoWalkStaysOnTheCard();
    void lastMeasurementDateOnlyFromFireplacesWithMeasurements();
    void cardFoldersKeepTheirOrder();
    void reportsAreTakenInTheOrderOfTheirNames_data();
    void reportsAreTakenInTheOrderOfTheirNames();

    // The tests from here to writtenCardsReadBack() save customers set in the test and look at the
    // resulting files.
    void emptyDatabaseTable();
    void databaseLinesFollowTheFireplaces();
    void databaseValuesStayOnTheirLine();
    void databaseTableStopsAt990Fireplaces();
    void addressFile();
    void devInfoGroupsAndFolders();
    void devInfoTextFileIsLatin1OnFourLines();
    void writtenCardsReadBack_data();
    void writtenCardsReadBack();

    // The remaining tests are about deleteCustomerData() and about operations that have to report
    // failure.
    void deleteRotatesDatabaseBackups();
    void deleteDropsTheOldestOfNineBackups();
    void deleteDevInfoData();
    void deleteRemovesLinksNotTheirTargets();
    void operationsFailWhenTheCardIsGone();
    void readOnlyCardFailsToDelete_data();
    void readOnlyCardFailsToDelete();
};

// The first two columns say which marker files are laid out, the last two what the converter
// should make of them. With both markers present the card is opened, but as a database card.
void TestSdCard::recognisesTheLayoutByItsMarker_data()
{
    QTest::addColumn<bool>("devInfoMarker");
    QTest::addColumn<bool>("databaseMarker");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("devInfo");
    QTest::newRow("none") << false << false << false << false;
    QTest::newRow("device info") << true << false << true << true;
    QTest::newRow("database") << false << true << true << false;
    QTest::newRow("both count as database") << true << true << true << false;
}

// Checks the layout flags after loading, for each combination of the two marker files.
void TestSdCard::recognisesTheLayoutByItsMarker()
{
    QFETCH(bool, devInfoMarker);
    QFETCH(bool, databaseMarker);
    QFETCH(bool, opened);
    QFETCH(bool, devInfo);
    QTemporaryDir dir;
    if (devInfoMarker)
        QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    if (databaseMarker)
        QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), databaseTable({})));
    CustomerDatabaseConverterSdCard card;
    // The path is passed with a slash at its end, while rootPath() must give it back without one.
    QCOMPARE(card.loadCard(dir.path() + QStringLiteral("/")), opened);
    QCOMPARE(card.rootPath(), dir.path());
    QCOMPARE(card.devInfoCard, devInfo);
    QCOMPARE(card.databaseCard, opened && !devInfo);
    // This follows the layout chosen, not the mere presence of the file: in the row with both
    // markers DEVINFO.XML exists and false is still expected.
    QCOMPARE(card.hasDevInfoMarker(), devInfo);
    QCOMPARE(card.instrumentInfoIncomplete, !opened);
}

// Without a DirInfo.XML the table's line alone makes the customer. Meier has no id and gets
// AutoCuID_001; the other line shows that spaces around name and id are cut off and that byte FC
// is read as Latin-1.
void TestSdCard::databaseLineWithoutDirInfo()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")),
                      databaseTable({"Meier;;12;Main Road 1;Town;;;", " M\xfcller ; K7 ;1;;;Keller;BK;Blue"})));
    // The first line has an empty report folder and the second has none at all; both must become
    // customers without measurements.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("MEMORY/0000"))));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 2);
    const Customer &meier = card.customers.at(0);
    QCOMPARE(meier.customerId, QStringLiteral("AutoCuID_001"));
    QCOMPARE(meier.fireplaces.size(), 1);
    const Fireplace &fireplace = meier.fireplaces.first();
    QCOMPARE(fireplace.fireplaceNumber, QStringLiteral("12"));
    // Name, street and city of a table line land in the fireplace's address, not in the
    // customer's. whatDirInfoStandsFor() relies on the same difference.
    QCOMPARE(fireplace.address.name, QStringLiteral("Meier"));
    QCOMPARE(fireplace.address.street, QStringLiteral("Main Road 1"));
    QCOMPARE(fireplace.address.city, QStringLiteral("Town"));
    QVERIFY(fireplace.measurements.isEmpty());
    const Customer &mueller = card.customers.at(1);
    QCOMPARE(mueller.customerId, QStringLiteral("K7"));
    QCOMPARE(mueller.fireplaces.first().address.name, QStringLiteral("M\u00fcller"));
    QCOMPARE(mueller.fireplaces.first().installPlace, QStringLiteral("Keller"));
    QCOMPARE(mueller.fireplaces.first().boilerType, QStringLiteral("BK"));
    QCOMPARE(mueller.fireplaces.first().burnerType, QStringLiteral("Blue"));
    QVERIFY(card.lastMeasurementDate.isEmpty());
}

// Covers lines that are skipped and the numbering of those that remain. A line needs exactly eight
// fields and a name that is not blank.
void TestSdCard::databaseLinesThatMakeNoCustomer()
{
    QTemporaryDir dir;
    // "six" and "eight" tell how many semicolons follow, giving seven and nine fields, so both are
    // dropped. The next two have eight fields but an empty or blank name. Only A and B are left,
    // and they count although they have no reports.
    const QList<QByteArray> lines = {"six;;;;;;", "eight;;;;;;;;", ";id;1;;;;;", "  ;id;1;;;;;", "A;;;;;;;", "B;;;;;;;"};
    QByteArray table = databaseTable(lines);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), table));
    // MEM_03 holds a report: only that MEM line becomes a customer.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0992/r.htm")), reportHtml(koronta())));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QStringList ids;
    for (const Customer &customer : qAsConst(card.customers))
        ids.append(customer.customerId);
    // Skipped lines use up no number: A is the fifth line and still gets 001, B gets 002 and the
    // MEM_03 row 003.
    QCOMPARE(ids, (QStringList{QStringLiteral("AutoCuID_001"), QStringLiteral("AutoCuID_002"),
                               QStringLiteral("AutoCuID_003")}));
    QCOMPARE(card.customers.at(2).fireplaces.first().address.name, QStringLiteral("MEM_03"));
    QCOMPARE(card.customers.at(2).fireplaces.first().measurements.size(), 1);
}

// The folder file is looked up in the listed folder: a link to one is read, anything
// else of that name keeps the table's line from standing in for it, and a pipe is
// never opened.
void TestSdCard::whatDirInfoStandsFor_data()
{
    // The name column holds whichever of the customer's or the fireplace's name is expected to be
    // set. An empty id and name mean that neither DirInfo.XML nor the table's line supplied them.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("customerId");
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "file" << "PC-1" << "Office name";
    QTest::newRow("link to a file") << "link" << "PC-1" << "Office name";
    QTest::newRow("link to nothing") << "broken link" << "T1" << "Table name";
    QTest::newRow("folder") << "folder" << "" << "";
    QTest::newRow("pipe") << "pipe" << "" << "";
}

// Puts one kind of entry in the place of DirInfo.XML, beside a valid report and a valid table
// line, and checks where id and name are taken from.
void TestSdCard::whatDirInfoStandsFor()
{
    QFETCH(QString, kind);
    QFETCH(QString, customerId);
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Link targets lie in a second folder, so that the links lead off the card.
    QTemporaryDir outside;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), databaseTable({"Table name;T1;1;;;;;"})));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/a.htm")), reportHtml(koronta())));
    const Customer fromPc = customerWith(QStringLiteral("PC-1"), QStringLiteral("Office name"));
    const QString dirInfo = dir.filePath(QStringLiteral("MEMORY/0000/DirInfo.XML"));
    if (kind == QLatin1String("file")) {
        QVERIFY(writeDirInfo(dir.path(), QStringLiteral("MEMORY/0000"), fromPc, fromPc.fireplaces.first()));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(writeDirInfo(outside.path(), QStringLiteral("far"), fromPc, fromPc.fireplaces.first()));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("far/DirInfo.XML")), dirInfo));
    } else if (kind == QLatin1String("broken link")) {
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("gone/DirInfo.XML")), dirInfo));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(dirInfo));
    } else {
        // Opening a pipe for reading waits until somebody writes to it, so a reader that opened
        // this one would hang the test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(dirInfo).constData(), 0600), 0);
    }
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 1);
    const Customer &customer = card.customers.first();
    QCOMPARE(customer.customerId, customerId);
    // DirInfo.XML sets the customer's name and a table line the fireplace's, so exactly one of the
    // two should be filled. Joined, they give "Office name" or "Table name"; if both were set, the
    // text would be too long and the comparison would fail.
    QCOMPARE(customer.address.name + customer.fireplaces.first().address.name, name);
    // The report counts in every row, also where the entry in place of DirInfo.XML cannot be used.
    QCOMPARE(customer.fireplaces.first().measurements.size(), 1);
}

// Checks that DirInfo.XML takes precedence over the table's line, which files of a folder count as
// reports, and what is collected over the whole card.
void TestSdCard::databaseReportsAndDirInfo()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")),
                      databaseTable({"Table name;T1;1;;;;;", "Second;T2;1;;;;;"})));
    Customer fromPc = customerWith(QStringLiteral("PC-1"), QStringLiteral("Office name"));
    fromPc.fireplaces.first().fireplaceId = QStringLiteral("F9");
    QVERIFY(writeDirInfo(dir.path(), QStringLiteral("MEMORY/0000"), fromPc, fromPc.fireplaces.first()));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/a.htm")), reportHtml(koronta())));
    // Four files are laid out and two must be taken: the suffix counts in capitals too, c.htm has
    // no record in it, and d.txt has one but the wrong suffix.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/b.HTM")), reportHtml(dust())));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/c.htm")), "no marker in here"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/d.txt")), reportHtml(dust())));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 2);
    const Customer &first = card.customers.first();
    QCOMPARE(first.customerId, QStringLiteral("PC-1"));
    QCOMPARE(first.address.name, QStringLiteral("Office name"));
    QCOMPARE(first.fireplaces.first().fireplaceId, QStringLiteral("F9"));
    QCOMPARE(first.fireplaces.first().measurements.toList(),
             (QList<QByteArray>{recordText(koronta()).toLatin1(), recordText(dust()).toLatin1()}));
    // Instrument data is gathered into sets over all records. The two records name different
    // serial numbers and types but the same manufacturer, so that set holds a single entry.
    QCOMPARE(card.serialNumbers, (std::set<QString>{QStringLiteral("01-46-00100"), QStringLiteral("02-51-00042")}));
    QCOMPARE(card.instrumentTypes, (std::set<QString>{QStringLiteral("KORONTA STX"), QStringLiteral("VIRESCO STE")}));
    QCOMPARE(card.manufacturers, std::set<QString>{QStringLiteral("Orvand GmbH")});
    QCOMPARE(card.lastMeasurementDate, QStringLiteral("2015-06-30"));
    QCOMPARE(card.measurementCount(), 2);
    // The second line has no reports, yet its fireplace is counted; only measurementCount() leaves
    // it out.
    QCOMPARE(card.fireplaceCount(), 2);
}

// Each row names the files for the two records and says whether the koronta() record is expected
// first. Names are compared by character code, so "C" (43 hex) comes before "a" (61 hex).
void TestSdCard::reportsAreTakenInTheOrderOfTheirNames_data()
{
    QTest::addColumn<QString>("korontaName");
    QTest::addColumn<QString>("dustName");
    QTest::addColumn<bool>("korontaFirst");
    QTest::newRow("ASCII") << "b.htm" << "a.htm" << false;
    QTest::newRow("capitals before small letters") << "C.htm" << "a.htm" << true;
    QTest::newRow("digits") << "00000010.htm" << "00000009.htm" << false;
    // The accented letter is U+00E9 and z is U+007A, so z.htm and with it the dust record comes
    // first.
    QTest::newRow("one name beyond ASCII") << QString::fromUtf8("\xc3\xa9.htm") << "z.htm" << false;
    // UTF-16 puts a character beyond the basic plane before U+FF41; UTF-8 the other way round.
    QTest::newRow("text order, not byte order")
        << QString::fromUtf8("\xef\xbd\x81.htm") << QString::fromUtf8("\xf0\x9f\x98\x80.htm") << false;
}

// Loads one folder with two reports and compares the order of their measurements.
void TestSdCard::reportsAreTakenInTheOrderOfTheirNames()
{
    QFETCH(QString, korontaName);
    QFETCH(QString, dustName);
    QFETCH(bool, korontaFirst);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), databaseTable({"Name;T1;1;;;;;"})));
    // The koronta() file is written first in every row, so rows that expect the dust record first
    // also show that the order of creation does not decide.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/") + korontaName), reportHtml(koronta())));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/") + dustName), reportHtml(dust())));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 1);
    const QByteArray first = recordText(korontaFirst ? koronta() : dust()).toLatin1();
    const QByteArray second = recordText(korontaFirst ? dust() : koronta()).toLatin1();
    QCOMPARE(card.customers.first().fireplaces.first().measurements.toList(), (QList<QByteArray>{first, second}));
}

// On a device-info card a folder becomes a customer if it has a DirInfo.XML or at least one
// instrument report. Four folders are laid out, of which the one with a foreign page and the empty
// one must yield nothing.
void TestSdCard::devInfoFoldersBecomeCustomers()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    const Customer a = customerWith(QStringLiteral("A-1"), QStringLiteral("Anton"));
    // This folder is written before the 01_ one but is expected second, because customers follow
    // the folder names. It has no reports, and its DirInfo.XML is enough to make it a customer.
    QVERIFY(writeDirInfo(dir.path(), QStringLiteral("02_AN-AN/01_ANTON"), a, a.fireplaces.first()));
    // A folder with an instrument report but no DirInfo.XML: named after its path.
    const QList<QByteArray> record = withItem(koronta(), "244", "F-244");
    QVERIFY(writeFile(dir.filePath(QStringLiteral("01_XX-XX/01_NEW/r1.htm")), reportHtml(record)));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("01_XX-XX/01_NEW/r2.htm")), reportHtml(dust())));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("01_XX-XX/02_NONE/r.htm")), "<html>foreign page</html>"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("03_EMPTY"))));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 2);
    QCOMPARE(card.customers.at(0).customerId, QStringLiteral("01_XX-XX/01_NEW"));
    QCOMPARE(card.customers.at(0).fireplaces.first().measurements.size(), 2);
    QCOMPARE(card.customers.at(1).customerId, QStringLiteral("A-1"));
    QCOMPARE(card.customers.at(1).address.name, QStringLiteral("Anton"));
    QVERIFY(card.customers.at(1).fireplaces.first().measurements.isEmpty());
    // Device-info cards carry the serial number in item 244; the dust record has none.
    QCOMPARE(card.serialNumbers, (std::set<QString>{QString(), QStringLiteral("F-244")}));
}

// The XML breaks off after the Customer start tag. The id "X" that was already readable must not
// be kept, nor is the folder's path used in its place: the id stays empty, while the report beside
// the file is still read.
void TestSdCard::devInfoDirInfoThatIsBrokenKeepsMeasurements()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("G/F/DirInfo.XML")), "<DirInfoFromPC><Customer CustomerId=\"X\">"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("G/F/r.htm")), reportHtml(koronta())));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 1);
    QVERIFY(card.customers.first().customerId.isEmpty());
    QCOMPARE(card.customers.first().fireplaces.first().measurements.size(), 1);
}

// Each entry here would give a measurement or block the reader if it were followed: a linked
// folder, a linked report, a pipe and hidden entries. The folder F itself is real, so only the
// treatment of its contents keeps it from becoming a customer.
void TestSdCard::devInfoWalkStaysOnTheCard()
{
    QTemporaryDir outside;
    QVERIFY(writeFile(outside.filePath(QStringLiteral("far/r.htm")), reportHtml(koronta())));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("far")), dir.filePath(QStringLiteral("linked"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("F"))));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("far/r.htm")), dir.filePath(QStringLiteral("F/link.htm"))));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("F/pipe.htm"))).constData(), 0600), 0);
    // Hidden folders and files are no instrument's either.
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".hidden/r.htm")), reportHtml(koronta())));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("F/.r.htm")), reportHtml(koronta())));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QCOMPARE(card.customers.size(), 0);
}

// Checks the newest date over all reports, how two-digit years are read, and that a second load
// starts afresh.
void TestSdCard::lastMeasurementDateOnlyFromFireplacesWithMeasurements()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), databaseTable({"A;1;1;;;;;", "B;2;1;;;;;"})));
    // Day, month and year become an ISO date: 13.12.49 is 2049-12-13 and 13.12.50 is 1950-12-13.
    // The file that comes later by name thus holds the older date and must not replace the newer
    // one.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/r.htm")),
                      reportHtml(withItem(koronta(), "1", "13.12.49"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/0000/s.htm")),
                      reportHtml(withItem(koronta(), "1", "13.12.50"))));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    // The record's first item 1 counts; 49 lies in this century, 50 in the last.
    QCOMPARE(card.lastMeasurementDate, QStringLiteral("2049-12-13"));

    QTemporaryDir undated;
    QVERIFY(writeFile(undated.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), databaseTable({"A;1;1;;;;;"})));
    QVERIFY(writeFile(undated.filePath(QStringLiteral("MEMORY/0000/r.htm")),
                      reportHtml(withItem(koronta(), "1", "no date"))));
    // The same converter is used again on purpose: a date left over from the first card would show
    // as 2049-12-13 here. The undated report still counts as a measurement.
    QVERIFY(card.loadCard(undated.path()));
    QVERIFY(card.lastMeasurementDate.isEmpty());
    QCOMPARE(card.measurementCount(), 1);
}

// Folders are read side by side; customers, their reports and the numbering of
// customers without an id still follow the card's order.
void TestSdCard::cardFoldersKeepTheirOrder()
{
    // Enough folders that an order depending on which is finished first would be likely to show.
    const int count = 150;
    QTemporaryDir devInfo;
    QVERIFY(writeFile(devInfo.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    QTemporaryDir database;
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(3, '0');
        // The number goes into both items because the device-info half looks for it in item 244
        // and the database half in item 248.
        const QList<QByteArray> record = withItem(withItem(koronta(), "244", "S" + number), "248", "S" + number);
        QVERIFY(writeFile(devInfo.filePath(QStringLiteral("F%1/r.htm").arg(i, 3, 10, QLatin1Char('0'))),
                          reportHtml(record)));
        // Every third line, starting with row 0, brings its own id such as C000 or C003; the
        // others leave the field empty and must be numbered.
        lines.append("Name " + number + (i % 3 ? QByteArray(";;1;;;;;") : ";C" + number + ";1;;;;;"));
        QVERIFY(writeFile(database.filePath(QStringLiteral("MEMORY/%1/r.htm").arg(i, 4, 10, QLatin1Char('0'))),
                          reportHtml(record)));
    }
    QVERIFY(writeFile(database.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), databaseTable(lines)));

    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(devInfo.path()));
    QCOMPARE(card.customers.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(card.customers.at(i).customerId, QStringLiteral("F") + number);
        QVERIFY(QString::fromLatin1(card.customers.at(i).fireplaces.first().measurements.first())
                    .contains(QStringLiteral("244;S") + number));
    }
    // The serial numbers form a set, so its size equals the count only if each folder's record was
    // read and none was mixed up with another.
    QCOMPARE(int(card.serialNumbers.size()), count);

    // A second load on the same converter must replace the customers: 300 instead of 150 would
    // mean that the first card's were kept.
    QVERIFY(card.loadCard(database.path()));
    QCOMPARE(card.customers.size(), count);
    int autoId = 0;
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        const Customer &customer = card.customers.at(i);
        QCOMPARE(customer.fireplaces.first().address.name, QStringLiteral("Name ") + number);
        // The counter moves only for lines without an id: row 1 gets 001, row 2 gets 002, row 3
        // keeps C003 and row 4 gets 003. Numbering by row, or in the order in which folders are
        // finished, would fail here.
        QCOMPARE(customer.customerId, i % 3 ? QStringLiteral("AutoCuID_%1").arg(++autoId, 3, 10, QLatin1Char('0'))
                                            : QStringLiteral("C") + number);
        QVERIFY(QString::fromLatin1(customer.fireplaces.first().measurements.first())
                    .contains(QStringLiteral("248;S") + number));
    }
}

// Saving without customers still writes a complete table of 990 empty rows and ten MEM rows,
// replacing the old content. Without tester data no ADDRESS.TXT is made.
void TestSdCard::emptyDatabaseTable()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), "old"));
    CustomerDatabaseConverterSdCard card;
    // open() asks only for the marker file; "old" is no valid table line and does no harm.
    QVERIFY(card.open(dir.path()));
    QVERIFY(card.save());
    const QStringList lines = tableLines(dir.path());
    QCOMPARE(lines.size(), 1000);
    QCOMPARE(lines.count(QString::fromLatin1(emptyLine)), 990);
    QCOMPARE(lines.at(990), QStringLiteral("MEM_01;;;;;;;"));
    QCOMPARE(lines.at(999), QStringLiteral("MEM_10;;;;;;;"));
    // Rows end in "\n" alone when saved, and the last one has its newline too. A "\r" before it
    // would fail this check.
    QVERIFY(readFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV"))).endsWith("MEM_10;;;;;;;\n"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("MEMORY/DBHEADER.CSV"))),
             QByteArray("Name;Customer ID;Fireplace Number;Street;City;Install Place;Boiler Type;Burner Type\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ADDRESS.TXT"))));
}

// Each fireplace gets a row and a folder of the same number, counted on across customers: two for
// the first, then one for each of the others. Empty values are written as a single space in these
// rows, while unused rows have nothing between the semicolons.
void TestSdCard::databaseLinesFollowTheFireplaces()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), ""));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    Customer two = customerWith(QStringLiteral(" K1 "), QStringLiteral("Kunde"), 2);
    two.address.street = QStringLiteral("Weg 1");
    two.address.postcode = QStringLiteral("77933");
    two.address.city = QStringLiteral("Lahr");
    Fireplace &second = two.fireplaces[1];
    second.address.street = QStringLiteral("Nebenweg 2");
    second.installPlace = QStringLiteral("Keller");
    second.fireplaceId = QStringLiteral("F2");
    second.boilerManufacturer = QStringLiteral("Vitola");
    second.burnerType = QStringLiteral("Blue");
    card.customers = {two, customerWith(QStringLiteral("K2"), QStringLiteral("  ")),
                      customerWith(QString(), QString())};
    QVERIFY(card.save());
    const QStringList lines = tableLines(dir.path());
    // The first fireplace has no address of its own, so the customer's is used, with postcode and
    // city joined in one field. The id is trimmed in its column.
    QCOMPARE(lines.at(0), QStringLiteral("Kunde;K1;1;Weg 1;77933 Lahr; ; ; "));
    // The fireplace's own address has a street but no name: its name stays empty.
    QCOMPARE(lines.at(1), QStringLiteral(" K1 ;K1;2;Nebenweg 2; ;Keller F2;Vitola;Blue"));
    // A name of spaces counts as none, so the id takes its place.
    QCOMPARE(lines.at(2), QStringLiteral("K2;K2;1; ; ; ; ; "));
    // With neither name nor id a name is made up, here with the same number as the row and its
    // folder, MEMORY/0003.
    QCOMPARE(lines.at(3), QStringLiteral("AutoName_0003; ;1; ; ; ; ; "));
    QCOMPARE(lines.at(4), QString::fromLatin1(emptyLine));
    for (const char *folder : {"MEMORY/0000", "MEMORY/0001", "MEMORY/0002", "MEMORY/0003"})
        QVERIFY(QFileInfo(dir.filePath(QString::fromLatin1(folder) + QStringLiteral("/DirInfo.XML"))).isFile());
    // Rows without a fireplace get no folder.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MEMORY/0004"))));
}

// A semicolon or line break inside a value would shift the fields or rows after it, and readers
// would then take the wrong folder for a customer.
void TestSdCard::databaseValuesStayOnTheirLine()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), ""));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    Customer customer = customerWith(QStringLiteral("K;1"), QStringLiteral("M\u00fcller;\r\nSohn \u20ac"));
    customer.address.street = QStringLiteral("Weg\n1");
    card.customers = {customer};
    QVERIFY(card.save());
    const QByteArray table = readFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")));
    // The semicolon becomes a comma, "\r\n" becomes one space just as "\n" does, and the euro
    // sign, which Latin-1 lacks, becomes a question mark.
    QVERIFY(table.startsWith("M\xfcller, Sohn ?;K,1;1;Weg 1; ; ; ; \n"));
    QCOMPARE(table.count('\n'), 1000);
}

// With 995 fireplaces the last five find no row. save() still returns true, so the caller is not
// told that they were left out.
void TestSdCard::databaseTableStopsAt990Fireplaces()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), ""));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    card.customers = {customerWith(QStringLiteral("K"), QStringLiteral("Many"), 995)};
    QVERIFY(card.save());
    const QStringList lines = tableLines(dir.path());
    QCOMPARE(lines.size(), 1000);
    // Rows count from 0 and fireplaces from 1, so row 989 holds fireplace 990. Row 990 already
    // belongs to MEM_01, which is why no folder MEMORY/0990 may appear.
    QCOMPARE(lines.at(989), QStringLiteral("Many;K;990; ; ; ; ; "));
    QCOMPARE(lines.at(990), QStringLiteral("MEM_01;;;;;;;"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MEMORY/0990"))));
}

// ADDRESS.TXT holds one value per line, at most 24 characters long, and has no newline after the
// last.
void TestSdCard::addressFile()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), ""));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    card.tester.name = QStringLiteral("Bezirksschornsteinfegerm"); // 24 characters fit
    card.tester.company = QStringLiteral("Schornsteinfegerbetrieb \u00d6sterle"); // 32
    card.tester.postcode = QStringLiteral("77933");
    card.tester.telephone = QStringLiteral("0781\n123");
    card.tester.fax = QStringLiteral("not written");
    QVERIFY(card.save());
    // The company is cut to 23 characters plus "~", which makes 24 again, while the name of
    // exactly 24 stays whole. The line break in the telephone number becomes a space. Neither the
    // postcode, set here without a city, nor the fax number appears.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("ADDRESS.TXT"))),
             QByteArray("Bezirksschornsteinfegerm\nSchornsteinfegerbetrieb~\n0781 123"));

    // Saving an empty address must remove the file of the save before; otherwise the card would go
    // on showing the old tester.
    card.tester = Address();
    QVERIFY(card.save());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ADDRESS.TXT"))));
}

// 21 customers fill one group folder of 20 and start a second. Group names join a running number
// with the first two letters of the first and last name inside; folder names take up to five
// letters. Letters are put in capitals, and the u umlaut becomes an underscore.
void TestSdCard::devInfoGroupsAndFolders()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    for (int i = 0; i < 20; ++i)
        card.customers.append(customerWith(QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("zeta")));
    Customer mueller = customerWith(QStringLiteral("M1"), QStringLiteral("M\u00fcller"));
    // Added last but sorted first by name, which puts Z00 to Z18 beside it in the first group and
    // leaves Z19 for the second.
    card.customers.append(mueller);
    QVERIFY(card.save());
    const QStringList groups = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(groups, (QStringList{QStringLiteral("01_M_-ZE"), QStringLiteral("02_ZE-ZE")}));
    QCOMPARE(QDir(dir.filePath(groups.first())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 20);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("01_M_-ZE/01_M_LLE/DirInfo.XML"))).isFile());
    // Sorted by name, then customer id: Z19 is the last entry.
    QCOMPARE(QDir(dir.filePath(groups.last())).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("01_ZETA")});
    QCOMPARE(readFile(dir.filePath(QStringLiteral("02_ZE-ZE/01_ZETA/DirInfo.TXT"))).split('\n').first(),
             QByteArray("Z19"));
}

// The text file has four lines: customer id, fireplace number, name and street. A line break
// within a value becomes a space, since it would otherwise move the later values down a line.
void TestSdCard::devInfoTextFileIsLatin1OnFourLines()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    Customer customer = customerWith(QStringLiteral("K\n1"), QStringLiteral("Wei\u00df"));
    customer.address.street = QStringLiteral("Customer street");
    // The fireplace's own address wins over the customer's, both in the text file and in the
    // folder names FI-FI and FIREP.
    customer.fireplaces[0].address.name = QStringLiteral("Fireplace\r\nowner");
    customer.fireplaces[0].address.street = QStringLiteral("Fireplace street");
    card.customers = {customer};
    QVERIFY(card.save());
    QCOMPARE(readFile(dir.filePath(QStringLiteral("01_FI-FI/01_FIREP/DirInfo.TXT"))),
             QByteArray("K 1\n1\nFireplace owner\nFireplace street"));
}

void TestSdCard::writtenCardsReadBack_data()
{
    QTest::addColumn<QString>("marker");
    QTest::newRow("device info") << "DEVINFO.XML";
    QTest::newRow("database") << "MEMORY/DATABASE.CSV";
}

// Saves with one converter and loads with another, so that only what is on the card can come back,
// for both layouts.
void TestSdCard::writtenCardsReadBack()
{
    QFETCH(QString, marker);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(marker), ""));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.open(dir.path()));
    Customer customer = customerWith(QStringLiteral("K;\n1"), QStringLiteral("M\u00fcller; \u20ac"), 2);
    customer.fireplaces[1].fuelId = QStringLiteral("FUEL_WOOD");
    // An id and a name that look like paths must neither lead the writing off the card nor be
    // changed in DirInfo.XML.
    card.customers = {customer, customerWith(QStringLiteral("../../x"), QStringLiteral("/etc/passwd"))};
    QVERIFY(card.save());

    CustomerDatabaseConverterSdCard readBack;
    QVERIFY(readBack.loadCard(dir.path()));
    // Reading makes one customer of each fireplace folder, so the first customer with its two
    // fireplaces comes back as two customers with the same id.
    QCOMPARE(readBack.fireplaceCount(), 3);
    QStringList ids;
    for (const Customer &c : qAsConst(readBack.customers))
        ids.append(c.customerId);
    // Device-info cards are sorted by name and database cards keep the order given, so the ids are
    // sorted to compare both alike.
    ids.sort();
    // DirInfo.XML carries the exact values, whatever the text files had to change.
    QCOMPARE(ids, (QStringList{QStringLiteral("../../x"), QStringLiteral("K;\n1"), QStringLiteral("K;\n1")}));
    for (const Customer &c : qAsConst(readBack.customers)) {
        if (c.customerId == QStringLiteral("K;\n1"))
            QCOMPARE(c.address.name, QStringLiteral("M\u00fcller; \u20ac"));
    }
}

// Deleting moves the data rather than destroying it: MEMORY becomes MEMORY01, 01 becomes 02 and 02
// becomes 03. The missing MEMORY03 ends the shifting, because that free place takes up the last
// move.
void TestSdCard::deleteRotatesDatabaseBackups()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), "current"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY01/DATABASE.CSV")), "one"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY02/DATABASE.CSV")), "two"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY05/DATABASE.CSV")), "five"));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QVERIFY(card.deleteCustomerData());
    QVERIFY(card.customers.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MEMORY"))));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("MEMORY01/DATABASE.CSV"))), QByteArray("current"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("MEMORY02/DATABASE.CSV"))), QByteArray("one"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("MEMORY03/DATABASE.CSV"))), QByteArray("two"));
    // Backups beyond a gap stay where they are.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("MEMORY05/DATABASE.CSV"))), QByteArray("five"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MEMORY06"))));
}

// With all nine places taken, the content of MEMORY09 is given up and each other folder moves up
// by one. Afterwards MEMORY01 holds "0", the data that was current, and MEMORY09 holds "8".
void TestSdCard::deleteDropsTheOldestOfNineBackups()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), "0"));
    for (int k = 1; k <= 9; ++k)
        QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY%1/DATABASE.CSV").arg(k, 2, 10, QLatin1Char('0'))),
                          QByteArray::number(k)));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QVERIFY(card.deleteCustomerData());
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(readFile(dir.filePath(QStringLiteral("MEMORY%1/DATABASE.CSV").arg(k, 2, 10, QLatin1Char('0')))),
                 QByteArray::number(k - 1));
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MEMORY10"))));
}

// Device-info data is removed without a backup: visible folders go, and so do .htm files in the
// root that have a .txt file of the same name. A file without its partner, hidden folders and the
// marker stay.
void TestSdCard::deleteDevInfoData()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("01_AA-BB/01_ANTON/r.htm")), reportHtml(koronta())));
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".hidden/keep.txt")), "kept"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("L1.htm")), reportHtml(koronta())));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("L1.txt")), "pair"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("L2.htm")), "no pair"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("notes.txt")), "kept"));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir.path()));
    QVERIFY(!card.customers.isEmpty());
    QVERIFY(card.deleteCustomerData());
    QVERIFY(card.customers.isEmpty());
    // The count catches leftovers that the checks below do not look for, such as the folder
    // 01_AA-BB or the pair L1.htm and L1.txt.
    QCOMPARE(snapshot(dir.path()).size(), 5);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral(".hidden/keep.txt"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("L2.htm"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("notes.txt"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("DEVINFO.XML"))));
}

// Deleting a folder's contents through a link would destroy data outside the card. Both layouts
// are tried, with one snapshot of the outside folder taken before and compared at the end.
void TestSdCard::deleteRemovesLinksNotTheirTargets()
{
    QTemporaryDir outside;
    QVERIFY(writeFile(outside.filePath(QStringLiteral("precious/data.txt")), "keep me"));
    QVERIFY(writeFile(outside.filePath(QStringLiteral("old/DATABASE.CSV")), "keep me too"));
    const QStringList before = snapshot(outside.path());

    QTemporaryDir devInfo;
    QVERIFY(writeFile(devInfo.filePath(QStringLiteral("DEVINFO.XML")), "<x/>"));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("precious")), devInfo.filePath(QStringLiteral("link"))));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(devInfo.path()));
    QVERIFY(card.deleteCustomerData());
    // isSymLink() looks at the link itself, so the check does not depend on whether the target
    // exists.
    QVERIFY(!QFileInfo(devInfo.filePath(QStringLiteral("link"))).isSymLink());

    QTemporaryDir database;
    QVERIFY(writeFile(database.filePath(QStringLiteral("MEMORY/DATABASE.CSV")), ""));
    // Eight real folders and the link as the ninth leave no gap, so the rotation has to drop
    // MEMORY09 and meets the link there.
    for (int k = 1; k <= 8; ++k)
        QVERIFY(QDir().mkpath(database.filePath(QStringLiteral("MEMORY%1").arg(k, 2, 10, QLatin1Char('0')))));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("old")), database.filePath(QStringLiteral("MEMORY09"))));
    QVERIFY(card.loadCard(database.path()));
    QVERIFY(card.deleteCustomerData());
    QCOMPARE(snapshot(outside.path()), before);
}

void TestSdCard::operationsFailWhenTheCardIsGone()
{
    // Held by pointer so that the folder can be removed in the middle of the test: destroying a
    // QTemporaryDir deletes it from the disk.
    auto dir = std::make_unique<QTemporaryDir>();
    QVERIFY(writeFile(dir->filePath(QStringLiteral("MEMORY/DATABASE.CSV")), ""));
    CustomerDatabaseConverterSdCard card;
    QVERIFY(card.loadCard(dir->path()));
    QVERIFY(card.deleteCustomerData());
    card.customers = {customerWith(QStringLiteral("K"), QStringLiteral("N"))};
    dir.reset();
    QVERIFY(!card.save());
    QVERIFY(!card.deleteCustomerData());

    // A converter that never opened a card has no folder to work on, and must refuse instead of
    // writing or deleting somewhere else.
    CustomerDatabaseConverterSdCard neverOpened;
    QVERIFY(!neverOpened.save());
    QVERIFY(!neverOpened.deleteCustomerData());
}

void TestSdCard::readOnlyCardFailsToDelete_data()
{
    QTest::addColumn<QString>("marker");
    QTest::newRow("device info") << "DEVINFO.XML";
    QTest::newRow("database") << "MEMORY/DATABASE.CSV";
}

// Failure must be reported and must leave the card as it was, without a half-finished rotation or
// a partly written table.
void TestSdCard::readOnlyCardFailsToDelete()
{
    QFETCH(QString, marker);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(marker), "x"));
    // In the database layout this is a backup that would have to be shifted, in the device-info
    // layout a folder that would have to be deleted, so both have something to fail on.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("MEMORY01/DATABASE.CSV")), "old"));
    const QStringList before = snapshot(dir.path());
    if (!makeReadOnly(dir.path()))
        QSKIP("cannot make a folder read-only here");
    CustomerDatabaseConverterSdCard card;
    // Results are only stored until the folder is writable again. A check that failed before
    // makeWritable() would leave the function, and QTemporaryDir could not clear away the
    // read-only folder.
    const bool loaded = card.loadCard(dir.path());
    const bool deleted = card.deleteCustomerData();
    card.customers = {customerWith(QStringLiteral("K"), QStringLiteral("N"))};
    const bool saved = card.save();
    makeWritable(dir.path());
    QVERIFY(loaded);
    QVERIFY(!deleted);
    QVERIFY(!saved);
    QCOMPARE(snapshot(dir.path()), before);
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The .moc file
// is included because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestSdCard)
#include "tst_sdcard.moc"
