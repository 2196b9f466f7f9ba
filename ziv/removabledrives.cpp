/*
 * Finds where removable media are mounted. On Windows a drive root is kept when the system reports
 * its type as removable; elsewhere each line of the mount table gives a mount point and a device
 * number, and sysfs tells whether the disk behind that number is removable. A variable set in the
 * environment bypasses both ways.
 */
#include "removabledrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace Telvix {

namespace {

bool isOctalDigits(const QByteArray &text)
{
    for (const char c : text) {
        if (c < '0' || c > '7')
            return false;
    }
    return true;
}

// Mount points escape blanks and a few other characters as a backslash and three octal digits.
QString unescapeMountPath(const QByteArray &field)
{
    QByteArray path;
    path.reserve(field.size());
    // A blank is stored as \040: its three digits read as octal give 32, and i moves past them.
    // Near the end mid() returns fewer than three bytes, so the size check leaves a cut-off
    // sequence as plain text.
    for (int i = 0; i < field.size(); ++i) {
        const QByteArray octal = field.mid(i + 1, 3);
        if (field.at(i) == '\\' && octal.size() == 3 && isOctalDigits(octal)) {
            path.append(char(octal.toInt(nullptr, 8)));
            i += 3;
            continue;
        }
        path.append(field.at(i));
    }
    return QFile::decodeName(path);
}

QByteArray readSmallFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(64).trimmed();
}

bool hangsOffRemovableBus(const QString &devicePath)
{
    static const QRegularExpression bus(QStringLiteral("/(usb\\d+|mmc_host)/"));
    return bus.match(devicePath).hasMatch();
}

// /sys/dev/block/MAJOR:MINOR leads to the partition or disk in the device tree.
bool isRemovableBlockDevice(const QString &sysRoot, const QString &majorMinor)
{
    const QFileInfo link(sysRoot + QLatin1String("/dev/block/") + majorMinor);
    const QString device = link.canonicalFilePath();
    // Device numbers without an entry in sysfs, such as those of proc or tmpfs, resolve to an
    // empty path and count as not removable.
    if (device.isEmpty())
        return false;
    // The removable flag belongs to the disk: for .../block/sdb/sdb1 the partition file exists, so
    // the flag is read from .../block/sdb.
    const bool partition = QFileInfo::exists(device + QLatin1String("/partition"));
    const QString disk = partition ? QFileInfo(device).path() : device;
    return readSmallFile(disk + QLatin1String("/removable")) == "1" || hangsOffRemovableBus(device);
}

QStringList scannedDrives()
{
#ifdef Q_OS_WIN
    QStringList drives;
    const QFileInfoList roots = QDir::drives();
    for (const QFileInfo &root : roots) {
        const QString path = root.absoluteFilePath();
        if (GetDriveTypeW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()))
            == DRIVE_REMOVABLE)
            drives.append(path);
    }
    return drives;
#else
    return removableMountPoints(QStringLiteral("/proc/self/mountinfo"), QStringLiteral("/sys"));
#endif
}

} // namespace

QStringList removableMountPoints(const QString &mountInfoFile, const QString &sysRoot)
{
    QStringList mountPoints;
    QFile mountInfo(mountInfoFile);
    if (!mountInfo.open(QIODevice::ReadOnly))
        return mountPoints;
    // /proc files report size 0: read line by line up to the end.
    while (!mountInfo.atEnd()) {
        // In "36 25 8:17 / /media/card rw", field 2 is the device number 8:17 and field 4 the
        // mount point.
        const QList<QByteArray> fields = mountInfo.readLine().trimmed().split(' ');
        if (fields.size() < 5)
            continue;
        const QString mountPoint = unescapeMountPath(fields.at(4));
        if (mountPoints.contains(mountPoint))
            continue;
        if (isRemovableBlockDevice(sysRoot, QString::fromLatin1(fields.at(2))))
            mountPoints.append(mountPoint);
    }
    return mountPoints;
}

QStringList removableDrives()
{
    // Being set is enough: an empty value gives no drives and no scan.
    if (qEnvironmentVariableIsSet("TELVIX_REMOVABLE_DRIVES")) {
        return qEnvironmentVariable("TELVIX_REMOVABLE_DRIVES")
            .split(QDir::listSeparator(), Qt::SkipEmptyParts);
    }
    return scannedDrives();
}

} // namespace Telvix
