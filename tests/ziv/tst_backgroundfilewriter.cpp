// A result written on the writing thread holds every byte in the order written, with
// what the file took before and after it, however the parts came.
#include "backgroundfilewriter.h"
#include "ziv_testsupport.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Telvix;

namespace {

// Distinct bytes for each part, so that a part out of place or cut short shows.
QByteArray partText(int number, int size)
{
    QByteArray text(size, 'a' + char(number % 26));
    const QByteArray mark = '<' + QByteArray::number(number) + '>';
    text.replace(0, std::min(mark.size(), size), mark.left(size));
    return text;
}

} // namespace

class TestBackgroundFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void everyByteInOrder_data();
    void everyByteInOrder();
};

void TestBackgroundFileWriter::everyByteInOrder_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("wholeSize");
    QTest::addColumn<int>("smallSize");

    QTest::newRow("nothing in between") << 0 << 0 << 0;
    QTest::newRow("a few small writes") << 5 << 0 << 700;
    QTest::newRow("a fireplace's text at a time") << 400 << 13173 << 240;
    QTest::newRow("large texts") << 12 << 900 * 1024 << 3000;
    QTest::newRow("many tiny texts") << 3000 << 17 << 5;
}

// Small writes are gathered, whole texts go as they are, and a batch of them reaches
// the system in one call: all of it lands where it belongs.
void TestBackgroundFileWriter::everyByteInOrder()
{
    QFETCH(int, parts);
    QFETCH(int, wholeSize);
    QFETCH(int, smallSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSaveFile file(dir.filePath(QStringLiteral("result.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray expected = "<?xml version=\"1.0\"?>\n<Head/>\n";
    // Still in the file's own buffer when the writing thread takes over.
    QCOMPARE(file.write(expected), qint64(expected.size()));

    int givenBack = 0;
    {
        BackgroundFileWriter writer(file, [&givenBack](QByteArray &&) { ++givenBack; });
        for (int i = 0; i < parts; ++i) {
            const QByteArray small = partText(2 * i, smallSize);
            QCOMPARE(writer.write(small), qint64(small.size()));
            expected += small;
            const QByteArray whole = partText(2 * i + 1, wholeSize);
            writer.writeWhole(whole);
            expected += whole;
        }
        QVERIFY(writer.finish());
    }
    QCOMPARE(givenBack, wholeSize > 0 ? parts : 0);
    const QByteArray tail = "<TransmissionState>STATE_OK</TransmissionState>\n";
    QCOMPARE(file.write(tail), qint64(tail.size()));
    expected += tail;
    QCOMPARE(file.pos(), qint64(expected.size()));
    QVERIFY(file.commit());

    const QByteArray written = ZivTest::readFile(dir.filePath(QStringLiteral("result.xml")));
    QCOMPARE(written.size(), expected.size());
    // The first byte that differs, not megabytes of both.
    int first = 0;
    while (first < written.size() && written.at(first) == expected.at(first))
        ++first;
    QCOMPARE(first, expected.size());
}

QTEST_GUILESS_MAIN(TestBackgroundFileWriter)
#include "tst_backgroundfilewriter.moc"
