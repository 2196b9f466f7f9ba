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

} // namespace Telvix
