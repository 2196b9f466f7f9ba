// A second start of Telvix_live while a window is open: the built program, started as a
// process, hands its command line to the window that this test runs, which takes the
// output format and file for one save and then returns to its own; the second start
// ends with the job. Telvix_ZIV -O goes the same way. Requests that the window must not
// act on are refused, answered and logged.
#include "connectioncontrolwidget.h"
#include "datamodelconvertermanager.h"
#include "devicecontrolwidget.h"
#include "outputfilechooserwidget.h"
#include "outputformatchooserwidget.h"
#include "outputpreviewwidget.h"
#include "singleinstance.h"
#include "statusforwidgets.h"
#include "statusviewwidget.h"
#include "telvixlivewidget.h"
#include "testsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDomDocument>
#include <QLocalSocket>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// Closes the message boxes that a save brings up, as a user would.
class BoxCloser : public QObject
{
public:
    // The timer fires in whichever event loop is running, including the nested one of a modal box,
    // so the closer works while the code that opened the box is still blocked. The call to reject
    // is queued, so it runs after the timer's slot has returned.
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        });
        m_timer.start(50);
    }

private:
    QTimer m_timer;
};

// A file that cannot be opened reads as empty, so callers see a failed comparison or a failed XML
// parse instead of a separate error.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True means that write() took every byte; a short write counts as a failure.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Puts the length of the payload in front of it as four big-endian bytes, the default byte order
// of QDataStream. For "hello, window", 13 bytes, the result starts with 00 00 00 0d and is 17
// bytes long.
QByteArray framed(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(payload.size());
    return bytes + payload;
}

} // namespace

// The window under test lives in this process and the other starts are real processes that reach
// it through a local socket. Both sides can only move on while this thread runs its event loop, so
// waits for a process that talks to this window use the QTRY macros and not the blocking waits of
// QProcess.
class TstSecondStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondStartHandsItsJobToTheWindow();
    void singleStartWithTheWindowOpen();
    void dismissedJobEndsTheSecondStart();
    void refusedCommandLines_data();
    void refusedCommandLines();
    void malformedRequests_data();
    void malformedRequests();
    void oneWindowPerUserAndDisplay();

private:
    void openDemoDevice();
    void saveAndWaitFor(QProcess &process);
    QString log() const { return m_live->statusView()->textEdit()->toPlainText(); }
    void verifyOwnSettings();

    // The runtime folder is shared by all tests of the class, while init() replaces the working
    // folder, the instance and the window for each test. The window is declared after the instance
    // it takes jobs from, so it is also destroyed before it.
    std::unique_ptr<TestSettings> m_settings;
    QTemporaryDir m_runtime;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Orvand::SingleInstance> m_instance;
    std::unique_ptr<TelvixLiveWidget> m_live;
};

void TstSecondStart::initTestCase()
{
    m_settings = std::make_unique<TestSettings>();
    // The window of this test and the programs it starts meet in a folder of their own,
    // never in that of other tests running beside.
    QVERIFY(m_runtime.isValid());
    // This has to happen before init() calls listen(), and it reaches the started programs because
    // a QProcess without an environment of its own inherits the one of this process.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TstSecondStart::init()
{
    // Without this, a format or file remembered by an earlier test could become the window's own
    // choice, and verifyOwnSettings() expects the first format and no file.
    TestSettings::clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_instance = std::make_unique<Orvand::SingleInstance>();
    // Listening comes first, so that the instance already holds its place when the window is
    // connected to it and shown.
    QVERIFY(m_instance->listen());
    m_live = std::make_unique<TelvixLiveWidget>(qApp, QStringList{QStringLiteral("Telvix_live")});
    m_live->takeJobsFrom(m_instance.get());
    m_live->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_live->mainWindow()));
}

void TstSecondStart::cleanup()
{
    // init() can return before a window exists, for example when listen() fails, so the pointer is
    // checked.
    if (m_live)
        m_live->onAboutToQuit();
    // The window goes before the instance, because it was given a plain pointer to it in init().
    m_live.reset();
    m_instance.reset();
}

// Brings the window from any choice of connection kinds to a demo device that has delivered data.
// Each step waits for the result of the one before: one device button after the search, the data
// page after the click on it, and then data to save.
void TstSecondStart::openDemoDevice()
{
    Orvand::ConnectionControlWidget *connections = m_live->connectionControl();
    const QList<Orvand::StatusCheckBox *> kinds = connections->checkBoxes();
    for (Orvand::StatusCheckBox *kind : kinds) {
        // Clicks just the boxes whose state differs from the wanted one. An unchecked demo box
        // gives true != false and is clicked on; a checked box of another kind gives false != true
        // and is clicked off; the rest are left alone.
        if ((kind->text() == QLatin1String("Demo Connection")) != kind->isChecked())
            QTest::mouseClick(kind, Qt::LeftButton);
    }
    QTest::mouseClick(connections->searchButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_live->deviceControl()->buttons().size(), 1, 30000);
    QTest::mouseClick(m_live->deviceControl()->buttons().first(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_live->tabs()->currentIndex(), m_live->dataPageIndex(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_live->converterManager()->hasData(), 30000);
}

// Saves as a user does and returns when the given process has ended, which is how a finished job
// shows itself on the other side. The window needs an open device with data first, see
// openDemoDevice().
void TstSecondStart::saveAndWaitFor(QProcess &process)
{
    auto *fileChooser = qobject_cast<Orvand::OutputFileChooserWidget *>(m_live->outputFileChooser());
    QVERIFY(fileChooser);
    // Created before the click, since a box opened by the save may hold up mouseClick() until it
    // is closed. It stays alive through the wait below, so later boxes are closed as well.
    const BoxCloser closer;
    QTest::mouseClick(fileChooser->saveButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 30000);
}

// After a job the window has its own choices again: the remembered format (the first)
// and a file the user picks.
void TstSecondStart::verifyOwnSettings()
{
    auto *formatChooser = qobject_cast<Orvand::OutputFormatChooserWidget *>(m_live->outputFormatChooser());
    QVERIFY(formatChooser);
    QCOMPARE(m_live->converterManager()->currentIndex(), 0);
    QVERIFY(formatChooser->widget()->isEnabled());
    QCOMPARE(formatChooser->comboBox()->currentIndex(), 0);
    QVERIFY(m_live->outputFileChooser()->usereditable());
    QVERIFY(m_live->outputFileChooser()->autogenerate());
    QVERIFY(m_live->outputFileChooser()->fileOrPath().isEmpty());
    QVERIFY(!m_live->hasJob());
    QVERIFY(!m_live->jobBar()->isVisible());
}

void TstSecondStart::secondStartHandsItsJobToTheWindow()
{
    // A file name relative to the second start's folder, not to the window's.
    const QString target = m_dir->filePath(QStringLiteral("single result.xml"));
    QProcess second;
    // With this folder the bare name "single result.xml" means the same file as target. The window
    // must show that absolute path, which it can only do if the folder travels with the command
    // line.
    second.setWorkingDirectory(m_dir->path());
    // The format is given in lower case on purpose: the chooser and the job description below
    // still have to name ZIV.
    second.start(QStringLiteral(TELVIX_LIVE_PROGRAM), {QStringLiteral("--outputformat"), QStringLiteral("ziv"),
                                                       QStringLiteral("--outputfile"),
                                                       QStringLiteral("single result.xml")});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_live->hasJob(), 60000);

    auto *formatChooser = qobject_cast<Orvand::OutputFormatChooserWidget *>(m_live->outputFormatChooser());
    QCOMPARE(formatChooser->comboBox()->currentText(), QStringLiteral("ZIV (german association of chimney sweeps)"));
    // While the job lasts, the user can change neither format nor file, because the other program
    // waits for exactly these.
    QVERIFY(!formatChooser->widget()->isEnabled());
    QVERIFY(!m_live->outputFileChooser()->usereditable());
    QCOMPARE(m_live->outputFileChooser()->fileOrPath(), target);
    QVERIFY(m_live->jobBar()->isVisible());
    const QString description = QStringLiteral("A capture for another program: format ZIV, file %1. One save ends it.")
                                    .arg(QDir::toNativeSeparators(target));
    QVERIFY2(log().contains(description), qPrintable(log()));

    // One job at a time: a third start is told so and goes.
    QProcess third;
    // The command line of this start is valid in itself, so the running job is what gets it
    // refused.
    third.start(QStringLiteral(TELVIX_LIVE_PROGRAM), {QStringLiteral("--outputformat"), QStringLiteral("CSV")});
    // The window answers from the event loop, which a blocking wait would hold up.
    QTRY_VERIFY_WITH_TIMEOUT(third.state() == QProcess::NotRunning, 60000);
    QCOMPARE(third.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(third.readAllStandardError()),
             QStringLiteral("The open window of Telvix live refused a request: The window is busy with the "
                            "request of another start.\n"));
    // The refusal must leave the first job untouched, with its process still waiting for the save.
    QVERIFY(m_live->hasJob());

    // The second start waits for the job.
    QCOMPARE(second.state(), QProcess::Running);
    openDemoDevice();
    saveAndWaitFor(second);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), QByteArray());

    // That the file parses as XML with this root shows that the format of the job was used, and
    // not the window's own first format.
    QDomDocument document;
    QVERIFY(document.setContent(readFile(target)));
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("SingleResult"));
    verifyOwnSettings();
    QVERIFY2(log().contains(QLatin1String("The capture for another program ended with the save.")),
             qPrintable(log()));
}

void TstSecondStart::singleStartWithTheWindowOpen()
{
    const QString start = m_dir->filePath(QStringLiteral("start.xml"));
    const QString result = m_dir->filePath(QStringLiteral("office/result.xml"));
    // The result goes into a subfolder, which is created here because the temporary folder starts
    // out empty.
    QVERIFY(QDir().mkpath(QFileInfo(result).path()));
    // The TransmissionId has to come back in the result below, which ties the saved file to this
    // start file.
    QVERIFY(writeFile(start, "<SingleStart xmlns=\"urn:ZIV-schema\" TransmissionId=\"T-31\"/>"));
    // The console program starts the Telvix_live beside it, which finds this window.
    QProcess ziv;
    ziv.start(QStringLiteral(TELVIX_ZIV_PROGRAM), {QStringLiteral("-O"), start, result});
    QVERIFY(ziv.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_live->hasJob(), 60000);
    QCOMPARE(m_live->outputFileChooser()->fileOrPath(), result);

    openDemoDevice();
    saveAndWaitFor(ziv);
    QCOMPARE(ziv.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ziv.exitCode(), 0);

    QDomDocument document;
    QVERIFY(document.setContent(readFile(result)));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("SingleResult"));
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), QStringLiteral("T-31"));
    // The exit code alone does not tell a saved measurement from an unsaved one: the program also
    // ends with 0 when its failure result stays in place. STATE_OK shows that the save replaced
    // it.
    QCOMPARE(root.firstChildElement(QStringLiteral("TransmissionState")).text(), QStringLiteral("STATE_OK"));
    verifyOwnSettings();
}

void TstSecondStart::dismissedJobEndsTheSecondStart()
{
    // The target exists beforehand with known content, so the check at the end notices if taking
    // or dismissing the job creates, empties or overwrites it.
    const QString target = m_dir->filePath(QStringLiteral("kept.txt"));
    QVERIFY(writeFile(target, "before"));
    QProcess second;
    second.start(QStringLiteral(TELVIX_LIVE_PROGRAM), {QStringLiteral("--outputformat"), QStringLiteral("CSV"),
                                                       QStringLiteral("--outputfile"), target});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_live->hasJob(), 60000);
    // The formats are ordered DATA1, CSV, ZIV, so CSV is index 1. It differs from the window's own
    // index 0, so verifyOwnSettings() can see the return.
    QCOMPARE(m_live->converterManager()->currentIndex(), 1);

    const QList<QPushButton *> buttons = m_live->jobBar()->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Dismiss"));
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    // As when the window of a start of its own had been closed without saving.
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(readFile(target), QByteArray("before"));
    verifyOwnSettings();
    QVERIFY(log().contains(QLatin1String("The capture for another program was dismissed.")));
}

void TstSecondStart::refusedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    // The first option is valid by itself. The request is refused as a whole, so x.xml must not
    // show up as the file of the window.
    QTest::newRow("unknown option") << QStringList{"--outputfile=x.xml", "--colour"}
                                    << "Application called with incorrect parameters. Unknown option 'colour'.";
    // A program started on its own knows --debug, but a request to an open window may not use it,
    // even beside a valid format.
    QTest::newRow("option outside jobs") << QStringList{"--debug", "--outputformat", "ZIV"}
                                         << "The open window takes no option --debug.";
    QTest::newRow("unknown format")
        << QStringList{"--outputformat", "PDF"}
        << "The requested output format \"PDF\" is unknown. Allowed output formats are: DATA1, CSV, ZIV.";
    QTest::newRow("not a switch")
        << QStringList{"--outputformat", "CSV", "--outputformat-usereditable", "maybe"}
        << "The value \"maybe\" of the option --outputformat-usereditable is neither true nor false.";
    QTest::newRow("argument") << QStringList{"--outputformat", "CSV", "result.xml"}
                              << "Application called with incorrect parameters. Unexpected argument 'result.xml'.";
}

// Nothing of a refused request is taken; the second start learns why on standard error
// and the window's log keeps it.
void TstSecondStart::refusedCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QProcess second;
    second.start(QStringLiteral(TELVIX_LIVE_PROGRAM), arguments);
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    const QString text = QStringLiteral("The open window of Telvix live refused a request: ") + reason;
    QCOMPARE(second.exitCode(), 1);
    // The comparison is exact: one line with the reason and nothing else, so other programs can
    // pass it on as it is.
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()), text + QLatin1Char('\n'));
    QVERIFY2(log().contains(text), qPrintable(log()));
    verifyOwnSettings();
}

void TstSecondStart::malformedRequests_data()
{
    QTest::addColumn<QByteArray>("request");

    // Differs from a well-formed request in its first number; folder and arguments are in order,
    // so the refusal must come from that number.
    QByteArray wrongMagic;
    {
        QDataStream stream(&wrongMagic, QIODevice::WriteOnly);
        // Fixes the encoding of strings and lists, so that the bytes do not depend on the Qt
        // version the test is built with.
        stream.setVersion(QDataStream::Qt_5_9);
        stream << quint32(0x12345678) << quint32(1) << QStringLiteral("/") << QStringList{"--outputformat", "CSV"};
    }
    QByteArray relativeFolder;
    {
        QDataStream stream(&relativeFolder, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_9);
        // Here the first number is the accepted one, and the folder is what is wrong: a relative
        // folder gives no fixed place for a relative output file.
        stream << quint32(0x54564c4a) << quint32(1) << QStringLiteral("here") << QStringList{"--outputfile", "x"};
    }
    QTest::newRow("text") << framed("hello, window");
    QTest::newRow("foreign magic") << framed(wrongMagic);
    // Keeps the two leading numbers, 2 × 4 = 8 bytes, and adds four bytes of ff. QDataStream reads
    // those as the length mark of a null string, so the folder comes out null and the argument
    // list is missing altogether. The frame length, 12, is still correct.
    QTest::newRow("cut short") << framed(relativeFolder.left(8) + QByteArray(4, '\xff'));
    QTest::newRow("relative folder") << framed(relativeFolder);
    // Announces 0x7fffffff = 2147483647 bytes and sends 64. The window has to refuse on the
    // announced length, as waiting for the rest would run into the timeout of malformedRequests().
    // The explicit 4 gives the length of the literal.
    QTest::newRow("oversized") << QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64, 'x');
}

void TstSecondStart::malformedRequests()
{
    QFETCH(QByteArray, request);
    QLocalSocket socket;
    socket.connectToServer(Orvand::SingleInstance::serverName());
    // A blocking wait works here although the server is in the same thread: the system completes
    // the connection to a listening socket before the server accepts it. The answer, however,
    // needs the event loop, as the next wait provides.
    QVERIFY(socket.waitForConnected(10000));
    socket.write(request);
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QLocalSocket::UnconnectedState, 30000);
    const QByteArray answer = socket.readAll();
    QDataStream stream(answer);
    stream.setVersion(QDataStream::Qt_5_9);
    // The answer is framed like a request: a length, then the exit code and the text. The length
    // is read just to get past it.
    quint32 size = 0;
    qint32 exitCode = 0;
    QString text;
    stream >> size >> exitCode >> text;
    // An answer that is missing or too short leaves the stream with an error status, so this check
    // comes before the values are used.
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(exitCode, 1);
    QCOMPARE(text, QStringLiteral("The open window of Telvix live refused a request: It is malformed."));
    QVERIFY(log().contains(text));
    verifyOwnSettings();
}

// Started as processes on a display of their own: the first start listens, a plain
// second start only brings it to the front and ends, and a start after the first one
// was killed takes its place.
void TstSecondStart::oneWindowPerUserAndDisplay()
{
    // A folder apart from m_runtime, as the first start would otherwise find the window of init()
    // and hand over to it.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    const auto startLive = [&](QProcess &process, const QStringList &arguments) {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TELVIX_LIVE_PROGRAM), arguments);
        return process.waitForStarted();
    };
    // Tries a fresh connection each time and drops it without sending a request. The socket name
    // carries the effective user id and the display platform; for user 1000 it is
    // Telvix_live-1000-offscreen.
    const auto listening = [&] {
        QLocalSocket probe;
        probe.connectToServer(runtime.filePath(QStringLiteral("Telvix_live-%1-offscreen").arg(::geteuid())));
        return probe.waitForConnected(1000);
    };

    QProcess first;
    QVERIFY(startLive(first, {}));
    QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
    QProcess second;
    QVERIFY(startLive(second, {}));
    // Waiting with a block is fine here, since the window that answers runs in another process
    // with its own event loop.
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    // A window that did not end in order leaves its socket behind.
    first.kill();
    QVERIFY(first.waitForFinished(30000));
    // A socket file without a process behind it refuses connections. The third start therefore has
    // to take the name over, although the file may still be there.
    QVERIFY(!listening());
    QProcess third;
    QVERIFY(startLive(third, {}));
    QTRY_VERIFY_WITH_TIMEOUT(listening(), 60000);
    // Still running means that it became the window itself; a start that had found another one
    // would have ended like the second.
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    QVERIFY(third.waitForFinished(30000));
}

QTEST_MAIN(TstSecondStart)
#include "tst_secondstart.moc"
