// The trend page's logic: what the recorder makes of DATA1 answers parsed by the real
// data model (numbers only, one line per measurement application, a history of one
// hour), and the page's reactions to closing, pausing, the user's choice of values
// and the exports.
#include "livestructureddatamodel.h"
#include "testsettings.h"
#include "trendrecorder.h"
#include "trendview.h"

#include <QImage>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <memory>

using Orvand::ConnectionModel;
using Orvand::TrendRecorder;

namespace {

// Milliseconds since the epoch, as QDateTime::fromMSecsSinceEpoch takes them. The tests add
// offsets to this base, so their times are fixed and don't depend on the clock.
constexpr qint64 startTime = 1700000000000;

// Lines "id;value" separated by "|" as one DATA1 answer.
QString answer(const QString &lines)
{
    // The last line gets its line end too: "115;14|26;4.6" becomes "115;14\r\n26;4.6\r\n". A value
    // in a test therefore can't contain "|" itself.
    return lines.split(QLatin1Char('|')).join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

// Feeds answers through the real parser; returns the items of the last one.
QList<Telvix::DataItem> parsed(Orvand::StructuredDataModel &model, const QString &lines)
{
    // The model is shared by many answers, yet the tests count on getting just the last one's
    // items: an id missing from an answer must not come back with its former value, or the CSV
    // test would find a pressure in its second row.
    model.onReceivedDataChanged(answer(lines), nullptr, QString(), QStringLiteral("DATA1"));
    return model.sortedByIndex();
}

// "id:v,v|v id:v": each quantity with its lines, "|" between lines.
QString describe(const TrendRecorder &recorder)
{
    // Only the y values are written, so a mismatch in times goes unnoticed here. QString::number
    // drops trailing zeros, which is why an answer's "8.0" is expected as "8" and "1e3" as "1000".
    QStringList quantities;
    for (const TrendRecorder::Quantity &quantity : recorder.quantities()) {
        QStringList lines;
        for (const TrendRecorder::Series &series : quantity.series) {
            QStringList values;
            for (const QPointF &point : series.points)
                values.append(QString::number(point.y()));
            lines.append(values.join(QLatin1Char(',')));
        }
        quantities.append(QString::number(quantity.id) + QLatin1Char(':') + lines.join(QLatin1Char('|')));
    }
    return quantities.join(QLatin1Char(' '));
}

// Stands in for the page: the drawing calls are logged as text in the order they come, so one
// comparison covers which calls were made, with what and in which order. The dialog and the plot
// image are answered from fields the test sets beforehand.
class RecordingTrendView : public Orvand::TrendView
{
    Q_OBJECT

public:
    using TrendView::TrendView;

    // The number is the quantity's position in the recorder, not its id: O2 with id 26 is "add 0"
    // when it appears first.
    void addQuantity(int quantity) override { calls.append(QStringLiteral("add %1").arg(quantity)); }
    void setQuantityVisible(int quantity, bool visible) override
    {
        calls.append(QStringLiteral("visible %1 %2").arg(quantity).arg(visible));
    }
    void appendPoint(int quantity, int series, const QPointF &point) override
    {
        // Logs quantity, line and value, as in "append 0 1 5". The time is left out, so the tests
        // of the recorder have to check it.
        calls.append(QStringLiteral("append %1 %2 %3").arg(quantity).arg(series).arg(point.y()));
    }
    void showQuantity(int quantity) override { calls.append(QStringLiteral("show %1").arg(quantity)); }
    void removeQuantities() override { calls.append(QStringLiteral("remove")); }
    // Kept as a state and not logged, so that the expected call lists hold drawing calls only.
    void setHistoryAvailable(bool available) override { historyAvailable = available; }
    QImage plotImage() const override { return image; }
    QString askSaveFileName(const QString &proposal, const QString &filter) override
    {
        // Proposal and filter go into one string, "path|filter". The length of the list also tells
        // whether the user was asked at all.
        proposals.append(proposal + QLatin1Char('|') + filter);
        return dialogAnswer;
    }
    void showCritical(const QString &text, const QString &) override { messages.append(text); }

    QStringList calls;
    QStringList proposals;
    QStringList messages;
    QString dialogAnswer;
    QImage image;
    bool historyAvailable = false;
};

} // namespace

// Qt Test runs the private slots in turn, a slot once per row of its "_data" partner where it has
// one. Tests either feed a TrendRecorder directly, to see what is stored, or a RecordingTrendView,
// to see what the page is told to draw.
class TstTrend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called once before all tests, whereas init() is called again before each test and each of
    // its data rows.
    void initTestCase();
    void init();

    void recordsTheMeasuredNumbers_data();
    void recordsTheMeasuredNumbers();
    void alternatingProgramsKeepOneLineEach_data();
    void alternatingProgramsKeepOneLineEach();
    void historyKeepsOneHour_data();
    void historyKeepsOneHour();
    void programGoneForAnHourLeavesNoLine();

    void valueAxisHasRoundedSteps_data();
    void valueAxisHasRoundedSteps();
    void longLinesAreThinnedPerSlice_data();
    void longLinesAreThinnedPerSlice();

    void closeAndResetKeepTheHistoryUntilTheNextDevice_data();
    void closeAndResetKeepTheHistoryUntilTheNextDevice();
    void pauseStopsDrawingButNotRecording();
    void hiddenQuantitiesAreRememberedAndNotDrawn();
    void seriesCsvHasOneRowPerAnswer_data();
    void seriesCsvHasOneRowPerAnswer();
    void exportsWriteReadableFilesOrReportWhyNot();
    void plotTitleNamesTheDeviceAndTheTimeSpan();
    void linesOfOnePlotDifferInColour();

private:
    // Parses the answer aside and records it as the answer-th at 500 ms intervals.
    void feed(RecordingTrendView &view, const QString &lines, int answer);

    // Declared before the models and so destroyed after them: members go in reverse order.
    std::unique_ptr<TestSettings> m_settings;
    // The views follow an idle model; the answers are parsed by another one, so that
    // each test chooses the times of its answers.
    std::unique_ptr<Orvand::StructuredDataModel> m_idleModel;
    // Shared by all tests. It has no link to the views, so parsing an answer doesn't by itself
    // record anything; feed() hands the items over.
    std::unique_ptr<Orvand::StructuredDataModel> m_parser;
};

void TstTrend::initTestCase()
{
    m_settings = std::make_unique<TestSettings>();
    m_idleModel = std::make_unique<Orvand::StructuredDataModel>(nullptr);
    m_parser = std::make_unique<Orvand::StructuredDataModel>(nullptr);
}

void TstTrend::init()
{
    // Views store the hidden quantities in the settings. Starting each row afresh keeps a choice
    // made in one test from changing what the next one draws.
    TestSettings::clear();
}

void TstTrend::feed(RecordingTrendView &view, const QString &lines, int answer)
{
    // The answer number sets the time, so a test can leap ahead: answer 7000 lies 3,500 seconds
    // after the start. Numbers must not go down within a test if the history is to stay in time
    // order.
    view.recordAnswer(parsed(*m_parser, lines), startTime + answer * 500);
}

void TstTrend::recordsTheMeasuredNumbers_data()
{
    // "expected" is in the notation of describe(); "recordedAnswers" counts the answers that left
    // a time, which may be fewer than those fed.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("recordedAnswers");

    QTest::newRow("every answer adds a point per quantity")
        << QStringList{"115;14|4;1|26;  4.6|27;998", "115;14|4;1|26;  4.7|27;999"} << "26:4.6,4.7 27:998,999" << 2;
    QTest::newRow("quantities in the order they first appear")
        << QStringList{"115;14|27;998", "115;14|26;4.6|27;997"} << "27:998,997 26:4.6" << 2;
    // Both answers count although neither has all values: the first adds only 4.6 for 26, the
    // second only 12 for 27. A skipped value leaves a gap in its own quantity and doesn't hold
    // back the others.
    QTest::newRow("placeholders, texts and the invalid marker are skipped")
        << QStringList{"115;20|26;4.6|27;----|5;_|7;-----|12;999999.0|36;abc",
                       "115;20|26;  ----|27;12"}
        << "26:4.6 27:12" << 2;
    // The parser only knows the marker as the instruments write it.
    QTest::newRow("the invalid marker in other spellings is skipped")
        << QStringList{"115;20|26;999999|27;12", "115;20|26; 999999,0|27;13|12;999999.00"} << "27:12,13" << 2;
    // 3.0 and 200000001 would parse as numbers, so the id has to decide as well as the text. What
    // is left is one point for 26.
    QTest::newRow("settings, dates, times and the status are no measured values")
        << QStringList{"115;20|1;30.06.15|2;17:05:42|4;200000001|66;3.0|209;15:00|26;5"} << "26:5" << 1;
    // The middle answer must not add a time either: two times for three answers. Otherwise the CSV
    // export, with its row per answer, would get an empty row.
    QTest::newRow("an answer without numbers leaves no trace")
        << QStringList{"115;20|26;4.6", "240;Orvand GmbH|115;20|26;----", "115;20|26;4.8"} << "26:4.6,4.8" << 2;
    // A single comma is read as the decimal point, so "-2,54" gives -2.54; "1,2,3" has two and is
    // not a number.
    QTest::newRow("decimal comma")
        << QStringList{"115;14|26;4,6|12;-2,54|27;1,2,3"} << "26:4.6 12:-2.54" << 1;
    QTest::newRow("not finite is not a number")
        << QStringList{"115;14|26;nan|27;inf|5;1e3"} << "5:1000" << 1;
    // Lines are ordered by their program's first appearance: 14 comes first with 4.6 and 4.9, then
    // 20 with 5 and 5.1. When 14 returns in the fourth answer its line goes on and no third one
    // begins.
    QTest::newRow("each measurement application has a line of its own")
        << QStringList{"115;14|26;4.6", "115;20|26;5.0", "115;20|26;5.1", "115;14|26;4.9"} << "26:4.6,4.9|5,5.1" << 4;
    // Id 26 comes twice in an answer, 4.6 under 115;20 and 7.9 under 115;23. Only 7.9 is recorded,
    // so there is still a single point per answer and quantity.
    QTest::newRow("with two blocks the last line of an id counts")
        << QStringList{"115;20|26;4.6|27;998|115;23|26;7.9", "115;20|26;4.7|27;999|115;23|26;8.0"}
        << "26:7.9,8 27:998,999" << 2;
}

void TstTrend::recordsTheMeasuredNumbers()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(int, recordedAnswers);

    TrendRecorder recorder;
    for (int index = 0; index < answers.size(); ++index)
        recorder.record(parsed(*m_parser, answers.at(index)), startTime + index * 500);
    QCOMPARE(describe(recorder), expected);
    QCOMPARE(recorder.answerTimes().size(), recordedAnswers);
}

void TstTrend::alternatingProgramsKeepOneLineEach_data()
{
    // Answer n measures O2 = n under the n-th program; CO comes from program 20 only.
    QTest::addColumn<QList<int>>("programs");
    // The O2 value is the answer's number, so the expected text shows directly which answers ended
    // up on which line; CO is 100 more.
    QTest::addColumn<QString>("expected");

    QTest::newRow("one program") << QList<int>{20, 20, 20} << "26:0,1,2 27:100,101,102";
    // Program 20 has the answers 0, 2 and 4, program 30 has 1, 3 and 5. CO is measured by program
    // 20 only and so has one line with 100, 102 and 104.
    QTest::newRow("two programs in turn, as instrumentsim answers")
        << QList<int>{20, 30, 20, 30, 20, 30} << "26:0,2,4|1,3,5 27:100,102,104";
    QTest::newRow("the other program first") << QList<int>{30, 20, 30, 20} << "26:0,2|1,3 27:101,103";
    // Program 20 comes back at answer 5, after three answers of program 30. Its point joins the
    // line holding 0 and 1.
    QTest::newRow("blocks that come back") << QList<int>{20, 20, 30, 30, 30, 20} << "26:0,1,5|2,3,4 27:100,101,105";
    QTest::newRow("three programs in turn")
        << QList<int>{14, 20, 23, 14, 20, 23} << "26:0,3|1,4|2,5 27:101,104";
    QTest::newRow("a program seen once") << QList<int>{20, 20, 14, 20, 20} << "26:0,1,3,4|2 27:100,101,103,104";
}

void TstTrend::alternatingProgramsKeepOneLineEach()
{
    QFETCH(QList<int>, programs);
    QFETCH(QString, expected);

    TrendRecorder recorder;
    // The view gets the same items and times as the bare recorder, so that the lines it draws can
    // be counted against the lines recorded.
    RecordingTrendView view(m_idleModel.get());
    for (int index = 0; index < programs.size(); ++index) {
        const int program = programs.at(index);
        QString lines = QStringLiteral("115;%1|26;%2").arg(program).arg(index);
        if (program == 20)
            lines += QStringLiteral("|27;%1").arg(100 + index);
        const QList<Telvix::DataItem> items = parsed(*m_parser, lines);
        recorder.record(items, startTime + index * 500);
        view.recordAnswer(items, startTime + index * 500);
    }
    QCOMPARE(describe(recorder), expected);
    QCOMPARE(recorder.answerTimes().size(), programs.size());

    // The page is told to draw each point onto its program's line: as many lines as
    // programs, however often they take turns.
    QSet<QString> lines;
    for (const QString &call : qAsConst(view.calls)) {
        if (call.startsWith(QLatin1String("append ")))
            lines.insert(call.section(QLatin1Char(' '), 1, 2));
    }
    // For two programs in turn this is 3: two lines of O2 and one of CO.
    int expectedLines = 0;
    for (const TrendRecorder::Quantity &quantity : recorder.quantities())
        expectedLines += quantity.series.size();
    QCOMPARE(lines.size(), expectedLines);
}

void TstTrend::historyKeepsOneHour_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("kept");
    // The programs the answers take in turn.
    QTest::addColumn<QList<int>>("programs");

    // At the 500 ms poll an hour is 7,200 answers; beyond it a minute's worth drops off.
    QTest::newRow("a full hour at 500 ms") << 500 << 7200 << 7200 << QList<int>{14};
    // 7,201 answers span exactly an hour, but are one more than the limit by number. 121 go at
    // once: 7,201 - 121 = 7,080. Dropping a minute at a time keeps the following answers from each
    // dropping points.
    QTest::newRow("one answer more at 500 ms") << 500 << 7201 << 7080 << QList<int>{14};
    // After the drop to 7,080 at answer 7,201 another 119 answers fit without a further drop:
    // 7,080 + 119 = 7,199.
    QTest::newRow("the next minute at 500 ms") << 500 << 7320 << 7199 << QList<int>{14};
    // Slower answers: the hour counts, not the number.
    QTest::newRow("a full hour at 1 s") << 1000 << 3601 << 3601 << QList<int>{14};
    // 3,601 answers span exactly 3,600 seconds and all stay; the next makes it 3,601 seconds. 61
    // answers go, and the 3,541 left span 59 minutes.
    QTest::newRow("one answer more at 1 s") << 1000 << 3602 << 3541 << QList<int>{14};
    // Faster answers: no more than 7,200 answers are kept.
    QTest::newRow("fast answers") << 100 << 7300 << 7179 << QList<int>{14};
    // Programs taking turns for more than an hour still make one line each.
    QTest::newRow("two programs in turn for an hour") << 500 << 7201 << 7080 << QList<int>{20, 30};
    // The limit is for answers, not for points per line: the three lines together hold 7,199
    // points, about 2,400 each.
    QTest::newRow("three programs in turn for an hour") << 500 << 7320 << 7199 << QList<int>{14, 20, 23};
}

void TstTrend::historyKeepsOneHour()
{
    QFETCH(int, interval);
    QFETCH(int, answers);
    QFETCH(int, kept);
    QFETCH(QList<int>, programs);

    // One answer's items, given new values in place: the parser runs once.
    QList<Telvix::DataItem> items = parsed(*m_parser, "115;14|26;4.6|27;998|5;20.1");
    TrendRecorder recorder;
    int drops = 0;
    for (int index = 0; index < answers; ++index) {
        // The value becomes the answer's number, which lets the checks below tell from a point
        // which answer it came from. The program is set on the item itself, as no new 115 line is
        // parsed.
        for (Telvix::DataItem &item : items) {
            item.value = QString::number(index);
            item.measurementApplication = Telvix::R8800MeasurementApplication(programs.at(index % programs.size()));
        }
        drops += recorder.record(items, startTime + qint64(index) * interval).oldPointsDropped ? 1 : 0;
    }

    const QVector<qint64> &times = recorder.answerTimes();
    QCOMPARE(times.size(), kept);
    QCOMPARE(times.last(), startTime + qint64(answers - 1) * interval);
    QVERIFY(times.last() - times.first() <= TrendRecorder::defaultSpan);
    // Counts the calls that reported dropped points. Even the rows that run 119 answers past the
    // limit may report one at most, which rules out trimming on each answer.
    QVERIFY(drops <= 1);
    // With 7,201 answers and 7,080 kept this is 121: answers 0 to 120 are gone.
    const int firstKept = answers - kept;
    for (const TrendRecorder::Quantity &quantity : recorder.quantities()) {
        QCOMPARE(quantity.series.size(), programs.size());
        int points = 0;
        int oldest = answers;
        for (const TrendRecorder::Series &series : quantity.series) {
            // Each line holds its own program's answers, oldest first.
            const int first = int(series.points.first().y());
            QCOMPARE(series.application, programs.at(first % programs.size()));
            for (int point = 0; point < series.points.size(); ++point) {
                // Programs take turns, so neighbours on a line are programs.size() answers apart:
                // 121, 124, 127 with three programs. A lost, doubled or misplaced point shows up
                // here.
                const int answer = first + point * programs.size();
                QCOMPARE(series.points.at(point), QPointF(double(startTime + qint64(answer) * interval), answer));
            }
            points += series.points.size();
            oldest = std::min(oldest, first);
        }
        // The lines together must have one point per kept answer, and the oldest of them must be
        // the first one kept. This catches a line that was trimmed too little or too much while
        // looking regular in itself.
        QCOMPARE(points, kept);
        QCOMPARE(oldest, firstKept);
    }
}

void TstTrend::programGoneForAnHourLeavesNoLine()
{
    // Program 14 for a while, then only program 20 for more than an hour.
    QList<Telvix::DataItem> items = parsed(*m_parser, "115;14|26;4.6");
    TrendRecorder recorder;
    const int answers = 7400;
    for (int index = 0; index < answers; ++index) {
        for (Telvix::DataItem &item : items) {
            // Program 14 has the answers 0 to 99. The first drop takes 121 answers and with them
            // all its points.
            item.measurementApplication = Telvix::R8800MeasurementApplication(index < 100 ? 14 : 20);
            if (item.id == 26)
                item.value = QString::number(index);
        }
        recorder.record(items, startTime + qint64(index) * 500);
    }
    QCOMPARE(recorder.quantities().size(), 1);
    const QList<TrendRecorder::Series> &series = recorder.quantities().first().series;
    // The emptied line has to be removed, not kept without points: code such as the check of the
    // history above calls first() on a line's points.
    QCOMPARE(series.size(), 1);
    QCOMPARE(int(series.first().application), 20);
    QCOMPARE(series.first().points.size(), recorder.answerTimes().size());
}

void TstTrend::valueAxisHasRoundedSteps_data()
{
    // "low" and "high" are the range of the values, "nonNegative" says that the quantity can't go
    // below zero, "maxSteps" is the room for steps. The other columns are the expected scale,
    // "decimals" being what the step's labels need.
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("nonNegative");
    QTest::addColumn<int>("maxSteps");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");

    // Steps of 200 would end at 1000, only 2 above the highest value. Expected are three steps of
    // 500, which leave room up to 1500.
    QTest::newRow("CO from nothing") << 0.0 << 998.0 << true << 5 << 0.0 << 1500.0 << 500.0 << 0;
    // Zero is now an ordinary value and needs room below it, so the axis starts one step lower, at
    // -500.
    QTest::newRow("the same range where values may be negative")
        << 0.0 << 998.0 << false << 5 << -500.0 << 1500.0 << 500.0 << 0;
    QTest::newRow("temperatures") << 27.3 << 51.1 << false << 5 << 20.0 << 60.0 << 10.0 << 0;
    QTest::newRow("draft") << -2.54 << -2.5 << false << 5 << -2.56 << -2.48 << 0.02 << 2;
    // Low and high are equal, so the range gives no width to divide. The scale still has to spread
    // around the value: four steps of 0.1 from 4.4 to 4.8.
    QTest::newRow("a constant value") << 4.6 << 4.6 << true << 5 << 4.4 << 4.8 << 0.1 << 1;
    QTest::newRow("a constant zero") << 0.0 << 0.0 << true << 5 << 0.0 << 0.2 << 0.05 << 2;
    // "nonNegative" only saves the room below zero. A measured -3 still moves the start to -20, so
    // that the value isn't cut off.
    QTest::newRow("a concentration below zero is still shown")
        << -3.0 << 40.0 << true << 5 << -20.0 << 60.0 << 20.0 << 0;
    // 0.1 would take six steps from 11.7 to 12.3.
    QTest::newRow("the next rounded step when the first takes too many") << 12.0 << 12.0 << true << 5 << 11.6 << 12.4
                                                                          << 0.2 << 1;
    // The temperatures from above with room for two steps: 10 would need four from 20 to 60, so
    // the step becomes 20.
    QTest::newRow("a low chart") << 27.3 << 51.1 << false << 2 << 20.0 << 60.0 << 20.0 << 0;
}

void TstTrend::valueAxisHasRoundedSteps()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, nonNegative);
    QFETCH(int, maxSteps);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(int, decimals);

    const Orvand::TrendView::ValueScale scale = Orvand::TrendView::valueScale(low, high, nonNegative, maxSteps);
    const QString shown = QStringLiteral("%1..%2 by %3").arg(scale.min).arg(scale.max).arg(scale.step);
    // Compared with a tolerance, since steps such as 0.02 have no exact binary form and multiples
    // of them may be off in the last digits.
    QVERIFY2(qAbs(scale.min - min) < 1e-9 && qAbs(scale.max - max) < 1e-9 && qAbs(scale.step - step) < 1e-12,
             qPrintable(shown));
    QCOMPARE(scale.decimals, decimals);
    // Every value inside, with room but not below zero where that cannot be, in a
    // handful of whole steps.
    QVERIFY(scale.max > high);
    // The lowest value may lie on the edge in one case only: a non-negative quantity whose axis
    // starts at zero.
    QVERIFY(scale.min < low || (nonNegative && scale.min == 0));
    const double steps = (scale.max - scale.min) / scale.step;
    QVERIFY2(qAbs(steps - std::round(steps)) < 1e-6 && steps >= 1 && steps <= maxSteps, qPrintable(shown));
}

// Lines as "x:y,x:y"; four slices of width 10 from x = 0 on.
void TstTrend::longLinesAreThinnedPerSlice_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("drawn");

    // All eight points lie in the first slice and thinning would leave three of them. They come
    // back unchanged because the line is short enough as a whole.
    QTest::newRow("short line untouched") << "0:1,1:9,2:1,3:9,4:1,5:9,6:1,7:9" << "0:1,1:9,2:1,3:9,4:1,5:9,6:1,7:9";
    // The first slice keeps its high 7 and low 3 in the order of x, and 0:5 as the line's start;
    // 3:5 goes. The second slice has three equal values and needs one point. In the third 22:5
    // lies between low and high and goes.
    QTest::newRow("low and high of a slice in time order")
        << "0:5,1:7,2:3,3:5,10:5,11:5,12:5,20:4,21:6,22:5,30:5" << "0:5,1:7,2:3,10:5,20:4,21:6,30:5";
    QTest::newRow("a single peak stays")
        << "0:1,1:1,2:1,3:1,4:50,5:1,6:1,7:1,8:1,9:1" << "0:1,4:50,9:1";
    // 0:5 is kept as the start although 1:1 and 2:9 are its slice's low and high. The slices from
    // 10 to 30 are empty and add no points.
    QTest::newRow("the ends stay though they are neither low nor high")
        << "0:5,1:1,2:9,3:5,4:5,5:5,6:5,7:5,8:5,39:5" << "0:5,1:1,2:9,39:5";
}

void TstTrend::longLinesAreThinnedPerSlice()
{
    QFETCH(QString, line);
    QFETCH(QString, drawn);
    const auto parse = [](const QString &text) {
        QVector<QPointF> points;
        const QStringList pairs = text.split(QLatin1Char(','));
        for (const QString &pair : pairs)
            points.append(QPointF(pair.section(QLatin1Char(':'), 0, 0).toDouble(),
                                  pair.section(QLatin1Char(':'), 1).toDouble()));
        return points;
    };
    QCOMPARE(Orvand::TrendView::thinned(parse(line), 0.0, 10.0, 4), parse(drawn));
}

void TstTrend::closeAndResetKeepTheHistoryUntilTheNextDevice_data()
{
    // The action that follows a close, and whether the next recorded number then begins a new
    // history. Of these actions only opening does.
    QTest::addColumn<ConnectionModel::ActionType>("action");
    QTest::addColumn<bool>("newHistory");

    QTest::newRow("close") << ConnectionModel::ActionClose << false;
    QTest::newRow("reset") << ConnectionModel::ActionReset << false;
    QTest::newRow("open") << ConnectionModel::ActionOpen << true;
    QTest::newRow("search") << ConnectionModel::ActionSearch << false;
    QTest::newRow("write") << ConnectionModel::ActionWrite << false;
    QTest::newRow("none") << ConnectionModel::ActionNone << false;
}

void TstTrend::closeAndResetKeepTheHistoryUntilTheNextDevice()
{
    QFETCH(ConnectionModel::ActionType, action);
    QFETCH(bool, newHistory);

    RecordingTrendView view(m_idleModel.get());
    feed(view, "115;14|26;4.6", 0);
    view.onCurrentActionChanged(ConnectionModel::ActionClose);
    view.onCurrentActionChanged(action);
    // Still there to look at and to save.
    QCOMPARE(describe(view.recorder()), QStringLiteral("26:4.6"));
    QVERIFY(view.historyAvailable);
    // The last call is still the drawing of the point, so neither action removed the plots.
    QCOMPARE(view.calls.last(), QStringLiteral("append 0 0 4.6"));
    // The folder doesn't exist, so nothing gets written. What counts is that the user was asked
    // for a name, which happens only with a history to save.
    view.dialogAnswer = QStringLiteral("/nonexistent/folder/series.csv");
    view.saveSeriesRequested();
    QCOMPARE(view.proposals.size(), 1);

    // An answer without numbers is no reason to let the history go.
    view.calls.clear();
    feed(view, "240;Orvand GmbH|115;14|26;----", 1);
    QCOMPARE(view.calls, QStringList());
    QCOMPARE(describe(view.recorder()), QStringLiteral("26:4.6"));

    // The next device's first answer starts a new history with new plots.
    feed(view, "115;14|26;4.7", 2);
    QCOMPARE(describe(view.recorder()), newHistory ? QStringLiteral("26:4.7") : QStringLiteral("26:4.6,4.7"));
    // The order matters: the old plots have to go before number 0 is given out again. Without a
    // new history the point is simply added to the existing plot.
    QCOMPARE(view.calls,
             newHistory ? QStringList({"remove", "add 0", "append 0 0 4.7"}) : QStringList({"append 0 0 4.7"}));
    QVERIFY(view.historyAvailable);
}

void TstTrend::pauseStopsDrawingButNotRecording()
{
    RecordingTrendView view(m_idleModel.get());
    feed(view, "115;14|26;4.6", 0);
    QCOMPARE(view.calls, (QStringList{"add 0", "append 0 0 4.6"}));

    view.calls.clear();
    view.setPaused(true);
    feed(view, "115;14|26;4.7|27;998", 1);
    feed(view, "115;14|26;4.8|27;999", 2);
    QCOMPARE(view.calls, QStringList());
    QCOMPARE(describe(view.recorder()), QStringLiteral("26:4.6,4.7,4.8 27:998,999"));

    view.setPaused(false);
    // CO appeared during the pause, so its plot is added first. Then both quantities are drawn
    // whole from the recorder, which covers the missed points without appending them one by one.
    QCOMPARE(view.calls, (QStringList{"add 1", "show 0", "show 1"}));
    view.calls.clear();
    feed(view, "115;14|26;4.9|27;1000", 3);
    QCOMPARE(view.calls, (QStringList{"append 0 0 4.9", "append 1 0 1000"}));

    // The next device's first answer clears a paused page too.
    view.setPaused(true);
    view.calls.clear();
    view.onCurrentActionChanged(ConnectionModel::ActionOpen);
    feed(view, "115;14|26;5.0", 4);
    // The old device's plots go at once, but the new quantity isn't added while paused. The value
    // itself is recorded all the same.
    QCOMPARE(view.calls, QStringList{"remove"});
    QCOMPARE(describe(view.recorder()), QStringLiteral("26:5"));
}

void TstTrend::hiddenQuantitiesAreRememberedAndNotDrawn()
{
    {
        RecordingTrendView view(m_idleModel.get());
        feed(view, "115;14|26;4.6|27;998", 0);
        QVERIFY(view.isQuantityShown(1));
        view.calls.clear();
        view.setQuantityShown(1, false);
        QCOMPARE(view.calls, QStringList{"visible 1 0"});
        feed(view, "115;14|26;4.7|27;999", 1);
        // Skips the "visible" call left in the list. Quantity 1 gets no point, though the recorder
        // goes on storing its values.
        QCOMPARE(view.calls.mid(1), QStringList{"append 0 0 4.7"});

        // Shown again, the plot catches up with what it missed.
        view.calls.clear();
        view.setQuantityShown(1, true);
        QCOMPARE(view.calls, (QStringList{"visible 1 1", "show 1"}));
        view.setQuantityShown(1, false);
    }
    // Stored by id, as the position isn't stable: CO is number 1 in the first view but number 0 in
    // the second, where it comes first in the answer.
    QCOMPARE(QSettings().value(QStringLiteral("TrendView/hiddenQuantities")).toStringList(), QStringList{"27"});

    // The next run hides CO from its first answer on; O2 stays.
    RecordingTrendView view(m_idleModel.get());
    feed(view, "115;14|27;998|26;4.6", 0);
    QVERIFY(!view.isQuantityShown(0));
    QVERIFY(view.isQuantityShown(1));
    // The hidden quantity is added as well, so that the numbers match the recorder's; it just gets
    // no points.
    QCOMPARE(view.calls, (QStringList{"add 0", "add 1", "append 1 0 4.6"}));
}

void TstTrend::seriesCsvHasOneRowPerAnswer_data()
{
    // "values" holds the rows from their first ";" on; the time before it is checked separately.
    // The separator is a semicolon in both locales, so a decimal comma can't split a value.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "yyyy-MM-dd hh:mm:ss.zzz"
                             << QStringList{";4.6;;-2.54;", ";4.7;;;", ";;5;;-2.5"};
    // What a German spreadsheet reads as numbers and times.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "yyyy-MM-dd hh:mm:ss,zzz"
                            << QStringList{";4,6;;-2,54;", ";4,7;;;", ";;5;;-2,5"};
}

void TstTrend::seriesCsvHasOneRowPerAnswer()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, timeFormat);
    QFETCH(QStringList, values);

    const QLocale before;
    QLocale::setDefault(locale);
    // QCOMPARE leaves the function when it fails. The guard restores the default locale then too,
    // which would otherwise affect the tests that follow.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    RecordingTrendView view(m_idleModel.get());
    feed(view, "115;14|26;4.6|12;-2.54", 0);
    feed(view, "115;14|26;4.7", 1);
    feed(view, "115;20|26;5.0|12;-2,5", 2);

    const QStringList lines = view.seriesCsv().split(QStringLiteral("\r\n"));
    // A header, three rows and the empty rest after the last line end.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QString());
    // Columns go by quantity first, then by measurement application. The first answer's 4.6 and
    // -2.54 so fall into columns one and three, and the third answer, from the other program,
    // fills two and four.
    QCOMPARE(lines.at(0), QStringLiteral("Time;O2 [Vol. %] (Pressure Measurement);O2 [Vol. %] (BImSchV Measurement);"
                                         "Pressure [hPa] (Pressure Measurement);Pressure [hPa] (BImSchV Measurement)"));
    for (int row = 0; row < 3; ++row) {
        const QString line = lines.at(row + 1);
        // Reading the time back instead of comparing text makes the check independent of the time
        // zone, and shows that the milliseconds survive: the rows are 500 ms apart.
        const QDateTime time = QDateTime::fromString(line.section(QLatin1Char(';'), 0, 0), timeFormat);
        QCOMPARE(time.toMSecsSinceEpoch(), startTime + row * 500);
        QCOMPARE(line.mid(line.indexOf(QLatin1Char(';'))), values.at(row));
    }
}

void TstTrend::exportsWriteReadableFilesOrReportWhyNot()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RecordingTrendView view(m_idleModel.get());
    view.image = QImage(40, 30, QImage::Format_RGB32);
    view.image.fill(Qt::red);
    // A usable name is ready although no dialog is expected: if an export ran anyway, the file
    // would exist and the check below would fail.
    view.dialogAnswer = dir.filePath(QStringLiteral("empty.csv"));

    // Nothing recorded: nothing to offer, nothing asked.
    QVERIFY(!view.historyAvailable);
    view.savePlotRequested();
    view.saveSeriesRequested();
    QCOMPARE(view.proposals, QStringList());
    QVERIFY(!QFileInfo::exists(view.dialogAnswer));

    feed(view, "115;14|26;4.6", 0);
    QVERIFY(view.historyAvailable);

    // Without a suffix the file gets the format's; the folder is proposed next time.
    view.dialogAnswer = dir.filePath(QStringLiteral("plot"));
    view.savePlotRequested();
    QCOMPARE(view.messages, QStringList());
    // The plots under a title line.
    const QImage image(dir.filePath(QStringLiteral("plot.png")));
    QVERIFY(image.width() == 40 && image.height() > 30);
    // The plot is 30 pixels high and sits at the bottom, so 15 pixels up is its middle, however
    // high the title line is.
    QCOMPARE(image.pixelColor(20, image.height() - 15), QColor(Qt::red));

    view.dialogAnswer = dir.filePath(QStringLiteral("series.csv"));
    view.saveSeriesRequested();
    QFile csv(view.dialogAnswer);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Compared as bytes: the file is plain UTF-8 with the "\r\n" line ends just as seriesCsv()
    // gives them.
    QCOMPARE(csv.readAll(), view.seriesCsv().toUtf8());
    QCOMPARE(view.proposals.size(), 2);
    // Named as measurement files are, after the history's first answer.
    const QString name = QDateTime::fromMSecsSinceEpoch(startTime).toString(QStringLiteral("'trend'_yyyyMMdd_HHmmss"));
    // The second proposal already uses the folder the plot was saved to.
    QCOMPARE(view.proposals.at(1), dir.filePath(name + QLatin1String(".csv|CSV files (*.csv)")));

    // Cancelled: nothing written, nothing said.
    view.dialogAnswer.clear();
    view.saveSeriesRequested();
    QCOMPARE(view.messages, QStringList());

    // A folder that does not exist: the user is told, and the existing file stays.
    view.dialogAnswer = dir.filePath(QStringLiteral("missing/series.csv"));
    view.saveSeriesRequested();
    view.savePlotRequested();
    // One message for each of the two exports; the cancelled one before added none.
    QCOMPARE(view.messages.size(), 2);
    QVERIFY(view.messages.at(0).startsWith(QLatin1String("Can't write to file ")));
    QVERIFY(!view.errorString().isEmpty());
    QVERIFY(!QFileInfo::exists(view.dialogAnswer));
}

void TstTrend::plotTitleNamesTheDeviceAndTheTimeSpan()
{
    RecordingTrendView view(m_idleModel.get());
    feed(view, "241;KORONTA STX|248;01-46-00100|115;20|26;4.6", 0);
    // 7000 * 500 ms is 3,500 seconds, just within the hour, so the first answer is still kept and
    // the title's span starts with it.
    feed(view, "241;KORONTA STX|248;01-46-00100|115;20|26;4.7", 7000);
    const QString from = QDateTime::fromMSecsSinceEpoch(startTime).toString(QStringLiteral("HH:mm:ss"));
    const QString to = QDateTime::fromMSecsSinceEpoch(startTime + 3500 * 1000).toString(QStringLiteral("HH:mm:ss"));
    const QString title = view.historyTitle();
    // The name is not copied as received: "STX" in the answer is shown as "STx". The 248 line
    // follows it.
    QVERIFY2(title.startsWith(QLatin1String("KORONTA STx 01-46-00100: ")), qPrintable(title));
    QVERIFY2(title.contains(from) && title.endsWith(to), qPrintable(title));

    // The first answers of the next device that hold no number leave the history its
    // device; its first number starts a history of its own.
    view.onCurrentActionChanged(ConnectionModel::ActionOpen);
    feed(view, "241;VIRESCO STE|248;02-51-00042|115;20|26;----", 7001);
    QVERIFY(view.historyTitle().startsWith(QLatin1String("KORONTA STx")));
    feed(view, "241;VIRESCO STE|248;02-51-00042|115;20|26;18.0", 7002);
    // The title changes together with the history, so the old device's points are never shown
    // under the new device's name.
    QVERIFY(view.historyTitle().startsWith(QLatin1String("VIRESCO STe 02-51-00042: ")));
}

void TstTrend::linesOfOnePlotDifferInColour()
{
    // Printed in black and white a dash tells them apart, on screen the colour does:
    // the lines of one plot are far apart on the colour circle.
    for (int quantity = 0; quantity < 30; ++quantity) {
        for (int series = 1; series < 5; ++series) {
            for (int other = 0; other < series; ++other) {
                const int hue = Orvand::TrendView::seriesColour(quantity, series).hsvHue();
                const int otherHue = Orvand::TrendView::seriesColour(quantity, other).hsvHue();
                // Hues are angles, so the shorter way round counts: 350 and 10 are 20 apart, not
                // 340. Two greys fail as well, since hsvHue() is -1 for both and their distance 0.
                const int distance = std::min(std::abs(hue - otherHue), 360 - std::abs(hue - otherHue));
                QVERIFY2(distance >= 30, qPrintable(QStringLiteral("quantity %1, lines %2 and %3").arg(quantity).arg(other).arg(series)));
            }
        }
    }
}

// Both classes with Q_OBJECT are defined in a source file, so the generated moc code has to be
// included after them.
QTEST_MAIN(TstTrend)
#include "tst_trend.moc"
