/*
 * Picks the items of one measured quantity out of a hash of data items keyed by number, and
 * derives a few values from them. The model's methods ask currentData() on each call: single texts
 * come from newestValueOf, lists from collect with the ids of the quantity, and dates, times and
 * applications are converted item by item. CO referenced is split over two methods that must agree
 * on the same ids. The annular gap difference is computed in whole tenths where the text allows
 * it, in doubles otherwise.
 */
#include "structureddatamodel.h"

#include "datetimetext.h"

#include <QSet>

namespace Telvix {

namespace {

// The result is grouped by id in the order ids gives them, so that order decides what callers see
// first. An id named twice would add its items twice.
QList<DataItem> collect(const DataMultiHash &data, std::initializer_list<int> ids)
{
    // Straight from the set: a list per id appended to the result would copy every item twice.
    QList<DataItem> items;
    for (int id : ids)
        forEachItemOf(data, id, [&items](const DataItem &item) { items.append(item); });
    return items;
}

// A set, as only membership matters: several items of one application count once.
QSet<int> applicationsOf(const QList<DataItem> &items)
{
    QSet<int> applications;
    for (const DataItem &item : items)
        applications.insert(item.measurementApplication);
    return applications;
}

// Keeps the items 132 whose application is in the set when inApplications is true, and those whose
// application is not when it is false. Called with the same set, the two cases share out all items
// 132 with no overlap.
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

// O2 in air, in tenths of a percent.
constexpr int airO2Tenths = 210;

// ASCII only: QChar::isDigit also accepts digits of other scripts, for which subtracting '0' gives
// no digit value.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Values as the instruments write them ("7.9", "21", "-0.5") in tenths; false for
// every other text, which is left to the general conversion. Seven digits at most
// keep the tenths, and the difference a double gives for them, exact.
bool readTenths(const QString &text, int *tenths)
{
    // "-0.5" is read as the sign, the whole part 0 and the decimal 5, giving -5; "7.9" gives 7,
    // then 70, then 79. On false, tenths is left untouched.
    const QChar *c = text.constData();
    const QChar *const end = c + text.size();
    const bool negative = c != end && *c == QLatin1Char('-');
    if (negative)
        ++c;
    const QChar *const digits = c;
    int value = 0;
    for (; c != end && isDigit(*c); ++c)
        value = value * 10 + (c->unicode() - '0');
    // No digit before the point, as in "", "-" or ".5", is refused as well.
    if (c == digits || c - digits > 7)
        return false;
    value *= 10;
    if (c != end) {
        // Exactly a point and one digit may follow. "7.95" would lose its second decimal in
        // tenths, so it is left to the caller's conversion through a double.
        if (end - c != 2 || *c != QLatin1Char('.') || !isDigit(c[1]))
            return false;
        value += c[1].unicode() - '0';
    }
    *tenths = negative ? -value : value;
    return true;
}

// What QString::number gives for tenths / 10.0 with one decimal, without its
// general formatting.
QString tenthsText(int tenths)
{
    // Filled from the end, since the digits come out last first. An int needs 12 characters at
    // most: a sign, nine whole digits, the point and one decimal.
    char text[16];
    char *const end = text + sizeof text;
    char *c = end;
    const int magnitude = tenths < 0 ? -tenths : tenths;
    *--c = char('0' + magnitude % 10);
    *--c = '.';
    int whole = magnitude / 10;
    // Runs at least once, so that 5 becomes "0.5" and not ".5".
    do {
        *--c = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    // The sign is taken from tenths itself because the whole part can be 0: -5 must give "-0.5".
    if (tenths < 0)
        *--c = '-';
    return QString::fromLatin1(c, int(end - c));
}

} // namespace

// Relies on Qt's multi-hash finding the item inserted last first. A null text means that there is
// no item with this id.
QString newestValueOf(const DataMultiHash &data, int id)
{
    const auto newest = data.constFind(id);
    return newest == data.constEnd() ? QString() : newest->value;
}

QDate measurementDate(const QString &value)
{
    // Two-digit years read as 19xx; the instruments were built this century.
    const QDate date = DateTimeText::dateFromShortYear(value);
    // "05.11.12" is read as 1912 and moved to 2012. The day is checked against the calendar of the
    // 1900s, before the move.
    return date.isValid() ? date.addYears(100) : QDate();
}

QString measurementDateIsoText(const QString &value)
{
    // Read without the calendar's conversions, which cost more than the rest of the
    // Date element. A valid date of 19yy is valid a century on as well, as every leap
    // year of the 1900s has one a century later; 29.02.00 names no date in 1900.
    int year = 0, month = 0, day = 0;
    // The numbers have to be read before they are checked; a text of another form leaves them
    // without a meaning.
    if (!DateTimeText::shortYearDateNumbers(value, &year, &month, &day) || !QDate::isValid(year, month, day))
        return QString();
    // Years 1900 to 1999 become 2000 to 2099, within the range that isoDateText takes. "05.11.12"
    // gives "2012-11-05".
    return DateTimeText::isoDateText(year + 100, month, day);
}

QList<DataItem> o2AnnularGapDifferenceOf(const DataMultiHash &data)
{
    // These are copies, so the changes below leave the hash as it is.
    QList<DataItem> items = collect(data, ItemIds::o2AnnularGap);
    for (DataItem &item : items) {
        QString difference = o2AnnularGapDifferenceText(item.value);
        // All or nothing: one value that is no number gives an empty list, even if earlier items
        // were already converted.
        if (difference.isNull())
            return {};
        // The derived item must not pass for a reading, so it gives up its id and gets a longer
        // name. Its other fields, the application among them, stay those of the reading.
        item.id = -1;
        item.name += QStringLiteral(" difference");
        item.value = std::move(difference);
    }
    return items;
}

QString o2AnnularGapDifferenceText(const QString &o2)
{
    int tenths = 0;
    // "7.9" is 79 tenths, and 210 - 79 = 131 gives "13.1". A negative reading raises the result:
    // "-0.5" gives "21.5".
    if (readTenths(o2, &tenths))
        return tenthsText(airO2Tenths - tenths);
    bool ok = false;
    const double number = o2.toDouble(&ok);
    return ok ? QString::number(21.0 - number, 'f', 1) : QString();
}

// Data may change between two calls, as each one asks currentData() anew; a caller that combines
// quantities should not assume that they come from the same state.
QList<DataItem> StructuredDataModel::itemsOfIds(std::initializer_list<int> ids) const
{
    return collect(currentData(), ids);
}

QString StructuredDataModel::manufacturer() const { return newestValueOf(currentData(), 240); }
QString StructuredDataModel::deviceType() const { return newestValueOf(currentData(), 241); }
QString StructuredDataModel::firmwareVersion() const { return newestValueOf(currentData(), 242); }
QString StructuredDataModel::firmwareReleaseDate() const { return newestValueOf(currentData(), 243); }
QString StructuredDataModel::serialNumber() const { return newestValueOf(currentData(), 248); }

QList<R8800MeasurementApplication> StructuredDataModel::measurementApplications() const
{
    // One entry per item 115, repeated applications included.
    QList<R8800MeasurementApplication> applications;
    Telvix::forEachItemOf(currentData(), 115,
                [&](const DataItem &item) { applications.append(applicationFromText(item.value)); });
    return applications;
}

QList<QDate> StructuredDataModel::dates() const
{
    QList<QDate> dates;
    // A text that cannot be read still adds a null date, so the list keeps one entry per item 1
    // and callers must check isValid().
    Telvix::forEachItemOf(currentData(), 1, [&](const DataItem &item) { dates.append(measurementDate(item.value)); });
    return dates;
}

QList<QTime> StructuredDataModel::times() const
{
    QList<QTime> times;
    // As with dates(), a text other than "hh:mm:ss" adds a null time instead of being left out.
    Telvix::forEachItemOf(currentData(), 2, [&](const DataItem &item) { times.append(DateTimeText::timeFromText(item.value)); });
    return times;
}

QStringList StructuredDataModel::fuels() const
{
    QStringList fuels;
    // The texts stay as they were stored, neither translated nor freed of duplicates.
    Telvix::forEachItemOf(currentData(), 67, [&](const DataItem &item) { fuels.append(item.value); });
    return fuels;
}

// This and the following methods differ only in their id list, whose order is also the order of
// the result. A quantity gets a further item number by extending its list in ItemIds, not here.
QList<DataItem> StructuredDataModel::coMax() const { return itemsOfIds(ItemIds::coMax); }
QList<DataItem> StructuredDataModel::diameter() const { return itemsOfIds(ItemIds::diameter); }
QList<DataItem> StructuredDataModel::measurementTime() const { return itemsOfIds(ItemIds::measurementTime); }
QList<DataItem> StructuredDataModel::o2Reference() const { return itemsOfIds(ItemIds::o2Reference); }
QList<DataItem> StructuredDataModel::oilResidue() const { return itemsOfIds(ItemIds::oilResidue); }
QList<DataItem> StructuredDataModel::oilPressure() const { return itemsOfIds(ItemIds::oilPressure); }
QList<DataItem> StructuredDataModel::power() const { return itemsOfIds(ItemIds::power); }
QList<DataItem> StructuredDataModel::smokeNumber1() const { return itemsOfIds(ItemIds::smokeNumber1); }
QList<DataItem> StructuredDataModel::smokeNumber2() const { return itemsOfIds(ItemIds::smokeNumber2); }
QList<DataItem> StructuredDataModel::smokeNumber3() const { return itemsOfIds(ItemIds::smokeNumber3); }
QList<DataItem> StructuredDataModel::temperatureBoiler() const { return itemsOfIds(ItemIds::temperatureBoiler); }
QList<DataItem> StructuredDataModel::volume() const { return itemsOfIds(ItemIds::volume); }
QList<DataItem> StructuredDataModel::co() const { return itemsOfIds(ItemIds::co); }
QList<DataItem> StructuredDataModel::coAnnularGap() const { return itemsOfIds(ItemIds::coAnnularGap); }
QList<DataItem> StructuredDataModel::coCrossSection() const { return itemsOfIds(ItemIds::coCrossSection); }
QList<DataItem> StructuredDataModel::coEmissionReferenced() const { return itemsOfIds(ItemIds::coEmissionReferenced); }
QList<DataItem> StructuredDataModel::co2() const { return itemsOfIds(ItemIds::co2); }
QList<DataItem> StructuredDataModel::dewPoint() const { return itemsOfIds(ItemIds::dewPoint); }
QList<DataItem> StructuredDataModel::draftAnnularGap() const { return itemsOfIds(ItemIds::draftAnnularGap); }
QList<DataItem> StructuredDataModel::dust() const { return itemsOfIds(ItemIds::dust); }
QList<DataItem> StructuredDataModel::dustEmissionReferenced() const { return itemsOfIds(ItemIds::dustEmissionReferenced); }
QList<DataItem> StructuredDataModel::efficiency() const { return itemsOfIds(ItemIds::efficiency); }
QList<DataItem> StructuredDataModel::excessAir() const { return itemsOfIds(ItemIds::excessAir); }
QList<DataItem> StructuredDataModel::h2() const { return itemsOfIds(ItemIds::h2); }
QList<DataItem> StructuredDataModel::losses() const { return itemsOfIds(ItemIds::losses); }
QList<DataItem> StructuredDataModel::no() const { return itemsOfIds(ItemIds::no); }
QList<DataItem> StructuredDataModel::noReferenced() const { return itemsOfIds(ItemIds::noReferenced); }
QList<DataItem> StructuredDataModel::no2() const { return itemsOfIds(ItemIds::no2); }
QList<DataItem> StructuredDataModel::no2Referenced() const { return itemsOfIds(ItemIds::no2Referenced); }
QList<DataItem> StructuredDataModel::nox() const { return itemsOfIds(ItemIds::nox); }
QList<DataItem> StructuredDataModel::noxReferenced() const { return itemsOfIds(ItemIds::noxReferenced); }
QList<DataItem> StructuredDataModel::o2() const { return itemsOfIds(ItemIds::o2); }
QList<DataItem> StructuredDataModel::o2AnnularGap() const { return itemsOfIds(ItemIds::o2AnnularGap); }
QList<DataItem> StructuredDataModel::pressure() const { return itemsOfIds(ItemIds::pressure); }
QList<DataItem> StructuredDataModel::pressureMax() const { return itemsOfIds(ItemIds::pressureMax); }
QList<DataItem> StructuredDataModel::pressureMin() const { return itemsOfIds(ItemIds::pressureMin); }
QList<DataItem> StructuredDataModel::so2() const { return itemsOfIds(ItemIds::so2); }
QList<DataItem> StructuredDataModel::so2Referenced() const { return itemsOfIds(ItemIds::so2Referenced); }
QList<DataItem> StructuredDataModel::temperature1() const { return itemsOfIds(ItemIds::temperature1); }
QList<DataItem> StructuredDataModel::temperature1Max() const { return itemsOfIds(ItemIds::temperature1Max); }
QList<DataItem> StructuredDataModel::temperature1Min() const { return itemsOfIds(ItemIds::temperature1Min); }
QList<DataItem> StructuredDataModel::temperature2() const { return itemsOfIds(ItemIds::temperature2); }
QList<DataItem> StructuredDataModel::temperature2Max() const { return itemsOfIds(ItemIds::temperature2Max); }
QList<DataItem> StructuredDataModel::temperature2Min() const { return itemsOfIds(ItemIds::temperature2Min); }
QList<DataItem> StructuredDataModel::temperature3() const { return itemsOfIds(ItemIds::temperature3); }
QList<DataItem> StructuredDataModel::temperatureAirAnnularGap() const { return itemsOfIds(ItemIds::temperatureAirAnnularGap); }
QList<DataItem> StructuredDataModel::volumeFlow() const { return itemsOfIds(ItemIds::volumeFlow); }

// CO referenced in mg/kWh (item 132) goes to coReferenced unless the same application
// also reports CO referenced in another unit; then it goes to coReferencedMgKwh.
QList<DataItem> StructuredDataModel::coReferenced() const
{
    // Held once, so that the other units and the items 132 are taken from the same state. If
    // application 1 has items 58 and 132 and application 2 only 132, this gives the 58 of the
    // first and the 132 of the second.
    const DataMultiHash data = currentData();
    const QList<DataItem> otherUnits = collect(data, {58, 135, 136});
    return otherUnits + mgPerKwhItems(data, applicationsOf(otherUnits), false);
}

QList<DataItem> StructuredDataModel::coReferencedMgKwh() const
{
    const DataMultiHash data = currentData();
    // The ids must match those in coReferenced(): if they differed, an item 132 could turn up in
    // both results or in neither. In the example there, this gives the 132 of application 1.
    return mgPerKwhItems(data, applicationsOf(collect(data, {58, 135, 136})), true);
}

QList<DataItem> StructuredDataModel::o2AnnularGapDifference() const
{
    // Empty both when there is no reading and when one of them is not a number.
    return o2AnnularGapDifferenceOf(currentData());
}

} // namespace Telvix
