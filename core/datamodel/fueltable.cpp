/*
 * Finds the description of a fuel by comparing its upper-cased text with the keys of a fixed
 * table. lookupFuel upper-cases into a stack buffer where the text allows it and through
 * QString::toUpper otherwise; both ways end in lookupUpper, which walks the rows and copies the
 * description of the first match. A text without a match gives a default description, whose found
 * is false.
 */
#include "fueltable.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace Telvix {

namespace {

struct FuelRow
{
    // Null marks a place without a key, which the search skips; rows have one to three keys.
    std::array<QString, 3> keys; // upper case; unused places are null
    FuelDescription description;
};

FuelRow row(std::array<QString, 3> keys, QString fuelId, QString name, QString aggregate, QString co2Max)
{
    // Sets found for each row, so only a default-made description says that nothing was found.
    return {std::move(keys), {true, std::move(fuelId), std::move(name), std::move(aggregate), std::move(co2Max)}};
}

// Literal texts: every record looks its fuel up, and literals are copied without
// counting references or allocating.
const std::array<FuelRow, 13> &fuelRows()
{
    // Built once, on the first call. Keys are compared exactly, so a new one must be written as
    // upper-casing leaves it, spaces included: "NO. 2 OIL" has one after the dot, "NO.6 OIL" has
    // none.
    static const std::array<FuelRow, 13> rows = {
        row({QStringLiteral(u"HEIZÖL"), QStringLiteral(u"HEIZÖL EL"), QStringLiteral("NO. 2 OIL")},
            QStringLiteral("FUEL_LIGHT_OIL"), QStringLiteral(u"Heizöl"), QStringLiteral("AGGR_LIQUID"),
            QStringLiteral("15.4")),
        row({QStringLiteral("ERDGAS"), QStringLiteral("NATURAL GAS")}, QStringLiteral("FUEL_NAT_GAS"),
            QStringLiteral("Erdgas"), QStringLiteral("AGGR_GAS"), QStringLiteral("11.8")),
        row({QStringLiteral(u"FLÜSSIGGAS"), QStringLiteral("PROPANE")}, QStringLiteral("FUEL_PROPANE"),
            QStringLiteral(u"Flüssiggas"), QStringLiteral("AGGR_GAS"), QStringLiteral("14.1")),
        row({QStringLiteral(u"HEIZÖL L"), QStringLiteral("OIL L")}, QStringLiteral("FUEL_OTHER"),
            QStringLiteral(u"Heizöl L"), QStringLiteral("AGGR_LIQUID"), QStringLiteral("15.8")),
        row({QStringLiteral(u"HEIZÖL M"), QStringLiteral("NO.6 OIL")}, QStringLiteral("FUEL_OTHER"),
            QStringLiteral(u"Heizöl M"), QStringLiteral("AGGR_LIQUID"), QStringLiteral("16")),
        row({QStringLiteral(u"HEIZÖL S"), QStringLiteral("NO.4 OIL")}, QStringLiteral("FUEL_HEAVY_OIL"),
            QStringLiteral(u"Heizöl S"), QStringLiteral("AGGR_LIQUID"), QStringLiteral("16.4")),
        row({QStringLiteral("PELLETS")}, QStringLiteral("FUEL_PELLETS"), QStringLiteral("Pellets"),
            QStringLiteral("AGGR_SOLID_BIO"), QStringLiteral("20.3")),
        row({QStringLiteral("TESTGAS")}, QStringLiteral("FUEL_OTHER"), QStringLiteral("Testgas"),
            QStringLiteral("AGGR_GAS"), QStringLiteral("0")),
        row({QStringLiteral("HOLZ"), QStringLiteral("WOOD(17%)")}, QStringLiteral("FUEL_WOOD"),
            QStringLiteral("Holz"), QStringLiteral("AGGR_SOLID_BIO"), QStringLiteral("20.4")),
        row({QStringLiteral("BRIKETT"), QStringLiteral("BRIQUETTE")}, QStringLiteral("FUEL_BRIQUETTES"),
            QStringLiteral("Brikett"), QStringLiteral("AGGR_SOLID_FOSSILE"), QStringLiteral("17.2")),
        row({QStringLiteral("BRAUNKOHLE"), QStringLiteral("BROWN COAL")}, QStringLiteral("FUEL_BROWN_COAL"),
            QStringLiteral("Braunkohle"), QStringLiteral("AGGR_SOLID_FOSSILE"), QStringLiteral("17.2")),
        row({QStringLiteral("STEINKOHLE"), QStringLiteral("HARD COAL")}, QStringLiteral("FUEL_HARD_COAL"),
            QStringLiteral("Steinkohle"), QStringLiteral("AGGR_SOLID_FOSSILE"), QStringLiteral("18.5")),
        row({QStringLiteral("KOKS"), QStringLiteral("COKE")}, QStringLiteral("FUEL_OTHER"), QStringLiteral("Koks"),
            QStringLiteral("AGGR_SOLID_FOSSILE"), QStringLiteral("18.5")),
    };
    return rows;
}

FuelDescription lookupUpper(const QChar *key, int size)
{
    for (const FuelRow &row : fuelRows()) {
        for (const QString &rowKey : row.keys) {
            // The size is compared first, which keeps std::equal inside rowKey and makes only
            // whole texts match: "HEIZÖL" does not find "HEIZÖL EL".
            if (!rowKey.isNull() && rowKey.size() == size
                && std::equal(key, key + size, rowKey.constData()))
                return row.description;
        }
    }
    return {};
}

// What QString::toUpper gives, written to upper, for texts of ISO 8859-1 letters
// whose upper case is one letter of it as well (every record names its fuel so);
// false for any other text. Saves making a text for every record.
bool toLatin1Upper(const QString &text, QChar *upper)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // The upper case of 0xB5 and 0xFF lies outside ISO 8859-1, and 0xDF becomes two letters,
        // "SS".
        if (u >= 0x100 || u == 0xB5 || u == 0xDF || u == 0xFF)
            return false;
        // 0xF7 is the division sign, which has no case. For the others 0x20 is the distance: 0xF6
        // (ö) becomes 0xD6 (Ö).
        const bool lower = (u >= 'a' && u <= 'z') || (u >= 0xE0 && u != 0xF7);
        *upper++ = QChar(ushort(lower ? u - 0x20 : u));
    }
    return true;
}

} // namespace

FuelDescription lookupFuel(const QString &fuelText)
{
    if (fuelText.isEmpty())
        return {};
    // Sized to the text because toLatin1Upper writes one character for each it reads, without a
    // bound of its own. Up to 32 need no allocation.
    QVarLengthArray<QChar, 32> upper(fuelText.size());
    if (!toLatin1Upper(fuelText, upper.data())) {
        // The size must come from key, as upper-casing can lengthen the text.
        const QString key = fuelText.toUpper();
        return lookupUpper(key.constData(), key.size());
    }
    return lookupUpper(upper.constData(), upper.size());
}

} // namespace Telvix
