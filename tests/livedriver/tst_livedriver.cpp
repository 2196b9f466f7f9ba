// The headless driver as a process against the demo instrument: every answer it
// converts is printed once and counted once, with its own arrival stamp.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestLiveDriver : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerPrintedOnceWithItsOwnLatency_data();
    void everyAnswerPrintedOnceWithItsOwnLatency();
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

QTEST_GUILESS_MAIN(TestLiveDriver)
#include "tst_livedriver.moc"
