// Measurements converted on worker threads come out exactly as one converter on the
// writer's thread gives them, fireplace by fireplace in order.
#include "demodata.h"
#include "measurementconversionqueue.h"
#include "standaloneconverterdata1ziv.h"

#include <QtTest>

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

    MeasurementConversionQueue queue(pointers(cards));
    for (int i = 0; i < cards.size(); ++i) {
        const ConvertedMeasurements converted = queue.takeNext();
        QCOMPARE(converted.elements, expected.at(i).elements);
        QCOMPARE(converted.fuelId, expected.at(i).fuelId);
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

QTEST_GUILESS_MAIN(TestParallelConversion)
#include "tst_parallelconversion.moc"
