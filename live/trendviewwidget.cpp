#include "trendviewwidget.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using QtCharts::QChart;
using QtCharts::QChartView;
using QtCharts::QDateTimeAxis;
using QtCharts::QLineSeries;
using QtCharts::QValueAxis;

namespace Orvand {

namespace {

// The time axis starts at a whole minute and grows by whole tick steps of 15 s or more,
// so it moves once a step at most rather than with every answer (moving it makes every
// chart lay out all its points again).
constexpr qint64 timeStep = 60 * 1000;
// Tick steps a clock reads at a glance.
const qint64 timeTickSteps[] = {15 * 1000,      30 * 1000,      60 * 1000,      2 * 60 * 1000,
                                5 * 60 * 1000,  10 * 60 * 1000, 15 * 60 * 1000, 20 * 60 * 1000,
                                30 * 60 * 1000, 60 * 60 * 1000};
// Two time labels keep half a label's width between them.
constexpr double timeLabelSpacing = 1.5;
constexpr int plotHeight = 220;
// Every new point makes a chart build its whole line again, so a long history is drawn
// thinned to this many slices of the time axis: the line looks the same at any usual
// width, at a fraction of the points.
constexpr int timeSlices = 500;
// Points appended after such a thinned line before it is thinned again.
constexpr int appendsBeforeThinning = 120;
// The lines of a plot's further measurement applications.
const Qt::PenStyle lineStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};

} // namespace

TrendViewWidget::TrendViewWidget(StructuredDataModel *dataModel, QObject *parent)
    : TrendView(dataModel, parent)
    , m_page(new QWidget)
    , m_quantityList(new QListWidget(m_page))
    , m_pauseButton(new QPushButton(tr("Pause"), m_page))
    , m_savePlotButton(new QPushButton(tr("Save plot as PNG..."), m_page))
    , m_saveSeriesButton(new QPushButton(tr("Save series as CSV..."), m_page))
{
    m_pauseButton->setCheckable(true);
    // While the list has the keyboard its current value is highlighted (Space ticks
    // it): the style draws no focus frame of its own around a list item.
    m_quantityList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_quantityList->installEventFilter(this);
    m_quantityList->setTextElideMode(Qt::ElideMiddle);
    m_quantityList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHistoryAvailable(false);
    auto *controls = new QVBoxLayout;
    controls->addWidget(new QLabel(tr("Shown values:"), m_page));
    controls->addWidget(m_quantityList, 1);
    controls->addWidget(m_pauseButton);
    controls->addWidget(m_savePlotButton);
    controls->addWidget(m_saveSeriesButton);

    auto *scrollArea = new QScrollArea(m_page);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    m_plotArea = new QWidget(scrollArea);
    m_plotLayout = new QVBoxLayout(m_plotArea);
    m_noDataLabel = new QLabel(tr("No data"), m_plotArea);
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_plotLayout->addWidget(m_noDataLabel, 1);
    m_plotLayout->addStretch();
    scrollArea->setWidget(m_plotArea);

    // The values' names take the room they need, the charts the rest.
    auto *layout = new QHBoxLayout(m_page);
    layout->addLayout(controls, 0);
    layout->addWidget(scrollArea, 1);

    m_page->installEventFilter(this);
    connect(m_pauseButton, &QPushButton::toggled, this, &TrendViewWidget::setPaused);
    connect(m_savePlotButton, &QPushButton::clicked, this, &TrendView::savePlotRequested);
    connect(m_saveSeriesButton, &QPushButton::clicked, this, &TrendView::saveSeriesRequested);
    connect(m_quantityList, &QListWidget::itemChanged, this, &TrendViewWidget::onQuantityItemChanged);
}

TrendViewWidget::~TrendViewWidget()
{
    delete m_page.data();
}

int TrendViewWidget::plottedPointCount(int quantity) const
{
    int count = 0;
    for (const QLineSeries *line : m_plots.at(quantity).lines)
        count += line->count();
    return count;
}

void TrendViewWidget::addQuantity(int quantity)
{
    Plot plot;
    plot.quantity = quantity;
    plot.colour = seriesColour(quantity, 0);
    plot.chart = new QChart;
    plot.chart->legend()->hide();
    plot.chart->legend()->setAlignment(Qt::AlignTop);
    plot.chart->setTitle(quantityTitle(quantity));
    plot.chart->setMargins(QMargins(4, 4, 4, 4));
    plot.timeAxis = new QDateTimeAxis;
    plot.timeAxis->setFormat(m_timeTickStep >= timeStep ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
    plot.timeAxis->setTickCount(m_timeTicks > 0 ? m_timeTicks : 5);
    plot.valueAxis = new QValueAxis;
    plot.chart->addAxis(plot.timeAxis, Qt::AlignBottom);
    plot.chart->addAxis(plot.valueAxis, Qt::AlignLeft);
    if (m_timeEnd > m_timeStart)
        plot.timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(m_timeStart), QDateTime::fromMSecsSinceEpoch(m_timeEnd));
    // A chart shown with axes but no line leaves no room for the time axis, not even
    // once a line comes: the first line is there from the start.
    startLine(plot);
    plot.view = new QChartView(plot.chart, m_plotArea);
    plot.view->setMinimumHeight(plotHeight);
    plot.view->installEventFilter(this);
    // Listed before it is shown: showing it lays the page out, and the plots resized
    // then may set a new time range on every listed plot at once. Listed later, this
    // one kept the empty axis of 1970 until the next answer past the range's end.
    m_plots.append(plot);
    plot.view->setVisible(isQuantityShown(quantity));
    // Before the stretch at the end.
    m_plotLayout->insertWidget(m_plotLayout->count() - 1, plot.view);

    auto *item = new QListWidgetItem(quantityTitle(quantity));
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(Qt::ForegroundRole, plot.colour.darker(120));
    item->setToolTip(quantityTitle(quantity));
    {
        const QSignalBlocker blocker(m_quantityList);
        item->setCheckState(isQuantityShown(quantity) ? Qt::Checked : Qt::Unchecked);
        m_quantityList->addItem(item);
    }
    // Room for the longest name, up to a third of the page; longer ones are elided
    // and have their tooltip.
    const int wanted = m_quantityList->sizeHintForColumn(0) + 2 * m_quantityList->frameWidth()
        + m_quantityList->verticalScrollBar()->sizeHint().width();
    m_quantityList->setMinimumWidth(std::min(wanted, std::max(m_page->width() / 3, 160)));
    updateNoDataLabel();
}

void TrendViewWidget::setQuantityVisible(int quantity, bool visible)
{
    if (quantity < 0 || quantity >= m_plots.size())
        return;
    m_plots.at(quantity).view->setVisible(visible);
    if (QListWidgetItem *item = m_quantityList->item(quantity)) {
        const QSignalBlocker blocker(m_quantityList);
        item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    }
    updateNoDataLabel();
}

QLineSeries *TrendViewWidget::startLine(Plot &plot)
{
    auto *line = new QLineSeries;
    const int index = plot.lines.size();
    const int styles = int(sizeof(lineStyles) / sizeof(lineStyles[0]));
    line->setPen(QPen(seriesColour(plot.quantity, index), 2, lineStyles[index % styles]));
    plot.chart->addSeries(line);
    line->attachAxis(plot.timeAxis);
    line->attachAxis(plot.valueAxis);
    plot.lines.append(line);
    plot.chart->legend()->setVisible(plot.lines.size() > 1);
    return line;
}

void TrendViewWidget::dressLine(Plot &plot, int quantity, int series)
{
    const QList<TrendRecorder::Series> &recorded = recorder().quantities().at(quantity).series;
    if (series < 0 || series >= recorded.size() || series >= plot.lines.size())
        return;
    const QString name = applicationTitle(recorded.at(series).application);
    if (plot.lines.at(series)->name() != name)
        plot.lines.at(series)->setName(name);
}

void TrendViewWidget::appendPoint(int quantity, int series, const QPointF &point)
{
    if (quantity < 0 || quantity >= m_plots.size())
        return;
    Plot &plot = m_plots[quantity];
    if (plot.stale || !m_page->isVisible()) {
        plot.stale = true;
        return;
    }
    updateTimeRange();
    ++plot.appendsSinceThinning;
    const bool thinningDue = plot.thinned ? plot.appendsSinceThinning >= appendsBeforeThinning
                                          : plottedPointCount(quantity) >= 2 * timeSlices + appendsBeforeThinning;
    if (thinningDue) {
        showQuantity(quantity); // the recorder holds the point already
        return;
    }
    widenValueRange(plot, quantity, point.y());
    while (plot.lines.size() <= series)
        startLine(plot);
    dressLine(plot, quantity, series);
    plot.lines.at(series)->append(point);
}

void TrendViewWidget::showQuantity(int quantity)
{
    if (quantity < 0 || quantity >= m_plots.size())
        return;
    Plot &plot = m_plots[quantity];
    if (!m_page->isVisible()) {
        plot.stale = true;
        return;
    }
    plot.stale = false;
    updateTimeRange();
    const QList<TrendRecorder::Series> &series = recorder().quantities().at(quantity).series;
    while (plot.lines.size() > std::max(1, int(series.size()))) {
        QLineSeries *line = plot.lines.takeLast();
        plot.chart->removeSeries(line);
        delete line;
    }
    plot.chart->legend()->setVisible(plot.lines.size() > 1);
    plot.hasValues = false;
    for (const TrendRecorder::Series &one : series) {
        for (const QPointF &point : one.points) {
            plot.low = plot.hasValues ? std::min(plot.low, point.y()) : point.y();
            plot.high = plot.hasValues ? std::max(plot.high, point.y()) : point.y();
            plot.hasValues = true;
        }
    }
    if (plot.hasValues) {
        const double low = plot.low;
        const double high = plot.high;
        // Start the axis afresh around the values that remain.
        plot.hasValues = false;
        widenValueRange(plot, quantity, low);
        widenValueRange(plot, quantity, high);
    }
    if (series.isEmpty())
        plot.lines.first()->clear();
    const double sliceWidth = double(m_timeEnd - m_timeStart) / timeSlices;
    plot.thinned = false;
    plot.appendsSinceThinning = 0;
    for (int index = 0; index < series.size(); ++index) {
        QLineSeries *line = index < plot.lines.size() ? plot.lines.at(index) : startLine(plot);
        const QVector<QPointF> &points = series.at(index).points;
        const QVector<QPointF> shown = thinned(points, double(m_timeStart), sliceWidth, timeSlices);
        plot.thinned = plot.thinned || shown.size() < points.size();
        line->replace(shown);
        dressLine(plot, quantity, index);
    }
}

void TrendViewWidget::widenValueRange(Plot &plot, int quantity, double value)
{
    if (plot.hasValues && value >= plot.valueAxis->min() && value <= plot.valueAxis->max())
        return;
    plot.low = plot.hasValues ? std::min(plot.low, value) : value;
    plot.high = plot.hasValues ? std::max(plot.high, value) : value;
    plot.hasValues = true;
    applyValueScale(plot, quantity);
}

void TrendViewWidget::applyValueScale(Plot &plot, int quantity)
{
    if (!plot.hasValues)
        return;
    // The chart's title, legend and time labels take about four lines; a value label
    // that has less than its height and a half between ticks is shown as "...".
    const int line = QFontMetrics(plot.valueAxis->labelsFont()).height();
    const int steps = std::max(2, std::min(8, int((plot.view->height() - 4 * line) / (1.5 * line))));
    const ValueScale scale = valueScale(plot.low, plot.high, isQuantityNonNegative(quantity), steps);
    plot.valueAxis->setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
    plot.valueAxis->setTickCount(int(std::lround((scale.max - scale.min) / scale.step)) + 1);
    plot.valueAxis->setRange(scale.min, scale.max);
}

int TrendViewWidget::timeIntervalsThatFit(int viewWidth) const
{
    if (m_plots.isEmpty())
        return m_fitIntervals;
    const QFontMetrics metrics(m_plots.first().timeAxis->labelsFont());
    const int label = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    // The value axis' labels and the chart's margins take about two labels' width.
    const double room = viewWidth - 2.0 * label;
    return std::max(1, std::min(8, int(room / (label * timeLabelSpacing))));
}

void TrendViewWidget::updateTimeRange()
{
    const QVector<qint64> &times = recorder().answerTimes();
    if (times.isEmpty())
        return;
    // Local whole minutes: the offset from UTC is whole minutes in every zone but a few.
    const qint64 start = times.first() - times.first() % timeStep;
    const int intervals = m_fitIntervals;
    if (start == m_timeStart && times.last() < m_timeEnd && intervals == m_timeIntervals)
        return;
    const qint64 minutes = (times.last() - start) / timeStep + 1;
    qint64 step = timeTickSteps[0];
    for (qint64 candidate : timeTickSteps) {
        step = candidate;
        if ((minutes * timeStep + candidate - 1) / candidate <= intervals)
            break;
    }
    const qint64 steps = std::max<qint64>(1, (minutes * timeStep + step - 1) / step);
    m_timeStart = start;
    m_timeEnd = start + steps * step;
    m_timeTickStep = step;
    m_timeIntervals = intervals;
    m_timeTicks = int(steps) + 1;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(m_timeStart);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(m_timeEnd);
    const QString format = step >= timeStep ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
    for (const Plot &plot : qAsConst(m_plots)) {
        plot.timeAxis->setRange(from, to);
        plot.timeAxis->setTickCount(m_timeTicks);
        if (plot.timeAxis->format() != format)
            plot.timeAxis->setFormat(format);
    }
}

void TrendViewWidget::removeQuantities()
{
    for (const Plot &plot : qAsConst(m_plots))
        delete plot.view; // the view owns its chart, the chart its lines and axes
    m_plots.clear();
    m_quantityList->clear();
    m_timeStart = 0;
    m_timeEnd = 0;
    m_timeTickStep = 0;
    m_timeIntervals = 0;
    m_timeTicks = 0;
    updateNoDataLabel();
}

void TrendViewWidget::setHistoryAvailable(bool available)
{
    m_pauseButton->setEnabled(available);
    m_savePlotButton->setEnabled(available);
    m_saveSeriesButton->setEnabled(available);
}

QImage TrendViewWidget::plotImage() const
{
    // The shown charts one below the other, also those scrolled out of sight. Built
    // from the charts themselves: the area around them follows a plot ticked on or off
    // only after its layout has run.
    QList<QPixmap> charts;
    QSize size;
    for (const Plot &plot : m_plots) {
        if (plot.view->isHidden())
            continue;
        charts.append(plot.view->grab());
        size = QSize(std::max(size.width(), charts.last().width()), size.height() + charts.last().height());
    }
    if (charts.isEmpty())
        return m_plotArea->grab().toImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(m_plotArea->palette().color(QPalette::Window));
    QPainter painter(&image);
    int top = 0;
    for (const QPixmap &chart : qAsConst(charts)) {
        painter.drawPixmap(0, top, chart);
        top += chart.height();
    }
    return image;
}

QString TrendViewWidget::askSaveFileName(const QString &proposal, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_page, QString(), proposal, filter);
}

void TrendViewWidget::showCritical(const QString &text, const QString &informativeText)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, m_page);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(informativeText);
    box.exec();
}

void TrendViewWidget::setPaused(bool paused)
{
    {
        const QSignalBlocker blocker(m_pauseButton);
        m_pauseButton->setChecked(paused);
    }
    m_pauseButton->setText(paused ? tr("Resume") : tr("Pause"));
    TrendView::setPaused(paused);
}

bool TrendViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_quantityList && event->type() == QEvent::FocusIn && m_quantityList->count() > 0) {
        if (QListWidgetItem *current = m_quantityList->currentItem())
            current->setSelected(true);
        else
            m_quantityList->setCurrentRow(0);
    }
    if (watched == m_quantityList && event->type() == QEvent::FocusOut)
        m_quantityList->clearSelection();
    if (event->type() == QEvent::Resize && qobject_cast<QChartView *>(watched)) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().height() != resize->oldSize().height()) {
            for (int quantity = 0; quantity < m_plots.size(); ++quantity) {
                if (m_plots.at(quantity).view == watched)
                    applyValueScale(m_plots[quantity], quantity);
            }
        }
        const int intervals = timeIntervalsThatFit(resize->size().width());
        if (intervals != m_fitIntervals) {
            m_fitIntervals = intervals;
            if (!isPaused() && m_page->isVisible())
                updateTimeRange();
        }
    }
    if (watched == m_page && event->type() == QEvent::Show && !isPaused()) {
        for (int quantity = 0; quantity < m_plots.size(); ++quantity) {
            if (m_plots.at(quantity).stale && isQuantityShown(quantity))
                showQuantity(quantity);
        }
    }
    return TrendView::eventFilter(watched, event);
}

void TrendViewWidget::onQuantityItemChanged(QListWidgetItem *item)
{
    setQuantityShown(m_quantityList->row(item), item->checkState() == Qt::Checked);
}

void TrendViewWidget::updateNoDataLabel()
{
    bool anyShown = false;
    for (const Plot &plot : qAsConst(m_plots))
        anyShown = anyShown || !plot.view->isHidden();
    m_noDataLabel->setVisible(!anyShown);
}

} // namespace Orvand
