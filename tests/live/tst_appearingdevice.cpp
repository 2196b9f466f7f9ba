// Devices that appear and vanish while the program runs, without a search: the device
// list takes in what comes and drops what goes (unless it is open), for a serial
// instrument whose link appears in a watched folder and for the radio adapter that is
// plugged in and out, both played by the simulators as processes. Switched off, nothing
// comes without a search. The system's own announcements are checked with a real udev
// where the machine lets the test start one.

#include "connectionbluetoothsmart.h"
#include "connectioncontrol.h"
#include "connectionmodelmanager.h"
#include "connectionserial.h"
#include "devicecontrol.h"
#include "headlesscontrols.h"
#include "devicewatcher.h"
#include "simulatorprocess.h"
#include "testsettings.h"
#include "udevmonitor.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <unistd.h>

using Orvand::ConnectionModel;
using Orvand::ConnectionModelManager;

using TestSupport::ListingDeviceControl;
using TestSupport::PlainConnectionControl;

namespace {

// The first instrument adaptersim offers.
const QString adapterInstrument = QStringLiteral("008025301000");

enum class Kind { Serial, Adapter };

// One connection kind in a real manager with the two controls, as the window has them.
struct Window
{
    explicit Window(ConnectionModel *connection)
        : manager(std::make_unique<ConnectionModelManager>(QList<ConnectionModel *>{connection}))
        , connectionControl(std::make_unique<PlainConnectionControl>(manager.get()))
        , deviceControl(std::make_unique<ListingDeviceControl>(manager.get(), connectionControl.get()))
    {
    }

    std::unique_ptr<ConnectionModelManager> manager;
    std::unique_ptr<PlainConnectionControl> connectionControl;
    std::unique_ptr<ListingDeviceControl> deviceControl;
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestAppearingDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void appearsAndVanishes_data();
    void appearsAndVanishes();
    void openDeviceStaysWhenItsPortGoes();
    void switchedOffNothingComesWithoutSearch();
    void udevAnnouncesSerialPorts();

private:
    ConnectionModel *makeConnection(Kind kind) const;
    bool startSimulator(Kind kind);
    QString address(Kind kind) const;

    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_folder;
    std::unique_ptr<SimulatorProcess> m_simulator;
};

void TestAppearingDevice::initTestCase()
{
    QVERIFY(isolateSettings(m_settingsFolder));
    QVERIFY(m_folder.isValid());
    qputenv("TELVIX_HID_ADAPTER", m_folder.filePath(QStringLiteral("adapter.socket")).toLocal8Bit());
    qputenv("TELVIX_SERIAL_PORTS", address(Kind::Serial).toLocal8Bit());
}

void TestAppearingDevice::init()
{
    TestSettings::clear();
}

void TestAppearingDevice::cleanup()
{
    m_simulator.reset();
}

QString TestAppearingDevice::address(Kind kind) const
{
    return kind == Kind::Serial ? m_folder.filePath(QStringLiteral("instrument")) : adapterInstrument;
}

ConnectionModel *TestAppearingDevice::makeConnection(Kind kind) const
{
    if (kind == Kind::Serial)
        return new Orvand::ConnectionSerial;
    return new Orvand::ConnectionBluetoothSmart;
}

bool TestAppearingDevice::startSimulator(Kind kind)
{
    if (kind == Kind::Serial) {
        m_simulator = std::make_unique<SimulatorProcess>(SimulatorProcess::Instrument);
        return m_simulator->start({QStringLiteral("--link"), address(kind), QStringLiteral("--quiet")});
    }
    m_simulator = std::make_unique<SimulatorProcess>(SimulatorProcess::RadioAdapter);
    return m_simulator->start({QStringLiteral("--socket"), m_folder.filePath(QStringLiteral("adapter.socket")),
                               QStringLiteral("--quiet")});
}

void TestAppearingDevice::appearsAndVanishes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("serial instrument's link") << Kind::Serial;
    QTest::newRow("radio adapter plugged in") << Kind::Adapter;
}

void TestAppearingDevice::appearsAndVanishes()
{
    QFETCH(Kind, kind);
    Window window(makeConnection(kind));
    QVERIFY(window.deviceControl->deviceWatcher()->isActive());
    QVERIFY(!window.deviceControl->lists(address(kind)));

    QVERIFY(startSimulator(kind));
    QTRY_VERIFY_WITH_TIMEOUT(window.deviceControl->lists(address(kind)), 20000);
    m_simulator->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!window.deviceControl->lists(address(kind)), 20000);
}

// A port that goes under the open instrument leaves it listed: it is lost, not gone,
// and comes back at the same place.
void TestAppearingDevice::openDeviceStaysWhenItsPortGoes()
{
    auto *connection = new Orvand::ConnectionSerial;
    Window window(connection);
    QVERIFY(startSimulator(Kind::Serial));
    QTRY_VERIFY_WITH_TIMEOUT(window.deviceControl->lists(address(Kind::Serial)), 20000);
    Orvand::invokeQueued(connection, &ConnectionModel::open, address(Kind::Serial));
    QTRY_VERIFY_WITH_TIMEOUT(connection->isOpen(), 20000);

    QSignalSpy portsChanged(window.deviceControl->deviceWatcher(), &Orvand::DeviceWatcher::serialPortsChanged);
    QSignalSpy lost(window.manager.get(), &ConnectionModelManager::lostChanged);
    m_simulator->stop();
    window.manager->startRepeatedWrite(connection, address(Kind::Serial), QStringLiteral("DATA1"), 200);
    QTRY_VERIFY_WITH_TIMEOUT(!lost.isEmpty() && !portsChanged.isEmpty(), 20000);
    // A whole write after the refresh that the change queued: the refresh has run.
    QSignalSpy actions(window.manager.get(), &ConnectionModelManager::currentActionChanged);
    QTRY_VERIFY_WITH_TIMEOUT(actions.count() >= 3, 20000);
    QVERIFY(window.deviceControl->lists(address(Kind::Serial)));
    window.manager->stopRepeatedWrite();
}

void TestAppearingDevice::switchedOffNothingComesWithoutSearch()
{
    auto *connection = new Orvand::ConnectionSerial;
    Window window(connection);
    window.connectionControl->setFindDevicesAutomatically(false);
    QVERIFY(!window.deviceControl->deviceWatcher()->isActive());
    {
        // Remembered for the next start.
        Window next(new Orvand::ConnectionSerial);
        QVERIFY(!next.connectionControl->findsDevicesAutomatically());
        QVERIFY(!next.deviceControl->deviceWatcher()->isActive());
    }

    QVERIFY(startSimulator(Kind::Serial));
    // Whatever the folder's change could have set going has had its time.
    QTest::qWait(1500);
    QVERIFY(!window.deviceControl->lists(address(Kind::Serial)));
    window.connectionControl->onSearchButtonClicked();
    QTRY_VERIFY_WITH_TIMEOUT(window.deviceControl->lists(address(Kind::Serial)), 20000);

    // Switched on again, a port that goes is dropped by itself.
    window.connectionControl->setFindDevicesAutomatically(true);
    QVERIFY(window.deviceControl->deviceWatcher()->isActive());
    m_simulator->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!window.deviceControl->lists(address(Kind::Serial)), 20000);
}

// udev's announcement of a serial port that is added or removed reaches the watcher.
// It needs root, udev's daemon and the kernel's announcements; a machine without them
// skips. `udevadm monitor` listens beside the watcher, so that a machine whose udev
// announces nothing is told apart from a watcher that misses what udev announces.
void TestAppearingDevice::udevAnnouncesSerialPorts()
{
    const QString port = QStringLiteral("/sys/class/tty/ttyS0");
    const QString daemon = QStringLiteral("/lib/systemd/systemd-udevd");
    const QString udevadm = QStandardPaths::findExecutable(QStringLiteral("udevadm"));
    if (::geteuid() != 0)
        QSKIP("only root may start udev's daemon and trigger its announcements");
    if (!QFileInfo::exists(daemon) || udevadm.isEmpty())
        QSKIP("udev is not installed (Debian package udev)");
    if (!QFileInfo::exists(port))
        QSKIP("the machine has no ttyS0 to announce");
    const auto daemonAnswers = [&] {
        return QProcess::execute(udevadm, {QStringLiteral("control"), QStringLiteral("--ping")}) == 0;
    };

    QProcess udevd;
    const bool ownDaemon = !daemonAnswers();
    if (ownDaemon) {
        udevd.setProcessChannelMode(QProcess::MergedChannels);
        udevd.start(daemon, {});
        if (!udevd.waitForStarted(10000))
            QSKIP("udev's daemon does not start");
        QTRY_VERIFY_WITH_TIMEOUT(udevd.state() == QProcess::NotRunning || daemonAnswers(), 10000);
        if (udevd.state() == QProcess::NotRunning)
            QSKIP(qPrintable(QStringLiteral("udev's daemon ended at once: ")
                             + QString::fromLocal8Bit(udevd.readAll()).trimmed()));
    }
    const auto stopDaemon = qScopeGuard([&] {
        if (ownDaemon && udevd.state() != QProcess::NotRunning) {
            udevd.terminate();
            if (!udevd.waitForFinished(10000))
                udevd.kill();
        }
    });

    Orvand::DeviceWatcher watcher;
    watcher.setActive(true);
    if (!watcher.udevErrorString().isEmpty())
        QSKIP(qPrintable(watcher.udevErrorString()));
    QProcess witness;
    witness.start(udevadm,
                  {QStringLiteral("monitor"), QStringLiteral("--udev"), QStringLiteral("--subsystem-match=tty")});
    QVERIFY(witness.waitForStarted(10000));
    const auto stopWitness = qScopeGuard([&] {
        witness.kill();
        witness.waitForFinished(10000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(witness.bytesAvailable() > 0 || witness.state() == QProcess::NotRunning, 10000);
    QSignalSpy changed(&watcher, &Orvand::DeviceWatcher::serialPortsChanged);
    for (const QString &action : {QStringLiteral("remove"), QStringLiteral("add")}) {
        changed.clear();
        witness.readAll();
        const int triggered = QProcess::execute(
            udevadm, {QStringLiteral("trigger"), QStringLiteral("--action=") + action, port});
        if (triggered != 0)
            QSKIP("the kernel does not let udevadm trigger an announcement here");
        if (changed.isEmpty() && !changed.wait(10000)) {
            witness.waitForReadyRead(1000);
            if (!witness.readAll().contains(action.toLatin1()))
                QSKIP("udev's daemon announces nothing here (no kernel announcements reach it)");
            QFAIL(qPrintable(QStringLiteral("udev announced %1 of ttyS0, the watcher did not notice").arg(action)));
        }
    }
    // An announcement that changes nothing about which ports there are is no news.
    changed.clear();
    QCOMPARE(QProcess::execute(udevadm, {QStringLiteral("trigger"), QStringLiteral("--action=change"), port}), 0);
    QVERIFY(!changed.wait(1000));
}

QTEST_GUILESS_MAIN(TestAppearingDevice)
#include "tst_appearingdevice.moc"
