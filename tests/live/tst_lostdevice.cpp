// A device that goes away while it is polled and comes back, for every connection kind
// that can lose one (the probes have their own suite under the simulated BlueZ,
// tests/probe): the loss is said once, the last values stay in the model and in
// every output, marked as not current, and the device is reopened and polled again
// without a search or a reset as soon as it is back. The simulators run as processes
// and are killed and started again on the same path, as a pulled cable or a replugged
// adapter would make the device vanish and return.

#include "connectionbluetoothsmart.h"
#include "connectionmodelmanager.h"
#include "connectionserial.h"
#include "datamodelconverter.h"
#include "datamodelconvertermanager.h"
#include "demodata.h"
#include "livestructureddatamodel.h"
#include "signalrecorder.h"
#include "simulatorprocess.h"
#include "testsettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Orvand::ConnectionModel;
using Orvand::ConnectionModelManager;

namespace {

const QString request = QStringLiteral("DATA1");
const QString koronta = QStringLiteral(TELVIX_DEMODATA_DIR "/measurement_KorontaSTX.txt");
const QString dust = QStringLiteral(TELVIX_DEMODATA_DIR "/measurement_Dust.txt");
// The first instrument adaptersim offers.
const QString adapterInstrument = QStringLiteral("008025301000");

enum class Kind { Serial, Adapter };

// One connection kind in a real manager, with the data model and the converters on it,
// as the window wires them.
struct Chain
{
    explicit Chain(ConnectionModel *connection)
        : connection(connection)
        , manager(std::make_unique<ConnectionModelManager>(QList<ConnectionModel *>{connection}))
        , recorder(manager.get())
        , model(std::make_unique<Orvand::StructuredDataModel>(manager.get()))
        , converters(std::make_unique<Orvand::DataModelConverterManager>(model.get()))
    {
    }

    // Every output format's text of the model's current content.
    QStringList exports() const
    {
        QStringList texts;
        for (int i = 0; i < converters->converters().size(); ++i) {
            converters->setConverterIndex(i);
            texts.append(converters->convertedData());
        }
        return texts;
    }

    int messagesContaining(const QString &text) const
    {
        int count = 0;
        for (const QString &entry : recorder.log())
            count += entry.startsWith(QLatin1String("status|")) && entry.contains(text) ? 1 : 0;
        return count;
    }

    ConnectionModel *connection; // owned by the manager
    std::unique_ptr<ConnectionModelManager> manager;
    SignalRecorder recorder;
    std::unique_ptr<Orvand::StructuredDataModel> model;
    std::unique_ptr<Orvand::DataModelConverterManager> converters;
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestLostDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lostAndBack_data();
    void lostAndBack();

private:
    bool startSimulator(Kind kind, const QString &answers);
    QString address(Kind kind) const;

    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_folder;
    std::unique_ptr<SimulatorProcess> m_simulator;
};

void TestLostDevice::initTestCase()
{
    QVERIFY(isolateSettings(m_settingsFolder));
    QVERIFY(m_folder.isValid());
    qputenv("TELVIX_HID_ADAPTER", m_folder.filePath(QStringLiteral("adapter.socket")).toLocal8Bit());
    // The search lists the instrument's link, so that the instrument's first answer names
    // it in the list.
    qputenv("TELVIX_SERIAL_PORTS", address(Kind::Serial).toLocal8Bit());
}

QString TestLostDevice::address(Kind kind) const
{
    return kind == Kind::Serial ? m_folder.filePath(QStringLiteral("instrument")) : adapterInstrument;
}

bool TestLostDevice::startSimulator(Kind kind, const QString &answers)
{
    if (kind == Kind::Serial) {
        m_simulator = std::make_unique<SimulatorProcess>(SimulatorProcess::Instrument);
        return m_simulator->start({QStringLiteral("--link"), address(kind), QStringLiteral("--file"), answers,
                                   QStringLiteral("--quiet")});
    }
    m_simulator = std::make_unique<SimulatorProcess>(SimulatorProcess::RadioAdapter);
    return m_simulator->start({QStringLiteral("--socket"), m_folder.filePath(QStringLiteral("adapter.socket")),
                               QStringLiteral("--instrument"), QStringLiteral("Meter_12345,current"),
                               QStringLiteral("--quiet")});
}

void TestLostDevice::lostAndBack_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("returning"); // the answers of what comes back at the address
    QTest::addColumn<bool>("sameDevice");

    QTest::newRow("serial, back") << Kind::Serial << koronta << true;
    QTest::newRow("serial, another instrument at the port") << Kind::Serial << dust << false;
    QTest::newRow("radio adapter unplugged, back") << Kind::Adapter << QString() << true;
}

void TestLostDevice::lostAndBack()
{
    QFETCH(Kind, kind);
    QFETCH(QString, returning);
    QFETCH(bool, sameDevice);

    QVERIFY(startSimulator(kind, koronta));
    ConnectionModel *connection = nullptr;
    if (kind == Kind::Serial)
        connection = new Orvand::ConnectionSerial; // the manager takes it over
    else
        connection = new Orvand::ConnectionBluetoothSmart;
    Chain chain(connection);
    const QString at = address(kind);
    QVERIFY(chain.recorder.waitForEnd(QStringLiteral("ActionReset"), QString()));
    Orvand::invokeQueued(connection, &ConnectionModel::search);
    QVERIFY(chain.recorder.waitForEnd(QStringLiteral("ActionSearch"), QString()));
    Orvand::invokeQueued(connection, &ConnectionModel::open, at);
    QVERIFY(chain.recorder.waitFor(QStringLiteral("error|ErrorNone|ActionOpen|") + at));
    chain.manager->startRepeatedWrite(connection, at, request, 200);
    QVERIFY(chain.recorder.waitFor(QStringLiteral("error|ErrorNone|ActionWrite|") + at));
    QTRY_VERIFY_WITH_TIMEOUT(!chain.model->items().isEmpty(), 30000);
    const QString serialNumber = chain.model->serialNumber();
    const QStringList before = chain.exports();

    m_simulator->kill();
    // A pulled cable's device node goes with it; a link left behind could meanwhile lead
    // to a pseudo-terminal of another program.
    if (kind == Kind::Serial)
        QFile::remove(at);
    QVERIFY(chain.recorder.waitFor(QStringLiteral("lost|") + at));
    QVERIFY(!chain.model->isCurrent());
    // Several polls that find the device away: none of them says anything more, or
    // changes the data.
    const int lostAt = chain.recorder.log().indexOf(QStringLiteral("lost|") + at);
    const int attempts = chain.recorder.countOf(QStringLiteral("action|ActionWrite|") + at);
    QVERIFY(chain.recorder.waitFor(QStringLiteral("action|ActionWrite|") + at, attempts + 5));
    QCOMPARE(chain.messagesContaining(QStringLiteral(" lost: ")), 1);
    const QStringList sinceLost = chain.recorder.log().mid(lostAt);
    QVERIFY2(sinceLost.filter(QStringLiteral("status|")).isEmpty(), qPrintable(sinceLost.join(QLatin1Char('\n'))));
    QCOMPARE(chain.model->serialNumber(), serialNumber);
    QCOMPARE(chain.exports(), before);
    for (const QString &text : chain.exports())
        QVERIFY2(!text.contains(QLatin1String("No Data")), qPrintable(text));

    QVERIFY(startSimulator(kind, returning.isEmpty() ? koronta : returning));
    if (sameDevice) {
        QVERIFY(chain.recorder.waitFor(QStringLiteral("found|") + at));
        QTRY_VERIFY_WITH_TIMEOUT(chain.model->isCurrent(), 30000);
        const int answered = chain.recorder.countOf(QStringLiteral("error|ErrorNone|ActionWrite|") + at);
        QVERIFY(chain.recorder.waitFor(QStringLiteral("error|ErrorNone|ActionWrite|") + at, answered + 2));
        QCOMPARE(chain.messagesContaining(QStringLiteral(" is back")), 1);
        // The adapter's instrument answers with two recorded instruments' answers in turn,
        // from the first again once it is back: which of them came last depends on how
        // many answers the poll took meanwhile, so the one seen before is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(chain.model->serialNumber(), serialNumber, 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(chain.messagesContaining(QStringLiteral("Another device")) == 1, 30000);
        // The instrument at the port is not the lost one: its values are not taken
        // for the lost one's, and the lost one is still waited for.
        const int attemptsNow = chain.recorder.countOf(QStringLiteral("action|ActionWrite|") + at);
        QVERIFY(chain.recorder.waitFor(QStringLiteral("action|ActionWrite|") + at, attemptsNow + 3));
        QCOMPARE(chain.recorder.countOf(QStringLiteral("found|") + at), 0);
        QCOMPARE(chain.messagesContaining(QStringLiteral("Another device")), 1);
        QVERIFY(!chain.model->isCurrent());
        QCOMPARE(chain.model->serialNumber(), serialNumber);
    }
    chain.manager->stopRepeatedWrite();
    chain.manager->onAboutToQuit();
    m_simulator.reset();
}

QTEST_GUILESS_MAIN(TestLostDevice)
#include "tst_lostdevice.moc"
