// Qt 5.15's library exports only the variant of QBluetoothDeviceInfo::serviceUuids
// that its headers hide once deprecated functions before 5.15 are switched off;
// this file alone lets the headers declare it.
#undef QT_DISABLE_DEPRECATED_BEFORE
// The value is a Qt version with one byte each for major, minor and patch: 0x05, 0x0C, 0x00 is
// 5.12.0. It has to be set before the first Qt header is included, because the headers read it
// when they decide what to declare.
#define QT_DISABLE_DEPRECATED_BEFORE 0x050C00

#include "connectionbluetoothsmartbluez.h"

#include "gattidentifiers.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLowEnergyController>
#include <QLowEnergyService>

namespace Telvix {

namespace {

// The name BlueZ holds on the system bus while it is running.
const QString bluezService = QStringLiteral("org.bluez");

// Accepts six or more letters and digits with at least one digit among them. "A12345" passes;
// "12345" is too short, "Sensor" has no digit and "12-3456" contains a hyphen.
bool looksLikeSerialNumber(const QString &word)
{
    if (word.size() < 6)
        return false;
    bool hasDigit = false;
    for (const QChar c : word) {
        if (!c.isLetterOrNumber())
            return false;
        hasDigit = hasDigit || c.isDigit();
    }
    return hasDigit;
}

} // namespace

ConnectionBluetoothSmartBluez::ConnectionBluetoothSmartBluez(QObject *parent)
    : Connection(parent)
{
    setConnectionType(ConnectionTypeBluetoothSmart);
    m_stepTimer.setSingleShot(true);
    m_quietTimer.setSingleShot(true);
    // In milliseconds. A search ends this long after the last new probe was found, unless
    // setSearchTimes sets another value.
    m_quietTimer.setInterval(1500);
    connect(&m_stepTimer, &QTimer::timeout, this, &ConnectionBluetoothSmartBluez::onStepTimeout);
    connect(&m_quietTimer, &QTimer::timeout, this, [this] {
        // Guards against a timeout that arrives after the search was ended in another way.
        if (m_pending.action == ActionSearch)
            finishSearch(ErrorNone);
    });
    // Probes found earlier can be opened again without a new search.
    loadSearchResults();
}

ConnectionBluetoothSmartBluez::~ConnectionBluetoothSmartBluez()
{
    // Nothing may call back into this object once its destruction began.
    m_stepTimer.stop();
    m_quietTimer.stop();
    // Both calls cut the signal connections before they stop anything, as stopping the agent or
    // the link can emit signals into an object half destroyed.
    stopSearch();
    dropController();
}

// The longest time is read when a search starts, so a change applies to the next one.
void ConnectionBluetoothSmartBluez::setSearchTimes(int longestMs, int quietMs)
{
    m_searchLongestMs = longestMs;
    m_quietTimer.setInterval(quietMs);
}

// Read each time the step timer is started; a step already running keeps its old limit.
void ConnectionBluetoothSmartBluez::setStepTimeout(int ms)
{
    m_stepTimeoutMs = ms;
}

// Builds a result from the advertised name alone, taking the last word as serial number if it
// looks like one. "Probe #A12345" keeps its full name and gets the serial number "A12345"; a name
// of a single word gets none, even if that word would qualify. The connection is filled in later
// by searchFinished.
SearchResult ConnectionBluetoothSmartBluez::searchResultFromAdvertisement(const QString &advertisedName,
                                                                         const QString &address)
{
    SearchResult result;
    result.name = advertisedName.trimmed();
    result.address = address;
    result.devicePlatform = DevicePlatformCapbs;
    const QStringList words = result.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1) {
        QString last = words.last();
        // One leading '#' is taken off before the test, which accepts letters and digits alone.
        if (last.startsWith(QLatin1Char('#')))
            last.remove(0, 1);
        if (looksLikeSerialNumber(last))
            result.serialNumber = last;
    }
    return result;
}

// Checked before Qt Bluetooth is asked anything: without BlueZ on the bus Qt
// would settle on its BlueZ 4 backend for the rest of the process.
QString ConnectionBluetoothSmartBluez::bluetoothProblem(QBluetoothAddress *adapterAddress) const
{
    // The order counts: the bus interface is null without a connection, so it is tested before the
    // service name is looked up through it.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(bluezService))
        return tr("Bluetooth is not available: BlueZ is not running");
    const QList<QBluetoothHostInfo> adapters = QBluetoothLocalDevice::allDevices();
    if (adapters.isEmpty())
        return tr("No Bluetooth adapter found");
    // The first adapter listed is the one that is checked and handed out; further adapters are not
    // considered.
    QBluetoothLocalDevice adapter(adapters.first().address());
    if (adapter.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        return tr("The Bluetooth adapter is switched off");
    // Written just when no problem was found. An empty return text means that Bluetooth can be
    // used.
    if (adapterAddress)
        *adapterAddress = adapters.first().address();
    return QString();
}

void ConnectionBluetoothSmartBluez::startStep(const Pending &pending)
{
    // The new number makes a finish still waiting in the event loop for an earlier step outdated;
    // see finishPending.
    ++m_step;
    m_pending = pending;
    // A search normally ends by itself within its longest time, so the timer adds the step limit
    // on top and catches an agent that stays silent. With 10000 ms for the search and 5000 ms per
    // step it fires after 15000 ms.
    m_stepTimer.start(pending.action == ActionSearch ? m_searchLongestMs + m_stepTimeoutMs : m_stepTimeoutMs);
}

void ConnectionBluetoothSmartBluez::finishPending(ErrorType error, const QByteArray &receivedData)
{
    // A device counts its answers only after its request was queued, so a GATT
    // request never ends inside its own hook; it ends from the event loop.
    if (m_inRequest) {
        // The number tells whether the step is still the same when the queued call runs. If this
        // is step 7 and a reset or another finish has raised m_step to 8 by then, the call does
        // nothing.
        const quint64 step = m_step;
        QMetaObject::invokeMethod(
            this,
            [this, step, error, receivedData] {
                if (m_step == step)
                    finishPending(error, receivedData);
            },
            Qt::QueuedConnection);
        return;
    }
    // Cleared first, so that whatever the reporters set off cannot finish it twice.
    ++m_step;
    const Pending pending = m_pending;
    m_pending = Pending();
    // Stopped before the reporter runs, because the reporter can start the next command, which
    // sets its own m_pending and starts this timer again. For the same reason nothing follows the
    // switch.
    m_stepTimer.stop();
    switch (pending.action) {
    case ActionSearch:
        // Probes found so far are passed on with an error as well.
        searchFinished(error, m_found.values());
        break;
    case ActionOpen:
        openFinished(error, pending.address);
        break;
    case ActionClose:
        closeFinished(error, pending.address);
        break;
    case ActionReadCharacteristic:
        readCharacteristicFinished(error, pending.address, pending.serviceUuid, pending.characteristicUuid,
                                   receivedData);
        break;
    case ActionWriteCharacteristic:
        writeCharacteristicFinished(error, pending.address, pending.serviceUuid, pending.characteristicUuid,
                                    pending.data, receivedData);
        break;
    case ActionWriteDescriptor:
        writeDescriptorFinished(error, pending.address, pending.serviceUuid, pending.characteristicUuid,
                                pending.descriptorUuid, pending.data);
        break;
    // With nothing pending there is no action to end, so no reporter is called.
    default:
        break;
    }
}

void ConnectionBluetoothSmartBluez::doReset()
{
    // Through the queue nothing is pending here, but a direct call of reset() can arrive in the
    // middle of an action. That action is dropped without a report of its own, and the new step
    // number cancels a finish it may have queued. m_deviceInfos is kept, so probes found earlier
    // can still be opened.
    ++m_step;
    m_pending = Pending();
    m_stepTimer.stop();
    m_quietTimer.stop();
    stopSearch();
    dropController();
    m_linkLost = false;
    resetFinished(ErrorNone);
}

void ConnectionBluetoothSmartBluez::doSearch()
{
    // Device details in m_deviceInfos are not cleared, so a probe that this search misses can
    // still be opened by its earlier details.
    m_found.clear();
    const QString problem = bluetoothProblem();
    if (!problem.isEmpty()) {
        setStatusMessage(problem, QString());
        // Reported directly rather than through finishPending, since no step has been started yet.
        searchFinished(ErrorDongleAccess, {});
        return;
    }
    stopSearch();
    m_agent = new QBluetoothDeviceDiscoveryAgent(this);
    m_agent->setLowEnergyDiscoveryTimeout(m_searchLongestMs);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            &ConnectionBluetoothSmartBluez::onDeviceDiscovered);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] {
        if (m_pending.action == ActionSearch)
            finishSearch(ErrorNone);
    });
    connect(m_agent, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error),
            this, [this](QBluetoothDeviceDiscoveryAgent::Error) {
                // The agent can report an error when the search is no longer pending; ending it
                // again would disturb the action that followed.
                if (m_pending.action != ActionSearch)
                    return;
                // The text has to be fetched before finishSearch, which lets go of the agent.
                setStatusMessage(tr("Search failed: %1").arg(m_agent->errorString()), QString());
                finishSearch(ErrorDongleAccess);
            });
    // The step is registered before the agent starts: the handlers above ignore signals while no
    // search is pending, so an error emitted from within start() would be lost.
    Pending pending;
    pending.action = ActionSearch;
    startStep(pending);
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void ConnectionBluetoothSmartBluez::onDeviceDiscovered(const QBluetoothDeviceInfo &info)
{
    // Just devices that advertise the measurement service count as probes; others neither appear
    // in the list nor extend the search.
    if (m_pending.action != ActionSearch || !info.serviceUuids().contains(Gatt::capbsService))
        return;
    // BlueZ writes addresses with capitals; so do we, so that cached results match.
    const QString address = info.address().toString().toUpper();
    // A repeated advertisement refreshes the entry but does not extend the search. With a quiet
    // time of 1500 ms, new probes at 0 s and 1 s end it at 2.5 s, even if the first one advertises
    // again at 2 s.
    if (!m_found.contains(address))
        m_quietTimer.start();
    m_found.insert(address, searchResultFromAdvertisement(info.name(), address));
    // Kept under the same capital-letter address that doOpen uses for its lookup.
    m_deviceInfos.insert(address, info);
}

// The agent is stopped before the finish is reported, because the report may start a queued search
// at once, and stopping afterwards would hit the agent of that new search.
void ConnectionBluetoothSmartBluez::finishSearch(ErrorType error)
{
    m_quietTimer.stop();
    stopSearch();
    finishPending(error);
}

void ConnectionBluetoothSmartBluez::stopSearch()
{
    if (!m_agent)
        return;
    // Signals are cut first, so that stopping cannot end the search a second time. Deletion is
    // deferred because this can be called from one of the agent's own signals.
    m_agent->disconnect(this);
    m_agent->stop();
    m_agent->deleteLater();
    m_agent = nullptr;
}

void ConnectionBluetoothSmartBluez::dropController()
{
    // The service objects belong to the controller and are deleted with it, so the pointers to
    // them are dropped first.
    m_services.clear();
    if (!m_controller)
        return;
    QLowEnergyController *controller = m_controller;
    // Cleared before anything below can emit, so that onControllerGone finds no controller and
    // returns.
    m_controller = nullptr;
    // The services are children of the controller and have their own connections to this object,
    // which the disconnect of the controller does not cover.
    for (QObject *child : controller->children())
        child->disconnect(this);
    controller->disconnect(this);
    if (controller->state() != QLowEnergyController::UnconnectedState)
        controller->disconnectFromDevice();
    // Deferred, since several callers run inside a signal of this controller or of one of its
    // services.
    controller->deleteLater();
}

void ConnectionBluetoothSmartBluez::doOpen(const QString &address)
{
    QBluetoothAddress adapterAddress;
    const QString problem = bluetoothProblem(&adapterAddress);
    if (!problem.isEmpty()) {
        setStatusMessage(problem, address);
        // No step has been started yet, so the early exits call the reporter directly.
        openFinished(ErrorDongleAccess, address);
        return;
    }
    const QBluetoothAddress remote(address);
    // Null when the text cannot be read as a Bluetooth address.
    if (remote.isNull()) {
        setStatusMessage(tr("Cannot connect to %1").arg(address), address);
        openFinished(ErrorDeviceAccess, address);
        return;
    }
    // A controller left from an earlier link, to this probe or another, is given up before the new
    // one is made.
    dropController();
    m_linkLost = false;
    const auto info = m_deviceInfos.constFind(address.toUpper());
    // A probe known only from the cached results is reached through the adapter
    // by address; Qt refuses an address without a local adapter.
    m_controller = info != m_deviceInfos.cend() ? QLowEnergyController::createCentral(*info, this)
                                                : QLowEnergyController::createCentral(remote, adapterAddress, this);
    connect(m_controller, &QLowEnergyController::connected, this, [this] {
        if (m_pending.action != ActionOpen)
            return;
        // The limit starts anew for each stage of an open, so connecting and discovering services
        // may each take the full step time.
        m_stepTimer.start(m_stepTimeoutMs);
        m_controller->discoverServices();
    });
    connect(m_controller, &QLowEnergyController::discoveryFinished, this,
            &ConnectionBluetoothSmartBluez::onServicesDiscovered);
    // Both the error signal and the drop to unconnected lead to the same handler. If both come,
    // the second finds the controller already dropped.
    connect(m_controller, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
            &ConnectionBluetoothSmartBluez::onControllerGone);
    connect(m_controller, &QLowEnergyController::stateChanged, this, [this](QLowEnergyController::ControllerState state) {
        if (state == QLowEnergyController::UnconnectedState)
            onControllerGone();
    });

    Pending pending;
    pending.action = ActionOpen;
    pending.address = address;
    // Registered before connecting, so that a failure reported from within connectToDevice already
    // finds the open it has to end.
    startStep(pending);
    m_controller->connectToDevice();
}

void ConnectionBluetoothSmartBluez::onServicesDiscovered()
{
    if (m_pending.action != ActionOpen || !m_controller)
        return;
    m_stepTimer.start(m_stepTimeoutMs);
    const QList<QBluetoothUuid> offered = m_controller->services();
    // A service that is not offered is skipped; one of the two is enough for the open to go on.
    for (const QBluetoothUuid &uuid : {Gatt::deviceInformationService, Gatt::capbsService}) {
        if (!offered.contains(uuid))
            continue;
        // The controller becomes the parent, which ties the life of the service object to the link
        // and lets dropController reach it through children().
        QLowEnergyService *service = m_controller->createServiceObject(uuid, m_controller);
        if (!service)
            continue;
        m_services.insert(uuid, service);
        connect(service, &QLowEnergyService::stateChanged, this, &ConnectionBluetoothSmartBluez::onServiceStateChanged);
        connect(service, &QLowEnergyService::characteristicRead, this,
                [this, uuid](const QLowEnergyCharacteristic &characteristic, const QByteArray &value) {
                    // An answer counts just if it fits the request now waiting. One that arrives
                    // after its request timed out finds no pending read, or one for another
                    // characteristic, and is ignored.
                    if (m_pending.action == ActionReadCharacteristic && m_pending.serviceUuid == uuid
                        && m_pending.characteristicUuid == characteristic.uuid())
                        finishPending(ErrorNone, value);
                });
        connect(service, &QLowEnergyService::characteristicWritten, this,
                [this, uuid](const QLowEnergyCharacteristic &characteristic, const QByteArray &) {
                    if (m_pending.action == ActionWriteCharacteristic && m_pending.serviceUuid == uuid
                        && m_pending.characteristicUuid == characteristic.uuid())
                        finishPending(ErrorNone);
                });
        connect(service, &QLowEnergyService::descriptorWritten, this,
                [this, uuid](const QLowEnergyDescriptor &descriptor, const QByteArray &) {
                    if (m_pending.action == ActionWriteDescriptor && m_pending.serviceUuid == uuid
                        && m_pending.descriptorUuid == descriptor.uuid())
                        finishPending(ErrorNone);
                });
        connect(service, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
                [this, uuid](QLowEnergyService::ServiceError) {
                    // While an open is pending, its service identifier is unset and matches no
                    // service, so errors of the details discovery are passed over here; the open
                    // then ends through the service state or the time limit.
                    const ActionType action = m_pending.action;
                    if (m_pending.serviceUuid != uuid
                        || (action != ActionReadCharacteristic && action != ActionWriteCharacteristic
                            && action != ActionWriteDescriptor))
                        return;
                    setStatusMessage(tr("Request to %1 failed").arg(m_pending.address), m_pending.address);
                    finishPending(ErrorDeviceAccess);
                });
    }
    if (m_services.isEmpty()) {
        // Copied because finishPending clears m_pending. The controller is dropped before the
        // finish, as the finish can start the next command.
        const QString address = m_pending.address;
        setStatusMessage(tr("%1 offers no probe services").arg(address), address);
        dropController();
        finishPending(ErrorDeviceAccess);
        return;
    }
    // The first round is started by hand, since no service has changed its state yet; later rounds
    // are set off by stateChanged.
    onServiceStateChanged();
}

// One service after the other, each once. Qt 5.15 marks a service as discovered
// with the last read of its details discovery: a service without any readable
// characteristic stays undiscovered, and the open ends at its time limit.
void ConnectionBluetoothSmartBluez::onServiceStateChanged()
{
    if (m_pending.action != ActionOpen)
        return;
    // Looks for the first service whose details are not complete. With both offered, the first
    // round starts device information, its completion leads to a round that starts the measurement
    // service, and the round after that passes the loop and finishes the open.
    for (const QBluetoothUuid &uuid : {Gatt::deviceInformationService, Gatt::capbsService}) {
        QLowEnergyService *service = m_services.value(uuid);
        if (!service || service->state() == QLowEnergyService::ServiceDiscovered)
            continue;
        if (service->state() == QLowEnergyService::InvalidService) {
            const QString address = m_pending.address;
            setStatusMessage(tr("Cannot connect to %1").arg(address), address);
            dropController();
            finishPending(ErrorDeviceAccess);
        } else if (service->state() == QLowEnergyService::DiscoveryRequired) {
            // This changes the state of the service and so leads back into this function, where
            // the service is then neither invalid nor in need of discovery, and the round just
            // returns.
            service->discoverDetails();
        }
        // Leaves after the first incomplete service, which keeps the second discovery from
        // starting alongside the first.
        return;
    }
    const QString address = m_pending.address;
    // The details discovery read the firmware revision already; no extra request for it.
    if (QLowEnergyService *information = m_services.value(Gatt::deviceInformationService)) {
        const QLowEnergyCharacteristic firmware = information->characteristic(Gatt::firmwareRevisionCharacteristic);
        if (firmware.isValid() && !firmware.value().isEmpty()) {
            // The value may be padded with NUL bytes: the text ends at the first one, so "1.05"
            // followed by two NULs is shown as "1.05".
            QByteArray text = firmware.value();
            const int nul = text.indexOf('\0');
            if (nul >= 0)
                text.truncate(nul);
            setStatusMessage(QCoreApplication::translate("Telvix::DeviceDataType", "Firmware Revision")
                                 + QLatin1String(": ") + QString::fromLatin1(text),
                             address);
        }
    }
    // Reached when each service that was created has its details, which the later requests need to
    // find their characteristics.
    finishPending(ErrorNone);
}

// The controller reports errors, drops to unconnected, or both; every case ends
// what is waiting for it.
void ConnectionBluetoothSmartBluez::onControllerGone()
{
    // Already dropped, so whatever waited for this controller has been dealt with.
    if (!m_controller)
        return;
    const bool unconnected = m_controller->state() == QLowEnergyController::UnconnectedState;
    // Outside an action there is no pending address; a link lost while idle is reported with the
    // open one.
    const QString address = m_pending.address.isEmpty() ? openAddress() : m_pending.address;
    switch (m_pending.action) {
    // Any error ends an open, whether or not the controller has reached the unconnected state.
    case ActionOpen:
        setStatusMessage(tr("Cannot connect to %1").arg(address), address);
        dropController();
        finishPending(ErrorDeviceAccess);
        return;
    case ActionClose:
        // An error alone does not prove that the link is down; the close goes on waiting for the
        // state change or the time limit.
        if (!unconnected)
            return;
        dropController();
        finishPending(ErrorNone);
        return;
    default:
        break;
    }
    // An error with the link still up is left to the service's own error signal or the time limit,
    // and a drop counts as a loss just for a device that was reported as connected.
    if (!unconnected || isDeviceConnected() == false)
        return;
    // The open address and the connected status are kept, so later requests reach startRequest and
    // fail there with a clear message. Opening the same address again needs a close first; until
    // then open() answers ErrorAlreadyOpen.
    m_linkLost = true;
    setStatusMessage(tr("Connection to %1 lost").arg(address), address);
    dropController();
    // A request under way gets no more answers from the dropped controller, so it is ended here
    // instead of at its time limit.
    if (m_pending.action == ActionReadCharacteristic || m_pending.action == ActionWriteCharacteristic
        || m_pending.action == ActionWriteDescriptor)
        finishPending(ErrorDeviceAccess);
}

void ConnectionBluetoothSmartBluez::onStepTimeout()
{
    // A copy, because finishPending clears m_pending.
    const Pending pending = m_pending;
    switch (pending.action) {
    case ActionSearch:
        // Reached when the agent reported neither an end nor an error within the extended limit
        // set by startStep.
        setStatusMessage(tr("Search failed: %1").arg(tr("no answer from BlueZ")), QString());
        finishSearch(ErrorDongleAccess);
        return;
    case ActionOpen:
        setStatusMessage(tr("No answer from %1").arg(pending.address), pending.address);
        dropController();
        finishPending(ErrorDeviceAccess);
        return;
    case ActionClose:
        // Whether or not BlueZ confirms, the link is ours no longer.
        dropController();
        finishPending(ErrorNone);
        return;
    case ActionNone:
        return;
    default:
        // Here a GATT request went unanswered. The controller is kept and the device stays open,
        // so the next request can try again.
        setStatusMessage(tr("No answer from %1").arg(pending.address), pending.address);
        finishPending(ErrorDeviceAccess);
        return;
    }
}

void ConnectionBluetoothSmartBluez::doClose(const QString &address)
{
    // After a lost link there is nothing to disconnect and no state change to wait for, so the
    // close succeeds at once.
    if (!m_controller || m_controller->state() == QLowEnergyController::UnconnectedState) {
        dropController();
        closeFinished(ErrorNone, address);
        return;
    }
    Pending pending;
    pending.action = ActionClose;
    pending.address = address;
    // Registered first, so that a controller that turns unconnected within the call below finds
    // the close pending and ends it.
    startStep(pending);
    m_controller->disconnectFromDevice();
}

// Common path of the GATT requests: registers the step, checks link, service and characteristic in
// this order, and runs the request just when the three are there. The request runs inside this
// call; its answer comes later through the signals connected in onServicesDiscovered.
void ConnectionBluetoothSmartBluez::startRequest(const Pending &pending,
                                                 const std::function<void(QLowEnergyService *)> &request)
{
    startStep(pending);
    // While this is set, finishPending queues the finish instead of reporting it. That covers the
    // failed checks below as well as signals emitted from within the request. It is set after
    // startStep, so a queued finish remembers the number of this step.
    m_inRequest = true;
    const QString address = pending.address;
    QLowEnergyService *service = m_linkLost || !m_controller ? nullptr : m_services.value(pending.serviceUuid);
    if (m_linkLost || !m_controller) {
        setStatusMessage(tr("Connection to %1 lost").arg(address), address);
        finishPending(ErrorDeviceAccess);
    } else if (!service) {
        setStatusMessage(tr("%1 has no service %2").arg(address, pending.serviceUuid.toString()), address);
        // ErrorNotSupported marks something the probe does not offer, in contrast to
        // ErrorDeviceAccess for a link that is gone.
        finishPending(ErrorNotSupported);
    } else if (!service->characteristic(pending.characteristicUuid).isValid()) {
        setStatusMessage(tr("%1 has no characteristic %2").arg(address, pending.characteristicUuid.toString()), address);
        finishPending(ErrorNotSupported);
    } else {
        request(service);
    }
    // Has to be cleared on the way out, or later finishes would be queued over and over and never
    // reach a reporter.
    m_inRequest = false;
}

void ConnectionBluetoothSmartBluez::doReadCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                                        const QBluetoothUuid &characteristicUuid)
{
    Pending pending;
    pending.action = ActionReadCharacteristic;
    pending.address = address;
    pending.serviceUuid = serviceUuid;
    pending.characteristicUuid = characteristicUuid;
    // The characteristic is looked up again inside the request, after startRequest has checked
    // that it exists. The value comes back through characteristicRead, which finishes the pending
    // read.
    startRequest(pending, [characteristicUuid](QLowEnergyService *service) {
        service->readCharacteristic(service->characteristic(characteristicUuid));
    });
}

void ConnectionBluetoothSmartBluez::doWriteCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                                         const QBluetoothUuid &characteristicUuid,
                                                         const QByteArray &data)
{
    Pending pending;
    pending.action = ActionWriteCharacteristic;
    pending.address = address;
    pending.serviceUuid = serviceUuid;
    pending.characteristicUuid = characteristicUuid;
    pending.data = data;
    startRequest(pending, [this, characteristicUuid, data](QLowEnergyService *service) {
        const QLowEnergyCharacteristic characteristic = service->characteristic(characteristicUuid);
        // A write without response gets no confirmation to wait for. A characteristic
        // that claims neither kind of write is asked with response, so that the
        // probe's refusal comes back as the error it is.
        const QLowEnergyCharacteristic::PropertyTypes properties = characteristic.properties();
        // True just for a characteristic that offers writing without response and nothing else.
        // One that offers both kinds is written with response, so the probe confirms it.
        const bool unconfirmed = (properties & QLowEnergyCharacteristic::WriteNoResponse)
                                 && !(properties & QLowEnergyCharacteristic::Write);
        service->writeCharacteristic(characteristic, data,
                                     unconfirmed ? QLowEnergyService::WriteWithoutResponse
                                                 : QLowEnergyService::WriteWithResponse);
        // The finish is queued, as the request is still running. Had the write already failed
        // inside the call, the error's finish was queued earlier with the same step number; it
        // runs first and raises m_step, so this success is discarded.
        if (unconfirmed && m_pending.action == ActionWriteCharacteristic)
            finishPending(ErrorNone);
    });
}

void ConnectionBluetoothSmartBluez::doWriteDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                                                     const QBluetoothUuid &characteristicUuid,
                                                     const QBluetoothUuid &descriptorUuid, const QByteArray &data)
{
    Pending pending;
    pending.action = ActionWriteDescriptor;
    pending.address = address;
    pending.serviceUuid = serviceUuid;
    pending.characteristicUuid = characteristicUuid;
    pending.descriptorUuid = descriptorUuid;
    pending.data = data;
    startRequest(pending, [this, address, characteristicUuid, descriptorUuid, data](QLowEnergyService *service) {
        const QLowEnergyDescriptor descriptor = service->characteristic(characteristicUuid).descriptor(descriptorUuid);
        // startRequest has checked the characteristic but not the descriptor, so that is done
        // here. The finish is queued like those of the other checks.
        if (!descriptor.isValid()) {
            setStatusMessage(tr("%1 has no descriptor %2").arg(address, descriptorUuid.toString()), address);
            finishPending(ErrorNotSupported);
            return;
        }
        // Confirmed through descriptorWritten, or ended by the service's error signal or the time
        // limit.
        service->writeDescriptor(descriptor, data);
    });
}

} // namespace Telvix
