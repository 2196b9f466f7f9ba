/*
 * Writes the readings of a measurement as ZIV XML, either as a whole SingleResult document or as
 * bare measurement elements for a caller's own text. A conversion takes one snapshot from the
 * source, stores its fuel and applications in members, and then writes from that same snapshot.
 * Those members decide whether an OilGasMeasurement, a SolidMeasurement, both or neither is
 * written, so they must be taken before any writing starts. A reading becomes a value element when
 * its application is in the element's list, its value is a number, and its unit and average have
 * ZIV names; otherwise it is left out silently. Because conversions overwrite the shared members,
 * one converter must not run two of them at once.
 */
#include "dataconverterziv.h"

#include "datetimetext.h"
#include "xmltextwriter.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <iterator>
#include <bitset>

namespace Telvix {

namespace {

const QString zivNamespace = QStringLiteral("urn:ZIV-schema");

using Applications = std::initializer_list<int>;
// A list initialised from braces at namespace scope keeps its backing array as long as the list
// itself, so copies such as the local gas further down may point into it. A list built inside a
// function and returned would point to an array that is gone.
const Applications gasApplications = {ApplicationFluegas, ApplicationBImSchV, ApplicationDust};
const Applications exhaustApplications = {ApplicationExhaustcheck};
const Applications ringApplications = {ApplicationO2Co};

// Asked for nearly every item written: a plain loop, which the compiler puts in place.
inline bool contains(Applications list, int application)
{
    for (const int listed : list) {
        if (listed == application)
            return true;
    }
    return false;
}

// An empty text means the unit has no ZIV name. valueAttributes() turns that into null, and items
// with such a unit get no value element.
QString zivUnit(int unit)
{
    switch (unit) {
    case UnitNone: return QStringLiteral("UNIT_NONE");
    case UnitPercent: return QStringLiteral("UNIT_PERCENT");
    case UnitPpm: return QStringLiteral("UNIT_PPM");
    case UnitMgPerKwh: return QStringLiteral("UNIT_MG_KWH");
    case UnitMgPerM3: return QStringLiteral("UNIT_MG_M3");
    case UnitDegreeCelsius: return QStringLiteral("UNIT_DEG_C");
    case UnitPa: return QStringLiteral("UNIT_PA");
    case UnitHPa: return QStringLiteral("UNIT_HPA");
    case UnitLiter: return QStringLiteral("UNIT_S_LITER");
    case UnitMPerS: return QStringLiteral("UNIT_MPS");
    case UnitVolPercent: return QStringLiteral("UNIT_VOL_PERCENT");
    default: return QString();
    }
}

// The argument is a number of seconds except for -3, which is a code. A case added here must also
// be added to zivAverageSeconds, or valueAttributes() will not find it and the items are left out.
QString zivAverage(int averageSeconds)
{
    switch (averageSeconds) {
    case 0: return QStringLiteral("AVG_NONE");
    case 30: return QStringLiteral("AVG_30");
    case 900: return QStringLiteral("AVG_900");
    case 1800: return QStringLiteral("AVG_1800");
    case -3: return QStringLiteral("AVG_3M");
    default: return QString();
    }
}

// Plain decimals such as "-12.5", which nearly every value is, need no general
// number conversion; everything else (and any number long enough to overflow) is
// left to QString's rules.
bool isPlainDecimal(const QString &value)
{
    if (value.size() > 16)
        return false;
    const QChar *c = value.constData();
    const QChar *const end = c + value.size();
    const auto isDigit = [](QChar d) { return d >= QLatin1Char('0') && d <= QLatin1Char('9'); };
    if (c != end && *c == QLatin1Char('-'))
        ++c;
    if (c == end || !isDigit(*c))
        return false;
    // A leading zero must stand alone before the point: "0.5" goes on, while "007" stops at its
    // second zero, fails the test for the point below and is left to the general conversion.
    if (*c == QLatin1Char('0'))
        ++c;
    else
        while (c != end && isDigit(*c))
            ++c;
    if (c == end)
        return true;
    // The condition also steps over the point. "5." ends right there and is refused, so a plain
    // decimal with a point has at least one digit after it.
    if (*c != QLatin1Char('.') || ++c == end)
        return false;
    while (c != end && isDigit(*c))
        ++c;
    return c == end;
}

// Decides whether a text may stand in a value element. The two quick tests settle the common
// cases; the text itself is never changed, so what is written keeps the instrument's own digits.
bool isReal(const QString &value)
{
    if (isPlainDecimal(value))
        return true;
    // The parser's mark for a value the instrument could not give: frequent, never a
    // number, and the general conversion's slowest answer.
    if (value.size() == 4 && value == QLatin1String("----"))
        return false;
    bool ok = false;
    value.toDouble(&ok);
    return ok;
}

// The averages a value element can name, in the order of valueAttributes' table.
constexpr int zivAverageSeconds[] = {0, 30, 900, 1800, -3};
constexpr int zivAverageCount = int(sizeof zivAverageSeconds / sizeof zivAverageSeconds[0]);

// The Unit and Average attributes of an item, or null where its unit or its average
// has no ZIV name. Prepared once for every pair: nearly every element carries them.
const PreparedXmlAttributes *valueAttributes(int unit, int averageSeconds)
{
    // Relies on UnitUnknown being the highest unit code. A unit numbered above it would fail the
    // range check below and its items would get no element.
    constexpr int unitCount = UnitUnknown + 1;
    using Table = std::array<PreparedXmlAttributes, size_t(unitCount * zivAverageCount)>;
    // Filled on the first call and only read afterwards. The table is flat, with five averages to
    // a unit: unit code 3 with 900 seconds, which is position 2, lies at 3 * 5 + 2 = 17.
    static const Table table = [] {
        const QString unitName = QStringLiteral("Unit");
        const QString averageName = QStringLiteral("Average");
        Table prepared;
        for (int unitCode = 0; unitCode < unitCount; ++unitCode) {
            for (int average = 0; average < zivAverageCount; ++average) {
                const QString unitText = zivUnit(unitCode);
                const QString averageText = zivAverage(zivAverageSeconds[average]);
                // Pairs without a full set of names stay default-constructed. They are recognised
                // as empty at the end of the function, so a half-named pair never yields an
                // element with one attribute missing.
                if (!unitText.isEmpty() && !averageText.isEmpty())
                    prepared[size_t(unitCode * zivAverageCount + average)] =
                        PreparedXmlAttributes({{unitName, unitText}, {averageName, averageText}});
            }
        }
        return prepared;
    }();
    // The position in zivAverageSeconds is the column in the table: -3 is found at 4, while 60 is
    // not found and gives null. The order of that array may change freely, as filling and lookup
    // both go by it.
    const int *const average = std::find(std::begin(zivAverageSeconds), std::end(zivAverageSeconds), averageSeconds);
    if (unit < 0 || unit >= unitCount || average == std::end(zivAverageSeconds))
        return nullptr;
    // The range check above must come first, since operator[] of std::array does not check its
    // index.
    const auto &attributes = table[size_t(unit * zivAverageCount + int(average - std::begin(zivAverageSeconds)))];
    return attributes.isEmpty() ? nullptr : &attributes;
}

// value stands for the item's own value where a derived value is written.
template<typename Xml>
void writeValueElement(Xml &xml, const QString &element, const DataItem &item, const QString &value,
                       Applications applications)
{
    // For a derived value it is the passed text that must be a number, not the item's own.
    if (!contains(applications, item.measurementApplication) || !isReal(value))
        return;
    if (const PreparedXmlAttributes *attributes = valueAttributes(item.unit, item.averageSeconds))
        xml.writeTextElement(element, value, *attributes);
}

template<typename Xml>
void writeValueElement(Xml &xml, const QString &element, const DataItem &item,
                       Applications applications)
{
    writeValueElement(xml, element, item, item.value, applications);
}

// Items of fixed ids are read in place: copying them into lists took a tenth of a document.
template<typename Xml>
void writeValueElements(Xml &xml, const QString &element, const DataMultiHash &data,
                        ItemIds::Set ids, Applications applications)
{
    // Every matching item gets its own element, so an element name can appear several times. The
    // order of ids decides the order in which they are written.
    for (const int id : ids)
        forEachItemOf(data, id, [&](const DataItem &item) { writeValueElement(xml, element, item, applications); });
}

// The ids of CO referenced in units other than mg/kWh.
const ItemIds::Set coReferencedOtherUnits = {58, 135, 136};

// The measurement applications of some items; application numbers stay below 256,
// so a set of bits does without the hash's allocation.
class ApplicationSet
{
public:
    void insert(int application)
    {
        // Setting a bit twice changes nothing, but the list must be searched first to stay free of
        // duplicates. Application 115 becomes a bit, while 300 or -1 goes to the list.
        if (isSmall(application))
            m_small.set(size_t(application));
        else if (!contains(application))
            m_other.append(application);
    }
    bool contains(int application) const
    {
        if (isSmall(application))
            return m_small.test(size_t(application));
        return std::find(m_other.cbegin(), m_other.cend(), application) != m_other.cend();
    }

private:
    static bool isSmall(int application) { return application >= 0 && application < 256; }

    std::bitset<256> m_small;
    // Holds negative numbers and those from 256 up. The first four need no allocation, and the
    // list normally stays empty.
    QVarLengthArray<int, 4> m_other;
};

// Collects the applications that have referenced CO under one of the ids 58, 135 and 136. Presence
// alone counts: an item whose value is "----" still enters its application, although it will not
// be written itself.
ApplicationSet coReferencedOtherUnitApplications(const DataMultiHash &data)
{
    ApplicationSet applications;
    for (const int id : coReferencedOtherUnits)
        forEachItemOf(data, id, [&](const DataItem &item) { applications.insert(item.measurementApplication); });
    return applications;
}

// What StructuredDataModel::coReferenced() and coReferencedMgKwh() give, written in
// place of copying both lists for every document.
template<typename Xml>
void writeCoReferenced(Xml &xml, const QString &element, const DataMultiHash &data,
                       const ApplicationSet &otherUnitApplications, Applications applications)
{
    writeValueElements(xml, element, data, coReferencedOtherUnits, applications);
    // Item 132 steps in where its application has no CO in another unit. With 58 and 132 for one
    // application and only 132 for a second, the first one's 132 is held back here and the second
    // one's is written.
    forEachItemOf(data, 132, [&](const DataItem &item) {
        if (!otherUnitApplications.contains(item.measurementApplication))
            writeValueElement(xml, element, item, applications);
    });
}

// The counterpart of writeCoReferenced(): it writes just those items 132 that the other function
// holds back. Both must be given the same application set, or an item could be written twice or
// not at all.
template<typename Xml>
void writeCoReferencedMgKwh(Xml &xml, const QString &element, const DataMultiHash &data,
                            const ApplicationSet &otherUnitApplications, Applications applications)
{
    forEachItemOf(data, 132, [&](const DataItem &item) {
        if (otherUnitApplications.contains(item.measurementApplication))
            writeValueElement(xml, element, item, applications);
    });
}

// What o2AnnularGapDifferenceOf() gives, written without copying its items: nothing
// when any item is no number, else each item with the difference as its value.
template<typename Xml>
void writeO2AnnularGapDifference(Xml &xml, const QString &element, const DataMultiHash &data,
                                 Applications applications)
{
    // A first pass finds out whether any item has a wanted application, so that no difference is
    // worked out for a document that would not show one.
    bool wanted = false;
    for (const int id : ItemIds::o2AnnularGap) {
        forEachItemOf(data, id, [&](const DataItem &item) {
            wanted = wanted || contains(applications, item.measurementApplication);
        });
    }
    if (!wanted)
        return;
    // Each difference is worked out once: it also tells whether the item is a number.
    QVarLengthArray<QString, 4> differences;
    // Items of every application are included, not just the wanted ones. A single null text, which
    // marks a value that is no number, therefore suppresses the element for all of them.
    for (const int id : ItemIds::o2AnnularGap)
        forEachItemOf(data, id, [&](const DataItem &item) { differences.append(o2AnnularGapDifferenceText(item.value)); });
    if (std::any_of(differences.cbegin(), differences.cend(), [](const QString &text) { return text.isNull(); }))
        return;
    // Walks through differences in step with the items. This holds because both passes visit the
    // same ids of the same unchanged data in the same order.
    const QString *difference = differences.cbegin();
    for (const int id : ItemIds::o2AnnularGap) {
        forEachItemOf(data, id, [&](const DataItem &item) {
            if (contains(applications, item.measurementApplication))
                writeValueElement(xml, element, item, *difference, applications);
            // Must advance for skipped items too. If the second of three items has another
            // application, the third still has to take the third difference.
            ++difference;
        });
    }
}

// Visits the items id by id, so the order of ids decides the order of the elements written by the
// callback.
template<typename Take>
void forEachItemOfIds(const DataMultiHash &data, ItemIds::Set ids, Take take)
{
    for (const int id : ids)
        forEachItemOf(data, id, take);
}

// Date and time are handled independently: a missing or unreadable one is left out entirely
// instead of being written empty, and the other is still written.
template<typename Xml>
void writeDateAndTime(Xml &xml, const DataMultiHash &data)
{
    const auto date = data.constFind(1);
    if (date != data.constEnd()) {
        const QString measured = measurementDateIsoText(date->value);
        if (!measured.isNull())
            xml.writeTextElement(QStringLiteral("Date"), measured);
    }
    const auto time = data.constFind(2);
    if (time != data.constEnd()) {
        const QTime measured = DateTimeText::timeFromText(time->value);
        if (measured.isValid())
            xml.writeTextElement(QStringLiteral("Time"), DateTimeText::isoTimeText(measured));
    }
}

template<typename Xml>
void writeO2Reference(Xml &xml, const DataMultiHash &data)
{
    // O2Ref is written without a Unit attribute, so the unit cannot be told from the document;
    // items in anything but volume percent are therefore left out.
    forEachItemOfIds(data, ItemIds::o2Reference, [&](const DataItem &item) {
        if (contains(gasApplications, item.measurementApplication) && isReal(item.value)
            && item.unit == UnitVolPercent)
            xml.writeTextElement(QStringLiteral("O2Ref"), item.value);
    });
}

template<typename Xml>
void writeOilDerivative(Xml &xml, const DataMultiHash &data)
{
    forEachItemOfIds(data, ItemIds::oilResidue, [&](const DataItem &item) {
        // These are the four spellings of an XML Schema boolean. The comparison is case-sensitive,
        // so "True" or "yes" gives no element.
        const bool flag = item.value == QLatin1String("true") || item.value == QLatin1String("false")
            || item.value == QLatin1String("1") || item.value == QLatin1String("0");
        if (contains(gasApplications, item.measurementApplication) && flag && item.unit == UnitNone)
            xml.writeTextElement(QStringLiteral("OilDeriv"), item.value);
    });
}

template<typename Xml>
void writeDuration(Xml &xml, const DataMultiHash &data)
{
    forEachItemOfIds(data, ItemIds::measurementTime, [&](const DataItem &item) {
        const QTime duration = DateTimeText::minutesSecondsFromText(item.value);
        if (contains(gasApplications, item.measurementApplication) && duration.isValid()) {
            // The element holds whole seconds: 15 minutes 30 seconds become 15 * 60 + 30 = 930.
            const int seconds = duration.minute() * 60 + duration.second();
            xml.writeTextElement(QStringLiteral("Duration"), QString::number(seconds));
        }
    });
}

// The text of id's newest item read in place, or a null text: a copy of the text
// would count a reference and give it back.
const QString &newestValueIn(const DataMultiHash &data, int id)
{
    // Static because a reference to it is returned. The other result refers into data, so a caller
    // may use it only while that snapshot lives and is not changed.
    static const QString none;
    const auto newest = data.constFind(id);
    return newest == data.constEnd() ? none : newest->value;
}

} // namespace

QString DataConverterZiv::name()
{
    return QStringLiteral("ZIV");
}

QString DataConverterZiv::description()
{
    // Translations are looked up by context and source text together; changing either string here
    // loses the existing translation until the translation files follow.
    return QCoreApplication::translate("Telvix::DataConverterZiv", "german association of chimney sweeps");
}

namespace {

// Room for a measurement's document, so that it is written without growing the text
// on the way; what is left over is given back, as documents may be kept by the thousand.
constexpr int documentRoom = 4096;

} // namespace

// Builds the whole document and refreshes the error state. Without a source the result is an error
// document, not an empty text, so callers should ask the error flag and not test for emptiness.
QString DataConverterZiv::convertedData()
{
    QString output;
    output.reserve(documentRoom);
    XmlTextWriter xml(&output);
    // Both values are reset before the source is checked, because the error document writes the
    // transmission id as well.
    m_transmissionId.clear();
    m_fireplaceNumber = m_defaultFireplaceNumber;
    if (!m_source) {
        writeErrorDocument(xml);
        return output;
    }
    // One snapshot, so a source whose data change meanwhile stays consistent.
    const DataMultiHash data = m_source->currentData();
    m_hasError = false;
    m_errorText.clear();
    // Must precede writeDocument(), which is const and reads the fuel and applications stored
    // here. Left out, the document would be written with those of the previous conversion.
    takeFuelAndApplications(data);
    writeDocument(xml, data);
    output.squeeze();
    return output;
}

// Gives the measurement elements without the document around them, or an empty text without a
// source. The error state, transmission id and fireplace number are left as they were.
QString DataConverterZiv::measurementElements()
{
    QString output;
    if (!m_source)
        return output;
    const DataMultiHash data = m_source->currentData();
    takeFuelAndApplications(data);
    output.reserve(documentRoom);
    XmlTextWriter xml(&output);
    writeMeasurements(xml, data);
    output.squeeze();
    return output;
}

// Adds the measurement elements behind whatever utf8 already holds and replaces the content of
// fuelIds. Without a source the list ends up empty and utf8 is untouched.
void DataConverterZiv::appendMeasurementElements(QByteArray &utf8, int indent, QStringList &fuelIds)
{
    // Emptied in place: a caller's list keeps its room from one data set to the next.
    fuelIds.erase(fuelIds.begin(), fuelIds.end());
    if (!m_source)
        return;
    const DataMultiHash data = m_source->currentData();
    takeFuelAndApplications(data);
    // The newest fuel has been looked up for the elements already.
    bool newest = true;
    // Relies on forEachItemOf() starting with the item that constFind() finds, since m_fuel was
    // looked up from that one. Later items need their own lookup.
    forEachItemOf(data, 67, [&](const DataItem &item) {
        fuelIds.append(newest ? m_fuel.fuelId : lookupFuel(item.value).fuelId);
        newest = false;
    });
    Utf8XmlTextWriter xml(&utf8, indent);
    writeMeasurements(xml, data);
}

// Asks the source directly and does not touch the stored fuel. A fuel that is not found still adds
// an entry, so positions match those in the source's list.
QStringList DataConverterZiv::fuelIds() const
{
    QStringList ids;
    if (!m_source)
        return ids;
    const QStringList fuels = m_source->fuels();
    for (const QString &fuel : fuels)
        ids.append(lookupFuel(fuel).fuelId);
    return ids;
}

// Stores what the choice of measurement elements and the Fuel element depend on. It must be given
// the same snapshot that is written afterwards, or the chosen elements would not fit the readings.
void DataConverterZiv::takeFuelAndApplications(const DataMultiHash &data)
{
    // What the first of fuels() and all of measurementApplications() give.
    m_fuel = lookupFuel(newestValueIn(data, 67));
    // Emptied in place: one is kept for every answer, and cleared it would be given
    // back and taken anew each time.
    m_applications.erase(m_applications.begin(), m_applications.end());
    forEachItemOf(data, 115, [this](const DataItem &item) { m_applications.append(applicationFromText(item.value)); });
}

void DataConverterZiv::writeErrorDocument(XmlTextWriter &xml)
{
    m_hasError = true;
    // The same translated text is kept for the caller and written to ErrorText, so a program
    // reading the document should go by the fixed STATE_ERROR instead.
    m_errorText = QCoreApplication::translate("Telvix::DataConverterZiv", "No R8800 device connected.");
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("SingleResult"));
    xml.writeDefaultNamespace(zivNamespace);
    xml.writeAttribute(QStringLiteral("TransmissionId"), m_transmissionId);
    xml.writeTextElement(QStringLiteral("Version"), m_version);
    xml.writeEmptyElement(QStringLiteral("Instrument"));
    xml.writeTextElement(QStringLiteral("TransmissionState"), QStringLiteral("STATE_ERROR"));
    xml.writeTextElement(QStringLiteral("ErrorText"), m_errorText);
    xml.writeEndElement();
    xml.writeEndDocument();
}

void DataConverterZiv::writeDocument(XmlTextWriter &xml, const DataMultiHash &data) const
{
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("SingleResult"));
    // The namespace and the attribute belong to the start tag of SingleResult, so they must be
    // written before its first child element.
    xml.writeDefaultNamespace(zivNamespace);
    xml.writeAttribute(QStringLiteral("TransmissionId"), m_transmissionId);
    xml.writeTextElement(QStringLiteral("Version"), m_version);

    xml.writeStartElement(QStringLiteral("Instrument"));
    // Unlike readings, these three elements are requested even when the data hold no such item;
    // the text is then null.
    xml.writeTextElement(QStringLiteral("Manufacturer"), newestValueIn(data, 240));
    xml.writeTextElement(QStringLiteral("Type"), newestValueIn(data, 241));
    xml.writeTextElement(QStringLiteral("SerialNumber"), newestValueIn(data, 248));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Fireplace"));
    xml.writeAttribute(QStringLiteral("FireplaceNumber"), m_fireplaceNumber);
    // An unknown fuel drops the Fuel element alone. The measurements below are still considered,
    // and a dust application gives a SolidMeasurement whatever the fuel.
    if (m_fuel.found) {
        xml.writeStartElement(QStringLiteral("Fuel"));
        xml.writeAttribute(QStringLiteral("FuelId"), m_fuel.fuelId);
        xml.writeTextElement(QStringLiteral("Name"), m_fuel.name);
        xml.writeTextElement(QStringLiteral("Aggregate"), m_fuel.aggregate);
        xml.writeTextElement(QStringLiteral("CO2Max"), m_fuel.co2Max);
        xml.writeEndElement();
    }
    // Stays inside Fireplace, which the next call closes; the end element after TransmissionState
    // then closes SingleResult.
    writeMeasurements(xml, data);
    xml.writeEndElement();

    xml.writeTextElement(QStringLiteral("TransmissionState"), QStringLiteral("STATE_OK"));
    xml.writeEndElement();
    xml.writeEndDocument();
}

// Serves both the text writer and the UTF-8 writer, so the two outputs choose their elements
// alike. The choices do not exclude each other: a gas fuel with a flue gas and a dust application
// gives both elements.
template<typename Xml>
void DataConverterZiv::writeMeasurements(Xml &xml, const DataMultiHash &data) const
{
    if (wantsOilGasMeasurement())
        writeOilGasMeasurement(xml, data);
    if (wantsSolidMeasurement())
        writeSolidMeasurement(xml, data);
}

// ApplicationDust is deliberately absent: it must not open an OilGasMeasurement, and
// wantsSolidMeasurement() tests for it separately.
bool DataConverterZiv::hasFlueGasApplication() const
{
    return std::any_of(m_applications.cbegin(), m_applications.cend(), [](int application) {
        return contains({ApplicationFluegas, ApplicationBImSchV, ApplicationExhaustcheck, ApplicationO2Co},
                        application);
    });
}

bool DataConverterZiv::wantsOilGasMeasurement() const
{
    return hasFlueGasApplication()
        && (m_fuel.aggregate == QLatin1String("AGGR_LIQUID") || m_fuel.aggregate == QLatin1String("AGGR_GAS"));
}

// A dust application is enough by itself, before the fuel is looked at. The flue gas applications
// need a solid fuel as well, just as the oil and gas element needs a liquid or gaseous one.
bool DataConverterZiv::wantsSolidMeasurement() const
{
    if (m_applications.contains(ApplicationDust))
        return true;
    return hasFlueGasApplication()
        && (m_fuel.aggregate == QLatin1String("AGGR_SOLID_BIO")
            || m_fuel.aggregate == QLatin1String("AGGR_SOLID_FOSSILE"));
}

// Elements appear in the order of these calls. The same ids can feed several elements, with the
// item's application deciding which one it reaches.
template<typename Xml>
void DataConverterZiv::writeOilGasMeasurement(Xml &xml, const DataMultiHash &items) const
{
    xml.writeStartElement(QStringLiteral("OilGasMeasurement"));
    writeDateAndTime(xml, items);
    writeO2Reference(xml, items);
    const auto gas = gasApplications;
    // Worked out once and shared by the three referenced CO calls below, so they agree on which
    // items 132 are held back.
    const ApplicationSet otherUnitApplications = coReferencedOtherUnitApplications(items);
    writeValueElements(xml, QStringLiteral("O2"), items, ItemIds::o2, gas);
    writeValueElements(xml, QStringLiteral("Lambda"), items, ItemIds::excessAir, gas);
    writeValueElements(xml, QStringLiteral("CO2"), items, ItemIds::co2, gas);
    writeValueElements(xml, QStringLiteral("CO_Dil"), items, ItemIds::co, gas);
    writeCoReferenced(xml, QStringLiteral("CO_Norm"), items, otherUnitApplications, gas);
    writeCoReferencedMgKwh(xml, QStringLiteral("CO_Norm_Mgkwh"), items, otherUnitApplications, gas);
    writeValueElements(xml, QStringLiteral("NO_Dil"), items, ItemIds::no, gas);
    writeValueElements(xml, QStringLiteral("NO_Norm"), items, ItemIds::noReferenced, gas);
    writeValueElements(xml, QStringLiteral("NO2_Dil"), items, ItemIds::no2, gas);
    writeValueElements(xml, QStringLiteral("NO2_Norm"), items, ItemIds::no2Referenced, gas);
    writeValueElements(xml, QStringLiteral("NOx_Dil"), items, ItemIds::nox, gas);
    writeValueElements(xml, QStringLiteral("NOx_Norm"), items, ItemIds::noxReferenced, gas);
    writeValueElements(xml, QStringLiteral("SO2_Dil"), items, ItemIds::so2, gas);
    writeValueElements(xml, QStringLiteral("SO2_Norm"), items, ItemIds::so2Referenced, gas);
    writeValueElements(xml, QStringLiteral("T_Air"), items, ItemIds::temperature2, gas);
    writeValueElements(xml, QStringLiteral("T_Flue"), items, ItemIds::temperature1, gas);
    writeValueElements(xml, QStringLiteral("Q_Flue"), items, ItemIds::losses, gas);
    writeValueElements(xml, QStringLiteral("Efficiency"), items, ItemIds::efficiency, gas);
    writeValueElements(xml, QStringLiteral("T_Dew"), items, ItemIds::dewPoint, gas);
    writeValueElements(xml, QStringLiteral("P_Draft"), items, ItemIds::pressure, gas);
    // Reads the same ids as O2 above: an item of ApplicationFluegas lands there, one of
    // ApplicationExhaustcheck here, and none in both, as the two lists share no application.
    writeValueElements(xml, QStringLiteral("O2_Exh"), items, ItemIds::o2, exhaustApplications);
    writeValueElements(xml, QStringLiteral("CO_Dil_Exh"), items, ItemIds::coCrossSection, exhaustApplications);
    writeCoReferenced(xml, QStringLiteral("CO_Norm_Exh"), items, otherUnitApplications, exhaustApplications);
    writeO2AnnularGapDifference(xml, QStringLiteral("O2_Diff_Ring"), items, ringApplications);
    writeValueElements(xml, QStringLiteral("P_Ring"), items, ItemIds::draftAnnularGap, ringApplications);
    writeValueElements(xml, QStringLiteral("T_Ring"), items, ItemIds::temperatureAirAnnularGap, ringApplications);
    writeValueElements(xml, QStringLiteral("Soot_1"), items, ItemIds::smokeNumber1, gas);
    writeValueElements(xml, QStringLiteral("Soot_2"), items, ItemIds::smokeNumber2, gas);
    writeValueElements(xml, QStringLiteral("Soot_3"), items, ItemIds::smokeNumber3, gas);
    writeOilDerivative(xml, items);
    writeValueElements(xml, QStringLiteral("T_Boiler"), items, ItemIds::temperatureBoiler, gas);
    xml.writeEndElement();
}

// Writes gas and dust readings only; items of the exhaust check and O2Co applications get no value
// element here. Duration occurs in this element and not in the oil and gas one.
template<typename Xml>
void DataConverterZiv::writeSolidMeasurement(Xml &xml, const DataMultiHash &items) const
{
    xml.writeStartElement(QStringLiteral("SolidMeasurement"));
    writeDateAndTime(xml, items);
    writeO2Reference(xml, items);
    writeDuration(xml, items);
    const auto gas = gasApplications;
    writeValueElements(xml, QStringLiteral("O2"), items, ItemIds::o2, gas);
    writeValueElements(xml, QStringLiteral("CO_Dil"), items, ItemIds::co, gas);
    // Takes its own set of ids for referenced CO, so the split between item 132 and the other
    // units used for oil and gas plays no part here.
    writeValueElements(xml, QStringLiteral("CO_Norm"), items, ItemIds::coEmissionReferenced, gas);
    writeValueElements(xml, QStringLiteral("Dust_Dil"), items, ItemIds::dust, gas);
    writeValueElements(xml, QStringLiteral("Dust_Norm"), items, ItemIds::dustEmissionReferenced, gas);
    writeValueElements(xml, QStringLiteral("T_Air"), items, ItemIds::temperature2, gas);
    writeValueElements(xml, QStringLiteral("T_Flue"), items, ItemIds::temperature1, gas);
    writeValueElements(xml, QStringLiteral("P_Draft"), items, ItemIds::pressure, gas);
    writeValueElements(xml, QStringLiteral("T_Boiler"), items, ItemIds::temperatureBoiler, gas);
    xml.writeEndElement();
}

} // namespace Telvix
