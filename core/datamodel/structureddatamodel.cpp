#include "structureddatamodel.h"

#include "datetimetext.h"

#include <QSet>

namespace Telvix {

namespace {

QList<DataItem> collect(const DataMultiHash &data, std::initializer_list<int> ids)
{
    // Straight from the set: a list per id appended to the result would copy every item twice.
    QList<DataItem> items;
    for (int id : ids) {
        for (auto it = data.constFind(id); it != data.constEnd() && it.key() == id; ++it)
            items.append(it.value());
    }
    return items;
}

QSet<int> applicationsOf(const QList<DataItem> &items)
{
    QSet<int> applications;
    for (const DataItem &item : items)
        applications.insert(item.measurementApplication);
    return applications;
}

QList<DataItem> mgPerKwhItems(const DataMultiHash &data, const QSet<int> &applications,
                              bool inApplications)
{
    QList<DataItem> items;
    const QList<DataItem> candidates = data.values(132);
    for (const DataItem &item : candidates) {
        if (applications.contains(item.measurementApplication) == inApplications)
            items.append(item);
    }
    return items;
}

} // namespace

QString StructuredDataModel::newestValue(int id) const
{
    return currentData().value(id).value;
}

QList<DataItem> StructuredDataModel::itemsOfIds(std::initializer_list<int> ids) const
{
    return collect(currentData(), ids);
}

QString StructuredDataModel::manufacturer() const { return newestValue(240); }
QString StructuredDataModel::deviceType() const { return newestValue(241); }
QString StructuredDataModel::firmwareVersion() const { return newestValue(242); }
QString StructuredDataModel::firmwareReleaseDate() const { return newestValue(243); }
QString StructuredDataModel::serialNumber() const { return newestValue(248); }

QList<R8800MeasurementApplication> StructuredDataModel::measurementApplications() const
{
    QList<R8800MeasurementApplication> applications;
    const QList<DataItem> items = currentData().values(115);
    for (const DataItem &item : items)
        applications.append(applicationFromText(item.value));
    return applications;
}

QList<QDate> StructuredDataModel::dates() const
{
    QList<QDate> dates;
    const QList<DataItem> items = currentData().values(1);
    for (const DataItem &item : items) {
        // Two-digit years read as 19xx; the instruments were built this century.
        const QDate date = DateTimeText::dateFromShortYear(item.value);
        dates.append(date.isValid() ? date.addYears(100) : QDate());
    }
    return dates;
}

QList<QTime> StructuredDataModel::times() const
{
    QList<QTime> times;
    const QList<DataItem> items = currentData().values(2);
    for (const DataItem &item : items)
        times.append(DateTimeText::timeFromText(item.value));
    return times;
}

QStringList StructuredDataModel::fuels() const
{
    QStringList fuels;
    const QList<DataItem> items = currentData().values(67);
    for (const DataItem &item : items)
        fuels.append(item.value);
    return fuels;
}

QList<DataItem> StructuredDataModel::coMax() const { return itemsOfIds({83}); }
QList<DataItem> StructuredDataModel::diameter() const { return itemsOfIds({125, 126, 127, 128}); }
QList<DataItem> StructuredDataModel::measurementTime() const { return itemsOfIds({210}); }
QList<DataItem> StructuredDataModel::o2Reference() const { return itemsOfIds({66}); }
QList<DataItem> StructuredDataModel::oilResidue() const { return itemsOfIds({78}); }
QList<DataItem> StructuredDataModel::oilPressure() const { return itemsOfIds({195}); }
QList<DataItem> StructuredDataModel::power() const { return itemsOfIds({129}); }
QList<DataItem> StructuredDataModel::smokeNumber1() const { return itemsOfIds({75}); }
QList<DataItem> StructuredDataModel::smokeNumber2() const { return itemsOfIds({76}); }
QList<DataItem> StructuredDataModel::smokeNumber3() const { return itemsOfIds({77}); }
QList<DataItem> StructuredDataModel::temperatureBoiler() const { return itemsOfIds({81}); }
QList<DataItem> StructuredDataModel::volume() const { return itemsOfIds({170}); }
QList<DataItem> StructuredDataModel::co() const { return itemsOfIds({27, 28, 29, 30, 31}); }
QList<DataItem> StructuredDataModel::coAnnularGap() const { return itemsOfIds({147}); }
QList<DataItem> StructuredDataModel::coCrossSection() const { return itemsOfIds({118}); }
QList<DataItem> StructuredDataModel::coEmissionReferenced() const { return itemsOfIds({61, 112, 134}); }
QList<DataItem> StructuredDataModel::co2() const { return itemsOfIds({32, 33, 34, 35, 36}); }
QList<DataItem> StructuredDataModel::dewPoint() const { return itemsOfIds({24}); }
QList<DataItem> StructuredDataModel::draftAnnularGap() const { return itemsOfIds({148}); }
QList<DataItem> StructuredDataModel::dust() const { return itemsOfIds({152}); }
QList<DataItem> StructuredDataModel::dustEmissionReferenced() const { return itemsOfIds({150}); }
QList<DataItem> StructuredDataModel::efficiency() const { return itemsOfIds({62}); }
QList<DataItem> StructuredDataModel::excessAir() const { return itemsOfIds({65}); }
QList<DataItem> StructuredDataModel::h2() const { return itemsOfIds({37, 38, 39, 40, 41}); }
QList<DataItem> StructuredDataModel::losses() const { return itemsOfIds({64}); }
QList<DataItem> StructuredDataModel::no() const { return itemsOfIds({42, 43, 44, 45}); }
QList<DataItem> StructuredDataModel::noReferenced() const { return itemsOfIds({59, 137, 138, 139}); }
QList<DataItem> StructuredDataModel::no2() const { return itemsOfIds({50, 51, 52, 53}); }
QList<DataItem> StructuredDataModel::no2Referenced() const { return itemsOfIds({166, 167, 168, 169}); }
QList<DataItem> StructuredDataModel::nox() const { return itemsOfIds({46, 47, 48, 49}); }
QList<DataItem> StructuredDataModel::noxReferenced() const { return itemsOfIds({60, 143, 144, 145}); }
QList<DataItem> StructuredDataModel::o2() const { return itemsOfIds({26}); }
QList<DataItem> StructuredDataModel::o2AnnularGap() const { return itemsOfIds({146}); }
QList<DataItem> StructuredDataModel::pressure() const { return itemsOfIds({11, 12, 13, 14, 15, 16, 17, 18, 19, 20}); }
QList<DataItem> StructuredDataModel::pressureMax() const { return itemsOfIds({102, 103, 104, 105, 106, 107, 108, 109, 110, 111}); }
QList<DataItem> StructuredDataModel::pressureMin() const { return itemsOfIds({92, 93, 94, 95, 96, 97, 98, 99, 100, 101}); }
QList<DataItem> StructuredDataModel::so2() const { return itemsOfIds({54, 55, 56, 57}); }
QList<DataItem> StructuredDataModel::so2Referenced() const { return itemsOfIds({119, 140, 141, 142}); }
QList<DataItem> StructuredDataModel::temperature1() const { return itemsOfIds({5}); }
QList<DataItem> StructuredDataModel::temperature1Max() const { return itemsOfIds({86}); }
QList<DataItem> StructuredDataModel::temperature1Min() const { return itemsOfIds({84}); }
QList<DataItem> StructuredDataModel::temperature2() const { return itemsOfIds({7}); }
QList<DataItem> StructuredDataModel::temperature2Max() const { return itemsOfIds({90}); }
QList<DataItem> StructuredDataModel::temperature2Min() const { return itemsOfIds({88}); }
QList<DataItem> StructuredDataModel::temperature3() const { return itemsOfIds({120}); }
QList<DataItem> StructuredDataModel::temperatureAirAnnularGap() const { return itemsOfIds({149}); }
QList<DataItem> StructuredDataModel::volumeFlow() const
{
    return itemsOfIds({117, 130, 133, 160, 161, 162, 163, 164, 165});
}

// CO referenced in mg/kWh (item 132) goes to coReferenced unless the same application
// also reports CO referenced in another unit; then it goes to coReferencedMgKwh.
QList<DataItem> StructuredDataModel::coReferenced() const
{
    const DataMultiHash data = currentData();
    const QList<DataItem> otherUnits = collect(data, {58, 135, 136});
    return otherUnits + mgPerKwhItems(data, applicationsOf(otherUnits), false);
}

QList<DataItem> StructuredDataModel::coReferencedMgKwh() const
{
    const DataMultiHash data = currentData();
    return mgPerKwhItems(data, applicationsOf(collect(data, {58, 135, 136})), true);
}

QList<DataItem> StructuredDataModel::o2AnnularGapDifference() const
{
    QList<DataItem> items = o2AnnularGap();
    for (DataItem &item : items) {
        bool ok = false;
        const double o2 = item.value.toDouble(&ok);
        if (!ok)
            return {};
        item.id = -1;
        item.name += QStringLiteral(" difference");
        item.value = QString::number(21.0 - o2, 'f', 1);
    }
    return items;
}

} // namespace Telvix
