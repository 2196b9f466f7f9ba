/*
 * Maps the texts and numbers found in instrument data to the enum codes of the header, and codes
 * back to texts. Text that is not recognised is no error: it becomes the Unknown value of its
 * enum. The functions from code to text take a plain int and accept numbers outside the enum. Unit
 * texts and application names sit in tables indexed by code, so a new or moved enum value needs
 * the same change at the same position in its table.
 */
#include "vocabulary.h"

#include <QtGlobal>
#include <QHash>

#include <array>

namespace Telvix {

// The match is exact and case-sensitive: "m" gives DataTypeMeasurement, while "M" and "mm" give
// DataTypeUnknown.
DeviceDataType dataTypeFromCategory(const QString &category)
{
    // Must come before the switch, because at(0) is not valid on an empty text.
    if (category.size() != 1)
        return DataTypeUnknown;
    switch (category.at(0).unicode()) {
    case 'm': return DataTypeMeasurement;
    case 'a': return DataTypeMeasurementArray;
    case 's': return DataTypeUserSetting;
    case 'i': return DataTypeDeviceInfo;
    case 'p': return DataTypeProgramStatus;
    default: return DataTypeUnknown;
    }
}

// Gives fixed English names that are not marked for translation.
QString dataTypeName(int type)
{
    switch (type) {
    case DataTypeMeasurement: return QStringLiteral("Measurement");
    case DataTypeMeasurementArray: return QStringLiteral("MeasurementArray");
    case DataTypeUserSetting: return QStringLiteral("UserSetting");
    case DataTypeDeviceInfo: return QStringLiteral("DeviceInfo");
    case DataTypeProgramStatus: return QStringLiteral("ProgramStatus");
    default: return QStringLiteral("Unknown");
    }
}

namespace {

// Index = unit code; 0 (no unit) and 39 (unknown unit) have no text.
const std::array<const char *, 40> unitTexts = {
    "", "%", "ppm", "mg/kWh", "mg/MJ", "mg/m³", "g/m³", "g/kg", "°C", "°F",
    "Pa", "hPa", "kPa", "bar", "PSI", "mm Hg", "In Hg", "mm H2O", "m H2O", "In H2O",
    "mm", "cm", "m", "In", "l", "m³", "g", "km/h", "m/s", "kW",
    "l/s", "l/min", "l/h", "m³/s", "m³/min", "m³/h", "mm:ss", "Vol. %", "ppb", "",
};

// Index = application code 0..42.
const std::array<const char *, 43> applicationNames = {
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Demo"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Settings"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Memory"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "R2700"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Tessaro ST"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Loading Test"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Pitot Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Leakage Rate Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Info"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Leakproofing Test"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Fluegas"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Paddle Wheel"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Pressure Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Pressure Loss"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Pressure Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Brisel Actual Value"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Temperature Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Upgrade"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Brisel Interval Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "CO Ambient Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "BImSchV Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Gas Leakage Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Draft Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "O2/CO Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Legionella Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Gaspressure Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Boiler Calorimetry"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Sensor Tag"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Leakage Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "UNI 10389 Average"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Dust Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "OENORM"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Exhaustcheck Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Dust-Classify Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Ventilation Loss"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "4-Pa Test"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "CO Decret"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Surface Losses"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Capbs Switcher"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "VOC Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Humidity Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Swiss METAS Measurement"),
    QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Differential Temperature Measurement"),
};

} // namespace

MeasurementUnit unitFromText(const QString &text)
{
    // Every parsed item asks for its unit, so the texts are looked up in a hash built once.
    static const QHash<QString, MeasurementUnit> codes = [] {
        // Codes 38 down to 1 are inserted, which leaves out the two codes without text. A later
        // insert replaces an earlier one, so if two codes ever shared a text, the lowest would
        // win.
        QHash<QString, MeasurementUnit> hash;
        for (int code = UnitUnknown - 1; code > UnitNone; --code)
            hash.insert(QString::fromUtf8(unitTexts[code]), MeasurementUnit(code));
        return hash;
    }();
    // An empty text means that the item has no unit, which differs from a unit text that the table
    // lacks.
    if (text.isEmpty())
        return UnitNone;
    return codes.value(text, UnitUnknown);
}

// The reverse of unitFromText for codes 1 to 38: 25 gives "m³", and "m³" gives 25 again.
QString unitText(int unit)
{
    if (unit < 0 || unit >= int(unitTexts.size()))
        return QString();
    // The table holds UTF-8, which "°C" and "m³" need; reading it as Latin-1 would garble them and
    // break the match in unitFromText.
    return QString::fromUtf8(unitTexts[unit]);
}

// Reads the unit's code written as a number: "8" gives UnitDegreeCelsius. An empty text is no
// number and so gives UnitUnknown, whereas unitFromText gives UnitNone for it.
MeasurementUnit unitFromNumberText(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // The range check keeps the cast below within the named codes; 39 itself ends up as
    // UnitUnknown too.
    if (!ok || number < 0 || number >= UnitUnknown)
        return UnitUnknown;
    return MeasurementUnit(number);
}

namespace {

// A short run of plain digits, which nearly every application text is, or -1.
int shortDigitsValue(const QString &text)
{
    // Three digits are enough for the highest code, 255, and keep the sum at 999 or less, so it
    // can't overflow.
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int number = 0;
    for (const QChar c : text) {
        // Refusing signs and blanks as well means that no accepted text yields a negative number,
        // which leaves -1 free as the failure value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        // "255" builds up as 2, 25, 255; leading zeros do no harm, so "020" gives 20.
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

} // namespace

R8800MeasurementApplication applicationFromText(const QString &text)
{
    // Read once or twice for every measurement block: plain digits need no trimming
    // and no general conversion.
    bool ok = true;
    // ok starts as true because this path never sets it. A text such as " 20 " yields -1 here,
    // goes through trimming and toInt, and still ends as ApplicationBImSchV.
    int number = shortDigitsValue(text);
    if (number < 0)
        number = text.trimmed().toInt(&ok);
    if (!ok)
        return ApplicationUnknown;
    // The codes run without a gap from 0 to 42, with 255 standing apart. A negative number that
    // toInt accepted, such as "-5", is turned away here, as are 43 to 254.
    if ((number >= 0 && number < ApplicationUnknown) || number == ApplicationExternalSensor)
        return R8800MeasurementApplication(number);
    return ApplicationUnknown;
}

// Returns the English source text, not a translation. The name can't serve as a key, since codes
// 12 and 14 share "Pressure Measurement".
QString applicationName(int application)
{
    // The table ends at 42, so ApplicationUnknown (43) falls through to the last return.
    if (application >= 0 && application < int(applicationNames.size()))
        return QString::fromLatin1(applicationNames[application]);
    if (application == ApplicationExternalSensor)
        return QStringLiteral(QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "External Sensor"));
    return QStringLiteral(QT_TRANSLATE_NOOP("Telvix::R8800MeasurementApplication", "Unknown"));
}

QString normalizeModelName(const QString &name)
{
    // Whole names are compared, case included, so "CAELIX" becomes "CAELIX ST" but "CAELIX ST"
    // stays as it is. No result is itself a key, so normalizing a name twice changes nothing more;
    // new pairs should keep to that.
    static const std::array<std::pair<const char *, const char *>, 5> renames = {{
        {"VIRESCO ST", "VIRESCO STe"},
        {"VIRESCO STE", "VIRESCO STe"},
        {"CAELIX", "CAELIX ST"},
        {"NIMBEX", "Nimbex ST"},
        {"KORONTA STX", "KORONTA STx"},
    }};
    for (const auto &rename : renames) {
        if (name == QLatin1String(rename.first))
            return QString::fromLatin1(rename.second);
    }
    return name;
}

} // namespace Telvix
