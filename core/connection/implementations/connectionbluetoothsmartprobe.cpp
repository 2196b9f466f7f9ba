#include "connectionbluetoothsmartprobe.h"

#include "connectionbluetoothsmartbluez.h"
#include "devicecapbs.h"
#include "gattidentifiers.h"

#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <utility>

namespace Orvand {

namespace {

// How often a wait looks whether the program is quitting.
constexpr int interruptionCheckMs = 50;
// Requests of one device read: the five Device Information characteristics.
constexpr int deviceInformationReads = 5;

// The names of a probe's device items, for the data view, which shows item names
// translated in this context.
[[maybe_unused]] const char *const deviceItemNames[] = {
    QT_TRANSLATE_NOOP("data1Description", "Device Name"),
    QT_TRANSLATE_NOOP("data1Description", "Manufacturer"),
    QT_TRANSLATE_NOOP("data1Description", "Serial Number"),
    QT_TRANSLATE_NOOP("data1Description", "Hardware Revision"),
    QT_TRANSLATE_NOOP("data1Description", "Firmware Revision"),
    QT_TRANSLATE_NOOP("data1Description", "Software Revision"),
};

// The DATA1 ids of an instrument's identity, for the probe's items that say the
// same: the outputs (a ZIV result's Instrument above all) then name the probe as
// they name any instrument. The other items stay under -1.
int instrumentItemId(const QString &probeItemName)
{
    static const QHash<QString, int> ids = {
        {QStringLiteral("Manufacturer"), 240},
        {QStringLiteral("Device Name"), 241},
        {QStringLiteral("Firmware Revision"), 242},
        {QStringLiteral("Serial Number"), 248},
    };
    return ids.value(probeItemName, -1);
}

} // namespace

ConnectionBluetoothSmartProbe::ConnectionBluetoothSmartProbe(QObject *parent)
    : ConnectionModel(parent)
{
    setName(tr("Bluetooth Smart"));
    m_descriptions.load();
}

ConnectionBluetoothSmartProbe::~ConnectionBluetoothSmartProbe()
{
    if (isOpen())
        close(openAddress());
    // The device follows the connection; it goes first.
    delete m_device;
    delete m_probeConnection;
}

void ConnectionBluetoothSmartProbe::setSearchTimes(int longestMs, int quietMs)
{
    m_searchLongestMs = longestMs;
    m_searchQuietMs = quietMs;
    if (m_probeConnection)
        m_probeConnection->setSearchTimes(longestMs, quietMs);
}

void ConnectionBluetoothSmartProbe::setStepTimeout(int ms)
{
    m_stepTimeoutMs = ms;
    if (m_probeConnection)
        m_probeConnection->setStepTimeout(ms);
}

Telvix::ConnectionBluetoothSmartBluez *ConnectionBluetoothSmartProbe::probeConnection()
{
    if (m_probeConnection)
        return m_probeConnection;
    m_probeConnection = new Telvix::ConnectionBluetoothSmartBluez(this);
    if (m_searchLongestMs >= 0)
        m_probeConnection->setSearchTimes(m_searchLongestMs, m_searchQuietMs);
    if (m_stepTimeoutMs >= 0)
        m_probeConnection->setStepTimeout(m_stepTimeoutMs);
    connect(m_probeConnection, &Telvix::Connection::statusMessageChanged, this,
            &ConnectionBluetoothSmartProbe::onProbeStatusMessage);
    connect(m_probeConnection, &Telvix::Connection::receivedGattDataChanged, this,
            [this](const QByteArray &data, Telvix::Connection *, const QString &, const QBluetoothUuid &,
                   const QBluetoothUuid &characteristic, const QByteArray &) {
                if (characteristic == Telvix::Gatt::capbsValue0Characteristic)
                    m_valueRecord = data;
            });
    return m_probeConnection;
}

void ConnectionBluetoothSmartProbe::onProbeStatusMessage(const QString &text, Telvix::Connection *,
                                                         const QString &address)
{
    // An open tells the firmware revision both from the discovery and from the device read.
    if (text == m_lastStatusMessage)
        return;
    // What a search found, the base announces itself; only why it failed is news.
    if (m_probeConnection->currentAction() == Telvix::ActionSearch) {
        m_searchMessages.append(text);
        return;
    }
    m_lastStatusMessage = text;
    // Trying to reach a lost probe again is done without a word.
    if (isReopening())
        return;
    // Why a read failed, or why the link dropped between two reads, becomes part of the
    // message that the probe is lost; a message of its own beside it would say the same
    // twice.
    if (isOpen() && (currentAction() == ActionWrite || currentAction() == ActionNone)) {
        m_writeMessage = text;
        return;
    }
    setStatusMessage(text, address);
}

ConnectionModel::ErrorType ConnectionBluetoothSmartProbe::runAndWait(int action, int count,
                                                                      const std::function<void()> &start)
{
    ErrorType result = ErrorNone;
    int ended = 0;
    QEventLoop loop;
    connect(probeConnection(), &Telvix::Connection::errorChanged, &loop,
            [&](Telvix::ErrorType error, Telvix::ActionType errorAction) {
                if (errorAction != action)
                    return;
                if (result == ErrorNone)
                    result = ErrorType(error);
                if (++ended == count)
                    loop.quit();
            });
    QTimer interruptionCheck;
    connect(&interruptionCheck, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested())
            loop.quit();
    });
    interruptionCheck.start(interruptionCheckMs);
    start();
    if (ended < count && !isInterruptionRequested()) {
        ++m_waits;
        loop.exec();
        --m_waits;
    }
    if (m_waits == 0) {
        // Queued behind what is still to run of this operation, in the order they came;
        // a further wait of the operation holds them back again.
        const QList<std::function<void()>> deferred = std::exchange(m_deferredOperations, {});
        for (const std::function<void()> &operation : deferred)
            QMetaObject::invokeMethod(this, operation, Qt::QueuedConnection);
        if (m_deletionDeferred) {
            m_deletionDeferred = false;
            deleteLater();
        }
    }
    if (ended < count)
        return ErrorInterrupted;
    return result;
}

bool ConnectionBluetoothSmartProbe::deferWhileWaiting(const std::function<void()> &operation)
{
    if (m_waits == 0)
        return false;
    m_deferredOperations.append(operation);
    return true;
}

bool ConnectionBluetoothSmartProbe::reset()
{
    return !deferWhileWaiting([this] { reset(); }) && ConnectionModel::reset();
}

bool ConnectionBluetoothSmartProbe::search()
{
    return !deferWhileWaiting([this] { search(); }) && ConnectionModel::search();
}

bool ConnectionBluetoothSmartProbe::open(const QString &address)
{
    return !deferWhileWaiting([this, address] { open(address); }) && ConnectionModel::open(address);
}

bool ConnectionBluetoothSmartProbe::close(const QString &address)
{
    return !deferWhileWaiting([this, address] { close(address); }) && ConnectionModel::close(address);
}

bool ConnectionBluetoothSmartProbe::write(const QString &address, const QString &dataToWrite)
{
    return !deferWhileWaiting([this, address, dataToWrite] { write(address, dataToWrite); })
        && ConnectionModel::write(address, dataToWrite);
}

void ConnectionBluetoothSmartProbe::addAppearedDevice(const SearchResult &device)
{
    if (!deferWhileWaiting([this, device] { addAppearedDevice(device); }))
        ConnectionModel::addAppearedDevice(device);
}

void ConnectionBluetoothSmartProbe::dropVanishedDevice(const QString &address)
{
    if (!deferWhileWaiting([this, address] { dropVanishedDevice(address); }))
        ConnectionModel::dropVanishedDevice(address);
}

SearchResult ConnectionBluetoothSmartProbe::searchResultForProbe(const QString &advertisedName,
                                                                 const QString &address)
{
    const Telvix::SearchResult probe =
        Telvix::ConnectionBluetoothSmartBluez::searchResultFromAdvertisement(advertisedName, address);
    SearchResult result;
    result.name = probe.name;
    result.serialNumber = probe.serialNumber;
    result.address = probe.address;
    result.extra = probe.extra;
    return result;
}

bool ConnectionBluetoothSmartProbe::event(QEvent *event)
{
    // The manager's deleteLater() at quitting comes from another thread, and Qt delivers
    // such a deletion in any event loop, the wait's own as well: the object would go
    // while the operation that waits still runs on it. The wait hands it on to the
    // thread's own loop when it is over.
    if (event->type() == QEvent::DeferredDelete && m_waits > 0) {
        m_deletionDeferred = true;
        return true;
    }
    return ConnectionModel::event(event);
}

void ConnectionBluetoothSmartProbe::dropDevice()
{
    delete m_device;
    m_deviceData.clear();
    m_valueRecord.clear();
}

ConnectionModel::ErrorType ConnectionBluetoothSmartProbe::doReset()
{
    m_lastStatusMessage.clear();
    dropDevice();
    return runAndWait(Telvix::ActionReset, 1, [this] { m_probeConnection->queueReset(); });
}

ConnectionModel::ErrorType ConnectionBluetoothSmartProbe::doSearch(SearchResultList &results)
{
    m_lastStatusMessage.clear();
    m_searchMessages.clear();
    const ErrorType error = runAndWait(Telvix::ActionSearch, 1, [this] { m_probeConnection->queueSearch(); });
    if (error != ErrorNone) {
        for (const QString &message : qAsConst(m_searchMessages))
            setStatusMessage(message, QString());
    }
    const Telvix::SearchResultList found = m_probeConnection->searchResultList();
    for (const Telvix::SearchResult &probe : found) {
        SearchResult result;
        result.name = probe.name;
        result.serialNumber = probe.serialNumber;
        result.address = probe.address;
        result.extra = probe.extra;
        results.append(result);
    }
    return error;
}

ConnectionModel::ErrorType ConnectionBluetoothSmartProbe::doOpen(const QString &address)
{
    m_lastStatusMessage.clear();
    m_writeMessage.clear();
    dropDevice();
    const ErrorType error =
        runAndWait(Telvix::ActionOpen, 1, [this, address] { m_probeConnection->queueOpen(address); });
    if (error != ErrorNone)
        return error;
    m_device = new Telvix::DeviceCapbs(m_probeConnection, address, this);
    // Read once: a probe's identity does not change while it is open. A failing read
    // still gives its items (empty), and the values may well be readable.
    runAndWait(Telvix::ActionReadCharacteristic, deviceInformationReads, [this] { m_device->requestDeviceData(); });
    m_deviceData = m_device->deviceData();
    return isInterruptionRequested() ? ErrorInterrupted : ErrorNone;
}

ConnectionModel::ErrorType ConnectionBluetoothSmartProbe::doClose()
{
    m_lastStatusMessage.clear();
    const QString address = openAddress();
    dropDevice();
    return runAndWait(Telvix::ActionClose, 1, [this, address] { m_probeConnection->queueClose(address); });
}

ConnectionModel::ErrorType ConnectionBluetoothSmartProbe::doWrite(const QString &dataToWrite, QByteArray &received)
{
    if (dataToWrite != QLatin1String("DATA1"))
        return ErrorNotSupported;
    if (!m_device)
        return ErrorNotOpen;
    m_valueRecord.clear();
    bool published = false;
    const QMetaObject::Connection publication =
        connect(m_device, &Telvix::Device::measurementDataChanged, this, [&published] { published = true; });
    const ErrorType error =
        runAndWait(Telvix::ActionReadCharacteristic, 1, [this] { m_device->requestMeasurementData(); });
    disconnect(publication);
    // A failed read leaves its slots reading "No Data": that is no value the probe
    // sent, and it must not replace the last values that it did send.
    if (published && error == ErrorNone)
        setReceivedDataSet(
            liveDataSet(m_deviceData, m_device->measurementData(), m_descriptions, this, openAddress()),
            openAddress(), dataToWrite);
    received = m_valueRecord.toHex(' ').toUpper();
    const QString message = std::exchange(m_writeMessage, QString());
    if (!message.isEmpty()) {
        if (error == ErrorDeviceAccess || error == ErrorDongleAccess)
            setLostReason(message);
        else
            setStatusMessage(message, openAddress());
    }
    return error;
}

Telvix::DataMultiHash ConnectionBluetoothSmartProbe::liveDataSet(const Telvix::DataMultiHash &deviceData,
                                                                 const Telvix::DataMultiHash &measurementData,
                                                                 const Telvix::DataDescriptionTable &descriptions,
                                                                 QObject *connection, const QString &address)
{
    Telvix::R8800MeasurementApplication application = Telvix::ApplicationUnknown;
    Telvix::forEachItemOf(measurementData, Telvix::applicationItemId,
                          [&application](const Telvix::DataItem &item) {
                              application = Telvix::applicationFromText(item.value);
                          });
    Telvix::DataMultiHash device;
    for (Telvix::DataItem item : Telvix::sortedByIndex(deviceData)) {
        item.id = instrumentItemId(item.name);
        item.dataType = Telvix::DataTypeDeviceInfo;
        item.connection = connection;
        item.address = address;
        device.insert(item.id, item);
    }
    Telvix::DataMultiHash measurement = measurementData;
    for (Telvix::DataItem &item : measurement) {
        if (item.id >= 0 && descriptions.contains(item.id)) {
            const Telvix::DataDescription &row = descriptions.description(item.id);
            item.dataType = row.dataType;
            item.scaleMin = row.scaleMin;
            item.scaleMax = row.scaleMax;
            item.valueMin = row.valueMin;
            item.valueMax = row.valueMax;
        }
        item.measurementApplication = application;
        item.connection = connection;
        // The probe device leaves its application item without an origin.
        item.address = address;
    }
    return Telvix::unite(device, measurement);
}

} // namespace Orvand
