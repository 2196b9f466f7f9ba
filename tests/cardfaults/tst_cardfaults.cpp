// Telvix_ZIV on memory cards that fail for real: a card that fills up, a card
// that is write-protected, and a card that is pulled or wears out in the middle
// of a command. Each failure must end with exit code 1, a whole result file that
// tells the failure, nothing written beside the card and the result, and the
// earlier databases of a database card kept.
#include "ziv_testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

using namespace ZivTest;

namespace {

const QString writingFailed = QStringLiteral("Writing data failed.");
const QString cardGone = QStringLiteral("Writing data failed. Memory card not readable.");
const QString readBackFailed = QStringLiteral("Reading written data failed.");
const QString deletingFailed = QStringLiteral("Deleting customer data failed.");
const QString noInitialisedCard =
    QStringLiteral("No initialized memory card found. Please initialize memory card in measurement device first.");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file system mounted by the test. It is lazily unmounted when the object goes,
// also after a failed check, so that no mount outlives the test.
class CardMount
{
public:
    explicit CardMount(const QString &point)
        : m_point(QFile::encodeName(point))
    {
    }

    ~CardMount()
    {
        if (m_mounted)
            ::umount2(m_point.constData(), MNT_DETACH);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(60000))
                m_daemon.kill();
        }
    }

    // Each returns an empty text on success, otherwise why it failed.
    QString mountTmpfs(int kilobytes)
    {
        m_options = "size=" + QByteArray::number(kilobytes) + 'k';
        if (::mount("tmpfs", m_point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, m_options.constData()) != 0)
            return systemError();
        m_mounted = true;
        return QString();
    }

    QString remountReadOnly()
    {
        if (::mount("tmpfs", m_point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                    m_options.constData())
            != 0)
            return systemError();
        return QString();
    }

    // The FUSE card mirrors backing; it is ready once its daemon says the kernel has connected.
    QString mountFaultyCard(const QString &backing, const QStringList &faults)
    {
        if (QStringLiteral(FAULTYCARD_PROGRAM).isEmpty())
            return QStringLiteral("the FUSE card was not built (fuse3 not found)");
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            return QStringLiteral("/dev/fuse is missing");
        m_daemon.start(QStringLiteral(FAULTYCARD_PROGRAM),
                       QStringList(faults) << backing << QFile::decodeName(m_point));
        m_mounted = true;
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(120000))
                break;
        }
        if (m_daemon.readLine() == "mounted\n")
            return QString();
        m_daemon.waitForFinished(60000);
        return QString::fromLocal8Bit(m_daemon.readAllStandardError()).trimmed();
    }

    bool daemonEnded() { return m_daemon.state() == QProcess::NotRunning || m_daemon.waitForFinished(60000); }

private:
    QByteArray m_point;
    QByteArray m_options;
    bool m_mounted = false;
    QProcess m_daemon;
};

// The databases of a database card by folder: the current one under "MEMORY", the earlier ones under MEMORY01..09.
QMap<int, QStringList> databasesOf(const QString &card)
{
    QMap<int, QStringList> databases;
    for (int k = 0; k <= 9; ++k) {
        const QString folder = card + (k == 0 ? QStringLiteral("/MEMORY")
                                              : QStringLiteral("/MEMORY%1").arg(k, 2, 10, QLatin1Char('0')));
        if (QFileInfo(folder).isDir())
            databases.insert(k, snapshot(folder));
    }
    return databases;
}

// Earlier databases of a database card, each different from the current one.
bool addBackups(const QString &card, int count)
{
    for (int k = 1; k <= count; ++k) {
        const QString folder = card + QStringLiteral("/MEMORY%1").arg(k, 2, 10, QLatin1Char('0'));
        if (!writeFile(folder + QStringLiteral("/DATABASE.CSV"), "Backup " + QByteArray::number(k) + ";;;;;;;\n")
            || !writeFile(folder + QStringLiteral("/0000/DirInfo.XML"), "<DirInfoFromPC/>\n"))
            return false;
    }
    return true;
}

QList<CustomerInput> manyCustomers(int count)
{
    QList<CustomerInput> customers;
    for (int i = 1; i <= count; ++i)
        customers.append({"K" + QByteArray::number(i), "Kunde " + QByteArray::number(i), {"1"}});
    return customers;
}

qint64 bytesBelow(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        bytes += walk.fileInfo().size();
    }
    return bytes;
}

} // namespace

class TestCardFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void cardFillsUpWhileSaving_data();
    void cardFillsUpWhileSaving();
    void writeProtectedCard_data();
    void writeProtectedCard();
    void cardBreaksDuringCommand_data();
    void cardBreaksDuringCommand();

private:
    QString work(const QString &name) const { return m_work->filePath(name); }
    QString cardPoint() const { return m_cards->filePath(QStringLiteral("card")); }
    QString backing() const { return m_cards->filePath(QStringLiteral("backing")); }
    Run runCommand(const QString &command, const QString &card);
    void checkFailure(const Run &run, const QString &command, const QString &message);

    std::unique_ptr<QTemporaryDir> m_work;  // the office's side: input and result files
    std::unique_ptr<QTemporaryDir> m_cards; // mount points and the folders behind them
    QStringList m_workBefore;
    QStringList m_cardsBefore;
};

void TestCardFaults::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_cards = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid() && m_cards->isValid());
    QVERIFY(QDir().mkpath(cardPoint()) && QDir().mkpath(backing()));
    QVERIFY(writeFile(work(QStringLiteral("in.xml")), pcToInstrument(manyCustomers(300))));
    QVERIFY(writeFile(work(QStringLiteral("info.xml")), "<TransmissionInfo TransmissionId=\"R-7\"/>"));
}

// -S writes the customers of in.xml; -R reads the card with the id of info.xml.
Run TestCardFaults::runCommand(const QString &command, const QString &card)
{
    m_workBefore = snapshot(m_work->path());
    m_cardsBefore = QDir(m_cards->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString input = command == QLatin1String("-S") ? QStringLiteral("in.xml") : QStringLiteral("info.xml");
    return runZiv(QStringLiteral(TELVIX_ZIV_PROGRAM), {command, input, QStringLiteral("result.xml")}, {card},
                  m_work->path());
}

void TestCardFaults::checkFailure(const Run &run, const QString &command, const QString &message)
{
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err), message + QLatin1Char('\n'));

    QDomDocument document;
    QString parseError;
    QVERIFY2(document.setContent(readFile(work(QStringLiteral("result.xml"))), true, &parseError),
             qPrintable(parseError));
    const QDomElement root = document.documentElement();
    const bool save = command == QLatin1String("-S");
    QCOMPARE(root.tagName(), save ? QStringLiteral("TransmissionResult") : QStringLiteral("InstrumentToPc"));
    QCOMPARE(root.namespaceURI(), QStringLiteral("urn:ZIV-schema"));
    QCOMPARE(root.attribute(QStringLiteral("TransmissionId")), save ? QStringLiteral("T-42") : QStringLiteral("R-7"));
    QCOMPARE(childText(root, QStringLiteral("Version")), QStringLiteral("1.00"));
    QVERIFY(!child(root, QStringLiteral("Instrument")).isNull());
    QVERIFY(childElements(root, QStringLiteral("Customer")).isEmpty());
    QCOMPARE(childText(root, QStringLiteral("TransmissionState")), QStringLiteral("STATE_ERROR"));
    QCOMPARE(childText(root, QStringLiteral("ErrorText")), message);

    // Nothing beside the result file: no settings, no temporary files, nothing next to the card.
    QStringList workAfter;
    const QStringList workEntries = snapshot(m_work->path());
    for (const QString &entry : workEntries) {
        if (!entry.startsWith(QLatin1String("result.xml ")))
            workAfter.append(entry);
    }
    QCOMPARE(workAfter, m_workBefore);
    QCOMPARE(QDir(m_cards->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), m_cardsBefore);
}

void TestCardFaults::cardFillsUpWhileSaving_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("device info") << "devinfo";
    QTest::newRow("database") << "database";
}

void TestCardFaults::cardFillsUpWhileSaving()
{
    QFETCH(QString, layout);
    CardMount mount(cardPoint());
    const QString refused = mount.mountTmpfs(256);
    if (!refused.isEmpty())
        QSKIP(qPrintable(QStringLiteral("mounting a tmpfs is not permitted here (%1)").arg(refused)));
    QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), cardPoint(), layout, 3, 1));
    QVERIFY(addBackups(cardPoint(), layout == QLatin1String("database") ? 3 : 0));
    const QMap<int, QStringList> before = databasesOf(cardPoint());

    // 300 fireplaces need far more than the 256 KiB of the card.
    const Run run = runCommand(QStringLiteral("-S"), cardPoint());
    checkFailure(run, QStringLiteral("-S"), writingFailed);
    if (QTest::currentTestFailed())
        return;

    // The old data were moved aside before writing began.
    const QMap<int, QStringList> after = databasesOf(cardPoint());
    for (auto earlier = before.cbegin(); earlier != before.cend(); ++earlier)
        QCOMPARE(after.value(earlier.key() + 1), earlier.value());
}

void TestCardFaults::writeProtectedCard_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("device info") << "devinfo";
    QTest::newRow("database") << "database";
}

void TestCardFaults::writeProtectedCard()
{
    QFETCH(QString, layout);
    CardMount mount(cardPoint());
    const QString refused = mount.mountTmpfs(1024);
    if (!refused.isEmpty())
        QSKIP(qPrintable(QStringLiteral("mounting a tmpfs is not permitted here (%1)").arg(refused)));
    QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), cardPoint(), layout, 3, 2));
    QVERIFY(addBackups(cardPoint(), layout == QLatin1String("database") ? 9 : 0));
    const QStringList before = snapshot(cardPoint());
    const QString notReadOnly = mount.remountReadOnly();
    QVERIFY2(notReadOnly.isEmpty(), qPrintable(notReadOnly));

    const Run save = runCommand(QStringLiteral("-S"), cardPoint());
    checkFailure(save, QStringLiteral("-S"), deletingFailed);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(snapshot(cardPoint()), before);

    // Reading needs no write access.
    const Run read = runCommand(QStringLiteral("-R"), cardPoint());
    QCOMPARE(read.exitCode, 0);
    const QDomElement root = parseXml(readFile(work(QStringLiteral("result.xml")))).documentElement();
    QCOMPARE(childText(root, QStringLiteral("TransmissionState")), QStringLiteral("STATE_OK"));
    QCOMPARE(childElements(root, QStringLiteral("Customer")).size(), 3);
}

void TestCardFaults::cardBreaksDuringCommand_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("fireplaces");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("backupsMoved");

    const QStringList pulledWhileWriting = {QStringLiteral("--after-written"), QStringLiteral("20000"),
                                            QStringLiteral("--vanish")};
    const QStringList wornOutWhileWriting = {QStringLiteral("--after-written"), QStringLiteral("20000")};
    const QStringList readOnlyWhileWriting = {QStringLiteral("--after-written"), QStringLiteral("20000"),
                                              QStringLiteral("--turn-read-only")};
    const QStringList pulledWhileReading = {QStringLiteral("--after-read"), QStringLiteral("100000"),
                                            QStringLiteral("--vanish")};
    const QStringList wornOutWhileReading = {QStringLiteral("--after-read"), QStringLiteral("100000")};
    // One change gets through: the oldest backup moved up, or the first old file removed.
    const QStringList pulledWhileDeleting = {QStringLiteral("--after-changes"), QStringLiteral("1"),
                                             QStringLiteral("--vanish")};

    QTest::newRow("-S device info, pulled while writing")
        << "devinfo" << 80 << "-S" << pulledWhileWriting << cardGone << false;
    QTest::newRow("-S database, pulled while writing") << "database" << 80 << "-S" << pulledWhileWriting << cardGone << true;
    QTest::newRow("-S database, worn out while writing")
        << "database" << 80 << "-S" << wornOutWhileWriting << cardGone << true;
    // As a file system mounted with errors=remount-ro does after a write error.
    QTest::newRow("-S device info, turns read-only while writing")
        << "devinfo" << 80 << "-S" << readOnlyWhileWriting << writingFailed << false;
    QTest::newRow("-S database, turns read-only while writing")
        << "database" << 80 << "-S" << readOnlyWhileWriting << writingFailed << true;
    QTest::newRow("-S device info, pulled while deleting")
        << "devinfo" << 80 << "-S" << pulledWhileDeleting << deletingFailed << false;
    QTest::newRow("-S database, pulled while keeping backups")
        << "database" << 80 << "-S" << pulledWhileDeleting << deletingFailed << false;
    // An empty card is read before writing without a byte of its files: the card vanishes
    // while the written data are read back.
    QTest::newRow("-S device info, pulled while reading back")
        << "devinfo" << 0 << "-S" << pulledWhileReading << readBackFailed << false;
    QTest::newRow("-R device info, pulled while reading")
        << "devinfo" << 80 << "-R" << pulledWhileReading << noInitialisedCard << false;
    QTest::newRow("-R database, worn out while reading")
        << "database" << 80 << "-R" << wornOutWhileReading << noInitialisedCard << false;
}

void TestCardFaults::cardBreaksDuringCommand()
{
    QFETCH(QString, layout);
    QFETCH(int, fireplaces);
    QFETCH(QString, command);
    QFETCH(QStringList, faults);
    QFETCH(QString, message);
    QFETCH(bool, backupsMoved);
    // Large enough that reading and writing go on well past the point of failure.
    QVERIFY(makeCard(QStringLiteral(CARDGEN_PROGRAM), backing(), layout, fireplaces, 2));
    QVERIFY(addBackups(backing(), layout == QLatin1String("database") ? 3 : 0));
    QVERIFY(fireplaces == 0 || bytesBelow(backing()) > 300000);
    const QMap<int, QStringList> before = databasesOf(backing());

    CardMount mount(cardPoint());
    const QString refused = mount.mountFaultyCard(backing(), faults);
    if (!refused.isEmpty())
        QSKIP(qPrintable(QStringLiteral("mounting a FUSE card is not possible here (%1)").arg(refused)));
    const Run run = runCommand(command, cardPoint());
    checkFailure(run, command, message);
    if (QTest::currentTestFailed())
        return;
    if (faults.contains(QStringLiteral("--vanish")))
        QVERIFY(mount.daemonEnded());

    // Every earlier database is still on the card, byte for byte.
    const QMap<int, QStringList> after = databasesOf(backing());
    if (backupsMoved) {
        for (auto earlier = before.cbegin(); earlier != before.cend(); ++earlier)
            QCOMPARE(after.value(earlier.key() + 1), earlier.value());
        return;
    }
    QList<QStringList> kept = after.values();
    for (const QStringList &earlier : before) {
        const int found = kept.indexOf(earlier);
        QVERIFY(found >= 0);
        kept.removeAt(found);
    }
}

QTEST_GUILESS_MAIN(TestCardFaults)
#include "tst_cardfaults.moc"
