#pragma once

#include "dataitem.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

#include <initializer_list>

namespace Telvix {

// The ids behind each accessor of a fixed id set, in the order the accessor gives
// their items.
namespace ItemIds {
using Set = std::initializer_list<int>;
inline const Set coMax = {83};
inline const Set diameter = {125, 126, 127, 128};
inline const Set measurementTime = {210};
inline const Set o2Reference = {66};
inline const Set oilResidue = {78};
inline const Set oilPressure = {195};
inline const Set power = {129};
inline const Set smokeNumber1 = {75};
inline const Set smokeNumber2 = {76};
inline const Set smokeNumber3 = {77};
inline const Set temperatureBoiler = {81};
inline const Set volume = {170};
inline const Set co = {27, 28, 29, 30, 31};
inline const Set coAnnularGap = {147};
inline const Set coCrossSection = {118};
inline const Set coEmissionReferenced = {61, 112, 134};
inline const Set co2 = {32, 33, 34, 35, 36};
inline const Set dewPoint = {24};
inline const Set draftAnnularGap = {148};
inline const Set dust = {152};
inline const Set dustEmissionReferenced = {150};
inline const Set efficiency = {62};
inline const Set excessAir = {65};
inline const Set h2 = {37, 38, 39, 40, 41};
inline const Set losses = {64};
inline const Set no = {42, 43, 44, 45};
inline const Set noReferenced = {59, 137, 138, 139};
inline const Set no2 = {50, 51, 52, 53};
inline const Set no2Referenced = {166, 167, 168, 169};
inline const Set nox = {46, 47, 48, 49};
inline const Set noxReferenced = {60, 143, 144, 145};
inline const Set o2 = {26};
inline const Set o2AnnularGap = {146};
inline const Set pressure = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
inline const Set pressureMax = {102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
inline const Set pressureMin = {92, 93, 94, 95, 96, 97, 98, 99, 100, 101};
inline const Set so2 = {54, 55, 56, 57};
inline const Set so2Referenced = {119, 140, 141, 142};
inline const Set temperature1 = {5};
inline const Set temperature1Max = {86};
inline const Set temperature1Min = {84};
inline const Set temperature2 = {7};
inline const Set temperature2Max = {90};
inline const Set temperature2Min = {88};
inline const Set temperature3 = {120};
inline const Set temperatureAirAnnularGap = {149};
inline const Set volumeFlow = {117, 130, 133, 160, 161, 162, 163, 164, 165};
} // namespace ItemIds

// What the accessors below read, for readers that hold the data set themselves and
// would otherwise copy it for every accessor.
// The text of id's newest item, or a null text.
QString newestValueOf(const DataMultiHash &data, int id);
// A date item's value as a date (two-digit years in this century), or an invalid date.
QDate measurementDate(const QString &value);
// The ISO text ("yyyy-MM-dd") of that date, or a null text where it is invalid.
QString measurementDateIsoText(const QString &value);
// O2 in the annular gap as the difference to air, or nothing when any item is no number.
QList<DataItem> o2AnnularGapDifferenceOf(const DataMultiHash &data);
// The value text of such a difference item for the gap's O2 value text, or a null
// text when that is no number.
QString o2AnnularGapDifferenceText(const QString &o2);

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

    // Calls take with every item of the ids, in the order an accessor of these ids
    // gives them, without copying the items: for readers of many items per answer.
    template<typename Take>
    void forEachItemOf(std::initializer_list<int> ids, Take take) const
    {
        const DataMultiHash data = currentData();
        for (const int id : ids)
            Telvix::forEachItemOf(data, id, take);
    }

private:
    QList<DataItem> itemsOfIds(std::initializer_list<int> ids) const;

    DataMultiHash m_data;
};

} // namespace Telvix
