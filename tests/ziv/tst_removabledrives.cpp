// Finding removable drives: the Linux mount and device-tree reading on a fake
// tree, and the environment override.
#include "removabledrives.h"
#include "ziv_testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Telvix;
using namespace ZivTest;

// Builds a small imitation of /sys and a mount table in a temporary folder and checks which mount
// points removableMountPoints() reports from them, so the result does not depend on the drives of
// the machine. Device and mount are joined by the major:minor number: addDevice() creates the link
// of that name, and the mount table refers to it. removableDrives() is tested separately through
// the environment variable that takes the place of the scan.
class TestRemovableDrives : public QObject
{
    Q_OBJECT

private slots:
    void mountPointsOfRemovableMedia();
    void unreadableMountTableGivesNoDrives();
    void environmentReplacesTheScan();

private:
    // A block device in the fake /sys: the device folder and its /sys/dev/block link.
    static bool addDevice(const QString &sys, const QString &deviceFolder, const QString &majorMinor,
                          bool partition, bool removable);
};

bool TestRemovableDrives::addDevice(const QString &sys, const QString &deviceFolder, const QString &majorMinor,
                                    bool partition, bool removable)
{
    const QString device = sys + QStringLiteral("/devices/") + deviceFolder;
    // The removable flag belongs to the whole disk, so for a partition such as sdb1 it is written
    // one folder up, in sdb.
    const QString disk = partition ? QFileInfo(device).path() : device;
    if (!writeFile(disk + QStringLiteral("/removable"), removable ? "1\n" : "0\n"))
        return false;
    if (partition && !writeFile(device + QStringLiteral("/partition"), "1\n"))
        return false;
    QDir().mkpath(sys + QStringLiteral("/dev/block"));
    // The target is relative to the folder of the link: two levels up from dev/block is the root
    // of the fake tree.
    return QFile::link(QStringLiteral("../../devices/") + deviceFolder, sys + QStringLiteral("/dev/block/") + majorMinor);
}

void TestRemovableDrives::mountPointsOfRemovableMedia()
{
    QTemporaryDir dir;
    const QString sys = dir.filePath(QStringLiteral("sys"));
    // A fixed disk: flag 0 and neither USB nor MMC in its path, so its mount point must not be
    // reported.
    QVERIFY(addDevice(sys, QStringLiteral("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1"),
                      QStringLiteral("8:1"), true, false));
    // The flag is 0 here as well; the USB part of the path is what makes it count.
    QVERIFY(addDevice(sys,
                      QStringLiteral("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1"),
                      QStringLiteral("8:17"), true, false));
    QVERIFY(addDevice(sys, QStringLiteral("platform/soc/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0/mmcblk0p1"),
                      QStringLiteral("179:1"), true, false));
    // The opposite case: an ATA path, counted for its flag of 1, and mounted as a whole disk
    // without a partition.
    QVERIFY(addDevice(sys, QStringLiteral("pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0/block/sdc"),
                      QStringLiteral("8:32"), false, true));
    const QString mountInfo = dir.filePath(QStringLiteral("mountinfo"));
    // The table writes a blank as \040 and a backslash as \134, in octal. The second CARD ONE line
    // must not give a second entry, while the bind mount of the same device is a mount point of
    // its own. 0:45 and 8:99 have no link in the tree, and the last line has too few fields; these
    // are skipped without ending the scan.
    QVERIFY(writeFile(mountInfo,
                      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                      "30 22 8:17 / /media/user/CARD\\040ONE rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
                      "31 22 179:1 / /media/sd rw - vfat /dev/mmcblk0p1 rw\n"
                      "32 22 8:32 / /media/whole rw - vfat /dev/sdc rw\n"
                      "33 22 0:45 / /tmp rw - tmpfs tmpfs rw\n"
                      "34 22 8:17 / /media/user/CARD\\040ONE rw - vfat /dev/sdb1 rw\n"
                      "35 22 8:17 / /mnt/bind\\134x rw - vfat /dev/sdb1 rw\n"
                      "36 22 8:99 / /media/gone rw - vfat /dev/sdz rw\n"
                      "broken line\n"));
    // The order is that of the table, with the escapes resolved.
    QCOMPARE(removableMountPoints(mountInfo, sys),
             (QStringList{QStringLiteral("/media/user/CARD ONE"), QStringLiteral("/media/sd"),
                          QStringLiteral("/media/whole"), QStringLiteral("/mnt/bind\\x")}));
}

void TestRemovableDrives::unreadableMountTableGivesNoDrives()
{
    QTemporaryDir dir;
    QVERIFY(removableMountPoints(dir.filePath(QStringLiteral("missing")), dir.path()).isEmpty());
}

void TestRemovableDrives::environmentReplacesTheScan()
{
    // The colon separates the paths; the empty entry between two colons is dropped, and the blank
    // stays part of its path.
    qputenv("TELVIX_REMOVABLE_DRIVES", "/media/a::/media/b c");
    QCOMPARE(removableDrives(), (QStringList{QStringLiteral("/media/a"), QStringLiteral("/media/b c")}));
    // Set but empty: no drive at all, not the system's.
    qputenv("TELVIX_REMOVABLE_DRIVES", "");
    QVERIFY(removableDrives().isEmpty());
    qunsetenv("TELVIX_REMOVABLE_DRIVES");
}

QTEST_GUILESS_MAIN(TestRemovableDrives)
#include "tst_removabledrives.moc"
