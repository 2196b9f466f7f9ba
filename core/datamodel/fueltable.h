#pragma once

#include <QString>

namespace Telvix {

// What the ZIV interface needs to know about a fuel named by the instrument.
struct FuelDescription
{
    bool found = false;
    QString fuelId;
    QString name;
    QString aggregate;
    QString co2Max;
};

// Looks the fuel text up case-insensitively (full Unicode upper-casing), without trimming.
FuelDescription lookupFuel(const QString &fuelText);

} // namespace Telvix
