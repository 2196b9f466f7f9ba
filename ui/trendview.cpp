/*
 * Feeds the trend history from the data model and steers the plots, which a derived class draws
 * through the virtual methods. An answer with items passes from onDataChanged to recordAnswer,
 * which may first clear the previous device's history, then records, then passes new quantities
 * and points on to the plots. m_shown and m_plottedQuantities follow the recorder's quantities:
 * the first has an entry for each, the second counts those that have a plot and falls behind
 * during a pause until setPaused catches up. Both exports read the same history, the CSV from the
 * recorded series and the picture from the plots with a title above them.
 */
#include "trendview.h"

#include "connectionmodelmanager.h"
#include "datamodelconvertercsv.h"
#include "dataview.h"
#include "livestructureddatamodel.h"
#include "storedsetting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Orvand {

namespace {

const QString hiddenQuantitiesKey = QStringLiteral("TrendView/hiddenQuantities");
const QString directoryKey = QStringLiteral("TrendView/directory");
constexpr int deviceTypeItemId = 241;
constexpr int serialNumberItemId = 248;
// Room above and below the values, as a share of their range.
constexpr double valueMargin = 0.2;

QStringList hiddenIds()
{
    return QSettings().value(hiddenQuantitiesKey).toStringList();
}

} // namespace

TrendView::TrendView(StructuredDataModel *dataModel, QObject *parent)
    : QObject(parent)
    , m_dataModel(dataModel)
{
    connect(m_dataModel, &PlainDataModel::dataChanged, this, &TrendView::onDataChanged);
    if (ConnectionModelManager *connections = m_dataModel->connectionManager())
        connect(connections, &ConnectionModelManager::currentActionChanged, this, &TrendView::onCurrentActionChanged);
}

QString TrendView::quantityName(int quantity) const
{
    const TrendRecorder::Quantity &recorded = m_recorder.quantities().at(quantity);
    return DataView::displayName(recorded.name, recorded.id);
}

QString TrendView::quantityUnit(int quantity) const
{
    return Telvix::unitText(m_recorder.quantities().at(quantity).unit);
}

QString TrendView::quantityTitle(int quantity) const
{
    const QString unit = quantityUnit(quantity);
    return unit.isEmpty() ? quantityName(quantity) : QStringLiteral("%1 [%2]").arg(quantityName(quantity), unit);
}

bool TrendView::isQuantityNonNegative(int quantity) const
{
    return isUnitNonNegative(m_recorder.quantities().at(quantity).unit);
}

// A unit missing from the list counts as possibly negative, so valueScale may give its axis room
// below zero.
bool TrendView::isUnitNonNegative(Telvix::MeasurementUnit unit)
{
    switch (unit) {
    case Telvix::UnitPpm:
    case Telvix::UnitPpb:
    case Telvix::UnitVolPercent:
    case Telvix::UnitMgPerKwh:
    case Telvix::UnitMgPerMj:
    case Telvix::UnitMgPerM3:
    case Telvix::UnitGPerM3:
    case Telvix::UnitGPerKg:
    case Telvix::UnitG:
    case Telvix::UnitKw:
    case Telvix::UnitLiter:
    case Telvix::UnitM3:
        return true;
    default:
        return false;
    }
}

QColor TrendView::seriesColour(int quantity, int series)
{
    // Neighbouring plots differ by a sixth of the colour circle or so; a plot's further
    // lines turn by more than a third of it, away from the next plots' colours.
    return QColor::fromHsv((quantity * 67 + series * 137) % 360, 220, series == 0 ? 190 : 160);
}

// Without answers the title is just the device name; if that is empty too, titledImage returns the
// plots unchanged. The end date is written out only when it differs from the start date.
QString TrendView::historyTitle() const
{
    if (!hasHistory())
        return m_historyDevice;
    const QLocale locale;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(m_recorder.answerTimes().first());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(m_recorder.answerTimes().last());
    const QString timeFormat = QStringLiteral("HH:mm:ss");
    QString span = tr("%1, %2 to %3")
                       .arg(locale.toString(from.date(), QLocale::ShortFormat), locale.toString(from.time(), timeFormat),
                            locale.toString(to.time(), timeFormat));
    if (from.date() != to.date())
        span = tr("%1 %2 to %3 %4")
                   .arg(locale.toString(from.date(), QLocale::ShortFormat), locale.toString(from.time(), timeFormat),
                        locale.toString(to.date(), QLocale::ShortFormat), locale.toString(to.time(), timeFormat));
    return m_historyDevice.isEmpty() ? span : tr("%1: %2").arg(m_historyDevice, span);
}

QImage TrendView::titledImage(const QImage &plots) const
{
    const QString title = historyTitle();
    if (title.isEmpty() || plots.isNull())
        return plots;
    QFont font;
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int margin = metrics.height() / 2;
    // As wide as the plots; a long title wraps.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, std::max(plots.width() - 2 * margin, 1), 100000),
                                                Qt::TextWordWrap | Qt::AlignLeft, title);
    const int titleHeight = textRect.height() + 2 * margin;
    QImage image(plots.width(), plots.height() + titleHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Drawn at the width it was measured with, so the text wraps the same way and fits the height
    // reserved for it.
    painter.drawText(QRect(margin, margin, plots.width() - 2 * margin, textRect.height()),
                     Qt::TextWordWrap | Qt::AlignLeft, title);
    painter.drawImage(0, titleHeight, plots);
    return image;
}

QString TrendView::applicationTitle(Telvix::R8800MeasurementApplication application)
{
    return QCoreApplication::translate("capbDescription", Telvix::applicationName(application).toUtf8().constData());
}

// With low 10, high 20 and 5 steps, the margins widen the range to 8 to 22 and the rough step is
// 14 / 5 = 2.8. Steps 1 and 2 are too small; 5 gives an axis from 5 to 25 in 4 steps, without
// decimals.
TrendView::ValueScale TrendView::valueScale(double low, double high, bool nonNegative, int maxSteps)
{
    if (high < low)
        std::swap(low, high);
    // With a single step allowed, the search below would never end for a range around zero:
    // rounding outwards puts at least one step on each side of it.
    maxSteps = std::max(maxSteps, 2);
    double span = high - low;
    // Equal values still need a range: 100 alone gets a span of 10, zero gets 1.
    if (span <= 0)
        span = std::max(std::abs(high) * 0.1, 1.0);
    double from = low - span * valueMargin;
    const double to = high + span * valueMargin;
    if (nonNegative && low >= 0)
        from = std::max(from, 0.0);

    ValueScale scale;
    const double rough = (to - from) / maxSteps;
    double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double leading[] = {1, 2, 5};
    // A bound that is a whole step already stays, whatever the rounding of the division.
    constexpr double tolerance = 1e-9;
    for (int candidate = 0;; ++candidate) {
        if (candidate == 3) {
            candidate = 0;
            magnitude *= 10;
        }
        scale.step = leading[candidate] * magnitude;
        if (scale.step < rough * (1 - tolerance))
            continue;
        scale.min = std::floor(from / scale.step + tolerance) * scale.step;
        scale.max = std::ceil(to / scale.step - tolerance) * scale.step;
        // Rounding both ends outwards can take one step more than planned: 9 to 23 in 7 steps of 2
        // becomes 8 to 24, which is 8 steps, so 5 is tried next and gives 5 to 25.
        if (std::lround((scale.max - scale.min) / scale.step) <= maxSteps)
            break;
    }
    if (scale.max <= scale.min)
        scale.max = scale.min + scale.step;
    // -0 would be labelled "-0".
    if (scale.min == 0)
        scale.min = 0;
    // A step of 0.05 has a logarithm of about -1.3, floored to -2, hence 2 decimals; steps from 1
    // on need none. The tolerance keeps a step such as 0.1 from slipping to the next lower power
    // through rounding.
    scale.decimals = std::max(0, int(-std::floor(std::log10(scale.step) + tolerance)));
    return scale;
}

bool TrendView::isQuantityShown(int quantity) const
{
    return m_shown.value(quantity, true);
}

// The stored list may also hold ids that the current history lacks, so it is read, changed by one
// id and stored again. Removing the id first keeps it from being listed twice.
void TrendView::setQuantityShown(int quantity, bool shown)
{
    if (quantity < 0 || quantity >= m_shown.size() || m_shown.at(quantity) == shown)
        return;
    m_shown[quantity] = shown;
    const QString id = QString::number(m_recorder.quantities().at(quantity).id);
    QStringList hidden = hiddenIds();
    hidden.removeAll(id);
    if (!shown)
        hidden.append(id);
    storeSetting(hiddenQuantitiesKey, hidden);
    // A quantity first measured during a pause has no plot yet to show or hide.
    if (quantity >= m_plottedQuantities)
        return;
    setQuantityVisible(quantity, shown);
    // Hidden plots are not kept up to date.
    if (shown && !m_paused)
        showQuantity(quantity);
}

void TrendView::onDataChanged()
{
    const QList<Telvix::DataItem> items = m_dataModel->sortedByIndex();
    if (!items.isEmpty())
        recordAnswer(items, QDateTime::currentMSecsSinceEpoch());
}

// The order matters: an old history goes before the answer is recorded, m_shown gets its entries
// before plots are added, and plots are added before points are appended to them.
void TrendView::recordAnswer(const QList<Telvix::DataItem> &items, qint64 time)
{
    if (m_newHistoryDue && std::any_of(items.cbegin(), items.cend(), &TrendRecorder::isRecorded))
        startNewHistory();
    // A new device's answers without numbers leave the old history its name.
    if (!m_newHistoryDue)
        noteDevice(items);
    // Taken after startNewHistory, which has reported the history as unavailable, so the first
    // recorded answer of a new device reports it as available again.
    const bool hadHistory = hasHistory();
    const TrendRecorder::Update update = m_recorder.record(items, time);
    if (!hadHistory && hasHistory())
        setHistoryAvailable(true);
    if (update.firstNewQuantity < m_recorder.quantities().size()) {
        const QStringList hidden = hiddenIds();
        for (int quantity = update.firstNewQuantity; quantity < m_recorder.quantities().size(); ++quantity)
            m_shown.append(!hidden.contains(QString::number(m_recorder.quantities().at(quantity).id)));
    }
    if (m_paused)
        return;
    addNewQuantities();
    // The redraw covers this answer's points as well, since the recorder already has them;
    // appending them afterwards would double them.
    if (update.oldPointsDropped) {
        showAllQuantities();
        return;
    }
    for (const TrendRecorder::Addition &addition : update.additions) {
        if (isQuantityShown(addition.quantity))
            appendPoint(addition.quantity, addition.series, addition.point);
    }
}

// The count goes up only after addQuantity returns, so a setQuantityShown called from inside it
// stores the choice and leaves the plot alone.
void TrendView::addNewQuantities()
{
    for (; m_plottedQuantities < m_recorder.quantities().size(); ++m_plottedQuantities)
        addQuantity(m_plottedQuantities);
}

void TrendView::showAllQuantities()
{
    for (int quantity = 0; quantity < m_plottedQuantities; ++quantity) {
        if (isQuantityShown(quantity))
            showQuantity(quantity);
    }
}

// On resuming, missing plots are created first because showAllQuantities stops at
// m_plottedQuantities. Whole redraws are needed, as the points added during the pause are not
// noted separately.
void TrendView::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (m_paused)
        return;
    addNewQuantities();
    showAllQuantities();
}

// With nothing recorded there is nothing to replace, so the flag becomes false and noteDevice
// takes the device's name from its first answer on.
void TrendView::onCurrentActionChanged(ConnectionModel::ActionType currentAction)
{
    // Closing and resetting only end the answers: the history stays to be looked at
    // and saved. It gives way once the next device has something to show, so that an
    // open that fails takes nothing away.
    if (currentAction == ConnectionModel::ActionOpen)
        m_newHistoryDue = hasHistory();
}

// The recorder and the members that follow it are emptied before the virtual calls, so an override
// that asks for hasHistory or the quantities sees the empty state.
void TrendView::startNewHistory()
{
    m_newHistoryDue = false;
    m_recorder.clear();
    m_shown.clear();
    m_plottedQuantities = 0;
    m_historyDevice.clear();
    removeQuantities();
    setHistoryAvailable(false);
}

// Walks all series side by side, each with its own cursor: a row takes a series' next point only
// if its x is that answer's time. With answers at 1000, 1500 and 2000 and points at 1000 and 2000,
// the column reads value, empty, value.
QString TrendView::seriesCsv() const
{
    struct Column
    {
        QString title;
        const QVector<QPointF> *points = nullptr;
        int next = 0;
    };
    QList<Column> columns;
    const QList<TrendRecorder::Quantity> &quantities = m_recorder.quantities();
    for (int quantity = 0; quantity < quantities.size(); ++quantity) {
        for (const TrendRecorder::Series &series : quantities.at(quantity).series) {
            Column column;
            column.title = QStringLiteral("%1 (%2)").arg(quantityTitle(quantity), applicationTitle(series.application));
            column.points = &series.points;
            columns.append(column);
        }
    }

    const QChar decimalPoint = QLocale().decimalPoint();
    const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss") + decimalPoint + QStringLiteral("zzz");
    const QString lineEnd = QStringLiteral("\r\n");
    QStringList header{DataModelConverterCsv::field(tr("Time"))};
    for (const Column &column : qAsConst(columns))
        header.append(DataModelConverterCsv::field(column.title));
    QString text = header.join(QLatin1Char(';')) + lineEnd;
    for (qint64 time : m_recorder.answerTimes()) {
        QStringList row{QDateTime::fromMSecsSinceEpoch(time).toString(timeFormat)};
        for (Column &column : columns) {
            // An exact comparison works because both sides are whole milliseconds, which a double
            // holds without loss.
            if (column.next < column.points->size() && column.points->at(column.next).x() == double(time))
                row.append(QString::number(column.points->at(column.next++).y(), 'g', 15)
                               .replace(QLatin1Char('.'), decimalPoint));
            else
                row.append(QString());
        }
        text += row.join(QLatin1Char(';')) + lineEnd;
    }
    return text;
}

// Trimming after the join drops the space when one part is missing. An answer that lists neither
// part leaves the name as it was.
void TrendView::noteDevice(const QList<Telvix::DataItem> &items)
{
    QString type;
    QString serial;
    for (const Telvix::DataItem &item : items) {
        if (item.id == deviceTypeItemId)
            type = item.value.trimmed();
        else if (item.id == serialNumberItemId)
            serial = item.value.trimmed();
    }
    const QString device = QStringList{type, serial}.join(QLatin1Char(' ')).trimmed();
    if (!device.isEmpty())
        m_historyDevice = device;
}

bool TrendView::savePlot(const QString &fileName)
{
    return writeImage(titledImage(plotImage()), fileName);
}

// QSaveFile replaces the target only on commit, so a failed encoding leaves an existing picture
// untouched. The format is PNG whatever suffix the name has.
bool TrendView::writeImage(const QImage &image, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorString = file.errorString();
        return false;
    }
    if (!image.save(&file, "PNG")) {
        m_errorString = tr("The picture could not be encoded.");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    return true;
}

bool TrendView::saveSeries(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(seriesCsv().toUtf8()) < 0 || !file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    return true;
}

// The word and the extension stay outside the format string, in which letters such as the d of
// trend would be replaced by parts of the date.
QString TrendView::proposedFileName(const QString &extension) const
{
    const QDateTime start = hasHistory() ? QDateTime::fromMSecsSinceEpoch(m_recorder.answerTimes().first())
                                         : QDateTime::currentDateTime();
    return tr("trend") + start.toString(QStringLiteral("_yyyyMMdd_HHmmss.")) + extension;
}

// A remembered directory that no longer exists gives way to the documents folder. An empty choice
// is returned as it is, changes no setting, and makes the callers write nothing.
QString TrendView::chosenFileName(const QString &extension, const QString &filter)
{
    QString directory = QSettings().value(directoryKey).toString();
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposal = QDir(directory).filePath(proposedFileName(extension));
    QString chosen = askSaveFileName(proposal, filter);
    if (chosen.isEmpty())
        return chosen;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + extension;
    storeSetting(directoryKey, QFileInfo(chosen).absolutePath());
    return chosen;
}

void TrendView::showWriteFailure(const QString &fileName)
{
    showCritical(tr("Can't write to file %1.").arg(QDir::toNativeSeparators(fileName)), m_errorString);
}

void TrendView::savePlotRequested()
{
    if (!hasHistory())
        return;
    // What the user saw when asking, not what arrived while the dialog was open.
    const QImage image = titledImage(plotImage());
    const QString fileName = chosenFileName(QStringLiteral("png"), tr("PNG images (*.png)"));
    if (!fileName.isEmpty() && !writeImage(image, fileName))
        showWriteFailure(fileName);
}

// The CSV text is made after the name is chosen, so it covers what was recorded up to then, unlike
// the picture.
void TrendView::saveSeriesRequested()
{
    if (!hasHistory())
        return;
    const QString fileName = chosenFileName(QStringLiteral("csv"), tr("CSV files (*.csv)"));
    if (!fileName.isEmpty() && !saveSeries(fileName))
        showWriteFailure(fileName);
}

// Points must be in time order, as a slice is taken as a run of neighbours. With origin 0, width
// 10 and 2 slices, take x 1, 2, 3, 4, 12, 14 with y 5, 9, 1, 6, 4, 4. The first slice keeps x 2
// and 3, the flat second one x 12; the ends 1 and 14 are put back, and only x 4 is gone.
QVector<QPointF> TrendView::thinned(const QVector<QPointF> &points, double origin, double sliceWidth, int slices)
{
    if (points.size() <= 2 * slices || sliceWidth <= 0)
        return points;
    QVector<QPointF> result;
    result.reserve(2 * slices + 4);
    for (int first = 0; first < points.size();) {
        // Rounded down rather than cut off, so that points just before origin get slice -1 instead
        // of sharing slice 0.
        const double slice = std::floor((points.at(first).x() - origin) / sliceWidth);
        int lowest = first;
        int highest = first;
        int next = first + 1;
        for (; next < points.size() && std::floor((points.at(next).x() - origin) / sliceWidth) == slice; ++next) {
            if (points.at(next).y() < points.at(lowest).y())
                lowest = next;
            if (points.at(next).y() > points.at(highest).y())
                highest = next;
        }
        result.append(points.at(std::min(lowest, highest)));
        if (lowest != highest)
            result.append(points.at(std::max(lowest, highest)));
        first = next;
    }
    // The line still begins and ends where the values do.
    if (result.first() != points.first())
        result.prepend(points.first());
    if (result.last() != points.last())
        result.append(points.last());
    return result;
}

} // namespace Orvand
