#pragma once

#include "dataitem.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

namespace Telvix {

// Typed read accessors over one data set. Classes that keep their data elsewhere
// (the live data model, an instrument's combined data) override currentData().
class StructuredDataModel
{
public:
    StructuredDataModel() = default;
    explicit StructuredDataModel(const DataMultiHash &data) : m_data(data) {}
    virtual ~StructuredDataModel() = default;

    virtual DataMultiHash currentData() const { return m_data; }
    void setCurrentData(const DataMultiHash &data) { m_data = data; }

    // Text of the newest item.
    QString manufacturer() const;
    QString deviceType() const;
    QString firmwareVersion() const;
    QString firmwareReleaseDate() const;
    QString serialNumber() const;

    // Converted values, one per item, newest first.
    QList<R8800MeasurementApplication> measurementApplications() const;
    QList<QDate> dates() const;
    QList<QTime> times() const;
    QStringList fuels() const;

    // Items of fixed id sets, in the order of the ids, each id newest first.
    QList<DataItem> coMax() const;
    QList<DataItem> diameter() const;
    QList<DataItem> measurementTime() const;
    QList<DataItem> o2Reference() const;
    QList<DataItem> oilResidue() const;
    QList<DataItem> oilPressure() const;
    QList<DataItem> power() const;
    QList<DataItem> smokeNumber1() const;
    QList<DataItem> smokeNumber2() const;
    QList<DataItem> smokeNumber3() const;
    QList<DataItem> temperatureBoiler() const;
    QList<DataItem> volume() const;
    QList<DataItem> co() const;
    QList<DataItem> coAnnularGap() const;
    QList<DataItem> coCrossSection() const;
    QList<DataItem> coEmissionReferenced() const;
    QList<DataItem> co2() const;
    QList<DataItem> dewPoint() const;
    QList<DataItem> draftAnnularGap() const;
    QList<DataItem> dust() const;
    QList<DataItem> dustEmissionReferenced() const;
    QList<DataItem> efficiency() const;
    QList<DataItem> excessAir() const;
    QList<DataItem> h2() const;
    QList<DataItem> losses() const;
    QList<DataItem> no() const;
    QList<DataItem> noReferenced() const;
    QList<DataItem> no2() const;
    QList<DataItem> no2Referenced() const;
    QList<DataItem> nox() const;
    QList<DataItem> noxReferenced() const;
    QList<DataItem> o2() const;
    QList<DataItem> o2AnnularGap() const;
    QList<DataItem> pressure() const;
    QList<DataItem> pressureMax() const;
    QList<DataItem> pressureMin() const;
    QList<DataItem> so2() const;
    QList<DataItem> so2Referenced() const;
    QList<DataItem> temperature1() const;
    QList<DataItem> temperature1Max() const;
    QList<DataItem> temperature1Min() const;
    QList<DataItem> temperature2() const;
    QList<DataItem> temperature2Max() const;
    QList<DataItem> temperature2Min() const;
    QList<DataItem> temperature3() const;
    QList<DataItem> temperatureAirAnnularGap() const;
    QList<DataItem> volumeFlow() const;

    // Derived lists.
    QList<DataItem> coReferenced() const;
    QList<DataItem> coReferencedMgKwh() const;
    QList<DataItem> o2AnnularGapDifference() const;

private:
    QString newestValue(int id) const;
    QList<DataItem> itemsOfIds(std::initializer_list<int> ids) const;

    DataMultiHash m_data;
};

} // namespace Telvix
