// What a success promises: when Telvix_ZIV or the live program reports a file or
// a card as written, the data are on the medium, not in the system's cache. Each
// check runs on a real kernel file system in an image file, and takes a copy of the
// image the moment the program returns: what a card or stick pulled at that instant
// keeps. Mounting needs root; without it the test says so and skips.
#include "outputfilechooser.h"
#include "ziv_testsupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace ZivTest;

namespace {

const QStringList systemFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Empty on success, otherwise what the program said.
QString runTool(const QString &program, const QStringList &arguments)
{
    const QString found = QStandardPaths::findExecutable(program, systemFolders).isEmpty()
        ? QStandardPaths::findExecutable(program)
        : QStandardPaths::findExecutable(program, systemFolders);
    if (found.isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(found, arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAll()).trimmed();
    return QString();
}

bool kernelKnows(const QString &fileSystem)
{
    QFile known(QStringLiteral("/proc/filesystems"));
    if (!known.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = known.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.split('\t').value(1) == fileSystem.toLatin1())
            return true;
    }
    return false;
}

// Everything written to the file system at path so far reaches its image.
bool syncFileSystem(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

// An image file formatted and mounted through a loop device. The mount goes lazily
// with the object, also after a failed check, and takes its loop device along.
class ImageMount
{
public:
    ImageMount(const QString &image, const QString &point)
        : m_image(image)
        , m_point(point)
    {
    }

    ~ImageMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_point).constData(), MNT_DETACH);
    }

    // Each returns an empty text on success, otherwise why it failed.
    QString format(const QString &fileSystem, qint64 megabytes)
    {
        if (!kernelKnows(fileSystem))
            return QStringLiteral("the kernel has no %1").arg(fileSystem);
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(megabytes * 1024 * 1024))
            return image.errorString();
        image.close();
        if (fileSystem == QLatin1String("vfat"))
            return runTool(QStringLiteral("mkfs.vfat"), {m_image});
        // Small blocks and few inodes keep the formatted image small.
        return runTool(QStringLiteral("mkfs.") + fileSystem,
                       {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"), QStringLiteral("1024"),
                        QStringLiteral("-N"), QStringLiteral("2048"), QStringLiteral("-m"), QStringLiteral("0"),
                        m_image});
    }

    QString mount(bool readOnly = false)
    {
        if (!QDir().mkpath(m_point))
            return QStringLiteral("cannot create %1").arg(m_point);
        const QString options = readOnly ? QStringLiteral("loop,ro") : QStringLiteral("loop");
        const QString refused = runTool(QStringLiteral("mount"), {QStringLiteral("-o"), options, m_image, m_point});
        m_mounted = refused.isEmpty();
        return refused;
    }

    QString point() const { return m_point; }

private:
    QString m_image;
    QString m_point;
    bool m_mounted = false;
};

QList<CustomerInput> customers(int count)
{
    QList<CustomerInput> list;
    for (int i = 1; i <= count; ++i)
        list.append({"K" + QByteArray::number(i), "Kundin " + QByteArray::number(i), {"1", "2"}});
    return list;
}

// Earlier databases of a database card, so that moving them aside is checked too.
bool addBackups(const QString &card, int count)
{
    for (int k = 1; k <= count; ++k) {
        const QString folder = card + QStringLiteral("/MEMORY%1").arg(k, 2, 10, QLatin1Char('0'));
        if (!writeFile(folder + QStringLiteral("/DATABASE.CSV"), "Backup " + QByteArray::number(k) + ";;;;;;;\n"))
            return false;
    }
    return true;
}

QString transmissionState(const QByteArray &result)
{
    return childText(parseXml(result).documentElement(), QStringLiteral("TransmissionState"));
}

// A tmpfs of the given size on a folder, for as long as it lives.
class TmpfsMount
{
public:
    TmpfsMount(const QString &folder, const char *size)
        : m_point(QFile::encodeName(folder))
    {
        const QByteArray options = QByteArray("size=") + size;
        if (!QDir().mkpath(folder))
            m_refused = QStringLiteral("no folder %1").arg(folder);
        else if (::mount("tmpfs", m_point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
            m_refused = QStringLiteral("mounting a tmpfs is not permitted here (%1)").arg(systemError());
    }
    ~TmpfsMount()
    {
        if (m_refused.isEmpty())
            ::umount2(m_point.constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    // Empty once mounted, otherwise why not.
    QString refused() const { return m_refused; }
    const QByteArray &point() const { return m_point; }

private:
    QByteArray m_point;
    QString m_refused;
};

} // namespace

class TestCardDurability : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writtenCardIsOnTheCard_data();
    void writtenCardIsOnTheCard();
    void resultFileIsOnTheMedium_data();
    void resultFileIsOnTheMedium();
    void savedMeasurementIsOnTheMedium();
    void stampedSingleResultIsOnTheMedium();
    void cardThatCannotTakeTheDataFails();
    void resultThatDoesNotFitFails();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A formatted and mounted image, or a skip with the reason.
    bool prepare(ImageMount &mount, const QString &fileSystem, qint64 megabytes);
    // The image as a card pulled now keeps it, mounted read-only.
    bool pull(const QString &image, std::unique_ptr<ImageMount> &copy);
    Run runZiv(const QStringList &arguments, const QString &card, const QString &office);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCardDurability::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("office"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("card"))));
    QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument(customers(60))));
    QVERIFY(writeFile(path(QStringLiteral("info.xml")), "<TransmissionInfo TransmissionId=\"R-7\"/>"));
}

bool TestCardDurability::prepare(ImageMount &mount, const QString &fileSystem, qint64 megabytes)
{
    const QString unformatted = mount.format(fileSystem, megabytes);
    if (!unformatted.isEmpty()) {
        QTest::qSkip(qPrintable(QStringLiteral("no %1 image here (%2)").arg(fileSystem, unformatted)), __FILE__,
                     __LINE__);
        return false;
    }
    const QString refused = mount.mount();
    if (!refused.isEmpty()) {
        QTest::qSkip(qPrintable(QStringLiteral("mounting an image is not permitted here (%1)").arg(refused)),
                     __FILE__, __LINE__);
        return false;
    }
    // A card as the instrument formats it has no such folder.
    QDir(mount.point()).rmdir(QStringLiteral("lost+found"));
    return true;
}

bool TestCardDurability::pull(const QString &image, std::unique_ptr<ImageMount> &copy)
{
    const QString pulled = image + QStringLiteral(".pulled");
    if (!QFile::copy(image, pulled))
        return false;
    copy = std::make_unique<ImageMount>(pulled, pulled + QStringLiteral(".mnt"));
    const QString refused = copy->mount(true);
    if (!refused.isEmpty())
        qWarning("%s", qPrintable(refused));
    return refused.isEmpty();
}

Run TestCardDurability::runZiv(const QStringList &arguments, const QString &card, const QString &office)
{
    for (const QString &input : {QStringLiteral("in.xml"), QStringLiteral("info.xml")}) {
        QFile::remove(office + QLatin1Char('/') + input);
        QFile::copy(path(input), office + QLatin1Char('/') + input);
    }
    return ZivTest::runZiv(QStringLiteral(TELVIX_ZIV_PROGRAM), arguments, {card}, office);
}

void TestCardDurability::writtenCardIsOnTheCard_data()
{
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<QString>("layout");
    QTest::newRow("ext2, device info") << "ext2" << "devinfo";
    QTest::newRow("ext2, database") << "ext2" << "database";
    QTest::newRow("vfat, device info") << "vfat" << "devinfo";
    QTest::newRow("vfat, database") << "vfat" << "database";
}

void TestCardDurability::writtenCardIsOnTheCard()
{
    QFETCH(QString, fileSystem);
    QFETCH(QString, layout);
    const QString image = path(QStringLiteral("card.img"));
    ImageMount card(image, path(QStringLiteral("card")));
    if (!prepare(card, fileSystem, 32))
        return;
    QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), card.point(), layout, 20, 1));
    QVERIFY(addBackups(card.point(), layout == QLatin1String("database") ? 2 : 0));
    QVERIFY(syncFileSystem(card.point()));
    const QStringList before = snapshot(card.point());

    const Run run = runZiv({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")},
                           card.point(), path(QStringLiteral("office")));
    std::unique_ptr<ImageMount> pulled;
    QVERIFY(pull(image, pulled));

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(transmissionState(readFile(path(QStringLiteral("office/result.xml")))), QStringLiteral("STATE_OK"));
    const QStringList written = snapshot(card.point());
    QVERIFY(written != before);
    QCOMPARE(snapshot(pulled->point()), written);
}

void TestCardDurability::resultFileIsOnTheMedium_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("state");
    QTest::newRow("-I") << QStringList{QStringLiteral("-I"), QStringLiteral("result.xml")} << "STATE_OK";
    QTest::newRow("-R") << QStringList{QStringLiteral("-R"), QStringLiteral("info.xml"), QStringLiteral("result.xml")}
                        << "STATE_OK";
    QTest::newRow("-S") << QStringList{QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")}
                        << "STATE_OK";
    // A failure is an answer too: the office software must be able to read it.
    QTest::newRow("-S without a card") << QStringList{QStringLiteral("-S"), QStringLiteral("in.xml"),
                                                      QStringLiteral("result.xml")}
                                       << "STATE_ERROR";
}

void TestCardDurability::resultFileIsOnTheMedium()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, state);
    const QString image = path(QStringLiteral("office.img"));
    ImageMount office(image, path(QStringLiteral("office")));
    if (!prepare(office, QStringLiteral("ext2"), 32))
        return;
    const bool withCard = state == QLatin1String("STATE_OK");
    if (withCard)
        QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), path(QStringLiteral("card")), QStringLiteral("database"), 20, 1));
    const QString card = withCard ? path(QStringLiteral("card")) : path(QStringLiteral("nothing"));
    QVERIFY(syncFileSystem(office.point()));

    const Run run = runZiv(arguments, card, office.point());
    std::unique_ptr<ImageMount> pulled;
    QVERIFY(pull(image, pulled));

    QCOMPARE(run.exitCode, withCard ? 0 : 1);
    const QByteArray result = readFile(office.point() + QStringLiteral("/result.xml"));
    QCOMPARE(transmissionState(result), state);
    QCOMPARE(readFile(pulled->point() + QStringLiteral("/result.xml")), result);
}

void TestCardDurability::savedMeasurementIsOnTheMedium()
{
    const QString image = path(QStringLiteral("office.img"));
    ImageMount office(image, path(QStringLiteral("office")));
    if (!prepare(office, QStringLiteral("ext2"), 32))
        return;
    const QString target = office.point() + QStringLiteral("/SingleResult.xml");
    // The caller's "nothing saved" answer is there first and must be replaced.
    QVERIFY(writeFile(target, "<SingleResult/>\n"));
    QVERIFY(syncFileSystem(office.point()));

    const QString measurement = QStringLiteral("<SingleResult>measured</SingleResult>\n");
    QString error;
    QVERIFY2(Orvand::OutputFileChooser::writeFile(target, measurement, &error), qPrintable(error));
    std::unique_ptr<ImageMount> pulled;
    QVERIFY(pull(image, pulled));

    QCOMPARE(readFile(pulled->point() + QStringLiteral("/SingleResult.xml")), measurement.toUtf8());
}

// -O stamps the caller's TransmissionId into the measurement that the live program
// saved; the stamped file is the one the office software reads. A stand-in for the
// live program beside a copy of Telvix_ZIV saves a measurement without an id.
void TestCardDurability::stampedSingleResultIsOnTheMedium()
{
    const QString image = path(QStringLiteral("office.img"));
    ImageMount office(image, path(QStringLiteral("office")));
    if (!prepare(office, QStringLiteral("ext2"), 32))
        return;
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(QStringLiteral(TELVIX_ZIV_PROGRAM), bin + QStringLiteral("/Telvix_ZIV")));
    QVERIFY(writeFile(bin + QStringLiteral("/Telvix_live"),
                      "#!/bin/sh\n"
                      "printf '<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n<SingleResult xmlns=\"urn:ZIV-schema\">"
                      "<TransmissionState>STATE_OK</TransmissionState></SingleResult>\\n' > \"$4\"\n"));
    for (const QString &program : {QStringLiteral("/Telvix_ZIV"), QStringLiteral("/Telvix_live")})
        QVERIFY(QFile::setPermissions(bin + program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(office.point() + QStringLiteral("/start.xml"), "<SingleStart TransmissionId=\"O-9\"/>"));
    QVERIFY(syncFileSystem(office.point()));

    const Run run = ZivTest::runZiv(bin + QStringLiteral("/Telvix_ZIV"),
                                    {QStringLiteral("-O"), QStringLiteral("start.xml"), QStringLiteral("result.xml")},
                                    {path(QStringLiteral("card"))}, office.point());
    std::unique_ptr<ImageMount> pulled;
    QVERIFY(pull(image, pulled));

    QCOMPARE(run.exitCode, 0);
    const QByteArray result = readFile(office.point() + QStringLiteral("/result.xml"));
    QCOMPARE(parseXml(result).documentElement().attribute(QStringLiteral("TransmissionId")), QStringLiteral("O-9"));
    QCOMPARE(readFile(pulled->point() + QStringLiteral("/result.xml")), result);
}

// The card's image lies on a small tmpfs that fills up when the card's own cache
// is written back: the card accepts every write, and only putting the data on the
// medium fails, as it does on a card that wears out or is pulled at the last moment.
void TestCardDurability::cardThatCannotTakeTheDataFails()
{
    const QString backing = path(QStringLiteral("backing"));
    const TmpfsMount backingMount(backing, "8m");
    if (!backingMount.refused().isEmpty())
        QSKIP(qPrintable(backingMount.refused()));
    const QByteArray &backingPoint = backingMount.point();
    const QString image = backing + QStringLiteral("/card.img");
    {
        ImageMount card(image, path(QStringLiteral("card")));
        if (!prepare(card, QStringLiteral("ext2"), 64))
            return;
        QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), card.point(), QStringLiteral("database"), 3, 1));
        QVERIFY(syncFileSystem(card.point()));

        // Room for little more than the card has now: 300 fireplaces need far more.
        struct statvfs room = {};
        QVERIFY(::statvfs(backingPoint.constData(), &room) == 0);
        const qint64 used = qint64(room.f_blocks - room.f_bfree) * qint64(room.f_frsize);
        const QByteArray shrunk = "size=" + QByteArray::number(used / 1024 + 64) + 'k';
        QVERIFY2(::mount("tmpfs", backingPoint.constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                         shrunk.constData())
                     == 0,
                 qPrintable(systemError()));
        QVERIFY(writeFile(path(QStringLiteral("in.xml")), pcToInstrument(customers(300))));

        const Run run = runZiv({QStringLiteral("-S"), QStringLiteral("in.xml"), QStringLiteral("result.xml")},
                               card.point(), path(QStringLiteral("office")));
        QCOMPARE(run.exitCode, 1);
        const QString message = QString::fromUtf8(run.err).trimmed();
        QVERIFY2(message.startsWith(QLatin1String("Writing data failed.")), qPrintable(message));
        const QDomElement root = parseXml(readFile(path(QStringLiteral("office/result.xml")))).documentElement();
        QCOMPARE(childText(root, QStringLiteral("TransmissionState")), QStringLiteral("STATE_ERROR"));
        QCOMPARE(childText(root, QStringLiteral("ErrorText")), message);
    }
}

// A full card's result runs to megabytes and is written on a thread of its own while
// it is made: a write that fails there must still fail the command, and leave the
// office software's last result as it was.
void TestCardDurability::resultThatDoesNotFitFails()
{
    const QString office = path(QStringLiteral("small-office"));
    const TmpfsMount officeMount(office, "256k");
    if (!officeMount.refused().isEmpty())
        QSKIP(qPrintable(officeMount.refused()));
    const QByteArray lastResult = "<InstrumentToPc>the last one</InstrumentToPc>\n";
    QVERIFY(writeFile(office + QStringLiteral("/result.xml"), lastResult));
    // About 1.5 MB of result: several times what the folder can take.
    QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), path(QStringLiteral("card")), QStringLiteral("devinfo"), 40, 800));

    const Run run = runZiv({QStringLiteral("-R"), QStringLiteral("info.xml"), QStringLiteral("result.xml")},
                           path(QStringLiteral("card")), office);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(QLatin1String("result.xml")), run.err.constData());
    QCOMPARE(readFile(office + QStringLiteral("/result.xml")), lastResult);
}

QTEST_GUILESS_MAIN(TestCardDurability)
#include "tst_carddurability.moc"
