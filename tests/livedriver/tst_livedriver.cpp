// The headless driver as a process against the demo instrument: every answer it
// converts is printed once and counted once, with its own arrival stamp. Following, it
// waits for a simulated instrument that appears, vanishes and comes back.
#include "simulatorprocess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

class TestLiveDriver : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerPrintedOnceWithItsOwnLatency_data();
    void everyAnswerPrintedOnceWithItsOwnLatency();
    void followsAnInstrumentThatComesAndGoes();
};

void TestLiveDriver::everyAnswerPrintedOnceWithItsOwnLatency_data()
{
    QTest::addColumn<QString>("interval");
    QTest::newRow("the live program's interval") << QStringLiteral("500");
    // Requests faster than the demo answers: ticks are skipped, answers must not be.
    QTest::newRow("faster than the instrument") << QStringLiteral("50");
}

void TestLiveDriver::everyAnswerPrintedOnceWithItsOwnLatency()
{
    QFETCH(QString, interval);
    QProcess driver;
    driver.start(QStringLiteral(LIVEDRIVER_PATH),
                 {QStringLiteral("--format"), QStringLiteral("ZIV"), QStringLiteral("--seconds"),
                  QStringLiteral("3"), QStringLiteral("--interval"), interval});
    QVERIFY(driver.waitForFinished(120000));
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(driver.readAllStandardOutput());
    const QString progress = QString::fromUtf8(driver.readAllStandardError());
    QCOMPARE(driver.exitCode(), 0);

    const QRegularExpression summary(QStringLiteral("Answers converted: (\\d+), left unconverted: 0,"));
    const QRegularExpressionMatch total = summary.match(progress);
    QVERIFY2(total.hasMatch(), qPrintable(progress));
    const int answers = total.captured(1).toInt();
    QVERIFY(answers > 0);
    QCOMPARE(output.count(QStringLiteral("<SingleResult ")), answers);

    // One line per answer, numbered without gaps, each with a latency of its own.
    const QRegularExpression answerLine(QStringLiteral("^Answer (\\d+): arrival to conversion (\\d+\\.\\d+) ms$"),
                                        QRegularExpression::MultilineOption);
    int expected = 1;
    for (auto it = answerLine.globalMatch(progress); it.hasNext(); ++expected) {
        const QRegularExpressionMatch line = it.next();
        QCOMPARE(line.captured(1).toInt(), expected);
        QVERIFY(line.captured(2).toDouble() >= 0);
    }
    QCOMPARE(expected - 1, answers);
    QVERIFY2(!progress.contains(QStringLiteral("without its conversion")), qPrintable(progress));
}

// The port does not exist yet when the driver starts; the instrument then appears, is
// killed and started again on the same path.
void TestLiveDriver::followsAnInstrumentThatComesAndGoes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString port = folder.filePath(QStringLiteral("instrument"));
    QProcess driver;
    QString progress;
    connect(&driver, &QProcess::readyReadStandardError, this,
            [&] { progress += QString::fromUtf8(driver.readAllStandardError()); });
    driver.start(QStringLiteral(LIVEDRIVER_PATH),
                 {QStringLiteral("--connection"), QStringLiteral("Serial Port"), QStringLiteral("--address"), port,
                  QStringLiteral("--follow"), QStringLiteral("--seconds"), QStringLiteral("600"),
                  QStringLiteral("--interval"), QStringLiteral("200"), QStringLiteral("--quiet")});
    QVERIFY(driver.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(progress.contains(QStringLiteral("Following ")), 30000);
    const QString found = QStringLiteral("found: ") + port + QLatin1Char('\n');
    const QString lost = QStringLiteral("lost: ") + port + QLatin1Char('\n');

    auto simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start({QStringLiteral("--link"), port, QStringLiteral("--quiet")}));
    QTRY_VERIFY_WITH_TIMEOUT(progress.count(found) == 1, 30000);
    simulator->kill();
    // As a pulled cable's device node: no link is left to another program's terminal.
    QFile::remove(port);
    QTRY_VERIFY_WITH_TIMEOUT(progress.count(lost) == 1, 30000);
    simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start({QStringLiteral("--link"), port, QStringLiteral("--quiet")}));
    QTRY_VERIFY_WITH_TIMEOUT(progress.count(found) == 2, 30000);
    QCOMPARE(progress.count(lost), 1);
    QVERIFY2(!progress.contains(QStringLiteral("Write failed")), qPrintable(progress));
    QCOMPARE(progress.count(QStringLiteral(" lost: ")), 1); // the loss is said once
    driver.terminate();
    QVERIFY(driver.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestLiveDriver)
#include "tst_livedriver.moc"
