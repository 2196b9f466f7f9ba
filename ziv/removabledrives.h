#pragma once

#include <QStringList>

namespace Telvix {

// The root paths of all removable drives, in the order the system lists them.
// TELVIX_REMOVABLE_DRIVES (paths separated by ':', on Windows by ';'), when set, replaces the scan:
// for card readers the scan does not recognise, and for tests.
QStringList removableDrives();

// The Linux scan: mount points of mounted filesystems whose block device is
// removable media (the disk's removable flag) or hangs off a USB or SD/MMC host.
// mountInfoFile is a file in the format of /proc/self/mountinfo, sysRoot stands
// for /sys; tests point both at a fake tree.
QStringList removableMountPoints(const QString &mountInfoFile, const QString &sysRoot);

} // namespace Telvix
