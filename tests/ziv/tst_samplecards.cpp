// What Telvix_ZIV makes of the bundled sample cards, compared byte for byte with the
// expected results committed beside them. The results are repeatable, so any change
// to the reading of cards, the conversion of measurements or the writing of ZIV
// files shows here as a changed line.
//
// After a deliberate change of a result, write the expected files anew with
// TELVIX_WRITE_EXPECTED=1 and read their diff before committing it.
#include "ziv_testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ZivTest;

namespace {

const QString samples = QStringLiteral(TELVIX_SAMPLES_DIR);

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

class TestSampleCards : public QObject
{
    Q_OBJECT

private slots:
    void resultsAreTheExpectedOnes_data();
    void resultsAreTheExpectedOnes();
};

void TestSampleCards::resultsAreTheExpectedOnes_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    const QString transmissionInfo = samples + QStringLiteral("/TransmissionInfo.xml");
    const QString pcToInstrument = samples + QStringLiteral("/PcToInstrument.xml");
    for (const QString &card : {QStringLiteral("devinfo-card"), QStringLiteral("database-card")}) {
        QTest::addRow("%s -I", qPrintable(card))
            << card << QStringList{QStringLiteral("-I"), QStringLiteral("result.xml")}
            << card + QStringLiteral(".InstrumentInfo.xml");
        QTest::addRow("%s -R", qPrintable(card))
            << card << QStringList{QStringLiteral("-R"), transmissionInfo, QStringLiteral("result.xml")}
            << card + QStringLiteral(".InstrumentToPc.xml");
        QTest::addRow("%s -S", qPrintable(card))
            << card << QStringList{QStringLiteral("-S"), pcToInstrument, QStringLiteral("result.xml")}
            << card + QStringLiteral(".TransmissionResult.xml");
    }
}

void TestSampleCards::resultsAreTheExpectedOnes()
{
    QFETCH(QString, card);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // -S changes the card: each command gets a copy of its own.
    const QString cardCopy = work.filePath(QStringLiteral("card"));
    QVERIFY(copyFolder(samples + QLatin1Char('/') + card, cardCopy));

    const Run run = runZiv(QStringLiteral(TELVIX_ZIV_PROGRAM), arguments, {cardCopy}, work.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QByteArray result = readFile(work.filePath(QStringLiteral("result.xml")));
    const QString expectedFile = samples + QStringLiteral("/expected/") + expected;
    if (qEnvironmentVariableIntValue("TELVIX_WRITE_EXPECTED") == 1)
        QVERIFY(writeFile(expectedFile, result));

    // Line by line, so that a failure names the first line that changed.
    const QList<QByteArray> lines = result.split('\n');
    const QList<QByteArray> expectedLines = readFile(expectedFile).split('\n');
    for (int i = 0; i < qMin(lines.size(), expectedLines.size()); ++i)
        QVERIFY2(lines.at(i) == expectedLines.at(i), qPrintable(QStringLiteral("line %1").arg(i + 1)));
    QCOMPARE(lines.size(), expectedLines.size());
}

QTEST_GUILESS_MAIN(TestSampleCards)
#include "tst_samplecards.moc"
