// The application object without a window: the command line in all its combinations,
// the persisted geometry and the reaction to an opened device.
#include "connectionmodelmanager.h"
#include "datamodelconvertermanager.h"
#include "livestructureddatamodel.h"
#include "recorders.h"
#include "telvixlive.h"
#include "testsettings.h"

#include <QtTest>

#include <memory>

namespace {

// Implements the visual hooks by recording them.
class RecordingLive : public TelvixLive
{
    Q_OBJECT

public:
    // The base class is built first, so its converter manager and data model exist when the
    // choosers receive them. The program name is put in front because the arguments are expected
    // as a whole command line, with the name at index 0.
    explicit RecordingLive(const QStringList &arguments)
        : TelvixLive(QCoreApplication::instance(), QStringList{QStringLiteral("Telvix_live")} + arguments)
        , fileChooser(std::make_unique<RecordingFileChooser>(converterManager(), dataModel()))
        , formatChooser(std::make_unique<RecordingFormatChooser>(converterManager()))
    {
        // Called in the body, when the choosers exist and the fields below have their initial
        // values. Called from the base constructor, the hooks would not reach the overrides of
        // this class; before the field initializers ran, the recorded values would be overwritten.
        restoreWindowAndApplyCommandLine();
    }

    void showWindow() override { shown = true; }
    // Size and position are kept in fields that windowSize() and windowPosition() hand back. A
    // test can thus read what was restored and set other values, as a user resizing the window
    // would.
    void resizeWindow(const QSize &s) override { size = s; }
    void moveWindow(const QPoint &p) override { position = p; }
    void setDebugMode(bool debugMode) override { debug = debugMode; }
    QSize windowSize() const override { return size; }
    QPoint windowPosition() const override { return position; }
    Orvand::OutputFileChooser *outputFileChooser() const override { return fileChooser.get(); }
    Orvand::OutputFormatChooser *outputFormatChooser() const override { return formatChooser.get(); }
    void showInformation(const QString &text, const QString &informativeText) override
    {
        // A box is recorded as kind|text|informative text in order of appearance. The tests take
        // it apart with section(), so the first two parts must not contain a '|'.
        boxes.append(QStringLiteral("information|%1|%2").arg(text, informativeText));
    }
    void showWarning(const QString &text, const QString &informativeText) override
    {
        boxes.append(QStringLiteral("warning|%1|%2").arg(text, informativeText));
    }
    void showDataPage() override { ++dataPageShown; }

    // Members of this class are destroyed before the base class, so the choosers go while the
    // manager and model they were given still exist.
    std::unique_ptr<RecordingFileChooser> fileChooser;
    std::unique_ptr<RecordingFormatChooser> formatChooser;
    bool shown = false;
    bool debug = false;
    QSize size;
    QPoint position;
    QStringList boxes;
    int dataPageShown = 0;
};

} // namespace

// Needed so that QMargins can be a test data column. It stands at global scope and ahead of its
// use in windowIsFittedIntoAScreen_data().
Q_DECLARE_METATYPE(QMargins)

class TstTelvixLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void commandLine_data();
    void commandLine();
    void boxesOfTheCommandLine_data();
    void boxesOfTheCommandLine();
    void unknownFormatKeepsTheStoredChoice();
    void givenOutputFileIsNotStored();
    void geometryIsRestoredAndStored();
    void windowIsFittedIntoAScreen_data();
    void windowIsFittedIntoAScreen();
    void openedDeviceShowsTheDataPage();
    void helpListsEveryOption();
    void requestedTextPutsAboutBeforeHelp();
    void textsOnTheConsoleWithoutDisplay_data();
    void textsOnTheConsoleWithoutDisplay();

private:
    QString expand(QString text) const;

    std::unique_ptr<TestSettings> m_settings;
    QTemporaryDir m_dir;
};

void TstTelvixLive::initTestCase()
{
    m_settings = std::make_unique<TestSettings>();
    QVERIFY(m_dir.isValid());
}

void TstTelvixLive::init()
{
    TestSettings::clear();
}

// Fills in the temporary folder, whose name is known at run time only. The text is taken by value
// because replace() changes it in place; texts without the mark, including empty ones, come back
// unchanged.
QString TstTelvixLive::expand(QString text) const
{
    return text.replace(QStringLiteral("%DIR%"), m_dir.path());
}

void TstTelvixLive::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fileOrPath");
    QTest::addColumn<bool>("fileEditable");
    QTest::addColumn<bool>("autogenerate");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<bool>("formatEditable");
    QTest::addColumn<bool>("debug");

    // The baseline: everything editable, generated names on, the first format. The rows below
    // differ from it just in what their options change, directly or as a consequence.
    QTest::newRow("no options") << QStringList() << "" << true << true << "" << "" << 0 << true << false;
    // Naming a format also takes the choice away from the user, unless --outputformat-usereditable
    // says otherwise as in the next row. Index 2 is ZIV in the order DATA1, CSV, ZIV.
    QTest::newRow("format in lower case locks the chooser")
        << QStringList{"--outputformat", "ziv"} << "" << true << true << "" << "" << 2 << false << false;
    QTest::newRow("explicit editable format wins")
        << QStringList{"--outputformat", "ZIV", "--outputformat-usereditable", "true"} << "" << true << true
        << "" << "" << 2 << true << false;
    // The lock does not need a format: the user is held to the current one, here index 0.
    QTest::newRow("format editable off alone")
        << QStringList{"--outputformat-usereditable=false"} << "" << true << true << "" << "" << 0 << false
        << false;
    // Any given path locks the file field. An existing directory leaves generated names on,
    // because a file name is still needed inside it; the next row names a file and so turns them
    // off.
    QTest::newRow("directory keeps generated names")
        << QStringList{"--outputfile", "%DIR%"} << "%DIR%" << false << true << "" << "" << 0 << true << false;
    QTest::newRow("file switches generated names off")
        << QStringList{"--outputfile", "%DIR%/result.xml"} << "%DIR%/result.xml" << false << false << ""
        << "" << 0 << true << false;
    QTest::newRow("explicit autogenerate wins")
        << QStringList{"--outputfile", "%DIR%/result.xml", "--outputfilename-autogenerate", "true"}
        << "%DIR%/result.xml" << false << true << "" << "" << 0 << true << false;
    QTest::newRow("explicit editable file wins")
        << QStringList{"--outputfile", "%DIR%/result.xml", "--outputfile-usereditable", "1"}
        << "%DIR%/result.xml" << true << false << "" << "" << 0 << true << false;
    // Among the values tried here, 0 and false in any case switch off, and "no" does not. It
    // counts as true without a warning, since commandLine() accepts no boxes.
    QTest::newRow("no reads as true")
        << QStringList{"--outputfile-usereditable", "no"} << "" << true << true << "" << "" << 0 << true << false;
    QTest::newRow("FALSE reads as false")
        << QStringList{"--outputfile-usereditable", "FALSE"} << "" << false << true << "" << "" << 0 << true
        << false;
    QTest::newRow("0 reads as false")
        << QStringList{"--outputfilename-autogenerate", "0"} << "" << true << false << "" << "" << 0 << true
        << false;
    // An empty value counts as not given: the field stays editable and generated names stay on,
    // unlike with a real path.
    QTest::newRow("empty file changes nothing")
        << QStringList{"--outputfile="} << "" << true << true << "" << "" << 0 << true << false;
    QTest::newRow("base name and extension")
        << QStringList{"--outputfilename-basename", "probe", "--outputfilename-extension", "xml"} << "" << true
        << true << "probe" << "xml" << 0 << true << false;
    QTest::newRow("debug") << QStringList{"--debug"} << "" << true << true << "" << "" << 0 << true << true;
    // The same options that Telvix_ZIV -O passes to the window. Both consequences meet here: file
    // and format are fixed, and no name is generated.
    QTest::newRow("single measurement of the console program")
        << QStringList{"--outputformat", "ZIV", "--outputfile", "%DIR%/single.xml"} << "%DIR%/single.xml"
        << false << false << "" << "" << 2 << false << false;
}

void TstTelvixLive::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileOrPath);
    QFETCH(bool, fileEditable);
    QFETCH(bool, autogenerate);
    QFETCH(QString, baseName);
    QFETCH(QString, extension);
    QFETCH(int, formatIndex);
    QFETCH(bool, formatEditable);
    QFETCH(bool, debug);
    // QFETCH makes local copies, so the arguments can be expanded in place without touching the
    // data table.
    for (QString &argument : arguments)
        argument = expand(argument);

    RecordingLive live(arguments);
    // A box means that an option was rejected. Its text is printed on failure, as the comparisons
    // below would then just show follow-up differences.
    QVERIFY2(live.boxes.isEmpty(), qPrintable(live.boxes.join(QLatin1Char('\n'))));
    QVERIFY(live.runEventLoop());
    QCOMPARE(live.fileChooser->fileOrPath(), expand(fileOrPath));
    QCOMPARE(live.fileChooser->usereditable(), fileEditable);
    QCOMPARE(live.fileChooser->autogenerate(), autogenerate);
    QCOMPARE(live.fileChooser->baseName(), baseName);
    QCOMPARE(live.fileChooser->extension(), extension);
    // The manager holds the format in effect and the chooser the one displayed. Both are compared,
    // as setting one without the other would show the user a format that is not used.
    QCOMPARE(live.converterManager()->currentIndex(), formatIndex);
    QCOMPARE(live.formatChooser->currentIndex, formatIndex);
    QCOMPARE(live.formatChooser->usereditable, formatEditable);
    QCOMPARE(live.debug, debug);
}

void TstTelvixLive::boxesOfTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("boxKinds");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<bool>("runEventLoop");

    // Texts for a box use "\r\n" line ends. On the console they must not appear, see
    // textsOnTheConsoleWithoutDisplay().
    QTest::newRow("about") << QStringList{"--about"} << QStringList{"information"} << "Telvix live\r\n"
                           << false;
    QTest::newRow("help") << QStringList{"--help"} << QStringList{"information"} << "Usage: " << false;
    QTest::newRow("help with about: about first")
        << QStringList{"--help", "--about"} << QStringList{"information", "information"} << "Telvix live\r\n"
        << false;
    // A mistake alone is reported and the program goes on, hence true in the last column. A
    // request for help or about ends it with false, also when a mistake comes with it as in the
    // last row.
    QTest::newRow("unknown option")
        << QStringList{"--colour", "red"} << QStringList{"warning"}
        << "Application called with incorrect parameters. Unknown option 'colour'." << true;
    QTest::newRow("missing value")
        << QStringList{"--outputfile"} << QStringList{"warning"}
        << "Application called with incorrect parameters. Missing value after '--outputfile'." << true;
    QTest::newRow("unknown option with about")
        << QStringList{"--about", "--bogus"} << QStringList{"warning", "information"}
        << "Application called with incorrect parameters. Unknown option 'bogus'." << false;
}

void TstTelvixLive::boxesOfTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, boxKinds);
    QFETCH(QString, firstText);
    QFETCH(bool, runEventLoop);

    RecordingLive live(arguments);
    QStringList kinds;
    // Section 0 is the kind of the box; the list of kinds fixes both the number of boxes and their
    // order.
    for (const QString &box : qAsConst(live.boxes))
        kinds.append(box.section(QLatin1Char('|'), 0, 0));
    QCOMPARE(kinds, boxKinds);
    const QString first = live.boxes.first().section(QLatin1Char('|'), 1, 1);
    QVERIFY2(first.startsWith(firstText), qPrintable(first));
    QCOMPARE(live.runEventLoop(), runEventLoop);
    // Section 2 without an end takes everything from there on, so a '|' inside the help text would
    // not cut the comparison short.
    if (kinds.first() == QLatin1String("warning")) // the help text explains the mistake
        QCOMPARE(live.boxes.first().section(QLatin1Char('|'), 2), live.helpText());
    if (arguments.contains(QStringLiteral("--help"))) // help comes last
        QCOMPARE(live.boxes.last(), QStringLiteral("information|%1|").arg(live.helpText()));
}

void TstTelvixLive::unknownFormatKeepsTheStoredChoice()
{
    // Index 1 is CSV, which is not the default. The check on currentIndex() can therefore tell a
    // kept choice from a fall back to index 0.
    QSettings().setValue(QStringLiteral("OutputFormatChooser/outputFormat"), 1);
    RecordingLive live({QStringLiteral("--outputformat"), QStringLiteral("xml")});
    QCOMPARE(live.boxes,
             QStringList{QStringLiteral("warning|The requested output format \"xml\" is unknown.|"
                                        "Allowed output formats are: DATA1, CSV, ZIV.")});
    QCOMPARE(live.converterManager()->currentIndex(), 1);
    // An unknown format must not lock the chooser as a known one does, or the user would be stuck
    // with a format that nobody asked for.
    QVERIFY(live.formatChooser->usereditable);
}

void TstTelvixLive::givenOutputFileIsNotStored()
{
    const QString stored = m_dir.filePath(QStringLiteral("stored"));
    QSettings().setValue(QStringLiteral("OutputFileChooser/fileOrPath"), stored);
    {
        // The block destroys this object before the settings are read, so anything stored on its
        // way out would be noticed too.
        RecordingLive live({QStringLiteral("--outputfile"), m_dir.filePath(QStringLiteral("given.xml")),
                            QStringLiteral("--outputformat"), QStringLiteral("CSV"),
                            QStringLiteral("--outputfilename-basename"), QStringLiteral("probe")});
        QCOMPARE(live.fileChooser->fileOrPath(), m_dir.filePath(QStringLiteral("given.xml")));
    }
    QCOMPARE(QSettings().value(QStringLiteral("OutputFileChooser/fileOrPath")).toString(), stored);
    // The command line chose CSV, but the settings had no format before and must still have none.
    // Options apply to one run and do not become the user's remembered choice.
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFormatChooser/outputFormat")));
    // A later start without options shows the effect from the user's side: the stored path is
    // back, and the base name and format of the earlier run are gone.
    RecordingLive next({});
    QCOMPARE(next.fileChooser->fileOrPath(), stored);
    QVERIFY(next.fileChooser->baseName().isEmpty());
    QCOMPARE(next.converterManager()->currentIndex(), 0);
}

void TstTelvixLive::geometryIsRestoredAndStored()
{
    {
        RecordingLive live({});
        // With empty settings the defaults apply: 640 x 480 at (200, 200).
        QCOMPARE(live.size, QSize(640, 480));
        QCOMPARE(live.position, QPoint(200, 200));
        // QSettings without arguments picks its storage by these two names, so changing them would
        // make a user's stored settings unreachable.
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvand GmbH"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Telvix live"));
        live.size = QSize(1280, 800);
        live.position = QPoint(10, 20);
        // Quitting is the step that stores the geometry. The values set just above stand for a
        // window that was moved and resized during the run.
        live.onAboutToQuit();
        QVERIFY(live.connectionManager()->connections().isEmpty()); // threads ended
    }
    RecordingLive again({});
    QCOMPARE(again.size, QSize(1280, 800));
    QCOMPARE(again.position, QPoint(10, 20));
}

void TstTelvixLive::windowIsFittedIntoAScreen_data()
{
    QTest::addColumn<QList<QRect>>("screens"); // available areas, the primary screen first
    QTest::addColumn<QRect>("window");          // frame position, size within the frame
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("fitted");

    // Left 4, top 30, right 4, bottom 4: a window takes up 8 more pixels in width and 34 more in
    // height than its own size. The expected values below follow from that.
    const QMargins frame(4, 30, 4, 4);
    const QList<QRect> fullHd{QRect(0, 0, 1920, 1050)};
    const QList<QRect> small{QRect(0, 0, 800, 600)};
    const QList<QRect> twoScreens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};

    QTest::newRow("default on a large screen stays") << fullHd << QRect(200, 200, 640, 480) << frame
                                                     << QRect(200, 200, 640, 480);
    // With its frame the window is 648 x 514. The last position that fits is 800 - 648 = 152 and
    // 600 - 514 = 86.
    QTest::newRow("default on 800x600 moves up and left")
        << small << QRect(200, 200, 640, 480) << frame << QRect(152, 86, 640, 480);
    // Too large in both directions, so the size is cut to 800 - 8 = 792 and 600 - 34 = 566, which
    // leaves (0, 0) as the one possible position.
    QTest::newRow("saved on a larger screen shrinks into the corner")
        << small << QRect(1500, 900, 1280, 800) << frame << QRect(0, 0, 792, 566);
    // Width and height are treated apart: the width shrinks to 792 and x goes to 0, while 20 + 434
    // = 454 fits into 600 and leaves y and height alone.
    QTest::newRow("wider than the screen only") << small << QRect(100, 20, 1000, 400) << frame
                                                << QRect(0, 20, 792, 400);
    // The available area starts at y = 32, not at 0. Fitting against its size alone would leave
    // the title bar under the panel.
    QTest::newRow("panel at the top keeps the title bar free")
        << QList<QRect>{QRect(0, 32, 1280, 768)} << QRect(100, 0, 640, 480) << frame << QRect(100, 32, 640, 480);
    QTest::newRow("panel at the left") << QList<QRect>{QRect(48, 0, 976, 768)} << QRect(0, 100, 640, 480) << frame
                                       << QRect(48, 100, 640, 480);
    QTest::newRow("above and left of the screen") << QList<QRect>{QRect(0, 0, 1024, 768)}
                                                  << QRect(-300, -50, 640, 480) << frame << QRect(0, 0, 640, 480);
    QTest::newRow("on the second screen stays there")
        << twoScreens << QRect(2000, 100, 800, 600) << frame << QRect(2000, 100, 800, 600);
    // The framed window spans x from 1800 to 2608, 120 pixels on the first screen and 688 on the
    // second. It moves to the left edge of the second, 1920, and keeps its y.
    QTest::newRow("across two screens goes to the one it covers most")
        << twoScreens << QRect(1800, 100, 800, 600) << frame << QRect(1920, 100, 800, 600);
    // The saved position touches no screen, so the first of the list is taken: 1366 - 808 = 558
    // and 738 - 634 = 104.
    QTest::newRow("screen gone: onto the primary one")
        << QList<QRect>{QRect(0, 0, 1366, 738)} << QRect(2500, 300, 800, 600) << frame << QRect(558, 104, 800, 600);
    // Negative coordinates are valid here. From -700 the window ends at -52, still on the left
    // screen, so x stays; y is limited by that screen's height to 1024 - 514 = 510.
    QTest::newRow("secondary screen left of the primary")
        << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)} << QRect(-700, 600, 640, 480) << frame
        << QRect(-700, 510, 640, 480);
    // The boundary case: a window as large as the area fits and must be neither moved nor shrunk.
    QTest::newRow("exactly filling the screen without a frame")
        << small << QRect(0, 0, 800, 600) << QMargins() << QRect(0, 0, 800, 600);
    QTest::newRow("no screen known: as saved") << QList<QRect>() << QRect(5000, 5000, 640, 480) << frame
                                               << QRect(5000, 5000, 640, 480);
}

void TstTelvixLive::windowIsFittedIntoAScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, window);
    QFETCH(QMargins, frame);
    QFETCH(QRect, fitted);

    const QRect result = TelvixLive::fittedWindowGeometry(window, frame, screens);
    QCOMPARE(result, fitted);
    if (!screens.isEmpty()) {
        // The result's position is that of the frame, but its size is the one inside, so the
        // margins are added to the size alone before the test for containment.
        const QRect framed(result.topLeft(), result.size().grownBy(frame));
        bool onAScreen = false;
        for (const QRect &screen : screens)
            onAScreen = onAScreen || screen.contains(framed);
        // Independent of the expected values in the table: the whole window with its frame lies
        // within one single screen. Without screens there is nothing to lie in, so that row skips
        // the check.
        QVERIFY(onAScreen);
    }
}

void TstTelvixLive::openedDeviceShowsTheDataPage()
{
    using Orvand::ConnectionModel;
    RecordingLive live({});
    // Three signals that must not switch pages: an open that failed, and a search and a write that
    // succeeded. Only success and the open action together do.
    live.onErrorChanged(ConnectionModel::ErrorDeviceAccess, ConnectionModel::ActionOpen);
    live.onErrorChanged(ConnectionModel::ErrorNone, ConnectionModel::ActionSearch);
    live.onErrorChanged(ConnectionModel::ErrorNone, ConnectionModel::ActionWrite);
    QCOMPARE(live.dataPageShown, 0);
    live.onErrorChanged(ConnectionModel::ErrorNone, ConnectionModel::ActionOpen);
    QCOMPARE(live.dataPageShown, 1);
}

void TstTelvixLive::helpListsEveryOption()
{
    RecordingLive live({});
    const QString help = live.helpText();
    // The names are checked with their value placeholders, so an option that lost its argument in
    // the parser setup is noticed as well.
    for (const char *option : {"--about", "--debug", "--help", "--outputfile <file>",
                               "--outputfile-usereditable <bool>", "--outputfilename-autogenerate <bool>",
                               "--outputfilename-basename <basename>", "--outputfilename-extension <extension>",
                               "--outputformat <format>", "--outputformat-usereditable <bool>"}) {
        QVERIFY2(help.contains(QLatin1String(option)), option);
    }
    // The parser wraps long descriptions.
    const QString flowing = help.simplified();
    QVERIFY(flowing.contains(QLatin1String("Allowed output formats are: DATA1, CSV, ZIV.")));
    QVERIFY(flowing.contains(QLatin1String("Displays and exports live data from Orvand measurement devices.")));
    // Every description starts on the line below its option.
    QVERIFY(help.contains(QRegularExpression(QStringLiteral("--about *\r?\n +Displays information"))));
}

void TstTelvixLive::requestedTextPutsAboutBeforeHelp()
{
    RecordingLive both({QStringLiteral("--help"), QStringLiteral("--about")});
    QCOMPARE(both.requestedText(), both.aboutText() + QStringLiteral("\r\n\r\n") + both.helpText());
    // An option that asks for no text yields an empty string, which tells this case apart from a
    // request for help or about.
    RecordingLive neither({QStringLiteral("--debug")});
    QVERIFY(neither.requestedText().isEmpty());
}

void TstTelvixLive::textsOnTheConsoleWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    // Pieces of standard output that must appear in this order. An empty list means that standard
    // output must stay empty.
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("errorOutput");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("help") << QStringList{"--help"} << "C.UTF-8"
                          << QStringList{"Usage: ", "Telvix_live [options]\n",
                                         "Displays and exports live data from Orvand measurement devices.",
                                         "--outputformat <format>", "Allowed output formats are: DATA1, CSV, ZIV."}
                          << "" << 0;
    QTest::newRow("about") << QStringList{"--about"} << "C.UTF-8"
                           << QStringList{"Telvix live\nDisplays and exports live data",
                                          "Program version: ", "Disclaimer:"}
                           << "" << 0;
    // The program sets the order, not the command line, where --help stands first here.
    QTest::newRow("about comes before the help")
        << QStringList{"--help", "--about"} << "C.UTF-8"
        << QStringList{"Telvix live\n", "Disclaimer:", "Usage: ", "--outputformat-usereditable <bool>"}
        << "" << 0;
    QTest::newRow("German")
        << QStringList{"--help"} << "de_DE.UTF-8"
        << QStringList{"Zeigt und exportiert Live-Daten",
                       "Zeigt diese Hilfe an.", "Legt das Ausgabeformat fest. Erlaubte Ausgabeformate sind: DATA1, CSV, ZIV."}
        << "" << 0;
    // Help was asked for and is given, so the exit code is 0 despite the mistake. Keeping the
    // message on standard error leaves the help text clean for a program that reads it.
    QTest::newRow("mistake on standard error")
        << QStringList{"--colour", "--help"} << "C.UTF-8" << QStringList{"Usage: "}
        << "Application called with incorrect parameters. Unknown option 'colour'.\n" << 0;
    // Without a box to show it in, a mistake alone ends the program with its name.
    QTest::newRow("mistake alone") << QStringList{"--colour"} << "C.UTF-8" << QStringList()
                                   << "Application called with incorrect parameters. Unknown option 'colour'.\n"
                                   << 1;
    QTest::newRow("missing value") << QStringList{"--outputformat"} << "C.UTF-8" << QStringList()
                                   << "Application called with incorrect parameters. Missing value after "
                                      "'--outputformat'.\n"
                                   << 1;
    // Values that the program cannot take end it as a mistake does: a window that would
    // warn and go on cannot come up.
    QTest::newRow("unknown format")
        << QStringList{"--outputformat", "PDF"} << "C.UTF-8" << QStringList()
        << "Application called with incorrect parameters. The requested output format \"PDF\" is unknown. "
           "Allowed output formats are: DATA1, CSV, ZIV.\n"
        << 1;
    // The value "maybe" is the one reported. The path before it is fine, and FALSE after it is
    // accepted as a switch in any case.
    QTest::newRow("neither true nor false")
        << QStringList{"--outputfile", "x.xml", "--outputfile-usereditable", "maybe", "--outputformat-usereditable",
                       "FALSE"}
        << "C.UTF-8" << QStringList()
        << "Application called with incorrect parameters. The value \"maybe\" of the option "
           "--outputfile-usereditable is neither true nor false.\n"
        << 1;
    QTest::newRow("unknown format in German")
        << QStringList{"--outputformat", "PDF"} << "de_DE.UTF-8" << QStringList()
        << "Das Programm wurde mit fehlerhaften Parametern aufgerufen. Das angeforderte Ausgabeformat \"PDF\" ist "
           "unbekannt. Erlaubte Ausgabeformate sind: DATA1, CSV, ZIV.\n"
        << 1;
}

// Terminals, scripts and help2man get the texts on standard output, also where no
// window system can be reached at all.
void TstTelvixLive::textsOnTheConsoleWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QStringList, output);
    QFETCH(QString, errorOutput);
    QFETCH(int, exitCode);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables no display is on offer and no platform plugin is preset. The
    // language variables go as well, since LANGUAGE can outrank LC_ALL in the choice of
    // translations.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), language);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    QProcess live;
    live.setProcessEnvironment(environment);
    live.start(QStringLiteral(TELVIX_LIVE_PROGRAM), arguments);
    QVERIFY2(live.waitForStarted(60000), qPrintable(live.errorString()));
    // Running into this limit suggests that the program came up with an event loop instead of
    // printing and ending.
    QVERIFY2(live.waitForFinished(120000), "Telvix_live waits for something");
    const QString standardOutput = QString::fromUtf8(live.readAllStandardOutput());
    const QString standardError = QString::fromUtf8(live.readAllStandardError());
    QCOMPARE(live.exitStatus(), QProcess::NormalExit);
    // Written as QVERIFY2 so that a wrong exit code is reported together with what the program
    // said on standard error.
    QVERIFY2(live.exitCode() == exitCode, qPrintable(standardError));

    int from = 0;
    for (const QString &expected : qAsConst(output)) {
        // Both sides are simplified, so wrapping and indentation do not matter. The search begins
        // where the previous piece was found, which is what enforces the order.
        const int at = standardOutput.simplified().indexOf(expected.simplified(), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" not after position %2 in:\n%3")
                                        .arg(expected).arg(from).arg(standardOutput)));
        from = at;
        // Simplifying drops the line end of a piece, so pieces that end in one are looked up again
        // in the raw output. "Telvix live\n" thus also fails if more text follows on that line.
        if (expected.endsWith(QLatin1Char('\n'))) // line ends are checked where they matter
            QVERIFY2(standardOutput.contains(expected), qPrintable(expected));
    }
    QVERIFY2(!standardOutput.contains(QLatin1Char('\r')), "carriage returns confuse terminals and help2man");
    // Any output has to end with a line end, so that a shell prompt starts on a line of its own.
    QVERIFY(output.isEmpty() ? standardOutput.isEmpty() : standardOutput.endsWith(QLatin1Char('\n')));
    // Compared in full, so a stray warning on standard error fails the test, also in the rows that
    // expect none.
    QCOMPARE(standardError, errorOutput);
}

QTEST_MAIN(TstTelvixLive)
#include "tst_telvixlive.moc"
