#pragma once

#include <QString>

namespace Telvix {

// The maker both programs name as their organisation. The settings of both live
// under it, and with them the search-result caches the programs share.
QString organizationName();
// Its internet domain (the build option TELVIX_ORGANIZATION_DOMAIN).
QString organizationDomain();
// The window program's desktop application id (the domain reversed, then the program),
// which names its menu entry, AppStream data and icon.
QString desktopApplicationId();
// Where users write for support.
QString supportAddress();

} // namespace Telvix
