// The live-data program's side of the Bluetooth Smart probes against probesim: the
// probe connection kind in a real connection manager's thread, the data model that
// takes its data sets, the output formats and the trend behind it, and the headless
// driver as a process. Every case runs in a process of its own under a fresh
// probesim (undersimulator.h).

#include "connectionbluetoothsmartprobe.h"
#include "connectioncontrol.h"
#include "connectionmodelmanager.h"
#include "datadescription.h"
#include "datamodelconverter.h"
#include "datamodelconvertermanager.h"
#include "devicecontrol.h"
#include "headlesscontrols.h"
#include "livestructureddatamodel.h"
#include "trendrecorder.h"
#include "undersimulator.h"
#include "vocabulary.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using Orvand::ConnectionModel;
using Orvand::ConnectionModelManager;
using ProbeSimulator::inChild;

using TestSupport::ListingDeviceControl;
using TestSupport::PlainConnectionControl;

namespace {

const QString pressureAddress = QStringLiteral("C0:FF:EE:00:03:10");
const QString flowAddress = QStringLiteral("C0:FF:EE:00:04:20");
const QString data1 = QStringLiteral("DATA1");

const QStringList deviceInformationNames = {QStringLiteral("Device Name"),       QStringLiteral("Manufacturer"),
                                            QStringLiteral("Serial Number"),     QStringLiteral("Hardware Revision"),
                                            QStringLiteral("Firmware Revision"), QStringLiteral("Software Revision")};
// The DATA1 ids of an instrument's identity where a device item says the same.
const QList<int> deviceInformationIds = {241, 240, 248, -1, 242, -1};

// "id|name|value|unit|data type|application" of each item, in line order.
QStringList describe(const QList<Telvix::DataItem> &items)
{
    QStringList lines;
    for (const Telvix::DataItem &item : items) {
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(item.id)
                     .arg(item.name, item.value)
                     .arg(item.unit)
                     .arg(Telvix::dataTypeName(item.dataType))
                     .arg(item.measurementApplication);
    }
    return lines;
}

// The probe kind alone in a real manager, the data model on the manager, as the
// live-data program wires them; short search and step limits for quick ends.
struct Live
{
    explicit Live(int stepTimeoutMs = 1500, int searchLongestMs = 10000, int searchQuietMs = 300)
    {
        auto *kind = new Orvand::ConnectionBluetoothSmartProbe;
        kind->setSearchTimes(searchLongestMs, searchQuietMs);
        kind->setStepTimeout(stepTimeoutMs);
        probe = kind;
        manager = std::make_unique<ConnectionModelManager>(QList<ConnectionModel *>{kind});
        model = std::make_unique<Orvand::StructuredDataModel>(manager.get());
    }

    // Queues an operation and waits for its end as the manager forwards it; the
    // error, or -1 when none came.
    int run(ConnectionModel::ActionType action, const std::function<void()> &queue)
    {
        QSignalSpy ended(manager.get(), &ConnectionModelManager::errorChanged);
        queue();
        for (int waited = 0; waited < 300; ++waited) {
            for (const QList<QVariant> &signal : qAsConst(ended)) {
                if (signal.at(1).value<ConnectionModel::ActionType>() == action)
                    return signal.at(0).value<ConnectionModel::ErrorType>();
            }
            ended.wait(100);
        }
        return -1;
    }

    int search()
    {
        return run(ConnectionModel::ActionSearch, [this] { Orvand::invokeQueued(probe, &ConnectionModel::search); });
    }
    int open(const QString &address)
    {
        return run(ConnectionModel::ActionOpen,
                   [this, address] { Orvand::invokeQueued(probe, &ConnectionModel::open, address); });
    }
    int write(const QString &address)
    {
        return run(ConnectionModel::ActionWrite,
                   [this, address] { Orvand::invokeQueued(probe, &ConnectionModel::write, address, data1); });
    }
    int reset()
    {
        return run(ConnectionModel::ActionReset, [this] { Orvand::invokeQueued(probe, &ConnectionModel::reset); });
    }

    // Polls as the main window does after an open and waits until the model has
    // taken `answers` answers; the model's items of the last one.
    QList<Telvix::DataItem> poll(const QString &address, int answers = 1)
    {
        QSignalSpy changed(model.get(), &Orvand::PlainDataModel::dataChanged);
        manager->startRepeatedWrite(probe, address, data1, 100);
        for (int waited = 0; waited < 300 && changed.size() < answers; ++waited)
            changed.wait(100);
        manager->stopRepeatedWrite();
        return changed.size() < answers ? QList<Telvix::DataItem>() : model->sortedByIndex();
    }

    ConnectionModel *probe = nullptr; // owned by the manager, in its thread
    std::unique_ptr<ConnectionModelManager> manager;
    std::unique_ptr<Orvand::StructuredDataModel> model;
};

} // namespace

class tst_ProbeLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchFindsProbesOnly();
    void probesInReachAreListedWithoutSearch();
    void pollFillsTheModel_data();
    void pollFillsTheModel();
    void outputsAndTrend_data();
    void outputsAndTrend();
    void faultsEndWithErrorAndMessage_data();
    void faultsEndWithErrorAndMessage();
    void lostProbeComesBackByItself_data();
    void lostProbeComesBackByItself();
    void operationsQueuedWhileBusyRunInTurn_data();
    void operationsQueuedWhileBusyRunInTurn();
    void quitWhileBusy_data();
    void quitWhileBusy();
    void livedriverPrintsProbeValues_data();
    void livedriverPrintsProbeValues();
};

void tst_ProbeLive::initTestCase()
{
    if (inChild())
        QCOMPARE(qgetenv("BLUETOOTH_FORCE_DBUS_LE_VERSION"), QByteArray("5.48"));
}

void tst_ProbeLive::searchFindsProbesOnly()
{
    UNDER_SIMULATOR(QStringList());

    Live live;
    QSignalSpy listed(live.manager.get(), &ConnectionModelManager::searchResultListChanged);
    QSignalSpy messages(live.manager.get(), &ConnectionModelManager::statusMessageChanged);
    QCOMPARE(live.search(), int(ConnectionModel::ErrorNone));
    QStringList found;
    for (const Orvand::SearchResult &result : live.probe->searchResultList()) {
        found << result.name + QLatin1Char('|') + result.serialNumber + QLatin1Char('|') + result.address;
        QCOMPARE(result.connection, live.probe);
    }
    // The thermostat that probesim shows as well is no probe.
    QCOMPARE(found, (QStringList{QStringLiteral("Probe 4711000001310|4711000001310|C0:FF:EE:00:03:10"),
                                 QStringLiteral("Probe 4711000002420|4711000002420|C0:FF:EE:00:04:20")}));
    QTRY_VERIFY(!listed.isEmpty());
    // Said after the search's end, so it may still be on its way.
    QTRY_COMPARE(messages.isEmpty() ? QString() : messages.last().at(0).toString(), QStringLiteral("Found 2 device(s)"));
}

// While the window is open its own scan sees the probes that BlueZ announces; they are
// listed as a search names them, and what is no probe is not.
void tst_ProbeLive::probesInReachAreListedWithoutSearch()
{
    UNDER_SIMULATOR(QStringList());

    Live live;
    PlainConnectionControl connectionControl(live.manager.get());
    ListingDeviceControl deviceControl(live.manager.get(), &connectionControl);
    QVERIFY(connectionControl.findsDevicesAutomatically());
    const QStringList probes = {QStringLiteral("Probe 4711000001310|4711000001310|C0:FF:EE:00:03:10"),
                                QStringLiteral("Probe 4711000002420|4711000002420|C0:FF:EE:00:04:20")};
    QTRY_COMPARE_WITH_TIMEOUT(deviceControl.listed(), probes, 20000);

    // BlueZ forgets a probe that has long been out of reach: its object goes, and so does
    // its entry.
    QDBusMessage forget = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/org/bluez/hci0"),
                                                         QStringLiteral("org.bluez.Adapter1"),
                                                         QStringLiteral("RemoveDevice"));
    forget << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_C0_FF_EE_00_03_10")));
    QCOMPARE(QDBusConnection::systemBus().call(forget).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(deviceControl.listed(), probes.mid(1), 20000);
}

void tst_ProbeLive::pollFillsTheModel_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<QStringList>("measured"); // the items after the device information

    QTest::newRow("310 little-endian")
        << QStringLiteral("type=310,values=12.345678/7/7/7") << QStringLiteral("4711000001310")
        << QStringList{QStringLiteral("115||14|39|UserSetting|14"), QStringLiteral("12|Pressure|12.346|11|Measurement|14")};
    QTest::newRow("420 big-endian")
        << QStringLiteral("type=420,values=0.5/1.5/21.4/3") << QStringLiteral("4711000001420")
        << QStringList{QStringLiteral("115||4|39|UserSetting|4"), QStringLiteral("161|Volume flow|1.5|31|Measurement|4"),
                       QStringLiteral("5|Temperature|21.4|8|Measurement|4")};
    // Slots of a type the database does not know have no quantity: nothing to chart.
    QTest::newRow("unknown type")
        << QStringLiteral("type=999,values=1/2/3/4.5,status=1/0/130/1") << QStringLiteral("4711000001999")
        << QStringList{QStringLiteral("115||43|39|UserSetting|43"), QStringLiteral("-1|Unknown|1.00|39|Unknown|43"),
                       QStringLiteral("-1|Unknown|No Data|39|Unknown|43"),
                       QStringLiteral("-1|Unknown|Error 130|39|Unknown|43"),
                       QStringLiteral("-1|Unknown|4.50|39|Unknown|43")};
    // A status text stands where the value would: it must not be mistaken for a pressure.
    QTest::newRow("310 zeroing")
        << QStringLiteral("type=310,values=0/0/0/0,status=130/1/1/1") << QStringLiteral("4711000001310")
        << QStringList{QStringLiteral("115||14|39|UserSetting|14"), QStringLiteral("-1|Pressure|Zeroing|39|Unknown|14")};
}

// Open and the manager's repeated "DATA1" fill the data model with the probe's data
// set as the connection made it: device information, application, values.
void tst_ProbeLive::pollFillsTheModel()
{
    QFETCH(QString, probe);
    UNDER_SIMULATOR((QStringList{QStringLiteral("--probe"), probe}));
    QFETCH(QString, serialNumber);
    QFETCH(QStringList, measured);

    Live live;
    QCOMPARE(live.search(), int(ConnectionModel::ErrorNone));
    QCOMPARE(live.probe->searchResultList().size(), 1);
    const QString address = live.probe->searchResultList().first().address;
    QCOMPARE(live.open(address), int(ConnectionModel::ErrorNone));
    // Two answers: the second shows the device information read at the open stays.
    const QList<Telvix::DataItem> items = live.poll(address, 2);
    QVERIFY(!items.isEmpty());
    const QStringList lines = describe(items);

    QCOMPARE(lines.size(), deviceInformationNames.size() + measured.size());
    for (int i = 0; i < deviceInformationNames.size(); ++i) {
        const Telvix::DataItem &item = items.at(i);
        QCOMPARE(item.id, deviceInformationIds.at(i));
        QCOMPARE(item.name, deviceInformationNames.at(i));
        QCOMPARE(item.dataType, Telvix::DataTypeDeviceInfo);
        QVERIFY2(!item.value.isEmpty(), qPrintable(lines.at(i)));
    }
    QCOMPARE(items.at(2).value, serialNumber);
    QCOMPARE(lines.mid(deviceInformationNames.size()), measured);

    // Measured items carry their table row's ranges, and every item its origin.
    const Telvix::DataDescriptionTable &descriptions = live.model->dataDescription();
    for (const Telvix::DataItem &item : items) {
        QCOMPARE(item.connection, live.probe);
        QCOMPARE(item.address, address);
        if (item.dataType != Telvix::DataTypeMeasurement)
            continue;
        const Telvix::DataDescription &row = descriptions.description(item.id);
        QCOMPARE(item.scaleMin, row.scaleMin);
        QCOMPARE(item.scaleMax, row.scaleMax);
        QCOMPARE(item.valueMin, row.valueMin);
        QCOMPARE(item.valueMax, row.valueMax);
    }
}

void tst_ProbeLive::outputsAndTrend_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QStringList>("csv");   // lines the CSV output holds
    QTest::addColumn<QStringList>("data1"); // lines the DATA1 output holds
    QTest::addColumn<QStringList>("trend"); // "id name application: value" per series

    QTest::newRow("310 pressure")
        << QStringLiteral("type=310")
        << QStringList{QStringLiteral("248;DeviceInfo;Serial Number;4711000001310;;0s"),
                       QStringLiteral("115;UserSetting;;Pressure Measurement;;0s"),
                       QStringLiteral("12;Measurement;Pressure;12.346;hPa;0s")}
        << QStringList{QStringLiteral("248;4711000001310"), QStringLiteral("-1;1.0"), QStringLiteral("115;14"), QStringLiteral("12;12.346")}
        << QStringList{QStringLiteral("12 Pressure 14: 12.346")};
    QTest::newRow("420 flow and temperature")
        << QStringLiteral("type=420,values=0.5/1.5/21.4/3")
        << QStringList{QStringLiteral("248;DeviceInfo;Serial Number;4711000001420;;0s"),
                       QStringLiteral("115;UserSetting;;Tessaro ST;;0s"),
                       QStringLiteral("161;Measurement;Volume flow;1.5;l/min;0s"),
                       QStringLiteral("5;Measurement;Temperature;21.4;°C;0s")}
        << QStringList{QStringLiteral("161;1.5"), QStringLiteral("5;21.4")}
        << QStringList{QStringLiteral("161 Volume flow 4: 1.5"), QStringLiteral("5 Temperature 4: 21.4")};
    QTest::newRow("310 zeroing")
        << QStringLiteral("type=310,status=130/1/1/1")
        << QStringList{QStringLiteral("-1;Unknown;Pressure;Zeroing;;0s")} << QStringList{QStringLiteral("-1;Zeroing")}
        << QStringList();
    QTest::newRow("unknown type")
        << QStringLiteral("type=999,values=1/2/3/4.5")
        << QStringList{QStringLiteral("-1;Unknown;Unknown;1.00;;0s"), QStringLiteral("-1;Unknown;Unknown;4.50;;0s")}
        << QStringList{QStringLiteral("-1;1.00"), QStringLiteral("-1;4.50")} << QStringList();
}

// Behind the model: every output format takes the probe's answer, and the trend
// charts the valid numbers of a known type and nothing that stands under id -1.
void tst_ProbeLive::outputsAndTrend()
{
    QFETCH(QString, probe);
    UNDER_SIMULATOR((QStringList{QStringLiteral("--probe"), probe}));
    QFETCH(QStringList, csv);
    QFETCH(QStringList, data1);
    QFETCH(QStringList, trend);

    Live live;
    Orvand::DataModelConverterManager converters(live.model.get());
    Orvand::TrendRecorder recorder;
    qint64 time = 0;
    connect(live.model.get(), &Orvand::PlainDataModel::dataChanged, &converters, [&] {
        const QList<Telvix::DataItem> items = live.model->sortedByIndex();
        if (!items.isEmpty())
            recorder.record(items, time += 500);
    });
    QCOMPARE(live.search(), int(ConnectionModel::ErrorNone));
    const QString address = live.probe->searchResultList().value(0).address;
    QCOMPARE(live.open(address), int(ConnectionModel::ErrorNone));
    QVERIFY(!live.poll(address, 2).isEmpty());

    QStringList outputs;
    for (const char *format : {"CSV", "DATA1", "ZIV"}) {
        QVERIFY(converters.setConverterByName(QLatin1String(format)));
        QVERIFY(converters.hasData());
        outputs << converters.convertedData();
    }
    const QStringList csvLines = outputs.at(0).split(QStringLiteral("\r\n"));
    for (const QString &line : csv)
        QVERIFY2(csvLines.contains(line), qPrintable(line + QLatin1String(" not in\n") + outputs.at(0)));
    const QStringList data1Lines = outputs.at(1).split(QStringLiteral("\r\n"));
    for (const QString &line : data1)
        QVERIFY2(data1Lines.contains(line), qPrintable(line + QLatin1String(" not in\n") + outputs.at(1)));
    // A probe's application is none of the flue-gas ones that ZIV results carry: the
    // document names the probe as its instrument, without measurement, not an error.
    QVERIFY2(outputs.at(2).contains(QLatin1String("<TransmissionState>STATE_OK</TransmissionState>")),
             qPrintable(outputs.at(2)));
    QVERIFY2(outputs.at(2).contains(QLatin1String("<Manufacturer>Telvix probe simulator</Manufacturer>")),
             qPrintable(outputs.at(2)));
    const QString serialNumber = csvLines.filter(QStringLiteral(";Serial Number;")).value(0).section(QLatin1Char(';'), 3, 3);
    QVERIFY2(outputs.at(2).contains(QStringLiteral("<SerialNumber>%1</SerialNumber>").arg(serialNumber)),
             qPrintable(outputs.at(2)));
    QVERIFY2(!outputs.at(2).contains(QLatin1String("Measurement>")), qPrintable(outputs.at(2)));

    // One point per answer in every series, each the probe's value.
    QStringList charted;
    for (const Orvand::TrendRecorder::Quantity &quantity : recorder.quantities()) {
        for (const Orvand::TrendRecorder::Series &series : quantity.series) {
            QCOMPARE(series.points.size(), recorder.answerTimes().size());
            QStringList values;
            for (const QPointF &point : series.points)
                values << QString::number(point.y());
            values.removeDuplicates();
            charted << QStringLiteral("%1 %2 %3: %4")
                           .arg(quantity.id)
                           .arg(quantity.name)
                           .arg(series.application)
                           .arg(values.join(QLatin1Char(' ')));
        }
    }
    QCOMPARE(charted, trend);
    if (trend.isEmpty())
        QVERIFY(recorder.answerTimes().isEmpty());
    else
        QVERIFY(recorder.answerTimes().size() >= 2);
}

void tst_ProbeLive::faultsEndWithErrorAndMessage_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("failingAction");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("statusMessage");

    const QString pressureOnly = QStringLiteral("type=310");
    QTest::newRow("no BlueZ on the bus")
        << QStringList{QStringLiteral("--no-bluez")} << int(ConnectionModel::ActionSearch)
        << int(ConnectionModel::ErrorDongleAccess) << QStringLiteral("Bluetooth is not available: BlueZ is not running");
    QTest::newRow("no adapter") << QStringList{QStringLiteral("--no-adapter")} << int(ConnectionModel::ActionSearch)
                                << int(ConnectionModel::ErrorDongleAccess)
                                << QStringLiteral("No Bluetooth adapter found");
    QTest::newRow("adapter powered off")
        << QStringList{QStringLiteral("--powered-off")} << int(ConnectionModel::ActionSearch)
        << int(ConnectionModel::ErrorDongleAccess) << QStringLiteral("The Bluetooth adapter is switched off");
    QTest::newRow("services never resolve")
        << QStringList{QStringLiteral("--never-resolve"), QStringLiteral("--probe"), pressureOnly}
        << int(ConnectionModel::ActionOpen) << int(ConnectionModel::ErrorDeviceAccess)
        << QStringLiteral("No answer from C0:FF:EE:00:03:10");
    QTest::newRow("read fails")
        << QStringList{QStringLiteral("--fail-reads"), QStringLiteral("--probe"), pressureOnly}
        << int(ConnectionModel::ActionWrite) << int(ConnectionModel::ErrorDeviceAccess)
        << QStringLiteral("Probe 4711000001310 (C0:FF:EE:00:03:10) lost: Request to C0:FF:EE:00:03:10 failed");
    QTest::newRow("no value characteristic")
        << QStringList{QStringLiteral("--no-value-characteristic"), QStringLiteral("--probe"), pressureOnly}
        << int(ConnectionModel::ActionWrite) << int(ConnectionModel::ErrorNotSupported)
        << QStringLiteral("C0:FF:EE:00:03:10 has no characteristic {96964059-2f52-47b1-844f-0c1002b36ba5}");
}

// Each fault ends its operation with an error and says why in the status log, once; a
// failed value read is no answer: the slots it leaves reading "No Data" reach neither
// the model nor any output.
void tst_ProbeLive::faultsEndWithErrorAndMessage()
{
    QFETCH(QStringList, simulator);
    UNDER_SIMULATOR(simulator);
    QFETCH(int, failingAction);
    QFETCH(int, error);
    QFETCH(QString, statusMessage);

    Live live;
    QSignalSpy messages(live.manager.get(), &ConnectionModelManager::statusMessageChanged);
    const auto said = [&messages](const QString &text) {
        for (const QList<QVariant> &message : qAsConst(messages)) {
            if (message.at(0).toString() == text)
                return true;
        }
        return false;
    };
    if (failingAction == ConnectionModel::ActionSearch) {
        QCOMPARE(live.search(), error);
        QTRY_VERIFY2(said(statusMessage), qPrintable(statusMessage));
        QVERIFY(live.probe->searchResultList().isEmpty());
        return;
    }
    QCOMPARE(live.search(), int(ConnectionModel::ErrorNone));
    if (failingAction == ConnectionModel::ActionOpen) {
        QCOMPARE(live.open(pressureAddress), error);
        QTRY_VERIFY2(said(statusMessage), qPrintable(statusMessage));
        QVERIFY(!live.probe->isOpen());
        return;
    }
    QCOMPARE(live.open(pressureAddress), int(ConnectionModel::ErrorNone));
    QSignalSpy sets(live.manager.get(), &ConnectionModelManager::receivedDataSetChanged);
    QSignalSpy changed(live.model.get(), &Orvand::PlainDataModel::dataChanged);
    QCOMPARE(live.write(pressureAddress), error);
    QTRY_VERIFY2(said(statusMessage), qPrintable(statusMessage));
    QCOMPARE(live.write(pressureAddress), error);
    int saidCount = 0;
    for (const QList<QVariant> &message : qAsConst(messages))
        saidCount += message.at(0).toString() == statusMessage ? 1 : 0;
    QCOMPARE(saidCount, 1);
    QCOMPARE(sets.size(), 0);
    QCOMPARE(changed.size(), 0);
    QVERIFY(live.model->items().isEmpty());
}

void tst_ProbeLive::lostProbeComesBackByItself_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::newRow("drops its link every few reads")
        << QStringList{QStringLiteral("--disconnect-after"), QStringLiteral("3")};
    // Away for a while: the connects that the polls try meanwhile fail.
    QTest::newRow("out of reach and back")
        << QStringList{QStringLiteral("--away-after"), QStringLiteral("2"), QStringLiteral("--back-after"),
                       QStringLiteral("3")};
}

// The probe goes away while it is polled: each loss is said once, the last values stay
// in the model, and the poll brings the probe back by itself.
void tst_ProbeLive::lostProbeComesBackByItself()
{
    QFETCH(QStringList, simulator);
    UNDER_SIMULATOR((simulator + QStringList{QStringLiteral("--probe"), QStringLiteral("type=310")}));

    Live live;
    QCOMPARE(live.search(), int(ConnectionModel::ErrorNone));
    QCOMPARE(live.open(pressureAddress), int(ConnectionModel::ErrorNone));
    QSignalSpy messages(live.manager.get(), &ConnectionModelManager::statusMessageChanged);
    QSignalSpy lost(live.manager.get(), &ConnectionModelManager::lostChanged);
    QSignalSpy changed(live.model.get(), &Orvand::PlainDataModel::dataChanged);
    live.manager->startRepeatedWrite(live.probe, pressureAddress, data1, 100);
    QTRY_VERIFY_WITH_TIMEOUT(lost.size() >= 1, 20000);
    QVERIFY(lost.first().at(0).toBool());
    QVERIFY(!live.model->isCurrent());
    const QStringList kept = describe(live.model->sortedByIndex());
    QVERIFY2(kept.contains(QStringLiteral("12|Pressure|12.346|11|Measurement|14")), qPrintable(kept.join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(lost.size() >= 2, 20000);
    QVERIFY(!lost.at(1).at(0).toBool());
    const int answersBefore = changed.size();
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() > answersBefore && live.model->isCurrent(), 20000);
    live.manager->stopRepeatedWrite();

    // One message for the loss and one for the return, naming the probe (a probe lost
    // again soon after is flapping and not said again); never a placeholder value.
    int lossMessages = 0;
    int returnMessages = 0;
    for (const QList<QVariant> &message : qAsConst(messages)) {
        const QString text = message.at(0).toString();
        // What the probe connection says about the dropped link is the reason in it.
        QVERIFY2(text.contains(QLatin1String(" lost: ")) || text.endsWith(QLatin1String(" is back")), qPrintable(text));
        lossMessages += text.contains(QLatin1String("(C0:FF:EE:00:03:10) lost: ")) ? 1 : 0;
        returnMessages += text.endsWith(QLatin1String("(C0:FF:EE:00:03:10) is back")) ? 1 : 0;
    }
    QCOMPARE(lossMessages, 1);
    QCOMPARE(returnMessages, 1);
    const QStringList lines = describe(live.model->sortedByIndex());
    QVERIFY2(!lines.join('\n').contains(QLatin1String("No Data")), qPrintable(lines.join('\n')));
}

void tst_ProbeLive::operationsQueuedWhileBusyRunInTurn_data()
{
    QTest::addColumn<int>("next"); // queued right behind a "DATA1" write

    QTest::newRow("close") << int(ConnectionModel::ActionClose);
    QTest::newRow("reset") << int(ConnectionModel::ActionReset);
    QTest::newRow("search") << int(ConnectionModel::ActionSearch);
    QTest::newRow("another write") << int(ConnectionModel::ActionWrite);
}

// The probe kind waits for BlueZ in an event loop of its own; a call queued
// meanwhile (the user resets or closes while a poll runs) must still wait its turn,
// as with every other kind, and never run inside the operation before it.
void tst_ProbeLive::operationsQueuedWhileBusyRunInTurn()
{
    UNDER_SIMULATOR((QStringList{QStringLiteral("--probe"), QStringLiteral("type=310")}));
    QFETCH(int, next);

    Live live;
    QCOMPARE(live.search(), int(ConnectionModel::ErrorNone));
    QCOMPARE(live.open(pressureAddress), int(ConnectionModel::ErrorNone));
    QSignalSpy actions(live.manager.get(), &ConnectionModelManager::currentActionChanged);
    QSignalSpy ended(live.manager.get(), &ConnectionModelManager::errorChanged);
    QSignalSpy sets(live.manager.get(), &ConnectionModelManager::receivedDataSetChanged);
    Orvand::invokeQueued(live.probe, &ConnectionModel::write, pressureAddress, data1);
    switch (next) {
    case ConnectionModel::ActionClose:
        Orvand::invokeQueued(live.probe, &ConnectionModel::close, pressureAddress);
        break;
    case ConnectionModel::ActionReset:
        Orvand::invokeQueued(live.probe, &ConnectionModel::reset);
        break;
    case ConnectionModel::ActionSearch:
        Orvand::invokeQueued(live.probe, &ConnectionModel::search);
        break;
    default:
        Orvand::invokeQueued(live.probe, &ConnectionModel::write, pressureAddress, data1);
    }
    // A search closes the open probe first.
    const QString second = QString::number(next);
    const QStringList expected = next == ConnectionModel::ActionSearch
        ? QStringList{QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("0"), second, QStringLiteral("0")}
        : QStringList{QStringLiteral("5"), QStringLiteral("0"), second, QStringLiteral("0")};
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), expected.size() / 2, 20000);
    for (const QList<QVariant> &signal : qAsConst(ended))
        QCOMPARE(signal.at(0).value<ConnectionModel::ErrorType>(), ConnectionModel::ErrorNone);
    // The open's own return to idle may still have been on its way.
    const auto sequence = [&actions] {
        QStringList numbers;
        for (const QList<QVariant> &signal : qAsConst(actions))
            numbers << QString::number(signal.at(0).value<ConnectionModel::ActionType>());
        while (numbers.value(0) == QLatin1String("0"))
            numbers.removeFirst();
        return numbers;
    };
    QTRY_COMPARE(sequence(), expected);
    // The first write read the probe and handed on its values.
    QVERIFY(!sets.isEmpty());
    QVERIFY(describe(Telvix::sortedByIndex(sets.first().at(0).value<Telvix::DataMultiHash>()))
                .contains(QStringLiteral("12|Pressure|12.346|11|Measurement|14")));
}

void tst_ProbeLive::quitWhileBusy_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("destroy"); // the manager goes instead of being told to quit

    const QStringList neverResolve{QStringLiteral("--never-resolve")};
    QTest::newRow("quit while searching") << QStringList() << int(ConnectionModel::ActionSearch) << false;
    QTest::newRow("quit while opening") << neverResolve << int(ConnectionModel::ActionOpen) << false;
    QTest::newRow("manager destroyed while searching") << QStringList() << int(ConnectionModel::ActionSearch) << true;
    QTest::newRow("manager destroyed while opening") << neverResolve << int(ConnectionModel::ActionOpen) << true;
}

// Quitting must not wait for the radio: the search and the open go on for a minute
// here, and the quit still returns. How long it took is printed for the record.
void tst_ProbeLive::quitWhileBusy()
{
    QFETCH(QStringList, simulator);
    UNDER_SIMULATOR(simulator);
    QFETCH(int, action);
    QFETCH(bool, destroy);

    const bool opening = action == ConnectionModel::ActionOpen;
    // The open waits up to a minute for the services; the search lasts a minute
    // (a quick search comes first, so that the open has a probe to wait for).
    auto live = std::make_unique<Live>(60000, opening ? 10000 : 60000, opening ? 300 : 60000);
    if (opening)
        QCOMPARE(live->search(), int(ConnectionModel::ErrorNone));
    QSignalSpy actions(live->manager.get(), &ConnectionModelManager::currentActionChanged);
    if (opening)
        Orvand::invokeQueued(live->probe, &ConnectionModel::open, pressureAddress);
    else
        Orvand::invokeQueued(live->probe, &ConnectionModel::search);
    const auto started = [&actions, action] {
        for (const QList<QVariant> &signal : qAsConst(actions)) {
            if (signal.at(0).value<ConnectionModel::ActionType>() == action)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(started(), 20000);
    QVERIFY(live->probe->currentAction() == action);

    QSignalSpy destroyed(live->probe, &QObject::destroyed);
    QElapsedTimer clock;
    clock.start();
    if (destroy) {
        live->model.reset();
        live->manager.reset();
    } else {
        live->manager->onAboutToQuit();
    }
    const qint64 took = clock.elapsed();
    qInfo("%s: returned after %lld ms", QTest::currentDataTag(), took);
    QCOMPARE(destroyed.size(), 1);
    QVERIFY(!destroy || !live->manager);
    if (!destroy)
        QVERIFY(live->manager->connections().isEmpty());
}

void tst_ProbeLive::livedriverPrintsProbeValues_data()
{
    QTest::addColumn<QString>("address"); // empty: the first probe found
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("310 first found") << QString()
                                     << QStringList{QStringLiteral("248;DeviceInfo;Serial Number;4711000001310;;0s"),
                                                    QStringLiteral("12;Measurement;Pressure;12.346;hPa;0s")};
    QTest::newRow("420 by address") << flowAddress
                                    << QStringList{QStringLiteral("248;DeviceInfo;Serial Number;4711000002420;;0s"),
                                                   QStringLiteral("115;UserSetting;;Tessaro ST;;0s"),
                                                   QStringLiteral("161;Measurement;Volume flow;1.5;l/min;0s"),
                                                   QStringLiteral("5;Measurement;Temperature;21.4;°C;0s")};
}

// The headless driver as the user runs it, under probesim's default probes.
void tst_ProbeLive::livedriverPrintsProbeValues()
{
    QFETCH(QString, address);
    QFETCH(QStringList, lines);

    QStringList arguments{QStringLiteral("--"), QStringLiteral(LIVEDRIVER_PATH), QStringLiteral("--connection"),
                          QStringLiteral("Bluetooth Smart"), QStringLiteral("--format"), QStringLiteral("CSV"),
                          QStringLiteral("--seconds"), QStringLiteral("2")};
    if (!address.isEmpty())
        arguments << QStringLiteral("--address") << address;
    QProcess driver;
    driver.start(QStringLiteral(TELVIX_PROBESIM), arguments);
    QVERIFY(driver.waitForFinished(120000));
    const QString output = QString::fromUtf8(driver.readAllStandardOutput());
    const QString progress = QString::fromUtf8(driver.readAllStandardError());
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(progress));
    QVERIFY2(progress.contains(QStringLiteral("Opened %1,").arg(address.isEmpty() ? pressureAddress : address)),
             qPrintable(progress));

    // Every answer printed is the probe's whole answer.
    const QStringList printed = output.split(QStringLiteral("\r\n"));
    const int answers = output.count(QStringLiteral("Device Name;"));
    QVERIFY2(answers > 0, qPrintable(output + progress));
    for (const QString &line : lines) {
        QVERIFY2(printed.count(line) == answers, qPrintable(line + QLatin1String(" not in every answer:\n") + output));
    }
}

QTEST_GUILESS_MAIN(tst_ProbeLive)
#include "tst_probelive.moc"
