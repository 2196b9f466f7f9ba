/*
 * Gives the organisation's name as a fixed literal; the other texts come from macros that must
 * expand to string literals.
 */
#include "organization.h"

namespace Telvix {

QString organizationName()
{
    return QStringLiteral("Orvand GmbH");
}

QString organizationDomain()
{
    return QStringLiteral(TELVIX_ORGANIZATION_DOMAIN);
}

QString desktopApplicationId()
{
    return QStringLiteral(TELVIX_APP_ID);
}

QString supportAddress()
{
    return QStringLiteral(TELVIX_SUPPORT_ADDRESS);
}

} // namespace Telvix
