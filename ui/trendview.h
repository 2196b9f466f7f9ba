#pragma once

#include "connectionmodel.h"
#include "trendrecorder.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QList>
#include <QString>

namespace Orvand {

class StructuredDataModel;

// The trend page: every measured quantity of the current data as a plot over time,
// fed with every answer since the device was opened. The user picks the quantities
// to show (remembered), pauses the plots while looking at them (recording goes on),
// and saves the shown plots as a picture or the recorded series as CSV. A closed or
// reset device leaves its history on the page, to look at and save, until the first
// answer of the next device opened.
class TrendView : public QObject
{
    Q_OBJECT

public:
    // Follows the model's answers and its connection manager's resets and closes;
    // without a manager the caller drives onCurrentActionChanged.
    explicit TrendView(StructuredDataModel *dataModel, QObject *parent = nullptr);

    // A value axis from min to max with ticks every step, step being 1, 2 or 5 times a
    // power of ten; decimals is what a tick label needs to show the step.
    struct ValueScale
    {
        double min = 0;
        double max = 1;
        double step = 0.2;
        int decimals = 1;
    };

    const TrendRecorder &recorder() const { return m_recorder; }
    bool isPaused() const { return m_paused; }
    bool hasHistory() const { return !m_recorder.answerTimes().isEmpty(); }

    // Name and unit as the data page shows them.
    QString quantityName(int quantity) const;
    QString quantityUnit(int quantity) const;
    QString quantityTitle(int quantity) const;
    // Concentrations, masses, flows and powers: an axis below zero would show values
    // that cannot be.
    bool isQuantityNonNegative(int quantity) const;
    static bool isUnitNonNegative(Telvix::MeasurementUnit unit);
    // Every line of every plot in a colour of its own, so that a legend tells the
    // measurement programs apart also in print without dashes.
    static QColor seriesColour(int quantity, int series);
    // Names the device that sent the history and the time it spans, for the saved picture.
    QString historyTitle() const;
    // The picture with historyTitle above it.
    QImage titledImage(const QImage &plots) const;
    // The name of a measurement application as the data page shows it.
    static QString applicationTitle(Telvix::R8800MeasurementApplication application);
    // Some room around the values low to high, in at most maxSteps rounded steps (as
    // many as the labels have room for); nonNegative keeps the room from reaching below
    // zero when the values do not.
    static ValueScale valueScale(double low, double high, bool nonNegative, int maxSteps = 5);
    // A long line as it is drawn: from origin on, the time axis is cut into slices of
    // sliceWidth, and of the points in each only the lowest and the highest stay, in
    // time order; the first and the last point always stay. A line with no more points
    // than two for every slice stays as it is.
    static QVector<QPointF> thinned(const QVector<QPointF> &points, double origin, double sliceWidth, int slices);
    bool isQuantityShown(int quantity) const;
    // Remembered by item id in the settings, so it holds for later answers and runs.
    void setQuantityShown(int quantity, bool shown);

    // One answer at time (milliseconds since the epoch); the model's answers come here.
    void recordAnswer(const QList<Telvix::DataItem> &items, qint64 time);
    // One column per quantity and measurement application, one row per answer; numbers
    // and the seconds' fraction with the decimal separator of the user's locale, which
    // a spreadsheet in that language reads as numbers (the fields are separated by ';').
    QString seriesCsv() const;
    // As measurement files are named: "trend_yyyyMMdd_HHmmss.extension", by the time of
    // the history's first answer.
    QString proposedFileName(const QString &extension) const;
    // Both write the file as a whole or leave it as it was; errorString says why not.
    bool savePlot(const QString &fileName);
    bool saveSeries(const QString &fileName);
    QString errorString() const { return m_errorString; }

    // A new quantity gets its plot, shown or hidden as isQuantityShown says.
    virtual void addQuantity(int quantity) = 0;
    virtual void setQuantityVisible(int quantity, bool visible) = 0;
    // The newest answer's point, on the line of the quantity's series; a series index
    // not seen before starts a line of its own.
    virtual void appendPoint(int quantity, int series, const QPointF &point) = 0;
    // Draws the quantity's whole history anew.
    virtual void showQuantity(int quantity) = 0;
    virtual void removeQuantities() = 0;
    // Pause and the exports are offered only when there is a history.
    virtual void setHistoryAvailable(bool available) = 0;
    // The plots as shown.
    virtual QImage plotImage() const = 0;
    virtual QString askSaveFileName(const QString &proposal, const QString &filter) = 0;
    virtual void showCritical(const QString &text, const QString &informativeText) = 0;

public Q_SLOTS:
    // While paused nothing is drawn; resuming shows everything recorded meanwhile.
    virtual void setPaused(bool paused);
    virtual void onDataChanged();
    virtual void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction);
    virtual void savePlotRequested();
    virtual void saveSeriesRequested();

private:
    QString chosenFileName(const QString &extension, const QString &filter);
    bool writeImage(const QImage &image, const QString &fileName);
    void showWriteFailure(const QString &fileName);
    void addNewQuantities();
    void showAllQuantities();
    void startNewHistory();
    void noteDevice(const QList<Telvix::DataItem> &items);

    StructuredDataModel *m_dataModel; // not owned
    TrendRecorder m_recorder;
    QList<bool> m_shown;         // per quantity, read from the settings when it appears
    int m_plottedQuantities = 0; // quantities the plots know of
    bool m_paused = false;
    bool m_newHistoryDue = false; // a device was opened after the history shown
    QString m_errorString;
    QString m_historyDevice; // type and serial number of the device that sent the history
};

} // namespace Orvand
