#pragma once

#include "trendview.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

namespace QtCharts {
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

namespace Orvand {

// The trend page: the quantities to choose from and the buttons on the left, one chart
// per shown quantity on the right, below each other.
class TrendViewWidget : public TrendView
{
    Q_OBJECT

public:
    explicit TrendViewWidget(StructuredDataModel *dataModel, QObject *parent = nullptr);
    ~TrendViewWidget() override;

    // Owned here until a layout takes it.
    QWidget *widget() const { return m_page; }
    QListWidget *quantityList() const { return m_quantityList; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *savePlotButton() const { return m_savePlotButton; }
    QPushButton *saveSeriesButton() const { return m_saveSeriesButton; }
    QLabel *noDataLabel() const { return m_noDataLabel; }
    int plotCount() const { return m_plots.size(); }
    QtCharts::QChartView *chartView(int quantity) const { return m_plots.at(quantity).view; }
    // The points the quantity's chart holds, over all its lines; a long history is
    // thinned out.
    int plottedPointCount(int quantity) const;

    void addQuantity(int quantity) override;
    void setQuantityVisible(int quantity, bool visible) override;
    void appendPoint(int quantity, int series, const QPointF &point) override;
    void showQuantity(int quantity) override;
    void removeQuantities() override;
    void setHistoryAvailable(bool available) override;
    QImage plotImage() const override;
    QString askSaveFileName(const QString &proposal, const QString &filter) override;
    void showCritical(const QString &text, const QString &informativeText) override;

public Q_SLOTS:
    void setPaused(bool paused) override;

protected:
    // Plots are not drawn while the page is hidden; they catch up when it is shown. A
    // resized chart gets as many time ticks as its labels have room for.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Plot
    {
        QtCharts::QChartView *view = nullptr;
        QtCharts::QChart *chart = nullptr;
        QtCharts::QDateTimeAxis *timeAxis = nullptr;
        QtCharts::QValueAxis *valueAxis = nullptr;
        QList<QtCharts::QLineSeries *> lines; // never empty; one per series of the quantity
        QColor colour;
        int quantity = -1;
        double low = 0;
        double high = 0;
        bool hasValues = false;
        bool stale = false; // history changed while the page was hidden
        bool thinned = false; // a long history is drawn with fewer points
        int appendsSinceThinning = 0;
    };

    QtCharts::QLineSeries *startLine(Plot &plot);
    // Names the series' line after its measurement application; a legend tells the
    // lines apart once a plot has more than one.
    void dressLine(Plot &plot, int quantity, int series);
    // Cheap unless the point leaves the range shown so far.
    void widenValueRange(Plot &plot, int quantity, double value);
    void applyValueScale(Plot &plot, int quantity);
    void updateTimeRange();
    // How many time steps fit a chart of this width with room for their labels.
    int timeIntervalsThatFit(int viewWidth) const;
    void onQuantityItemChanged(QListWidgetItem *item);
    void updateNoDataLabel();

    QPointer<QWidget> m_page;
    QListWidget *m_quantityList;
    QPushButton *m_pauseButton;
    QPushButton *m_savePlotButton;
    QPushButton *m_saveSeriesButton;
    QWidget *m_plotArea; // inside a scroll area
    QVBoxLayout *m_plotLayout;
    QLabel *m_noDataLabel;
    QList<Plot> m_plots;
    qint64 m_timeStart = 0;
    qint64 m_timeEnd = 0;
    qint64 m_timeTickStep = 0;
    int m_timeIntervals = 0; // what fitted when the range was last set
    int m_fitIntervals = 4;  // what fits the charts' width now
    int m_timeTicks = 0;
};

} // namespace Orvand
