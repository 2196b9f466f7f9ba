#include "customerdatabase.h"

namespace Telvix {

void CustomerDatabase::clear()
{
    *this = CustomerDatabase();
}

int CustomerDatabase::fireplaceCount() const
{
    int count = 0;
    for (const Customer &customer : customers)
        count += customer.fireplaces.size();
    return count;
}

int CustomerDatabase::measurementCount() const
{
    int count = 0;
    for (const Customer &customer : customers) {
        for (const Fireplace &fireplace : customer.fireplaces)
            count += fireplace.measurements.size();
    }
    return count;
}

} // namespace Telvix
