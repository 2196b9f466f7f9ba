/*
 * Turns successive lists of measurement items into time series, grouped by item id and then by
 * measurement application. Each recorded answer gets one time stamp, kept in a list that grows
 * strictly and shared as the x value of its points. The returned update tells the caller which
 * points, series and quantities were added and whether old points went. History is bounded by both
 * a time span and a number of answers.
 */
#include "trendrecorder.h"

#include "data1parser.h"

#include <QHash>
#include <QLocale>
#include <QtMath>

#include <algorithm>

namespace Orvand {

TrendRecorder::TrendRecorder(qint64 span, int maxAnswers)
    : m_span(std::max<qint64>(span, 1))
    , m_maxAnswers(std::max(maxAnswers, 1))
{
}

// Writes to number only on success, and number may be null when just the check is wanted. A single
// comma without a point counts as the decimal sign: "1,5" gives 1.5, while "1,234.5" is refused.
bool TrendRecorder::numericValue(const QString &value, double *number)
{
    QString text = value.trimmed();
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (text.contains(QLatin1Char(',')))
        return false; // the C locale would read the comma as a group separator
    bool ok = false;
    const double parsed = QLocale::c().toDouble(text, &ok);
    if (!ok || !qIsFinite(parsed) || parsed == Telvix::invalidNumber)
        return false;
    if (number)
        *number = parsed;
    return true;
}

bool TrendRecorder::isRecorded(const Telvix::DataItem &item)
{
    return item.dataType == Telvix::DataTypeMeasurement && numericValue(item.value, nullptr);
}

TrendRecorder::Update TrendRecorder::record(const QList<Telvix::DataItem> &items, qint64 time)
{
    Update update;
    // Quantities at this index or above are new with this answer.
    update.firstNewQuantity = m_quantities.size();

    // The newest item of an id is the one on the last line.
    QList<Telvix::DataItem> newest;
    QHash<int, int> positionOfId;
    for (const Telvix::DataItem &item : items) {
        if (!isRecorded(item))
            continue;
        const auto known = positionOfId.constFind(item.id);
        if (known != positionOfId.constEnd()) {
            // The later item takes the earlier one's place, so ids 7, 9, 7 give two entries, 7
            // with its last value and then 9.
            newest[known.value()] = item;
        } else {
            positionOfId.insert(item.id, newest.size());
            newest.append(item);
        }
    }
    if (newest.isEmpty())
        return update;

    // Times must rise strictly, because dropOld() searches them by bisection; a repeated or
    // backward time becomes the last one plus 1.
    if (!m_answerTimes.isEmpty() && time <= m_answerTimes.last())
        time = m_answerTimes.last() + 1;
    m_answerTimes.append(time);

    for (const Telvix::DataItem &item : qAsConst(newest)) {
        double value = 0;
        numericValue(item.value, &value);
        Addition addition;
        // This may append to m_quantities, so it has to run before the reference into that list is
        // taken.
        addition.quantity = quantityIndex(item);
        addition.point = QPointF(double(time), value);
        QList<Series> &series = m_quantities[addition.quantity].series;
        const int known = series.size();
        addition.series = seriesIndex(series, item.measurementApplication);
        addition.newSeries = addition.series >= known;
        series[addition.series].points.append(addition.point);
        update.additions.append(addition);
    }
    // The indices in additions were taken before this step, which can remove series and shift
    // later ones; they are sure to match the stored lists only when this is false.
    update.oldPointsDropped = dropOld();
    return update;
}

int TrendRecorder::quantityIndex(const Telvix::DataItem &item)
{
    for (int index = 0; index < m_quantities.size(); ++index) {
        if (m_quantities.at(index).id == item.id)
            return index;
    }
    // Name and unit stay those of the first item seen with this id.
    Quantity quantity;
    quantity.id = item.id;
    quantity.name = item.name;
    quantity.unit = item.unit;
    m_quantities.append(quantity);
    return m_quantities.size() - 1;
}

int TrendRecorder::seriesIndex(QList<Series> &series, Telvix::R8800MeasurementApplication application)
{
    for (int index = 0; index < series.size(); ++index) {
        if (series.at(index).application == application)
            return index;
    }
    Series started;
    started.application = application;
    series.append(started);
    return series.size() - 1;
}

// Needs at least one answer time, which record() has just appended.
bool TrendRecorder::dropOld()
{
    const int answers = m_answerTimes.size();
    const qint64 newest = m_answerTimes.last();
    if (answers <= m_maxAnswers && m_answerTimes.first() >= newest - m_span)
        return false;

    // Drop a sixtieth more than needed, so the next drop is a while away.
    int dropped = answers > m_maxAnswers ? answers - m_maxAnswers + std::max(1, m_maxAnswers / 60) : 0;
    const qint64 keepFrom = newest - m_span + std::max<qint64>(1, m_span / 60);
    const auto firstKept = std::lower_bound(m_answerTimes.cbegin(), m_answerTimes.cend(), keepFrom);
    // The larger of both cuts wins, but the newest answer stays. With a limit of 600, answer 601
    // drops at least 1 + 10 = 11.
    dropped = std::min(answers - 1, std::max(dropped, int(firstKept - m_answerTimes.cbegin())));
    m_answerTimes.remove(0, dropped);

    const double firstKeptTime = double(m_answerTimes.first());
    for (Quantity &quantity : m_quantities) {
        QList<Series> &series = quantity.series;
        for (Series &one : series) {
            QVector<QPointF> &points = one.points;
            const auto kept = std::lower_bound(points.begin(), points.end(), firstKeptTime,
                                               [](const QPointF &point, double t) { return point.x() < t; });
            points.erase(points.begin(), kept);
        }
        // A program that has not measured for the whole span leaves nothing behind.
        series.erase(std::remove_if(series.begin(), series.end(), [](const Series &one) { return one.points.isEmpty(); }),
                     series.end());
    }
    return true;
}

void TrendRecorder::clear()
{
    m_quantities.clear();
    m_answerTimes.clear();
}

} // namespace Orvand
