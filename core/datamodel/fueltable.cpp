#include "fueltable.h"

#include <array>

namespace Telvix {

namespace {

struct FuelRow
{
    std::array<const char *, 3> keys; // upper case, UTF-8; unused places are null
    const char *fuelId;
    const char *name;
    const char *aggregate;
    const char *co2Max;
};

const FuelRow fuelRows[] = {
    {{"HEIZÖL", "HEIZÖL EL", "NO. 2 OIL"}, "FUEL_LIGHT_OIL", "Heizöl", "AGGR_LIQUID", "15.4"},
    {{"ERDGAS", "NATURAL GAS"}, "FUEL_NAT_GAS", "Erdgas", "AGGR_GAS", "11.8"},
    {{"FLÜSSIGGAS", "PROPANE"}, "FUEL_PROPANE", "Flüssiggas", "AGGR_GAS", "14.1"},
    {{"HEIZÖL L", "OIL L"}, "FUEL_OTHER", "Heizöl L", "AGGR_LIQUID", "15.8"},
    {{"HEIZÖL M", "NO.6 OIL"}, "FUEL_OTHER", "Heizöl M", "AGGR_LIQUID", "16"},
    {{"HEIZÖL S", "NO.4 OIL"}, "FUEL_HEAVY_OIL", "Heizöl S", "AGGR_LIQUID", "16.4"},
    {{"PELLETS"}, "FUEL_PELLETS", "Pellets", "AGGR_SOLID_BIO", "20.3"},
    {{"TESTGAS"}, "FUEL_OTHER", "Testgas", "AGGR_GAS", "0"},
    {{"HOLZ", "WOOD(17%)"}, "FUEL_WOOD", "Holz", "AGGR_SOLID_BIO", "20.4"},
    {{"BRIKETT", "BRIQUETTE"}, "FUEL_BRIQUETTES", "Brikett", "AGGR_SOLID_FOSSILE", "17.2"},
    {{"BRAUNKOHLE", "BROWN COAL"}, "FUEL_BROWN_COAL", "Braunkohle", "AGGR_SOLID_FOSSILE", "17.2"},
    {{"STEINKOHLE", "HARD COAL"}, "FUEL_HARD_COAL", "Steinkohle", "AGGR_SOLID_FOSSILE", "18.5"},
    {{"KOKS", "COKE"}, "FUEL_OTHER", "Koks", "AGGR_SOLID_FOSSILE", "18.5"},
};

} // namespace

FuelDescription lookupFuel(const QString &fuelText)
{
    FuelDescription result;
    if (fuelText.isEmpty())
        return result;
    // Compared as UTF-8 bytes: every record looks its fuel up, and a text made from
    // each row key would cost an allocation per comparison.
    const QByteArray key = fuelText.toUpper().toUtf8();
    for (const FuelRow &row : fuelRows) {
        for (const char *rowKey : row.keys) {
            if (rowKey && key.size() == int(qstrlen(rowKey)) && key == rowKey) {
                result.found = true;
                result.fuelId = QString::fromLatin1(row.fuelId);
                result.name = QString::fromUtf8(row.name);
                result.aggregate = QString::fromLatin1(row.aggregate);
                result.co2Max = QString::fromLatin1(row.co2Max);
                return result;
            }
        }
    }
    return result;
}

} // namespace Telvix
