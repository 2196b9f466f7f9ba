// The helper programs as a user meets them first: --help answers on standard output
// with exit code 0, also without a display, and a number option that is no whole
// number in range is refused with a message instead of being taken as zero.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one program run. An exit code of -1 means the run gave no usable code: the program did
// not start, did not end in time or crashed. The help test asks for 0 and the refusal test for a
// code above 0, so -1 fails both.
struct Ended
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Started without any display, as over ssh or from a script.
Ended runWithoutDisplay(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform preset in the tester's own environment, such as offscreen, would hide that a
    // program needs a display, so QT_QPA_PLATFORM goes as well.
    for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("QT_QPA_PLATFORM")})
        environment.remove(name);
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    process.setProcessEnvironment(environment);
    // Relative arguments resolve here: "card" becomes folder/card, the path badNumbersAreRefused()
    // looks for afterwards.
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Ended ended;
    // A program that could not be started ends up here too, since waitForFinished() then returns
    // false. After kill() the second wait lets the process really end before QProcess is
    // destroyed. Output gathered so far is dropped.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return ended;
    }
    // exitCode() has a meaning only after a normal exit, so a crash is mapped to -1.
    ended.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ended.out = process.readAllStandardOutput();
    ended.err = process.readAllStandardError();
    return ended;
}

QString program(const char *name)
{
    // The macro must expand to a string literal, because it is joined with "/" at compile time.
    return QStringLiteral(TELVIX_TOOLS_DIR "/") + QLatin1String(name);
}

} // namespace

class TestHelperPrograms : public QObject
{
    Q_OBJECT

private slots:
    void helpWithoutDisplay_data();
    void helpWithoutDisplay();
    void badNumbersAreRefused_data();
    void badNumbersAreRefused();
};

void TestHelperPrograms::helpWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    for (const char *name :
         {"cardgen", "data1dump", "capbsdump", "instrumentsim", "adaptersim", "livedriver", "trendload", "probesim"})
        QTest::newRow(name) << program(name);
}

void TestHelperPrograms::helpWithoutDisplay()
{
    QFETCH(QString, program);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Ended ended = runWithoutDisplay(program, {QStringLiteral("--help")}, folder.path());
    QVERIFY2(ended.exitCode == 0, ended.err.constData());
    // Looks at standard output alone, so help printed to standard error fails even with exit code
    // 0.
    QVERIFY(ended.out.contains("--help"));
}

void TestHelperPrograms::badNumbersAreRefused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Text that standard error must contain. It is just the option's name, so the wording of the
    // message can change freely.
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("cardgen, fireplaces not a number")
        << program("cardgen") << QStringList{"--fireplaces", "abc", "card"} << QByteArray("--fireplaces");
    QTest::newRow("cardgen, negative reports")
        << program("cardgen") << QStringList{"--reports", "-5", "card"} << QByteArray("--reports");
    // A parser that stops at the first non-digit would read 10 here.
    QTest::newRow("cardgen, total reports with a unit")
        << program("cardgen") << QStringList{"--total-reports", "10k", "card"} << QByteArray("--total-reports");
    QTest::newRow("cardgen, unknown layout")
        << program("cardgen") << QStringList{"--layout", "sd", "card"} << QByteArray("--layout");
    QTest::newRow("livedriver, seconds not a number")
        << program("livedriver") << QStringList{"--seconds", "abc"} << QByteArray("--seconds");
    QTest::newRow("livedriver, negative interval")
        << program("livedriver") << QStringList{"--interval", "-3"} << QByteArray("--interval");
    QTest::newRow("trendload, seconds not a number")
        << program("trendload") << QStringList{"--seconds", "abc"} << QByteArray("--seconds");
    // Zero parses well, so this row tests the range and not the number format.
    QTest::newRow("trendload, no items") << program("trendload") << QStringList{"--items", "0"} << QByteArray("--items");
    QTest::newRow("probesim, disconnect after a negative count")
        << program("probesim") << QStringList{"--disconnect-after", "-1"} << QByteArray("--disconnect-after");
    QTest::newRow("instrumentsim, pieces zero")
        << program("instrumentsim") << QStringList{"--pieces", "0"} << QByteArray("--pieces");
    QTest::newRow("adaptersim, pause not a number")
        << program("adaptersim") << QStringList{"--pause", "soon"} << QByteArray("--pause");
}

void TestHelperPrograms::badNumbersAreRefused()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    // A new folder for each row, so a "card" left by one row cannot disturb the next.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Ended ended = runWithoutDisplay(program, arguments, folder.path());
    // Exit code 0 means the value was accepted. A program that took it and kept running would be
    // killed after 60 s and fail here with -1.
    QVERIFY2(ended.exitCode > 0, ended.err.constData());
    QVERIFY2(ended.err.contains(message), ended.err.constData());
    // Nothing was made of the bad number.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("card"))));
}

QTEST_GUILESS_MAIN(TestHelperPrograms)
#include "tst_helperprograms.moc"
