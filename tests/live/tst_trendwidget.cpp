// The trend page's charts under the offscreen platform: what they hold when the
// instrument takes turns between measurement programs (a line per program, however
// long it goes on), how the page behaves without a history and after the device went,
// and whether its axes and names have the room to be read.
#include "livestructureddatamodel.h"
#include "testsettings.h"
#include "trendviewwidget.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

using Orvand::ConnectionModel;
using Orvand::TrendViewWidget;

namespace {

// Two busy cores can hold a window's layout back for seconds; a condition that
// holds is met at once all the same.
constexpr int waitMs = 30000;

// Answer n: O2 = n under its program, CO only under program 20.
QString answerLines(int program, int index)
{
    QString text = QStringLiteral("115;%1\r\n26;%2\r\n").arg(program).arg(4 + (index % 10) * 0.1);
    if (program == 20)
        text += QStringLiteral("27;%1\r\n").arg(index % 50);
    return text;
}

QList<QtCharts::QLineSeries *> lines(const TrendViewWidget &view, int quantity)
{
    QList<QtCharts::QLineSeries *> result;
    for (QtCharts::QAbstractSeries *series : view.chartView(quantity)->chart()->series())
        result.append(static_cast<QtCharts::QLineSeries *>(series));
    return result;
}

} // namespace

class TstTrendWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void alternatingProgramsKeepTheChartsSmall_data();
    void alternatingProgramsKeepTheChartsSmall();
    void nothingRecordedOffersNothing();
    void closedDeviceLeavesItsHistory();
    void axesAndNamesHaveRoom_data();
    void axesAndNamesHaveRoom();
    void valueListShowsKeyboardFocus();

private:
    void feed(int program, int index);

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Orvand::StructuredDataModel> m_idleModel;
    std::unique_ptr<Orvand::StructuredDataModel> m_parser;
    std::unique_ptr<TrendViewWidget> m_view;
    qint64 m_start = 0;
};

void TstTrendWidget::initTestCase()
{
    m_settings = std::make_unique<TestSettings>();
    m_idleModel = std::make_unique<Orvand::StructuredDataModel>(nullptr);
    m_parser = std::make_unique<Orvand::StructuredDataModel>(nullptr);
}

void TstTrendWidget::init()
{
    TestSettings::clear();
    m_view = std::make_unique<TrendViewWidget>(m_idleModel.get());
    m_view->widget()->resize(1024, 700);
    m_view->widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view->widget(), waitMs));
    // A fixed moment on a whole minute: the charts' layout depends on where in a minute
    // the answers start, and a test that took the clock's time met each case by chance.
    m_start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
}

void TstTrendWidget::cleanup()
{
    m_view.reset();
}

void TstTrendWidget::feed(int program, int index)
{
    m_parser->onReceivedDataChanged(answerLines(program, index), nullptr, QString(), QStringLiteral("DATA1"));
    m_view->recordAnswer(m_parser->sortedByIndex(), m_start + qint64(index) * 500);
}

void TstTrendWidget::alternatingProgramsKeepTheChartsSmall_data()
{
    QTest::addColumn<QList<int>>("programs");

    QTest::newRow("one program") << QList<int>{20};
    QTest::newRow("two programs in turn, as instrumentsim answers") << QList<int>{20, 30};
    QTest::newRow("three programs in turn") << QList<int>{14, 20, 23};
    QTest::newRow("blocks of two programs") << QList<int>{20, 20, 20, 30, 30};
}

void TstTrendWidget::alternatingProgramsKeepTheChartsSmall()
{
    QFETCH(QList<int>, programs);

    auto objectsOf = [&](int quantity) { return m_view->chartView(quantity)->chart()->findChildren<QObject *>().size(); };
    int index = 0;
    for (; index < 4 * programs.size(); ++index)
        feed(programs.at(index % programs.size()), index);
    QCOMPARE(m_view->plotCount(), 2);
    const int o2Objects = objectsOf(0);
    const int coObjects = objectsOf(1);

    // A few minutes of answers, enough for the lines to be thinned once.
    for (; index < 1400; ++index)
        feed(programs.at(index % programs.size()), index);
    QCOMPARE(m_view->plotCount(), 2);
    QCOMPARE(objectsOf(0), o2Objects);
    QCOMPARE(objectsOf(1), coObjects);

    // One line per program that measured the value, each with its program's points.
    for (int quantity = 0; quantity < m_view->plotCount(); ++quantity) {
        const QList<Orvand::TrendRecorder::Series> &series = m_view->recorder().quantities().at(quantity).series;
        const QList<QtCharts::QLineSeries *> shown = lines(*m_view, quantity);
        QCOMPARE(shown.size(), series.size());
        for (int line = 0; line < shown.size(); ++line) {
            const QVector<QPointF> points = shown.at(line)->pointsVector();
            QVERIFY(!points.isEmpty());
            QCOMPARE(points.last(), series.at(line).points.last());
            QCOMPARE(points.first(), series.at(line).points.first());
            if (shown.size() > 1)
                QCOMPARE(shown.at(line)->name(), Orvand::TrendView::applicationTitle(series.at(line).application));
        }
        QCOMPARE(m_view->chartView(quantity)->chart()->legend()->isVisible(), shown.size() > 1);
    }
    QCOMPARE(lines(*m_view, 0).size(), QSet<int>(programs.cbegin(), programs.cend()).size());
    QCOMPARE(lines(*m_view, 1).size(), 1);
}

void TstTrendWidget::nothingRecordedOffersNothing()
{
    QVERIFY(!m_view->pauseButton()->isEnabled());
    QVERIFY(!m_view->savePlotButton()->isEnabled());
    QVERIFY(!m_view->saveSeriesButton()->isEnabled());
    QVERIFY(m_view->noDataLabel()->isVisible());

    // An answer without numbers is no history either.
    m_parser->onReceivedDataChanged(QStringLiteral("240;Orvand GmbH\r\n115;20\r\n26;----\r\n"), nullptr, QString(),
                                    QStringLiteral("DATA1"));
    m_view->recordAnswer(m_parser->sortedByIndex(), m_start);
    QVERIFY(!m_view->saveSeriesButton()->isEnabled());

    feed(20, 1);
    QVERIFY(m_view->pauseButton()->isEnabled());
    QVERIFY(m_view->savePlotButton()->isEnabled());
    QVERIFY(m_view->saveSeriesButton()->isEnabled());
    QVERIFY(!m_view->noDataLabel()->isVisible());
}

void TstTrendWidget::closedDeviceLeavesItsHistory()
{
    for (int index = 0; index < 10; ++index)
        feed(index % 2 ? 30 : 20, index);
    m_view->onCurrentActionChanged(ConnectionModel::ActionClose);
    m_view->onCurrentActionChanged(ConnectionModel::ActionReset);
    QCOMPARE(m_view->plotCount(), 2);
    QCOMPARE(m_view->plottedPointCount(0), 10);
    QVERIFY(m_view->saveSeriesButton()->isEnabled());
    QVERIFY(!m_view->plotImage().isNull());

    // The next device: its first answer replaces the history.
    m_view->onCurrentActionChanged(ConnectionModel::ActionOpen);
    QCOMPARE(m_view->plottedPointCount(0), 10);
    feed(30, 20);
    QCOMPARE(m_view->plotCount(), 1);
    QCOMPARE(m_view->quantityList()->count(), 1);
    QCOMPARE(m_view->plottedPointCount(0), 1);
    QCOMPARE(m_view->recorder().answerTimes().size(), 1);
}

void TstTrendWidget::axesAndNamesHaveRoom_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("startInMinute"); // ms after a whole minute

    // A minute's answers from a whole minute end within that minute; from later on
    // they reach into the next.
    QTest::newRow("small window, a minute from its start") << 640 << 120 << 0;
    QTest::newRow("small window, a minute from its middle") << 640 << 120 << 30250;
    QTest::newRow("small window, 40 minutes") << 640 << 4800 << 0;
    QTest::newRow("wide window, 3 minutes") << 1280 << 360 << 59500;
    QTest::newRow("wide window, 40 minutes") << 1280 << 4800 << 500;
}

void TstTrendWidget::axesAndNamesHaveRoom()
{
    QFETCH(int, width);
    QFETCH(int, answers);
    QFETCH(int, startInMinute);

    m_view->widget()->resize(width, 600);
    m_parser->onReceivedDataChanged(QStringLiteral("115;20\r\n26;4.6\r\n27;0\r\n5;27.3\r\n"), nullptr, QString(),
                                    QStringLiteral("DATA1"));
    QList<Telvix::DataItem> items = m_parser->sortedByIndex();
    for (int index = 0; index < answers; ++index) {
        for (Telvix::DataItem &item : items) {
            if (item.id == 27)
                item.value = QString::number(index % 3 == 0 ? 0 : 12);
        }
        m_view->recordAnswer(items, m_start + startInMinute + qint64(index) * 500);
    }
    QCoreApplication::processEvents();

    // The longest name is not cut, and each says itself in full as a tooltip.
    QListWidget *list = m_view->quantityList();
    QTRY_VERIFY_WITH_TIMEOUT(list->viewport()->width() >= list->sizeHintForColumn(0), waitMs);
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->toolTip(), list->item(row)->text());

    for (int quantity = 0; quantity < m_view->plotCount(); ++quantity) {
        QtCharts::QChart *chart = m_view->chartView(quantity)->chart();
        // Time labels each have the room of a whole label between ticks.
        auto *time = qobject_cast<QtCharts::QDateTimeAxis *>(chart->axes(Qt::Horizontal).first());
        QVERIFY(time);
        // Every chart spans the answers, also those made while the page was laid out.
        QVERIFY2(time->min().toMSecsSinceEpoch() <= m_start + startInMinute
                     && time->max().toMSecsSinceEpoch() >= m_start + startInMinute + (answers - 1) * 500,
                 qPrintable(time->min().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                            + time->max().toString(Qt::ISODateWithMs)));
        const int label = QFontMetrics(time->labelsFont()).horizontalAdvance(time->min().toString(time->format()));
        QTRY_VERIFY2_WITH_TIMEOUT((time->tickCount() - 1) * label * 1.2 <= chart->plotArea().width(),
                                  qPrintable(QStringLiteral("%1 ticks on %2 px")
                                                 .arg(time->tickCount())
                                                 .arg(chart->plotArea().width())),
                                  waitMs);
        // Rounded steps: whole minutes or a simple part of one.
        const qint64 step =
            (time->max().toMSecsSinceEpoch() - time->min().toMSecsSinceEpoch()) / (time->tickCount() - 1);
        QVERIFY2(step % 15000 == 0, qPrintable(QString::number(step)));
        QCOMPARE(time->min().time().second(), 0);

        auto *value = qobject_cast<QtCharts::QValueAxis *>(chart->axes(Qt::Vertical).first());
        QVERIFY(value);
        const double valueStep = (value->max() - value->min()) / (value->tickCount() - 1);
        const double magnitude = std::pow(10.0, std::floor(std::log10(valueStep)));
        const double leading = valueStep / magnitude;
        QVERIFY2(qFuzzyCompare(leading, 1.0) || qFuzzyCompare(leading, 2.0) || qFuzzyCompare(leading, 5.0),
                 qPrintable(QString::number(valueStep)));
        // Each value label has its height between ticks, or it would be shown as "...".
        const int line = QFontMetrics(value->labelsFont()).height();
        QTRY_VERIFY2_WITH_TIMEOUT((value->tickCount() - 1) * line <= chart->plotArea().height(),
                                  qPrintable(QStringLiteral("%1 ticks on %2 px")
                                                 .arg(value->tickCount())
                                                 .arg(chart->plotArea().height())),
                                  waitMs);
    }
    // CO cannot be below zero, and its axis does not go there.
    QCOMPARE(list->item(1)->text(), QStringLiteral("CO [ppm]"));
    auto *co = qobject_cast<QtCharts::QValueAxis *>(m_view->chartView(1)->chart()->axes(Qt::Vertical).first());
    QCOMPARE(co->min(), 0.0);
}

void TstTrendWidget::valueListShowsKeyboardFocus()
{
    feed(20, 0);
    QListWidget *list = m_view->quantityList();
    QCOMPARE(list->count(), 2);
    QVERIFY(list->selectedItems().isEmpty());
    m_view->widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view->widget(), waitMs));

    // Tabbed into, the list highlights the value the keyboard is on; Space ticks it off.
    m_view->pauseButton()->setFocus();
    QTest::keyClick(m_view->pauseButton(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(list->hasFocus(), waitMs);
    QVERIFY(list->currentItem());
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->currentItem()});
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!m_view->isQuantityShown(1));
    QVERIFY(m_view->chartView(1)->isHidden());

    // Elsewhere, nothing in the list looks chosen.
    QTest::keyClick(list, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(!list->hasFocus(), waitMs);
    QVERIFY(list->selectedItems().isEmpty());
}

QTEST_MAIN(TstTrendWidget)
#include "tst_trendwidget.moc"
