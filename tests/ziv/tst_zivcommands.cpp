// The four commands end to end: the built Telvix_ZIV started as a process on
// card folders in temporary directories, checked by its result file, standard
// error and exit code.
#include "ziv_testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace ZivTest;

namespace {

using Customer = CustomerInput;

// Five fireplaces in all: two for K1 and one for each of the other three customers. The names are
// XML source text, so &#252; reaches the program as ü. They carry what the card's plain text files
// cannot hold unchanged: a semicolon, a line break, and a euro sign, which Latin-1 lacks. Changing
// an entry shifts the expected counts, folder names and table rows in
// pcToInstrumentWritesAndReadsBack.
QList<Customer> someCustomers()
{
    return {{"K1", "M&#252;ller; Sohn", {"1", "2"}},
            {"K2", "Wei&#223;", {"1"}},
            {"K3", "Line&#10;break", {"4"}},
            {"K4", "Z&#8364;ro", {"1"}}};
}

QString statusOf(const QDomElement &root)
{
    return childText(root, QStringLiteral("TransmissionState"));
}

} // namespace

// Qt Test calls the private slots in turn. A slot whose name ends in _data fills a table, and the
// slot of the same name without the suffix then runs once per row, fetching the columns by name.
// The tests share m_work, which init() replaces, so no test may count on files left by another.
class TestZivCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so rows of one
    // table do not see one another's cards or result files.
    void init();

    void commandChoice_data();
    void commandChoice();
    void helpShowsBannerAndOptions();
    void instrumentInfoFindsTheFirstInitialisedCard_data();
    void instrumentInfoFindsTheFirstInitialisedCard();
    void cardWithBothMarkersCountsAsDatabaseCard();
    void messagesFollowTheSystemLanguage();

    void pcToInstrumentWritesAndReadsBack_data();
    void pcToInstrumentWritesAndReadsBack();
    void pcToInstrumentKeepsDatabaseBackups();
    void badInputLeavesTheCardUnchanged_data();
    void badInputLeavesTheCardUnchanged();
    void namesThatTryToLeaveTheCard_data();
    void namesThatTryToLeaveTheCard();
    void writeFailureIsReported();
    void moreFireplacesThanTheTableHolds();
    void readOnlyCard_data();
    void readOnlyCard();
    void resultFileThatCannotBeWritten();

    void instrumentToPcWithMeasurements_data();
    void instrumentToPcWithMeasurements();
    void instrumentToPcWithoutMeasurements();

    void singleStartWithoutLiveProgram();
    void singleStartPassesTheResultFile_data();
    void singleStartPassesTheResultFile();
    void singleStartResultThatCannotBeStamped();
    void singleStartProgramThatCannotStart();

private:
    // An empty program stands for the built Telvix_ZIV; the single-start tests pass the path of a
    // copy instead. The default language C.UTF-8 gives the English messages that most of the
    // expected texts are written in.
    Run run(const QStringList &arguments, const QStringList &drives, const QString &program = QString(),
            const QString &language = QStringLiteral("C.UTF-8"));
    // Returns the absolute path of the card folder, or an empty string if the generator failed.
    // The folder name depends on the layout alone, so two cards of one layout in the same test
    // would share a folder.
    QString makeCard(const QString &layout, int fireplaces, int reports);
    QString path(const QString &name) const { return m_work->filePath(name); }
    // Reads and parses the file again at each call, so it shows the result of the latest run. The
    // name has to be relative to the work folder; tests holding an absolute result path parse the
    // file themselves.
    QDomElement resultRoot(const QString &name) const { return parseXml(readFile(path(name))).documentElement(); }

    // Owns the work folder. Destroying the QTemporaryDir removes the folder with everything in it,
    // so paths built by path() are valid for the current test or row only.
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestZivCommands::init()
{
    // The new folder is created before the assignment destroys the old one, so two successive
    // tests cannot be given the same path.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

Run TestZivCommands::run(const QStringList &arguments, const QStringList &drives, const QString &program,
                         const QString &language)
{
    // The work folder is handed over with the arguments, so a bare name such as out.xml lands
    // where path() and resultRoot() look for it.
    return runZiv(program.isEmpty() ? QStringLiteral(TELVIX_ZIV_PROGRAM) : program, arguments, drives,
                  m_work->path(), language);
}

QString TestZivCommands::makeCard(const QString &layout, int fireplaces, int reports)
{
    const QString folder = path(QStringLiteral("card-") + layout);
    return ZivTest::makeCard(QStringLiteral(CARDGEN_PROGRAM), folder, layout, fireplaces, reports) ? folder : QString();
}

// An empty root column means that the arguments are refused and no result file may appear. The
// last three rows fix the precedence when several commands are given: -I before -S, -S before -R,
// -R before -O, whatever their order on the command line.
void TestZivCommands::commandChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("resultFile");
    QTest::addColumn<QString>("root");
    QTest::newRow("nothing") << QStringList{} << 1 << "" << "";
    QTest::newRow("-I without result") << QStringList{QStringLiteral("-I")} << 1 << "" << "";
    QTest::newRow("-I with two results")
        << QStringList{QStringLiteral("-I"), QStringLiteral("a.xml"), QStringLiteral("b.xml")} << 1 << "" << "";
    QTest::newRow("result without command") << QStringList{QStringLiteral("out.xml")} << 1 << "" << "";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("-X"), QStringLiteral("out.xml")} << 1 << "" << "";
    // The option normally takes a TransmissionInfo file followed by the result. With a single
    // name, that name is the result file and the transmission goes without an id.
    QTest::newRow("-R names the result") << QStringList{QStringLiteral("-R"), QStringLiteral("out.xml")} << 0
                                         << "out.xml" << "InstrumentToPc";
    QTest::newRow("-I wins over -S")
        << QStringList{QStringLiteral("-I"), QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("out.xml")}
        << 0 << "out.xml" << "InstrumentInfo";
    // The exit code 1 comes from missing.xml, which does not exist. A TransmissionResult root
    // still shows that -S was the command chosen, since -R would have written InstrumentToPc.
    QTest::newRow("-S wins over -R")
        << QStringList{QStringLiteral("-R"), QStringLiteral("t.xml"), QStringLiteral("-S"), QStringLiteral("missing.xml"),
                       QStringLiteral("out.xml")}
        << 1 << "out.xml" << "TransmissionResult";
    QTest::newRow("-R wins over -O")
        << QStringList{QStringLiteral("-O"), QStringLiteral("s.xml"), QStringLiteral("-R"), QStringLiteral("t.xml"),
                       QStringLiteral("out.xml")}
        << 0 << "out.xml" << "InstrumentToPc";
}

void TestZivCommands::commandChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, resultFile);
    QFETCH(QString, root);
    const QString card = makeCard(QStringLiteral("database"), 2, 1);
    QVERIFY(!card.isEmpty());
    const Run result = run(arguments, {card});
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY(result.out.startsWith("Telvix ZIV 2017.8.1.1\r\n"));
    if (root.isEmpty()) {
        // The listing does not descend into subfolders, so XML files on the card itself do not
        // count.
        QVERIFY(QDir(m_work->path()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
        // The usage text naming <Result.xml> is expected for wrong or missing arguments, but not
        // demanded for the unknown option.
        if (!arguments.contains(QStringLiteral("-X")))
            QVERIFY(result.out.contains("<Result.xml>"));
        return;
    }
    QCOMPARE(resultRoot(resultFile).tagName(), root);
    // The default value "absent" tells a missing attribute from an empty one. QDomElement returns
    // it only if the attribute does not exist, so the comparison with an empty string passes only
    // when TransmissionId is present and empty.
    if (root == QStringLiteral("InstrumentToPc"))
        QCOMPARE(resultRoot(resultFile).attribute(QStringLiteral("TransmissionId"), QStringLiteral("absent")),
                 QString());
}

void TestZivCommands::helpShowsBannerAndOptions()
{
    // No drive is given, which shows that help does not depend on a card and still ends with exit
    // code 0.
    const Run result = run({QStringLiteral("--help")}, {});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith("Telvix ZIV 2017.8.1.1\r\n"));
    QVERIFY(result.out.contains("\n\nUsage: "));
    for (const char *text : {"-?, -h, --help", "Displays this help.", "-S <PcToInstrument.xml>",
                             "-R <TransmissionInfo.xml>", "-O <SingleStart.xml>", "Filename for saving results"})
        QVERIFY2(result.out.contains(text), text);
}

// The drives column holds names below the work folder, turned into paths by the test. An empty
// list and a list without a usable card give different messages; a drive folder that does not
// exist is treated like an uninitialised one.
void TestZivCommands::instrumentInfoFindsTheFirstInitialisedCard_data()
{
    QTest::addColumn<QStringList>("drives");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("no drive") << QStringList{} << 1 << "No memory card found.";
    QTest::newRow("only an uninitialised drive")
        << QStringList{QStringLiteral("stick")} << 1
        << "No initialized memory card found. Please initialize memory card in measurement device first.";
    QTest::newRow("missing drive") << QStringList{QStringLiteral("nowhere")} << 1
                                   << "No initialized memory card found. Please initialize memory card in "
                                      "measurement device first.";
    QTest::newRow("stick before the card") << QStringList{QStringLiteral("stick"), QStringLiteral("card")} << 0 << "";
}

void TestZivCommands::instrumentInfoFindsTheFirstInitialisedCard()
{
    QFETCH(QStringList, drives);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QVERIFY(QDir().mkpath(path(QStringLiteral("stick"))));
    QVERIFY(writeFile(path(QStringLiteral("stick/photo.jpg")), "jpeg"));
    const QString card = makeCard(QStringLiteral("devinfo"), 3, 2);
    // The rows call the card simply "card", so the generated folder card-devinfo is renamed. It
    // exists in the failing rows too but is not among their drives, so those rows also show that
    // the program looks no further than the drives it is given.
    QVERIFY(QFile::rename(card, path(QStringLiteral("card"))));
    QStringList roots;
    for (const QString &drive : qAsConst(drives))
        roots.append(path(drive));
    const Run result = run({QStringLiteral("-I"), QStringLiteral("info.xml")}, roots);
    QCOMPARE(result.exitCode, exitCode);
    const QDomElement root = resultRoot(QStringLiteral("info.xml"));
    QCOMPARE(root.tagName(), QStringLiteral("InstrumentInfo"));
    QVERIFY(!root.hasAttribute(QStringLiteral("TransmissionId")));
    // A failing run prints its message with a line feed to standard error and stores the same
    // text, without the line feed, in ErrorText. A successful run leaves both empty.
    QCOMPARE(QString::fromUtf8(result.err), error.isEmpty() ? QString() : error + QLatin1Char('\n'));
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), error);
    const QDomElement instrument = child(root, QStringLiteral("Instrument"));
    if (exitCode != 0) {
        QCOMPARE(statusOf(root), QStringLiteral("STATE_ERROR"));
        // Even without a card the result contains an Instrument element with the limit 990, but no
        // fireplace count, because nothing was counted.
        QVERIFY(child(instrument, QStringLiteral("NumFireplaces")).isNull());
        QCOMPARE(childText(instrument, QStringLiteral("MaxNumCustomers")), QStringLiteral("990"));
        return;
    }
    QCOMPARE(statusOf(root), QStringLiteral("STATE_OK"));
    // The limit tells the layouts apart: 1200 for the device info card, 990 for the database card
    // and for a run that found no card.
    QCOMPARE(childText(instrument, QStringLiteral("MaxNumCustomers")), QStringLiteral("1200"));
    QCOMPARE(childText(instrument, QStringLiteral("NumFireplaces")), QStringLiteral("3"));
    // Three fireplaces with two reports each give 3 x 2 = 6 measurements.
    QCOMPARE(childText(instrument, QStringLiteral("NumMeasurements")), QStringLiteral("6"));
    QCOMPARE(childText(instrument, QStringLiteral("Manufacturer")), QStringLiteral("Orvand GmbH"));
    QVERIFY(!childText(instrument, QStringLiteral("LastMeasurementDate")).isEmpty());
}

// DEVINFO.XML is what marks the other layout, so planting it on a database card makes both
// descriptions fit. The database has to win: the limit stays at 990 instead of 1200, and the two
// fireplaces are still counted from the database.
void TestZivCommands::cardWithBothMarkersCountsAsDatabaseCard()
{
    const QString card = makeCard(QStringLiteral("database"), 2, 0);
    QVERIFY(writeFile(card + QStringLiteral("/DEVINFO.XML"), "<x/>"));
    const Run result = run({QStringLiteral("-I"), QStringLiteral("info.xml")}, {card});
    QCOMPARE(result.exitCode, 0);
    const QDomElement instrument = child(resultRoot(QStringLiteral("info.xml")), QStringLiteral("Instrument"));
    QCOMPARE(childText(instrument, QStringLiteral("MaxNumCustomers")), QStringLiteral("990"));
    QCOMPARE(childText(instrument, QStringLiteral("MaxNumTesters")), QStringLiteral("1"));
    QCOMPARE(childText(instrument, QStringLiteral("NumFireplaces")), QStringLiteral("2"));
}

// The language reaches the process through its locale setting. Running without a drive forces a
// known message, which must be German both on standard error and in the result file; the second
// run checks that the option help is translated as well.
void TestZivCommands::messagesFollowTheSystemLanguage()
{
    const Run result = run({QStringLiteral("-I"), QStringLiteral("info.xml")}, {}, QString(),
                           QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("Keine Speicherkarte gefunden.\n"));
    QCOMPARE(childText(resultRoot(QStringLiteral("info.xml")), QStringLiteral("ErrorText")),
             QStringLiteral("Keine Speicherkarte gefunden."));
    const Run help = run({QStringLiteral("--help")}, {}, QString(), QStringLiteral("de_DE.UTF-8"));
    QVERIFY(QString::fromUtf8(help.out).contains(QStringLiteral("Zeigt diese Hilfe an.")));
}

void TestZivCommands::pcToInstrumentWritesAndReadsBack_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("device info") << "devinfo";
    QTest::newRow("database") << "database";
}

// Writes the sample customers to a card that already has data, reads the card back with -R, then
// looks at the card's own files. Both layouts must return identical values, although their files
// differ.
void TestZivCommands::pcToInstrumentWritesAndReadsBack()
{
    QFETCH(QString, layout);
    const QString card = makeCard(layout, 4, 2);
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument(someCustomers())));
    const Run written = run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}, {card});
    QCOMPARE(written.exitCode, 0);
    QVERIFY(written.err.isEmpty());
    const QDomElement result = resultRoot(QStringLiteral("result.xml"));
    QCOMPARE(result.tagName(), QStringLiteral("TransmissionResult"));
    QCOMPARE(result.attribute(QStringLiteral("TransmissionId")), QStringLiteral("T-42"));
    QCOMPARE(statusOf(result), QStringLiteral("STATE_OK"));
    QVERIFY(child(result, QStringLiteral("ErrorText")).isNull());
    // The sample has 2 + 1 + 1 + 1 = 5 fireplaces. The four fireplaces and eight measurements
    // generated beforehand must be gone; had they been kept, the counts would be 9 and 8.
    QCOMPARE(childText(child(result, QStringLiteral("Instrument")), QStringLiteral("NumFireplaces")),
             QStringLiteral("5"));
    QCOMPARE(childText(child(result, QStringLiteral("Instrument")), QStringLiteral("NumMeasurements")),
             QStringLiteral("0"));

    // The spaces around R-7 are deliberate: the id has to come back trimmed in the answer.
    QVERIFY(writeFile(path(QStringLiteral("info.xml")), "<TransmissionInfo TransmissionId=\" R-7 \"/>"));
    const Run read = run({QStringLiteral("-R"), QStringLiteral("info.xml"), QStringLiteral("read.xml")}, {card});
    QCOMPARE(read.exitCode, 0);
    const QDomElement readRoot = resultRoot(QStringLiteral("read.xml"));
    QCOMPARE(readRoot.attribute(QStringLiteral("TransmissionId")), QStringLiteral("R-7"));
    // A card without measurements is not a failure. The exit code is 0 and the text in ErrorText
    // is merely a notice.
    QCOMPARE(childText(readRoot, QStringLiteral("ErrorText")), QStringLiteral("No measurement data on memory card."));
    // Filed by customer id, so the check does not depend on the order in which customers are read
    // back. For one key, QMultiMap returns the latest insertion first, which is why K1 is expected
    // as fireplace 2 before 1 although they are read as 1, then 2.
    QMultiMap<QString, QString> fireplaces;
    for (const QDomElement &customer : childElements(readRoot, QStringLiteral("Customer"))) {
        for (const QDomElement &fireplace : childElements(customer, QStringLiteral("Fireplace")))
            fireplaces.insert(customer.attribute(QStringLiteral("CustomerId")),
                              childText(child(customer, QStringLiteral("Address")), QStringLiteral("Name")) + '/'
                                  + fireplace.attribute(QStringLiteral("FireplaceNumber")));
    }
    // The DirInfo.XML files keep every value exactly; the card's own text files had to change some.
    QCOMPARE(fireplaces.values(QStringLiteral("K1")),
             (QStringList{QStringLiteral("M\u00fcller; Sohn/2"), QStringLiteral("M\u00fcller; Sohn/1")}));
    QCOMPARE(fireplaces.value(QStringLiteral("K2")), QStringLiteral("Wei\u00df/1"));
    QCOMPARE(fireplaces.value(QStringLiteral("K3")), QStringLiteral("Line\nbreak/4"));
    QCOMPARE(fireplaces.value(QStringLiteral("K4")), QStringLiteral("Z\u20acro/1"));
    // The single lookups would not notice surplus entries. The total catches a fireplace returned
    // twice or one left over from the generated card.
    QCOMPARE(fireplaces.size(), 5);

    // DATABASE.CSV separates its fields by semicolons and its rows by line feeds, so in names the
    // semicolon becomes a comma and the line break a space. It is a one-byte encoding: ü is the
    // byte FC, and the euro sign, having no place there, becomes a question mark. The first line
    // of ADDRESS.TXT is expected as 24 characters, the last being a tilde.
    if (layout == QStringLiteral("database")) {
        const QByteArray table = readFile(card + QStringLiteral("/MEMORY/DATABASE.CSV"));
        QVERIFY(table.startsWith("M\xfcller, Sohn;K1;1;Weg 1; ; ;BK; \nM\xfcller, Sohn;K1;2;"));
        QVERIFY(table.contains("\nLine break;K3;4;"));
        QVERIFY(table.contains("\nZ?ro;K4;1;"));
        QCOMPARE(readFile(card + QStringLiteral("/ADDRESS.TXT")), QByteArray("Schornsteinfeger Beispi~\n Lahr"));
    } else {
        // The group folder takes its name from the first and last customer in name order, here
        // Line and Z€ro, which gives LI-Z_ with the euro sign replaced by an underscore. Line
        // comes first, so its own folder is 01_LINE_, where the line break became the underscore.
        // The text file holds id, fireplace number, name and street, without a closing line feed.
        QCOMPARE(readFile(card + QStringLiteral("/01_LI-Z_/01_LINE_/DirInfo.TXT")), QByteArray("K3\n4\nLine break\nWeg 1"));
    }
}

// Each write moves the previous MEMORY folder to MEMORY01 and an older MEMORY01 on to MEMORY02.
// Two writes are therefore needed before the card's original content shows up in MEMORY02.
void TestZivCommands::pcToInstrumentKeepsDatabaseBackups()
{
    const QString card = makeCard(QStringLiteral("database"), 3, 1);
    const QByteArray before = readFile(card + QStringLiteral("/MEMORY/DATABASE.CSV"));
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument(someCustomers())));
    QCOMPARE(run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("r.xml")}, {card}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("r.xml")}, {card}).exitCode, 0);
    QCOMPARE(readFile(card + QStringLiteral("/MEMORY02/DATABASE.CSV")), before);
    // Three subfolders match the three fireplaces the card was generated with, so the backup keeps
    // the folders beside the table and not the table alone.
    QCOMPARE(QDir(card + QStringLiteral("/MEMORY02")).entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    // Both runs wrote the same input. The table of the first run, now the backup, therefore equals
    // the current one.
    QCOMPARE(readFile(card + QStringLiteral("/MEMORY01/DATABASE.CSV")), readFile(card + QStringLiteral("/MEMORY/DATABASE.CSV")));
}

// Eight kinds of input are tried on both layouts, sixteen rows in all. They fall into two groups:
// files that cannot be read as a PcToInstrument document, and readable ones lacking a delete flag.
void TestZivCommands::badInputLeavesTheCardUnchanged_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");
    const QString cantRead = QStringLiteral("Can't read file in.xml");
    const QString obligatory = QStringLiteral("Obligatory options \"DeleteCustomers\" and \"DeleteMeasurements\" are "
                                              "not set. Writing data cancelled.");
    const QByteArray valid = pcToInstrument(someCustomers());
    // Builds a small document that would expand enormously. The entity a0 is "ha" and each further
    // entity repeats the one before ten times, so a1 stands for 20 characters, a2 for 200, and a12
    // for two million million. Parsing it in full would exhaust memory, so it has to be refused.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE PcToInstrument [<!ENTITY a0 \"ha\">";
    for (int i = 1; i <= 12; ++i)
        laughs += "<!ENTITY a" + QByteArray::number(i) + " \"" + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    // The valid document is taken over from its root element on, because the document type must
    // stand between the XML declaration and the root. The street then refers to a12, so the entity
    // is really used.
    laughs += "]>\n" + valid.mid(valid.indexOf("<PcToInstrument")).replace("Weg 1", "&a12;");
    for (const char *layout : {"devinfo", "database"}) {
        const QByteArray l(layout);
        // The text <missing> is a mark for the test, which then creates no in.xml at all. The next
        // row differs from it: there the file exists but has no bytes.
        QTest::newRow(l + ": missing") << QString::fromLatin1(layout) << QByteArray("<missing>") << cantRead;
        QTest::newRow(l + ": empty") << QString::fromLatin1(layout) << QByteArray() << cantRead;
        // Cutting off the last 30 bytes loses the end of the root element, while everything before
        // the cut is unchanged.
        QTest::newRow(l + ": not well-formed") << QString::fromLatin1(layout) << valid.left(valid.size() - 30) << cantRead;
        QTest::newRow(l + ": wrong root")
            << QString::fromLatin1(layout) << QByteArray(valid).replace("PcToInstrument", "InstrumentToPc") << cantRead;
        // The 20 MiB of spaces stand between elements, where XML allows them. The document stays
        // well-formed, so its size is the only reason for refusing it.
        QTest::newRow(l + ": huge") << QString::fromLatin1(layout)
                                    << QByteArray(valid).replace("<Version>", QByteArray(20 * 1024 * 1024, ' ') + "<Version>")
                                    << cantRead;
        QTest::newRow(l + ": entity expansion") << QString::fromLatin1(layout) << laughs << cantRead;
        QTest::newRow(l + ": measurements flag missing")
            << QString::fromLatin1(layout)
            << pcToInstrument(someCustomers(), "<Control><DeleteCustomers>true</DeleteCustomers></Control>") << obligatory;
        QTest::newRow(l + ": no Control") << QString::fromLatin1(layout) << pcToInstrument(someCustomers(), "") << obligatory;
    }
}

// The refusal must come before anything on the card is touched, in particular before old customers
// are deleted. The snapshots from before and after the run are compared for that.
void TestZivCommands::badInputLeavesTheCardUnchanged()
{
    QFETCH(QString, layout);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    const QString card = makeCard(layout, 3, 2);
    const QStringList before = snapshot(card);
    if (input != "<missing>")
        QVERIFY(writeFile(path(QStringLiteral("in.xml")), input));
    QElapsedTimer timer;
    timer.start();
    const Run result = run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}, {card});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.err), error + QLatin1Char('\n'));
    const QDomElement root = resultRoot(QStringLiteral("result.xml"));
    QCOMPARE(statusOf(root), QStringLiteral("STATE_ERROR"));
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), error);
    QCOMPARE(childText(root, QStringLiteral("Version")), QStringLiteral("1.00"));
    // An input that could not be read yields no id, so the attribute must be present but empty.
    // The rows with a missing flag were parsed, and their id is not checked here.
    if (error.startsWith(QStringLiteral("Can't")))
        QCOMPARE(root.attribute(QStringLiteral("TransmissionId"), QStringLiteral("absent")), QString());
    QCOMPARE(snapshot(card), before);
}

void TestZivCommands::namesThatTryToLeaveTheCard_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("device info") << "devinfo";
    QTest::newRow("database") << "database";
}

// Ids, names and fireplace numbers end up in folder names on the card. Values that look like paths
// must be accepted as data, since the run succeeds, yet nothing may appear outside the card
// folder.
void TestZivCommands::namesThatTryToLeaveTheCard()
{
    QFETCH(QString, layout);
    const QString card = makeCard(layout, 2, 1);
    QVERIFY(QDir().mkpath(path(QStringLiteral("outside"))));
    QVERIFY(writeFile(path(QStringLiteral("outside/keep.txt")), "keep"));
    const QStringList outsideBefore = snapshot(path(QStringLiteral("outside")));
    // The entries use parent folders, absolute paths, backslashes and control characters in turn.
    // The last combines a harmless id with the name "..", so the name is also tried on its own. As
    // in someCustomers(), &#9; and its like are XML source and become real control characters on
    // parsing.
    const QList<Customer> hostile = {
        {"..", "..", {".."}},
        {"../../outside/evil", "../../outside/evil", {"../x"}},
        {"/tmp/evil-absolute", "/tmp/evil-absolute", {"/etc"}},
        {"..\\..\\evil", "..\\..\\evil", {"\\"}},
        {"ctl&#9;&#13;x", "a&#9;b&#10;c&#13;", {"1"}},
        {"K", "..", {"1"}},
    };
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument(hostile)));
    // Taken after in.xml and the outside folder were created, so result.xml is the one new entry
    // the run may add. It is removed from the later list before the comparison.
    const QStringList workBefore = QDir(m_work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Run result = run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}, {card});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(path(QStringLiteral("outside"))), outsideBefore);
    QStringList workAfter = QDir(m_work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    workAfter.removeAll(QStringLiteral("result.xml"));
    QCOMPARE(workAfter, workBefore);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil-absolute")));
    // The second fireplace number in the list that is a path is /etc, a folder that exists on the
    // system. A DirInfo.XML there would mean the number had been used as a path.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/etc/DirInfo.XML")));
    // Everything written stays in folders of the card's own naming.
    const QStringList written = snapshot(card);
    for (const QString &entry : written)
        QVERIFY2(!entry.contains(QStringLiteral("..")) && !entry.contains(QLatin1Char('\\')), qPrintable(entry));
    const Run read = run({QStringLiteral("-R"), QStringLiteral("read.xml")}, {card});
    QCOMPARE(read.exitCode, 0);
    // Each of the six customers must come back separately. Two of them share the name "..", and
    // altered names could also coincide, but none may overwrite or absorb another.
    QCOMPARE(childElements(resultRoot(QStringLiteral("read.xml")), QStringLiteral("Customer")).size(), 6);
}

void TestZivCommands::writeFailureIsReported()
{
    const QString card = makeCard(QStringLiteral("devinfo"), 2, 1);
    // A plain file where the group folder has to go: the card stays readable.
    QVERIFY(writeFile(card + QStringLiteral("/01_WE-WE"), "in the way"));
    // With Weiß as the only customer, the first and last name of the group are the same, hence the
    // folder name 01_WE-WE. The file of that name stops the folder from being created, so deleting
    // the old data succeeds and the failure belongs to the writing step, as its message says.
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument({{"K2", "Wei&#223;", {"1"}}})));
    const Run result = run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}, {card});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, QByteArray("Writing data failed.\n"));
    QCOMPARE(childText(resultRoot(QStringLiteral("result.xml")), QStringLiteral("ErrorText")),
             QStringLiteral("Writing data failed."));
}

// The database table takes 990 fireplaces and the input brings 991. The run fills the table to its
// limit, reports the data as incomplete with exit code 1, and still states the 990 that did get
// onto the card.
void TestZivCommands::moreFireplacesThanTheTableHolds()
{
    const QString card = makeCard(QStringLiteral("database"), 1, 0);
    QList<QByteArray> numbers;
    for (int i = 1; i <= 991; ++i)
        numbers.append(QByteArray::number(i));
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument({{"K", "Many", numbers}})));
    const Run result = run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}, {card});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, QByteArray("Written data are incomplete.\n"));
    const QDomElement root = resultRoot(QStringLiteral("result.xml"));
    QCOMPARE(childText(child(root, QStringLiteral("Instrument")), QStringLiteral("NumFireplaces")), QStringLiteral("990"));
}

void TestZivCommands::readOnlyCard_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("device info") << "devinfo";
    QTest::newRow("database") << "database";
}

void TestZivCommands::readOnlyCard()
{
    QFETCH(QString, layout);
    const QString card = makeCard(layout, 2, 1);
    const QStringList before = snapshot(card);
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument(someCustomers())));
    // Where write permission cannot be taken away, the run would succeed and prove nothing, so the
    // test is skipped instead of failed.
    if (!makeReadOnly(card))
        QSKIP("cannot make a folder read-only here");
    const Run result = run({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}, {card});
    // Must come before the checks: a failing QCOMPARE leaves the function at once, and the
    // temporary folder could not be removed while the card is read-only.
    makeWritable(card);
    QCOMPARE(result.exitCode, 1);
    // Deleting the old customers is the first step that changes the card, so that is where a
    // read-only card is noticed. The snapshot below shows that nothing was half deleted.
    QCOMPARE(result.err, QByteArray("Deleting customer data failed.\n"));
    QCOMPARE(snapshot(card), before);
}

// A folder bearing the result's name cannot be opened as a file. The card is valid, so exit code 1
// is due to the result alone, and standard error is the only place left for the message.
void TestZivCommands::resultFileThatCannotBeWritten()
{
    const QString card = makeCard(QStringLiteral("database"), 1, 0);
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.xml"))));
    const Run result = run({QStringLiteral("-I"), QStringLiteral("folder.xml")}, {card});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, QByteArray("Can't write file folder.xml\n"));
}

void TestZivCommands::instrumentToPcWithMeasurements_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("device info") << "devinfo";
    QTest::newRow("database") << "database";
}

void TestZivCommands::instrumentToPcWithMeasurements()
{
    QFETCH(QString, layout);
    const QString card = makeCard(layout, 5, 3);
    // The file none.xml does not exist. A missing TransmissionInfo is no error for -R: the run
    // succeeds, and the id in the answer is empty.
    const Run result = run({QStringLiteral("-R"), QStringLiteral("none.xml"), QStringLiteral("read.xml")}, {card});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.err.isEmpty());
    const QDomElement root = resultRoot(QStringLiteral("read.xml"));
    QCOMPARE(root.tagName(), QStringLiteral("InstrumentToPc"));
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId"), QStringLiteral("absent")), QString());
    QCOMPARE(statusOf(root), QStringLiteral("STATE_OK"));
    QVERIFY(child(root, QStringLiteral("ErrorText")).isNull());
    const QDomElement instrument = child(root, QStringLiteral("Instrument"));
    // Five fireplaces with three reports each give 15. The loop below must find the same number
    // spread over the two kinds of measurement element, with both kinds present.
    QCOMPARE(childText(instrument, QStringLiteral("NumMeasurements")), QStringLiteral("15"));
    QVERIFY(childText(instrument, QStringLiteral("Type")).startsWith(
        QStringLiteral("Measurement data was created with multiple measurement instruments. | ")));
    int oilGas = 0;
    int solid = 0;
    for (const QDomElement &customer : childElements(root, QStringLiteral("Customer"))) {
        for (const QDomElement &fireplace : childElements(customer, QStringLiteral("Fireplace"))) {
            oilGas += childElements(fireplace, QStringLiteral("OilGasMeasurement")).size();
            solid += childElements(fireplace, QStringLiteral("SolidMeasurement")).size();
            // Every fireplace mixes oil, gas and wood records: no single fuel.
            QVERIFY(child(fireplace, QStringLiteral("Fuel")).isNull());
        }
    }
    QCOMPARE(oilGas + solid, 15);
    QVERIFY(oilGas > 0 && solid > 0);
    // Element order of the result file.
    QStringList order;
    // Runs of equal tags are collapsed, so several customers in a row count as one entry. A tag
    // that came back after a different one would be listed again and fail the comparison, which
    // therefore checks both order and grouping.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (order.isEmpty() || order.last() != e.tagName())
            order.append(e.tagName());
    }
    QCOMPARE(order, (QStringList{QStringLiteral("Version"), QStringLiteral("Instrument"), QStringLiteral("Customer"),
                                 QStringLiteral("TransmissionState")}));
}

// Customers are delivered even if there is nothing measured. The state stays STATE_OK with exit
// code 0, so ErrorText alone does not mean that the transfer failed.
void TestZivCommands::instrumentToPcWithoutMeasurements()
{
    const QString card = makeCard(QStringLiteral("devinfo"), 2, 0);
    const Run result = run({QStringLiteral("-R"), QStringLiteral("read.xml")}, {card});
    QCOMPARE(result.exitCode, 0);
    const QDomElement root = resultRoot(QStringLiteral("read.xml"));
    QCOMPARE(statusOf(root), QStringLiteral("STATE_OK"));
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), QStringLiteral("No measurement data on memory card."));
    QCOMPARE(childElements(root, QStringLiteral("Customer")).size(), 2);
}

void TestZivCommands::singleStartWithoutLiveProgram()
{
    // A copy in a folder of its own: the build folder holds the real live program.
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // The program looks for Telvix_live in the folder of its own executable, so the copy decides
    // which live program it finds, here none. QFile::copy takes the permissions along, which keeps
    // the copy executable.
    QVERIFY(QFile::copy(QStringLiteral(TELVIX_ZIV_PROGRAM), bin + QStringLiteral("/Telvix_ZIV")));
    QVERIFY(writeFile(path(QStringLiteral("start.xml")), "<SingleStart TransmissionId=\"S-1\"/>"));
    const Run result = run({QStringLiteral("-O"), QStringLiteral("start.xml"), QStringLiteral("single.xml")}, {},
                           bin + QStringLiteral("/Telvix_ZIV"));
    QCOMPARE(result.exitCode, 1);
    const QString expected = QStringLiteral("External application %1/Telvix_live not found.").arg(bin);
    QCOMPARE(QString::fromUtf8(result.err), expected + QLatin1Char('\n'));
    const QDomElement root = resultRoot(QStringLiteral("single.xml"));
    QCOMPARE(root.tagName(), QStringLiteral("SingleResult"));
    // The id from the start file is carried into the failure result as well, so the answer can
    // still be matched to its request.
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), QStringLiteral("S-1"));
    QCOMPARE(statusOf(root), QStringLiteral("STATE_ERROR"));
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), expected);
}

void TestZivCommands::singleStartPassesTheResultFile_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("expected"); // empty: a failure result, with errorText
    QTest::addColumn<QString>("errorText");
    // Makes a script that writes the document to its fourth argument, the path after --outputfile.
    // It exits with 3 on purpose: a saved result counts whatever the exit code. The document
    // stands in single quotes for the shell, so it must not contain any itself.
    const auto saving = [](const char *document) {
        return QByteArray("printf '%s' '") + document + "' > \"$4\"\nexit 3\n";
    };
    const QString noData = QStringLiteral("No data saved by external application.");
    const QString noId = QStringLiteral("The TransmissionId could not be written to the result file %1.");
    // The live-data program leaves the id empty; the answer must carry the one asked with.
    QTest::newRow("saves a measurement")
        << saving("<SingleResult xmlns=\"urn:ZIV-schema\" TransmissionId=\"\" Version=\"1.00\">saved</SingleResult>")
        << QByteArray("<SingleResult xmlns=\"urn:ZIV-schema\" TransmissionId=\"S-7 &amp; &lt;x&gt;\" "
                      "Version=\"1.00\">saved</SingleResult>")
        << QString();
    // Without an id on the root, the attribute is added to the root's start tag. The empty
    // TransmissionId on the inner element must stay as it is, so replacing the first match in the
    // text would not do.
    QTest::newRow("saves a measurement without id")
        << saving("<?xml version=\"1.0\"?>\n<SingleResult xmlns=\"urn:ZIV-schema\"><a TransmissionId=\"\"/></SingleResult>")
        << QByteArray("<?xml version=\"1.0\"?>\n<SingleResult xmlns=\"urn:ZIV-schema\" TransmissionId=\"S-7 &amp; "
                      "&lt;x&gt;\"><a TransmissionId=\"\"/></SingleResult>")
        << QString();
    // An answer that cannot carry the id is one the office software cannot match.
    QTest::newRow("saves something else") << saving("<SingleResult>saved</SingleResult>") << QByteArray() << noId;
    // The start tag is complete and even has an empty id to fill, but the document breaks off
    // inside its text. It is refused as a whole and not stamped.
    QTest::newRow("saves a broken document")
        << saving("<SingleResult xmlns=\"urn:ZIV-schema\" TransmissionId=\"\">sa") << QByteArray() << noId;
    QTest::newRow("saves nothing") << QByteArray("exit 0\n") << QByteArray() << noData;
    // The shell kills itself with a segmentation fault signal. For the caller this is the same as
    // a program that ended without saving.
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$\n") << QByteArray() << noData;
}

void TestZivCommands::singleStartPassesTheResultFile()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, expected);
    QFETCH(QString, errorText);
    // The spaces in this folder and in the result path below check that paths reach the live
    // program as single arguments, not split at the blanks.
    const QString bin = path(QStringLiteral("program folder"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(QStringLiteral(TELVIX_ZIV_PROGRAM), bin + QStringLiteral("/Telvix_ZIV")));
    const QString live = bin + QStringLiteral("/Telvix_live");
    // Before the script of the row runs, these lines record each argument in square brackets in a
    // file beside the program. The brackets make the limits visible, so a path with a space can be
    // told from two arguments.
    QVERIFY(writeFile(live, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n"
                                + script));
    // The script was written as an ordinary file and needs the execute permission before the
    // program can start it.
    QVERIFY(QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString start = path(QStringLiteral("start.xml"));
    QVERIFY(writeFile(start, "<SingleStart xmlns=\"urn:ZIV-schema\" TransmissionId=\"S-7 &amp; &lt;x&gt;\"/>"));
    const QString resultFile = path(QStringLiteral("result folder/single result.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(resultFile).path()));
    const Run result = run({QStringLiteral("-O"), start, resultFile}, {}, bin + QStringLiteral("/Telvix_ZIV"));
    // The order of the arguments matters to the scripts too: the result path has to be the fourth,
    // since they write to $4.
    QCOMPARE(QString::fromUtf8(readFile(bin + QStringLiteral("/arguments"))),
             QStringLiteral("[--outputformat][ZIV][--outputfile][%1]").arg(resultFile));
    if (!expected.isEmpty()) {
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        QCOMPARE(readFile(resultFile), expected);
        return;
    }
    const QDomElement root = parseXml(readFile(resultFile)).documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("SingleResult"));
    // The start file holds the id escaped as &amp; and &lt;. After parsing the result it must read
    // S-7 & <x>, which shows that it was neither escaped twice nor inserted raw.
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), QStringLiteral("S-7 & <x>"));
    QCOMPARE(statusOf(root), QStringLiteral("STATE_ERROR"));
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), errorText.arg(resultFile));
    QVERIFY(!child(root, QStringLiteral("Instrument")).isNull());
    // Only the pre-written "nothing saved" is the live-data program's own answer.
    const bool stampFailed = errorText != QStringLiteral("No data saved by external application.");
    // When the live program saved nothing, the run itself worked: exit code 0 and a silent
    // standard error, with STATE_ERROR in the file alone. When the id could not be stamped, the
    // run fails with 1 and repeats the text on standard error.
    QCOMPARE(result.exitCode, stampFailed ? 1 : 0);
    QCOMPARE(QString::fromUtf8(result.err), stampFailed ? errorText.arg(resultFile) + QLatin1Char('\n') : QString());
}

// The live-data program leaves something in the result file's place that nothing can
// write to: no result at all, so the run must not pass for a success.
void TestZivCommands::singleStartResultThatCannotBeStamped()
{
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(QStringLiteral(TELVIX_ZIV_PROGRAM), bin + QStringLiteral("/Telvix_ZIV")));
    const QString live = bin + QStringLiteral("/Telvix_live");
    // The result file already exists when the live program starts, so it has to be removed before
    // a folder can take its name. The path can then be neither read nor overwritten as a file, and
    // standard error must carry the message.
    QVERIFY(writeFile(live, "#!/bin/sh\nrm -f \"$4\" && mkdir \"$4\"\n"));
    QVERIFY(QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(path(QStringLiteral("start.xml")), "<SingleStart TransmissionId=\"S-2\"/>"));
    const QString resultFile = path(QStringLiteral("single.xml"));
    const Run result = run({QStringLiteral("-O"), QStringLiteral("start.xml"), resultFile}, {},
                           bin + QStringLiteral("/Telvix_ZIV"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("The TransmissionId could not be written to the result file %1.\n").arg(resultFile));
}

void TestZivCommands::singleStartProgramThatCannotStart()
{
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(QStringLiteral(TELVIX_ZIV_PROGRAM), bin + QStringLiteral("/Telvix_ZIV")));
    // Neither executable nor a program: the start itself fails.
    QVERIFY(writeFile(bin + QStringLiteral("/Telvix_live"), "not a program"));
    // The file is there but lacks the execute permission, so the message must be "could not be
    // started" and not the "not found" of singleStartWithoutLiveProgram.
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/Telvix_live"), QFile::ReadOwner | QFile::WriteOwner));
    const Run result = run({QStringLiteral("-O"), QStringLiteral("s.xml"), QStringLiteral("single.xml")}, {},
                           bin + QStringLiteral("/Telvix_ZIV"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("External application %1/Telvix_live could not be started.\n").arg(bin));
    // The result file keeps the text written before the start attempt, while standard error names
    // the actual cause. The two differ here, unlike in the other failing single starts. The start
    // file s.xml does not exist either, which does not stop the command.
    QCOMPARE(childText(resultRoot(QStringLiteral("single.xml")), QStringLiteral("ErrorText")),
             QStringLiteral("No data saved by external application."));
}

// Provides a main function with a QCoreApplication, so the tests run without a display. The moc
// file has to be included after it because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestZivCommands)
#include "tst_zivcommands.moc"
