// The trend page's charts under the offscreen platform: what they hold when the
// instrument takes turns between measurement programs (a line per program, however
// long it goes on).
#include "livestructureddatamodel.h"
#include "testsettings.h"
#include "trendviewwidget.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtTest>

#include <memory>

using Orvand::TrendViewWidget;

namespace {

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
    QVERIFY(QTest::qWaitForWindowExposed(m_view->widget()));
    m_start = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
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

QTEST_MAIN(TstTrendWidget)
#include "tst_trendwidget.moc"
