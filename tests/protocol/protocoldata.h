#pragma once

// Fixed data sets for protocols: the demo's recorded answers, parsed as the window
// parses them, a probe's data set as the probe connection builds it, and an hour of
// trend recorded from an answer.
#include "demodata.h"
#include "plaindatamodel.h"
#include "trendrecorder.h"

#include <QDateTime>
#include <QtMath>

inline Telvix::DataMultiHash parsedAnswer(const char *file)
{
    Orvand::PlainDataModel model(nullptr);
    model.onReceivedDataChanged(QString::fromLatin1(demoAnswer(file)), nullptr, QString(), QStringLiteral("DATA1"));
    return model.items();
}

inline Telvix::DataItem probeItem(int id, int index, const QString &name, const QString &value,
                                  Telvix::MeasurementUnit unit = Telvix::UnitUnknown)
{
    Telvix::DataItem item;
    item.id = id;
    item.index = index;
    item.name = name;
    item.value = value;
    item.unit = unit;
    return item;
}

// A type 310 pressure probe as the Bluetooth Smart probe connection hands it on.
inline Telvix::DataMultiHash probeDataSet()
{
    const QList<Telvix::DataItem> items = {
        probeItem(241, 1, QStringLiteral("Device Name"), QStringLiteral("Probe 4711000001310")),
        probeItem(240, 2, QStringLiteral("Manufacturer"), QStringLiteral("Orvand GmbH")),
        probeItem(248, 3, QStringLiteral("Serial Number"), QStringLiteral("4711000001310")),
        probeItem(-1, 4, QStringLiteral("Hardware Revision"), QStringLiteral("1.0")),
        probeItem(242, 5, QStringLiteral("Firmware Revision"), QStringLiteral("2.3.1")),
        probeItem(-1, 6, QStringLiteral("Software Revision"), QStringLiteral("2.3.1")),
        probeItem(115, 7, QStringLiteral("CAPB"), QStringLiteral("    12")),
        probeItem(12, 8, QStringLiteral("Pressure"), QStringLiteral("12.346"), Telvix::UnitHPa),
        probeItem(5, 9, QStringLiteral("Temperature 1"), QStringLiteral("-3.5"), Telvix::UnitDegreeCelsius),
    };
    Telvix::DataMultiHash set;
    for (Telvix::DataItem item : items) {
        if (item.index < 7)
            item.dataType = Telvix::DataTypeDeviceInfo;
        set.insert(item.id, item);
    }
    return set;
}

// answers answers every 500 ms from start, from the data sets in turn (as an instrument
// that switches programs sends them); every number wanders around its value, with the
// decimals the instrument sent.
inline void recordTrend(Orvand::TrendRecorder &recorder, const QList<Telvix::DataMultiHash> &sets, qint64 start,
                        int answers)
{
    QList<QList<Telvix::DataItem>> answersInTurn;
    for (const Telvix::DataMultiHash &set : sets)
        answersInTurn.append(Telvix::sortedByIndex(set));
    for (int answer = 0; answer < answers; ++answer) {
        QList<Telvix::DataItem> varied = answersInTurn.at(answer % answersInTurn.size());
        for (Telvix::DataItem &item : varied) {
            double number = 0;
            if (!Orvand::TrendRecorder::numericValue(item.value, &number))
                continue;
            const QString text = item.value.trimmed();
            const int point = text.indexOf(QLatin1Char('.'));
            const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
            const double wave = 1 + 0.1 * qSin(answer / 300.0 + item.id) + 0.02 * qCos(answer / 7.0);
            item.value = QString::number(number * wave, 'f', decimals);
        }
        recorder.record(varied, start + qint64(answer) * 500);
    }
}
