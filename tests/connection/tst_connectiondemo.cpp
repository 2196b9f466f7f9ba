// The demo connection: its device, its refusals and its generated answers.
#include "connectiondemo.h"
#include "connectionmodelmanager.h"
#include "signalrecorder.h"
#include "testsettings.h"

#include <QFile>
#include <QTest>

#include <memory>

using Orvand::ConnectionDemo;
using Orvand::ConnectionModel;

namespace {

// The demo without its delays and with a chosen random draw.
class QuickDemo : public ConnectionDemo
{
public:
    // The given number is returned by every draw, so the answers can be predicted: 0 leads to
    // "12;20" and 500 to "12;25".
    explicit QuickDemo(int random) : m_random(random) {}

protected:
    void pause(unsigned long) override {}
    int drawRandom() override { return m_random; }

private:
    int m_random;
};

// The last count lines of an answer, which has to hold at least that many.
QStringList lastLines(const QString &answer, int count)
{
    QStringList lines = answer.split(QStringLiteral("\r\n"));
    // An answer ending in a line end splits into one empty string too many: "1;a\r\n2;b\r\n" gives
    // "1;a", "2;b" and "". Without removing it the last line would be counted wrongly.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines.mid(lines.size() - count);
}

} // namespace

class TestConnectionDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answerValues_data();
    void answerValues();
    void answerLayout();
    void searchOpenWriteWithRealDelays();
    void refusedRequests_data();
    void refusedRequests();
    void counterWrapsAndRestarts();
    void recordedAnswersAreShipped_data();
    void recordedAnswersAreShipped();

private:
    QStringList run(ConnectionModel *demo, SignalRecorder &recorder, const QString &operation,
                    const QStringList &arguments = {});

    // A member, so the folder lasts through all test functions; it is deleted with this object.
    QTemporaryDir m_settingsFolder;
};

void TestConnectionDemo::initTestCase()
{
    QVERIFY(isolateSettings(m_settingsFolder));
}

// Invokes one operation queued and waits for its return to idle.
QStringList TestConnectionDemo::run(ConnectionModel *demo, SignalRecorder &recorder,
                                    const QString &operation, const QStringList &arguments)
{
    // Without this, the end of an earlier operation of the same kind would satisfy the wait below
    // at once.
    recorder.clear();
    const QByteArray name = operation.toLatin1();
    // The method is looked up by its name and argument types, so the arguments passed have to fit
    // the slot's parameters exactly. Queued, the call runs in the demo's own thread.
    if (arguments.isEmpty())
        QMetaObject::invokeMethod(demo, name.constData(), Qt::QueuedConnection);
    else if (arguments.size() == 1)
        QMetaObject::invokeMethod(demo, name.constData(), Qt::QueuedConnection, Q_ARG(QString, arguments.at(0)));
    else
        QMetaObject::invokeMethod(demo, name.constData(), Qt::QueuedConnection, Q_ARG(QString, arguments.at(0)),
                                  Q_ARG(QString, arguments.at(1)));
    // "write" becomes "ActionWrite", the enumerator's name as the recorder logs it. The operation
    // must not be empty.
    const QString action = QStringLiteral("Action") + operation.at(0).toUpper() + operation.mid(1);
    // value(0) gives an empty string when there are no arguments, which fits the empty address in
    // the lines of a search.
    recorder.waitForEnd(action, arguments.value(0));
    return recorder.log();
}

void TestConnectionDemo::answerValues_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("random");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first after reset, lowest pressure")
        << 11 << 0 << QStringList{"12;20", "5;1.1", "7;-1", "26;22.4", "27;177"};
    // The same sums give 20 + 500 / 100 = 25 and 40 / 10 = 4, written without trailing zeros.
    QTest::newRow("last before the wrap, highest pressure")
        << 40 << 500 << QStringList{"12;25", "5;4", "7;0.7", "26;21.5", "27;228"};
    // 123 gives 21.23, so both decimals have to be kept.
    QTest::newRow("after the wrap") << 10 << 123 << QStringList{"12;21.23", "5;1", "7;-0.6", "26;22.6", "27;189"};
}

void TestConnectionDemo::answerValues()
{
    QFETCH(int, counter);
    QFETCH(int, random);
    QFETCH(QStringList, expected);

    // The current time does no harm here: date and time stand in earlier lines than the five
    // compared.
    const QByteArray answer = ConnectionDemo::demoAnswer(counter, random, QDateTime::currentDateTime());
    QCOMPARE(lastLines(QString::fromUtf8(answer), 5), expected);
}

void TestConnectionDemo::answerLayout()
{
    // Hour, minute and second have one digit each, so the expected "07:08:09" also proves the
    // leading zeros.
    const QDateTime moment(QDate(2024, 2, 29), QTime(7, 8, 9));
    const QByteArray answer = ConnectionDemo::demoAnswer(11, 0, moment);
    QVERIFY(answer.endsWith("\r\n"));
    const QStringList lines = QString::fromUtf8(answer).split(QStringLiteral("\r\n"));
    // Only the ten lines in front are compared; the five values after them are covered by
    // answerValues().
    QCOMPARE(lines.mid(0, 10), QStringList({
        "240;Orvand GmbH", "242;1.03.0", "243;APR 9 2014", "244;000000000000000000", "115;14", "4;1",
        "241;CAELIX ST", "248;01-44-00000", "1;29.02.24", "2;07:08:09"}));
    QCOMPARE(lines.size(), 16); // 15 lines and nothing after the last line end
}

void TestConnectionDemo::searchOpenWriteWithRealDelays()
{
    Orvand::ConnectionModelManager manager({new ConnectionDemo});
    SignalRecorder recorder(&manager);
    ConnectionModel *demo = manager.connections().first();
    // Waited for before run() clears the log, so that lines from the start cannot slip into the
    // sequence compared next.
    QVERIFY(recorder.waitFor(QStringLiteral("action|ActionNone|"))); // the manager's reset at start

    // Cut to four lines because the status message may come after the return to idle, where run()
    // stops waiting; it is awaited separately below.
    QCOMPARE(run(demo, recorder, QStringLiteral("search")).mid(0, 4),
             QStringList({"action|ActionSearch|", "list|1", "error|ErrorNone|ActionSearch|", "action|ActionNone|"}));
    QVERIFY(recorder.waitFor(QStringLiteral("status|Found 1 device(s)|")));
    const Orvand::SearchResultList found = demo->searchResultList();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().name, QStringLiteral("Demo Device"));
    QCOMPARE(found.first().serialNumber, QStringLiteral("99999"));
    QCOMPARE(found.first().address, QStringLiteral("12345"));
    QCOMPARE(found.first().extra, QStringLiteral("000"));
    QCOMPARE(found.first().connection, demo);

    // 99999 is the device's serial number, not its address, so opening has to fail.
    run(demo, recorder, QStringLiteral("open"), {QStringLiteral("99999")});
    QVERIFY(recorder.log().contains(QStringLiteral("error|ErrorDeviceAccess|ActionOpen|99999")));
    QVERIFY(!demo->isOpen());

    // The device is still closed here. The write opens it by itself, which is why the log holds an
    // ActionOpen as well as an ActionWrite.
    const QStringList log = run(demo, recorder, QStringLiteral("write"), {QStringLiteral("12345"), QStringLiteral("DATA1")});
    QVERIFY(log.contains(QStringLiteral("error|ErrorNone|ActionOpen|12345")));
    QVERIFY(log.contains(QStringLiteral("error|ErrorNone|ActionWrite|12345")));
    const QString answer = demo->receivedData();
    QVERIFY(answer.startsWith(QStringLiteral("240;Orvand GmbH\r\n")));
    QCOMPARE(demo->dataDialect(answer.toLatin1(), QStringLiteral("DATA1")), Telvix::Data1Dialect::Current);
    const QStringList values = lastLines(answer, 5);
    QCOMPARE(values.at(1), QStringLiteral("5;1.1")); // counter 11: the first answer after the reset
    QCOMPARE(values.at(2), QStringLiteral("7;-1"));
    // mid(3) skips "12;", leaving the number. This demo draws its own random value, so only the
    // range can be checked.
    const double pressure = values.at(0).mid(3).toDouble();
    QVERIFY2(pressure >= 20 && pressure <= 25, qPrintable(values.at(0)));
}

void TestConnectionDemo::refusedRequests_data()
{
    QTest::addColumn<QString>("request");
    // The request has to be exactly "DATA1": another case or an added line end is already refused.
    QTest::newRow("lower case") << "data1";
    QTest::newRow("with line end") << "DATA1\r\n";
    QTest::newRow("other command") << "DISP_001";
    QTest::newRow("empty") << "";
}

void TestConnectionDemo::refusedRequests()
{
    QFETCH(QString, request);
    Orvand::ConnectionModelManager manager({new QuickDemo(0)});
    SignalRecorder recorder(&manager);
    ConnectionModel *demo = manager.connections().first();
    const QStringList log = run(demo, recorder, QStringLiteral("write"), {ConnectionDemo::deviceAddress, request});
    // Lines from the manager are not trimmed, so the request's own line end is part of the
    // expected entry.
    QVERIFY(log.contains(QStringLiteral("received|<null>|12345|") + request));
    QVERIFY(log.contains(QStringLiteral("error|ErrorNotSupported|ActionWrite|12345")));
    // This comparison treats null and empty text alike; that the text is null is proved by the
    // "<null>" line above.
    QCOMPARE(demo->receivedData(), QString());
}

void TestConnectionDemo::counterWrapsAndRestarts()
{
    Orvand::ConnectionModelManager manager({new QuickDemo(500)});
    SignalRecorder recorder(&manager);
    ConnectionModel *demo = manager.connections().first();
    const QStringList write = {ConnectionDemo::deviceAddress, QStringLiteral("DATA1")};

    QStringList temperatures;
    // The first answer uses counter 11, so answer n uses 10 + n: the 30th reaches 40 and gives
    // "5;4". The 31st wraps to 10 and gives "5;1", and the 32nd is back at 11 with "5;1.1".
    for (int answer = 1; answer <= 32; ++answer) {
        run(demo, recorder, QStringLiteral("write"), write);
        const QStringList values = lastLines(demo->receivedData(), 5);
        temperatures.append(values.at(1));
        if (answer == 30)
            QCOMPARE(values, QStringList({"12;25", "5;4", "7;0.7", "26;21.5", "27;228"}));
    }
    QCOMPARE(temperatures.first(), QStringLiteral("5;1.1"));
    QCOMPARE(temperatures.at(29), QStringLiteral("5;4"));
    QCOMPARE(temperatures.at(30), QStringLiteral("5;1"));
    QCOMPARE(temperatures.at(31), QStringLiteral("5;1.1"));

    // Closing has to restart the counter. If it ran on, the next answer would use 12 and give
    // "5;1.2" instead of "5;1.1".
    run(demo, recorder, QStringLiteral("close"), {ConnectionDemo::deviceAddress});
    run(demo, recorder, QStringLiteral("write"), write);
    QCOMPARE(lastLines(demo->receivedData(), 5).at(1), QStringLiteral("5;1.1"));
}

void TestConnectionDemo::recordedAnswersAreShipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("flue gas") << "measurement_KorontaSTX.txt";
    QTest::newRow("dust") << "measurement_Dust.txt";
}

void TestConnectionDemo::recordedAnswersAreShipped()
{
    QFETCH(QString, name);
    ConnectionDemo demo; // loads the resources
    QFile file(QStringLiteral(":/core/connection/implementations/demodata/") + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("240;Orvand GmbH\r\n"));
    // Checking the end as well as the start catches a file that was cut short.
    QVERIFY(bytes.endsWith("255;\r\n"));
}

// Runs with a QCoreApplication: the queued calls and waits need an event loop, but no display.
QTEST_GUILESS_MAIN(TestConnectionDemo)
#include "tst_connectiondemo.moc"
