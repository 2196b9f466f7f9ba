/*
 * Maps a fuel text to the ids and texts kept for it in a constant table. The lookup upper-cases
 * the text once, walks the rows in order and returns a copy of the description of the first row
 * that has it as a key. The table is built on the first lookup that needs it and shared by later
 * ones. Callers tell a miss by the found flag, which is false in a default-constructed
 * description.
 */
#include "fueltable.h"

#include <array>

namespace Telvix {

namespace {

// Several spellings, such as KOKS and COKE, lead to one description, so the result does not show
// which of them was asked for.
struct FuelRow
{
    std::array<QString, 3> keys; // upper case; unused places are null
    FuelDescription description;
};

// Sets found to true, so every row built here counts as a match. A caller that passes fewer than
// three keys leaves the remaining places as null strings.
FuelRow row(std::array<QString, 3> keys, QString fuelId, QString name, QString aggregate, QString co2Max)
{
    return {std::move(keys), {true, std::move(fuelId), std::move(name), std::move(aggregate), std::move(co2Max)}};
}

// Literal texts: every record looks its fuel up, and literals are copied without
// counting references or allocating.
const std::array<FuelRow, 13> &fuelRows()
{
    // The row count is part of the type: a further row needs the 13 raised here and in the return
    // type.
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

} // namespace

FuelDescription lookupFuel(const QString &fuelText)
{
    if (fuelText.isEmpty())
        return {};
    // The keys are compared whole and must therefore be stored in upper case: "Heizöl EL" becomes
    // "HEIZÖL EL" and matches the first row, while "Heizöl" with a trailing space matches nothing.
    const QString key = fuelText.toUpper();
    for (const FuelRow &row : fuelRows()) {
        for (const QString &rowKey : row.keys) {
            // QString treats a null and an empty text as equal, so unused places are skipped
            // explicitly and can never match.
            if (!rowKey.isNull() && key == rowKey)
                return row.description;
        }
    }
    return {};
}

} // namespace Telvix
