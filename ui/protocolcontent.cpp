/*
 * Turns a data set and a recorded trend into a ProtocolContent of finished texts and points, and
 * keeps the entered fields in the settings. Collecting goes from the program and print details to
 * the instrument and fuel, then to the data page's groups as sections, and last to the charts if a
 * trend is given and wanted. Blank values are dropped on the way, so the layout can print what it
 * gets without testing it again. Reading and writing the settings run over the same key tables,
 * which keeps both sides in step.
 */
#include "protocolcontent.h"

#include "dataview.h"
#include "plaindatamodel.h"
#include "storedsetting.h"
#include "structureddatamodel.h"
#include "trendrecorder.h"
#include "trendview.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace Orvand {

namespace {

// Has to stay above includeTrendKey, which is built from it: constants of one file are initialized
// in the order of their definition.
const QString group = QStringLiteral("Protocol/");

// Ties a settings key to a member of ProtocolFields, so that one loop can load or store a whole
// group of fields.
struct FieldKey
{
    const char *key;
    QString ProtocolFields::*field;
};

// The strings are the names in the users' settings: renaming one loses what was stored under it. A
// new line here is both loaded and stored without further code.
const FieldKey companyKeys[] = {
    {"companyName", &ProtocolFields::companyName},
    {"companyAddress", &ProtocolFields::companyAddress},
    {"companyPhone", &ProtocolFields::companyPhone},
    {"companyEmail", &ProtocolFields::companyEmail},
};

const FieldKey customerKeys[] = {
    {"customerName", &ProtocolFields::customerName},
    {"customerAddress", &ProtocolFields::customerAddress},
    {"siteName", &ProtocolFields::siteName},
    {"siteAddress", &ProtocolFields::siteAddress},
    {"appliance", &ProtocolFields::appliance},
    {"note", &ProtocolFields::note},
};

const QString includeTrendKey = group + QStringLiteral("includeTrend");

// "siteName" becomes "Protocol/siteName".
QString settingKey(const FieldKey &field)
{
    return group + QLatin1String(field.key);
}

// The fuel's parameters as the instrument sends them with the fuel.
constexpr int fuelItemId = 67;
// The order here is the order of the rows under the fuel.
const int fuelParameterIds[] = {68, 69, 70, 71, 72, 73};

// A missing item and a blank value both give an empty string, so the caller needs one test only.
// When an id occurs several times, a Qt multi hash finds the item inserted last.
QString newestValue(const Telvix::DataMultiHash &data, int id)
{
    const auto it = data.constFind(id);
    return it == data.constEnd() ? QString() : it.value().value.trimmed();
}

// With a decimal comma, a firmware "1.10" must stay "1.10" and not become "1,10", while a measured
// "1.10" does change.
ProtocolRow rowOf(const Telvix::DataItem &item)
{
    // Versions and serial numbers look like numbers but are names.
    const QString value = item.dataType == Telvix::DataTypeDeviceInfo ? item.value.trimmed()
                                                                      : ProtocolCollector::localeValue(item.value);
    return ProtocolRow{item.name, value, Telvix::unitText(item.unit)};
}

} // namespace

ProtocolFields ProtocolFields::stored()
{
    return stored(QSettings());
}

ProtocolFields ProtocolFields::stored(const QSettings &settings)
{
    ProtocolFields fields;
    for (const FieldKey &key : companyKeys)
        fields.*key.field = settings.value(settingKey(key)).toString();
    for (const FieldKey &key : customerKeys)
        fields.*key.field = settings.value(settingKey(key)).toString();
    // Without a stored choice the trend is included, as in a newly made ProtocolFields.
    fields.includeTrend = settings.value(includeTrendKey, true).toBool();
    return fields;
}

// Leaves the customer's keys and the trend choice alone, as storeCustomer leaves the company's.
void ProtocolFields::storeCompany() const
{
    for (const FieldKey &key : companyKeys)
        storeSetting(settingKey(key), this->*key.field);
}

void ProtocolFields::storeCustomer() const
{
    for (const FieldKey &key : customerKeys)
        storeSetting(settingKey(key), this->*key.field);
    storeSetting(includeTrendKey, includeTrend);
}

QString ProtocolCollector::localeValue(const QString &value)
{
    // Anchored at both ends, so that "12:30", "1.2.3", "5." or "---" do not match and pass through
    // as text.
    static const QRegularExpression decimal(QStringLiteral("^([-+]?)(\\d+)(?:\\.(\\d+))?$"));
    const QString trimmed = value.trimmed();
    const QRegularExpressionMatch match = decimal.match(trimmed);
    if (!match.hasMatch())
        return trimmed;
    // Rewritten digit by digit: a round trip through a double could change the
    // instrument's decimal places.
    const QLocale locale;
    // A plus sign is dropped. With a decimal comma, "+12.50" becomes "12,50": the final zero stays
    // and no thousands separators are added.
    QString text = match.captured(1) == QLatin1String("-") ? locale.negativeSign() : QString();
    text += match.captured(2);
    // An absent fraction has length 0, so "21" gets no separator.
    if (match.capturedLength(3) > 0)
        text += locale.decimalPoint() + match.captured(3);
    return text;
}

ProtocolContent ProtocolCollector::collect(const Telvix::DataMultiHash &data, const ProtocolFields &fields,
                                           const TrendRecorder *trend, const std::function<bool(int)> &shown)
{
    ProtocolContent content;
    content.fields = fields;
    content.programName = QStringLiteral("Telvix live");
    content.programVersion = QStringLiteral(TELVIX_VERSION);
    content.printedAt = QDateTime::currentDateTime();
    collectInstrument(data, content);

    const QList<DataView::Group> pages = DataView::groups(Telvix::sortedByIndex(data));
    for (const DataView::Group &page : pages) {
        ProtocolSection section{page.title, {}};
        // A line without a value says nothing on paper.
        for (const Telvix::DataItem &item : page.items) {
            if (!item.value.trimmed().isEmpty())
                section.rows.append(rowOf(item));
        }
        // A group with nothing but blank values leaves no bare title. As isEmpty looks at the
        // sections alone, a data set without any value counts as an empty protocol.
        if (!section.rows.isEmpty())
            content.sections.append(section);
    }
    if (trend && fields.includeTrend)
        collectCharts(*trend, shown, content);
    return content;
}

void ProtocolCollector::collectInstrument(const Telvix::DataMultiHash &data, ProtocolContent &content)
{
    const Telvix::StructuredDataModel model(data);
    QStringList instrument;
    // A missing part leaves a space at one end, and two missing parts leave just a space; the
    // trimming below handles both.
    const QString name = QStringList{model.manufacturer().trimmed(), model.deviceType().trimmed()}.join(QLatin1Char(' '));
    if (!name.trimmed().isEmpty())
        instrument.append(name.trimmed());
    if (!model.serialNumber().trimmed().isEmpty())
        instrument.append(tr("serial number %1").arg(model.serialNumber().trimmed()));
    if (!model.firmwareVersion().trimmed().isEmpty())
        instrument.append(tr("firmware %1").arg(model.firmwareVersion().trimmed()));
    content.instrument = instrument.join(QStringLiteral(", "));

    const QString fuel = newestValue(data, fuelItemId);
    if (!fuel.isEmpty())
        content.fuel.append(ProtocolRow{tr("Fuel"), fuel, {}});
    for (int id : fuelParameterIds) {
        const auto it = data.constFind(id);
        if (it == data.constEnd() || it.value().value.trimmed().isEmpty())
            continue;
        // A copy, so that the display name does not get into the caller's data.
        Telvix::DataItem item = it.value();
        item.name = DataView::displayName(item.name, item.id);
        content.fuel.append(rowOf(item));
    }

    const QList<QDate> dates = model.dates();
    const QList<QTime> times = model.times();
    const QDate date = dates.isEmpty() ? QDate() : dates.first();
    const QTime time = times.isEmpty() ? QTime() : times.first();
    const QLocale locale;
    if (date.isValid()) {
        // A date without a time counts as midnight here, which the file name then shows as 000000;
        // the text for the reader gives the date alone.
        content.measurement = QDateTime(date, time.isValid() ? time : QTime(0, 0));
        content.measuredAt = locale.toString(date, QLocale::ShortFormat);
        if (time.isValid())
            content.measuredAt += QLatin1Char(' ') + locale.toString(time, QStringLiteral("HH:mm:ss"));
    } else if (time.isValid()) {
        // The measurement stays invalid without a date, so the proposed file name falls back to
        // the print time.
        content.measuredAt = locale.toString(time, QStringLiteral("HH:mm:ss"));
    }
}

void ProtocolCollector::collectCharts(const TrendRecorder &trend, const std::function<bool(int)> &shown,
                                      ProtocolContent &content)
{
    const QList<TrendRecorder::Quantity> &quantities = trend.quantities();
    for (int quantity = 0; quantity < quantities.size(); ++quantity) {
        // An empty function lets every quantity through.
        if (shown && !shown(quantity))
            continue;
        const TrendRecorder::Quantity &recorded = quantities.at(quantity);
        ProtocolChart chart;
        chart.name = DataView::displayName(recorded.name, recorded.id);
        chart.unit = Telvix::unitText(recorded.unit);
        chart.nonNegative = TrendView::isUnitNonNegative(recorded.unit);
        for (int series = 0; series < recorded.series.size(); ++series) {
            const TrendRecorder::Series &one = recorded.series.at(series);
            // The colour goes by the position in the recorder's list, not in the finished charts,
            // so leaving out a quantity does not shift the colours of the others.
            chart.series.append(ProtocolSeries{TrendView::applicationTitle(one.application),
                                               TrendView::seriesColour(quantity, series), one.points});
        }
        if (!chart.series.isEmpty())
            content.charts.append(chart);
    }
    // Read only when there is a chart, because first and last need at least one answer time. The
    // span is that of the whole history and serves as the time axis of all charts.
    if (!content.charts.isEmpty()) {
        content.trendStart = trend.answerTimes().first();
        content.trendEnd = trend.answerTimes().last();
    }
}

QString ProtocolCollector::proposedFileName(const ProtocolContent &content)
{
    // An instrument that sent only a time has no valid measurement, so the print time names the
    // file.
    const QDateTime moment = content.measurement.isValid() ? content.measurement : content.printedAt;
    return QStringLiteral("protocol") + moment.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
}

} // namespace Orvand
