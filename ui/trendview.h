#pragma once

#include "connectionmodel.h"
#include "trendrecorder.h"

#include <QImage>
#include <QObject>
#include <QList>
#include <QString>

namespace Orvand {

class StructuredDataModel;

// The trend page: every measured quantity of the current data as a plot over time,
// fed with every answer since the device was opened. The user picks the quantities
// to show (remembered), pauses the plots while looking at them (recording goes on),
// and saves the shown plots as a picture or the recorded series as CSV.
class TrendView : public QObject
{
    Q_OBJECT

public:
    // Follows the model's answers and its connection manager's resets and closes;
    // without a manager the caller drives onCurrentActionChanged.
    explicit TrendView(StructuredDataModel *dataModel, QObject *parent = nullptr);

    const TrendRecorder &recorder() const { return m_recorder; }
    bool isPaused() const { return m_paused; }

    // Name and unit as the data page shows them.
    QString quantityName(int quantity) const;
    QString quantityUnit(int quantity) const;
    QString quantityTitle(int quantity) const;
    // The name of a measurement application as the data page shows it.
    static QString applicationTitle(Telvix::R8800MeasurementApplication application);
    bool isQuantityShown(int quantity) const;
    // Remembered by item id in the settings, so it holds for later answers and runs.
    void setQuantityShown(int quantity, bool shown);

    // One answer at time (milliseconds since the epoch); the model's answers come here.
    void recordAnswer(const QList<Telvix::DataItem> &items, qint64 time);
    // One column per quantity and measurement application, one row per answer.
    QString seriesCsv() const;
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

    StructuredDataModel *m_dataModel; // not owned
    TrendRecorder m_recorder;
    QList<bool> m_shown;         // per quantity, read from the settings when it appears
    int m_plottedQuantities = 0; // quantities the plots know of
    bool m_paused = false;
    QString m_errorString;
};

} // namespace Orvand
