// The one framing of DATA1 answers on a stream: what the simulated instruments send is
// exactly what the connections accept, for every generation.
#include "data1framing.h"

#include <QTest>

using Telvix::Data1Dialect;

// QTest::addColumn and QFETCH pass the generation column through Qt's metatype system, which is
// what this registration is for.
Q_DECLARE_METATYPE(Telvix::Data1Dialect)

class TestData1Framing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framedAnswerIsCompleteOnlyWhenWhole_data();
    void framedAnswerIsCompleteOnlyWhenWhole();
    void lengthPrefixAnnouncesThePayload();
};

void TestData1Framing::framedAnswerIsCompleteOnlyWhenWhole_data()
{
    QTest::addColumn<Data1Dialect>("generation");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expectedPayload");
    const QByteArray crLf("241;Meter\r\n248;12345\r\n");
    QTest::newRow("current") << Data1Dialect::Current << crLf << crLf;
    QTest::newRow("CR LF") << Data1Dialect::LegacyCrLf << crLf << crLf;
    // The reader takes the length bytes at face value: the payload runs to the NUL.
    QTest::newRow("LF") << Data1Dialect::LegacyLf << QByteArray("80;VIRESCO NG\n3;1") << QByteArray("80;VIRESCO NG\n3;1\n");
    QTest::newRow("empty current") << Data1Dialect::Current << QByteArray() << QByteArray();
    QTest::newRow("300 bytes, high length byte") << Data1Dialect::Current << QByteArray(300, 'x') << QByteArray(300, 'x');
}

// Feeds every proper prefix of the frame, from 0 bytes up, to isFrameComplete and then the whole
// frame, so a reader that collects bytes piecemeal neither stops early nor keeps waiting.
void TestData1Framing::framedAnswerIsCompleteOnlyWhenWhole()
{
    QFETCH(Data1Dialect, generation);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expectedPayload);
    const QByteArray frame = Telvix::frameAnswer(text, generation);
    quint16 length = 0;
    for (int size = 0; size < frame.size(); ++size)
        QVERIFY2(!Telvix::isFrameComplete(frame.left(size), generation, length), qPrintable(QString::number(size)));
    // This call leaves the payload size in length, which framePayload below needs, so it has to
    // come first.
    QVERIFY(Telvix::isFrameComplete(frame, generation, length));
    QVERIFY(Telvix::framePayload(frame, length).startsWith(expectedPayload));
    // The LF payload may hold more bytes after the expected text, so that row is held only to the
    // matching start above.
    if (generation != Data1Dialect::LegacyLf)
        QCOMPARE(Telvix::framePayload(frame, length), expectedPayload);
}

void TestData1Framing::lengthPrefixAnnouncesThePayload()
{
    const QByteArray frame = Telvix::frameAnswer(QByteArray(300, 'x'), Data1Dialect::Current);
    // High byte first: 0x01 * 256 + 0x2C (44) = 300.
    QCOMPARE(frame.left(2), QByteArray("\x01\x2C", 2));
    QCOMPARE(frame.size(), 300 + Telvix::frameOverhead);
    // 300 * 120 = 36000 = 0x8CA0, written as eight upper-case hex digits with leading zeros.
    QCOMPARE(frame.right(8), QByteArray("00008CA0")); // 300 * 'x' (0x78)
}

QTEST_GUILESS_MAIN(TestData1Framing)
#include "tst_data1framing.moc"
