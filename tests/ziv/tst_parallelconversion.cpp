// Measurements converted on worker threads come out exactly as one converter on the
// writer's thread gives them, fireplace by fireplace in order.
#include "demodata.h"
#include "measurementconversionqueue.h"
#include "standaloneconverterdata1ziv.h"
#include "usablecores.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

using namespace Telvix;

namespace {

// Recorded answers made distinct by their diluted CO value.
QByteArray measurement(int fireplace, int number)
{
    QByteArray record = demoAnswer(number % 3 == 2 ? "measurement_Dust.txt" : "measurement_KorontaSTX.txt");
    record.replace(" 998\r\n", " " + QByteArray::number(1000 + 10 * fireplace + number) + "\r\n");
    return record;
}

// Fireplaces with none to several measurements each.
QVector<Fireplace> fireplaces(int count)
{
    QVector<Fireplace> result(count);
    for (int i = 0; i < count; ++i) {
        for (int number = 0; number < i % 5; ++number)
            result[i].measurements.append(measurement(i, number));
    }
    return result;
}

std::vector<Fireplace *> pointers(QVector<Fireplace> &fireplaces)
{
    std::vector<Fireplace *> result;
    for (Fireplace &fireplace : fireplaces)
        result.push_back(&fireplace);
    return result;
}

} // namespace

class TestParallelConversion : public QObject
{
    Q_OBJECT

private slots:
    void resultsMatchOneConverterInOrder();
    void queueCanBeLeftEarlyOrEmpty();
    void onlyTheCoresAllowedAreCounted();
};

void TestParallelConversion::resultsMatchOneConverterInOrder()
{
    QVERIFY(!demoAnswer("measurement_KorontaSTX.txt").isEmpty());
    QVector<Fireplace> cards = fireplaces(60);
    StandaloneConverterData1Ziv converter;
    QVector<ConvertedMeasurements> expected;
    for (const Fireplace &fireplace : cards)
        expected.append(convertMeasurements(fireplace, converter));
    QCOMPARE(expected.at(7).elements.count("<OilGasMeasurement>"), 2);
    QVERIFY(expected.at(7).elements.contains(">1070<"));
    QVERIFY(expected.at(7).elements.contains(">1071<"));
    QVERIFY(!expected.at(1).fuelId.isEmpty());

    QVector<int> recordBytes;
    for (const Fireplace &fireplace : qAsConst(cards))
        recordBytes.append(fireplace.measurements.byteSize());
    QVERIFY(recordBytes.at(7) > 0);

    MeasurementConversionQueue queue(pointers(cards));
    for (int i = 0; i < cards.size(); ++i) {
        const ConvertedMeasurements converted = queue.takeNext();
        QCOMPARE(converted.elements, expected.at(i).elements);
        QCOMPARE(converted.fuelId, expected.at(i).fuelId);
        QCOMPARE(converted.releasedRecordBytes, recordBytes.at(i));
    }
    QVERIFY(queue.takeNext().elements.isEmpty());
    // Each fireplace's measurements are let go of once converted.
    for (const Fireplace &fireplace : qAsConst(cards))
        QVERIFY(fireplace.measurements.isEmpty());
}

void TestParallelConversion::queueCanBeLeftEarlyOrEmpty()
{
    QVector<Fireplace> cards = fireplaces(40);
    {
        // The writer stops after a few fireplaces: the workers end without their results taken.
        MeasurementConversionQueue queue(pointers(cards));
        for (int i = 0; i < 3; ++i)
            queue.takeNext();
    }
    MeasurementConversionQueue empty({});
    QVERIFY(empty.takeNext().elements.isEmpty());
}

// Confined to fewer cores than the machine has, as in a container, a thread for every
// core of the machine would only take turns.
void TestParallelConversion::onlyTheCoresAllowedAreCounted()
{
#ifdef Q_OS_LINUX
    QVERIFY(usableCores() >= 1);
    QVERIFY(usableCores() <= QThread::idealThreadCount());
    cpu_set_t before;
    QCOMPARE(::sched_getaffinity(0, sizeof before, &before), 0);
    int allowed = 0;
    while (!CPU_ISSET(allowed, &before))
        ++allowed;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(allowed, &one);
    QCOMPARE(::sched_setaffinity(0, sizeof one, &one), 0);
    const int counted = usableCores();
    QCOMPARE(::sched_setaffinity(0, sizeof before, &before), 0);
    QCOMPARE(counted, 1);
#else
    QSKIP("only Linux confines processes to some cores this way");
#endif
}

QTEST_GUILESS_MAIN(TestParallelConversion)
#include "tst_parallelconversion.moc"
