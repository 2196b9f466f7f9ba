#include "organization.h"

namespace Telvix {

QString organizationName()
{
    return QStringLiteral("Orvand GmbH");
}

} // namespace Telvix
