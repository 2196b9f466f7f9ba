#pragma once

#include "dataitem.h"

#include <QList>
#include <QPointF>
#include <QVector>

namespace Orvand {

// The measured values over time, answer by answer. Every measurement item id that has
// shown a number becomes a quantity; a quantity has one series per measurement
// application that measured it, so values of two programs never mix, and a series
// goes on where it left off when its program comes back: instruments that switch
// programs with every answer give two lines, not one line per answer. A point's x is
// the answer's time in milliseconds since the epoch, its y the value.
//
// The history holds at most a span of time and a number of answers (one hour at the
// 500 ms poll); the oldest answers drop off in steps of a sixtieth of that, so that a
// plot is trimmed about once a minute rather than on every answer.
class TrendRecorder
{
public:
    struct Series
    {
        Telvix::R8800MeasurementApplication application = Telvix::ApplicationUnknown;
        QVector<QPointF> points; // in time order
    };

    struct Quantity
    {
        int id = -1;
        QString name; // as the description table has it
        Telvix::MeasurementUnit unit = Telvix::UnitUnknown;
        // In the order the applications first measured it; a series is never empty
        // and its application is its own.
        QList<Series> series;
    };

    // What one answer added.
    struct Addition
    {
        int quantity = -1; // index into quantities()
        int series = -1;   // index into the quantity's series
        bool newSeries = false;
        QPointF point;
    };

    struct Update
    {
        int firstNewQuantity = 0; // quantities from here on are new
        QList<Addition> additions;
        // Points went, and with them perhaps whole series: indices from before are void.
        bool oldPointsDropped = false;
    };

    static constexpr qint64 defaultSpan = 60 * 60 * 1000;
    static constexpr int defaultMaxAnswers = 7200;

    explicit TrendRecorder(qint64 span = defaultSpan, int maxAnswers = defaultMaxAnswers);

    // items: one answer's set in line order. An id listed more than once counts with
    // its last line, the newest value. An answer without any number leaves no trace.
    // time is made later than the previous answer's if the clock went back.
    Update record(const QList<Telvix::DataItem> &items, qint64 time);
    void clear();

    const QList<Quantity> &quantities() const { return m_quantities; }
    // The times of the answers that gave at least one point, oldest first.
    const QVector<qint64> &answerTimes() const { return m_answerTimes; }
    qint64 span() const { return m_span; }
    int maxAnswers() const { return m_maxAnswers; }

    // The number a measured value stands for: a decimal number with a point or a
    // comma. Placeholders ("----", "_"), texts, times and the instruments' marker for
    // an invalid number (999999.0) are not numbers.
    static bool numericValue(const QString &value, double *number);
    static bool isRecorded(const Telvix::DataItem &item);

private:
    int quantityIndex(const Telvix::DataItem &item);
    static int seriesIndex(QList<Series> &series, Telvix::R8800MeasurementApplication application);
    // Drops the oldest answers once the history is full; true when any went.
    bool dropOld();

    qint64 m_span;
    int m_maxAnswers;
    QList<Quantity> m_quantities;
    QVector<qint64> m_answerTimes;
};

} // namespace Orvand
