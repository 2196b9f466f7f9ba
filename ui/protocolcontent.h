#pragma once

#include "dataitem.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

class QSettings;

namespace Orvand {

class TrendRecorder;

// What the technician enters for a protocol: the company once in the options, the
// customer and site before each protocol. Every field is optional; all are kept in the
// settings, so that the next protocol starts from the last one.
struct ProtocolFields
{
    QString companyName;
    QString companyAddress;
    QString companyPhone;
    QString companyEmail;
    QString customerName;
    QString customerAddress;
    QString siteName;
    QString siteAddress;
    QString appliance;
    QString note;
    bool includeTrend = true;

    static ProtocolFields stored();
    // From the settings of another program than the running one.
    static ProtocolFields stored(const QSettings &settings);
    void storeCompany() const;
    void storeCustomer() const;
};

struct ProtocolRow
{
    QString name;
    QString value;
    QString unit;
};

// One measurement program (or the device information) as the data page shows it.
struct ProtocolSection
{
    QString title;
    QList<ProtocolRow> rows;
};

struct ProtocolSeries
{
    QString name; // the measurement program
    QColor colour;
    QVector<QPointF> points; // x: milliseconds since the epoch
};

struct ProtocolChart
{
    QString name;
    QString unit;
    bool nonNegative = false;
    QList<ProtocolSeries> series;
};

// A protocol as plain data, taken from one data set and one trend history at one
// moment: what it shows never changes afterwards, whatever the device sends next.
struct ProtocolContent
{
    ProtocolFields fields;
    QString measuredAt;    // the instrument's date and time, in the user's form
    QDateTime measurement; // invalid when the instrument sent no date
    QString instrument; // manufacturer, type, serial number, firmware on one line
    QList<ProtocolRow> fuel;
    QList<ProtocolSection> sections;
    QList<ProtocolChart> charts;
    qint64 trendStart = 0; // milliseconds since the epoch
    qint64 trendEnd = 0;
    QString programName;
    QString programVersion;
    QDateTime printedAt;

    bool isEmpty() const { return sections.isEmpty(); }
};

// Builds protocol contents from the program's data.
class ProtocolCollector
{
    Q_DECLARE_TR_FUNCTIONS(Orvand::ProtocolCollector)

public:
    // The answer's values in the data page's order and names. With a trend, the
    // recorded quantities for which shown answers true become charts. The program is
    // Telvix live in its version, whichever program writes the protocol; printed now.
    static ProtocolContent collect(const Telvix::DataMultiHash &data, const ProtocolFields &fields,
                                   const TrendRecorder *trend = nullptr,
                                   const std::function<bool(int quantity)> &shown = {});
    // A decimal number as the instrument sent it, with the user's decimal separator and
    // minus sign and the same decimal places; anything else trimmed, as it is.
    static QString localeValue(const QString &value);
    // "protocol_yyyyMMdd_HHmmss.pdf" by the measurement's moment, else by the print time.
    static QString proposedFileName(const ProtocolContent &content);

private:
    static void collectInstrument(const Telvix::DataMultiHash &data, ProtocolContent &content);
    static void collectCharts(const TrendRecorder &trend, const std::function<bool(int)> &shown,
                              ProtocolContent &content);
};

} // namespace Orvand
