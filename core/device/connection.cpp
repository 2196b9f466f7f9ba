/*
 * Runs device requests one at a time and reports each outcome through signals. A queued command
 * waits until no action is current, then goes to its request method, which marks the action and
 * calls a do hook that transports override. The hook must end, at once or later, in the matching
 * Finished reporter; this publishes the outcome and sets the action back to none, which starts the
 * next command. A hook that never reports stalls the queue. The open address decides which
 * requests reach a hook.
 */
#include "connection.h"

#include "gattidentifiers.h"
#include "metatypes.h"
#include "receivedtext.h"
#include "searchresultcache.h"

#include <QCoreApplication>

#include <algorithm>

namespace Telvix {

namespace {

SearchResultCache searchResultCache(const QString &group)
{
    return SearchResultCache(QCoreApplication::organizationName(), group,
                             SearchResultCache::Fields::TextsAndDevicePlatform);
}

} // namespace

Connection::Connection(QObject *parent)
    : QObject(parent)
{
    // Once per process: converters on several threads each build their connection.
    static const bool registered = [] {
        registerConnectionMetaTypes();
        // Queued signals look up argument types by name, and slots in this namespace spell the
        // pointer unqualified, so the short spelling is registered.
        registerQueuedType<Connection *>({"Connection*"});
        registerQueuedType<QBluetoothUuid>({"QBluetoothUuid"});
        return true;
    }();
    Q_UNUSED(registered)
}

Connection::~Connection() = default;

QString Connection::name() const
{
    return m_name.isEmpty() ? connectionTypeName(m_connectionType) : m_name;
}

// ---- command queue ------------------------------------------------------------

void Connection::queueReset()
{
    // Waiting commands are dropped, but a running action is not interrupted. With an open running
    // and two writes waiting, the writes vanish and the reset starts once the open has reported
    // its end.
    m_commandQueue.clear();
    Command command;
    command.type = ActionReset;
    enqueue(command);
}

void Connection::queueSearch()
{
    Command command;
    command.type = ActionSearch;
    enqueue(command);
}

void Connection::queueOpen(const QString &address)
{
    Command command;
    command.type = ActionOpen;
    command.address = address;
    enqueue(command);
}

// An empty address is resolved when the command runs, not here, so it closes whatever an earlier
// queued open has opened by then.
void Connection::queueClose(const QString &address)
{
    Command command;
    command.type = ActionClose;
    command.address = address;
    enqueue(command);
}

// The address is compared with the open one only when the command runs, so a write may be queued
// right behind the open it depends on. If the address is not open by then, the write ends with
// ErrorNotOpen.
void Connection::queueWrite(const QString &address, const QByteArray &data)
{
    Command command;
    command.type = ActionWrite;
    command.address = address;
    command.data = data;
    enqueue(command);
}

void Connection::queueReadCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                         const QBluetoothUuid &characteristicUuid)
{
    Command command;
    command.type = ActionReadCharacteristic;
    command.address = address;
    command.serviceUuid = serviceUuid;
    command.characteristicUuid = characteristicUuid;
    enqueue(command);
}

void Connection::queueWriteCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                          const QBluetoothUuid &characteristicUuid, const QByteArray &data)
{
    Command command;
    command.type = ActionWriteCharacteristic;
    command.address = address;
    command.serviceUuid = serviceUuid;
    command.characteristicUuid = characteristicUuid;
    command.data = data;
    enqueue(command);
}

void Connection::queueWriteDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                                      const QBluetoothUuid &characteristicUuid,
                                      const QBluetoothUuid &descriptorUuid, const QByteArray &data)
{
    Command command;
    command.type = ActionWriteDescriptor;
    command.address = address;
    command.serviceUuid = serviceUuid;
    command.characteristicUuid = characteristicUuid;
    command.descriptorUuid = descriptorUuid;
    command.data = data;
    enqueue(command);
}

void Connection::enqueue(const Command &command)
{
    m_commandQueue.push_back(command);
    processCommandQueue();
}

// Starts one command; the rest follow because each finished action comes back here through
// setCurrentAction. With a transport that answers synchronously, three queued writes run as nested
// calls, in queue order.
void Connection::processCommandQueue()
{
    if (m_currentAction != ActionNone || m_commandQueue.empty())
        return;
    // Taken out before it runs: running it can finish at once and re-enter this method, which must
    // then find the next command at the front.
    const Command command = std::move(m_commandQueue.front());
    m_commandQueue.pop_front();
    runCommand(command);
}

void Connection::runCommand(const Command &command)
{
    switch (command.type) {
    case ActionReset: reset(); break;
    case ActionSearch: search(); break;
    case ActionOpen: open(command.address); break;
    case ActionClose: close(command.address); break;
    case ActionWrite: write(command.address, command.data); break;
    case ActionReadCharacteristic:
        readCharacteristic(command.address, command.serviceUuid, command.characteristicUuid);
        break;
    case ActionWriteCharacteristic:
        writeCharacteristic(command.address, command.serviceUuid, command.characteristicUuid, command.data);
        break;
    case ActionWriteDescriptor:
        writeDescriptor(command.address, command.serviceUuid, command.characteristicUuid,
                        command.descriptorUuid, command.data);
        break;
    default:
        // No request method ran, so no reporter will come back to drive the queue; it has to be
        // moved on from here.
        processCommandQueue();
        break;
    }
}

// ---- requests -----------------------------------------------------------------

void Connection::reset()
{
    // The state is cleared before the hook runs, so the connection counts as closed even when the
    // reset itself ends with an error.
    setReceivedSerialData(QByteArray(), QString(), QByteArray());
    setConnectedStatus(false, QString());
    m_openAddress.clear();
    setCurrentAction(ActionReset, QString());
    doReset();
}

void Connection::search()
{
    // Marked first because doSearch may finish synchronously: marking it afterwards would
    // overwrite the reporter's ActionNone and leave the queue blocked. The other requests rely on
    // the same order.
    setCurrentAction(ActionSearch, QString());
    // This empties the cached list too, so old results do not survive a search that fails.
    setSearchResultList(SearchResultList());
    doSearch();
}

void Connection::open(const QString &address)
{
    setCurrentAction(ActionOpen, address);
    // Only the very same address counts as already open. Another one goes on to the hook even
    // while a link is open, so dealing with the earlier link is up to the subclass.
    if (address == m_openAddress)
        openFinished(ErrorAlreadyOpen, address);
    else
        doOpen(address);
}

void Connection::close(const QString &address)
{
    // The recursive call reports the close under the real address. Setting ActionNone in the other
    // branch is still needed: this command has already left the queue, and that call starts the
    // next one.
    if (address.isEmpty()) {
        // "Close whatever is open": with nothing open there is no action to report.
        if (!m_openAddress.isEmpty())
            close(m_openAddress);
        else
            setCurrentAction(ActionNone, QString());
        return;
    }
    setCurrentAction(ActionClose, address);
    if (address == m_openAddress)
        doClose(address);
    else
        closeFinished(ErrorNotOpen, address);
}

void Connection::write(const QString &address, const QByteArray &data)
{
    setCurrentAction(ActionWrite, address);
    if (address == m_openAddress)
        doWrite(address, data);
    else
        writeFinished(ErrorNotOpen, address, data, QByteArray());
}

void Connection::readCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                    const QBluetoothUuid &characteristicUuid)
{
    setCurrentAction(ActionReadCharacteristic, address);
    if (address == m_openAddress)
        doReadCharacteristic(address, serviceUuid, characteristicUuid);
    else
        readCharacteristicFinished(ErrorNotOpen, address, serviceUuid, characteristicUuid, QByteArray());
}

void Connection::writeCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                     const QBluetoothUuid &characteristicUuid, const QByteArray &data)
{
    setCurrentAction(ActionWriteCharacteristic, address);
    if (address == m_openAddress)
        doWriteCharacteristic(address, serviceUuid, characteristicUuid, data);
    else
        writeCharacteristicFinished(ErrorNotOpen, address, serviceUuid, characteristicUuid, data, QByteArray());
}

void Connection::writeDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                                 const QBluetoothUuid &characteristicUuid,
                                 const QBluetoothUuid &descriptorUuid, const QByteArray &data)
{
    setCurrentAction(ActionWriteDescriptor, address);
    if (address == m_openAddress)
        doWriteDescriptor(address, serviceUuid, characteristicUuid, descriptorUuid, data);
    else
        writeDescriptorFinished(ErrorNotOpen, address, serviceUuid, characteristicUuid, descriptorUuid, data);
}

// ---- hooks --------------------------------------------------------------------

void Connection::doReset()
{
    // The default hooks report ErrorNotSupported straight away, so a subclass overrides only what
    // its transport can do and the queue still goes on. An override that calls a reporter must not
    // call its base version too, or the action would end twice.
    resetFinished(ErrorNotSupported);
}

void Connection::doSearch()
{
    searchFinished(ErrorNotSupported, SearchResultList());
}

void Connection::doOpen(const QString &address)
{
    openFinished(ErrorNotSupported, address);
}

void Connection::doClose(const QString &address)
{
    closeFinished(ErrorNotSupported, address);
}

void Connection::doWrite(const QString &address, const QByteArray &data)
{
    writeFinished(ErrorNotSupported, address, data, QByteArray());
}

void Connection::doReadCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                      const QBluetoothUuid &characteristicUuid)
{
    readCharacteristicFinished(ErrorNotSupported, address, serviceUuid, characteristicUuid, QByteArray());
}

void Connection::doWriteCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                       const QBluetoothUuid &characteristicUuid, const QByteArray &data)
{
    writeCharacteristicFinished(ErrorNotSupported, address, serviceUuid, characteristicUuid, data,
                                QByteArray());
}

void Connection::doWriteDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                                   const QBluetoothUuid &characteristicUuid,
                                   const QBluetoothUuid &descriptorUuid, const QByteArray &data)
{
    writeDescriptorFinished(ErrorNotSupported, address, serviceUuid, characteristicUuid, descriptorUuid, data);
}

// ---- completion reporters -------------------------------------------------------

void Connection::finishAction(ErrorType error, ActionType action, const QString &address)
{
    // The error goes out while the action is still current, so commands queued by its receivers
    // wait. In the opposite order the next command could start, and replace the error, before this
    // one was reported.
    setError(error, action, address);
    setCurrentAction(ActionNone, address);
}

void Connection::resetFinished(ErrorType error)
{
    finishAction(error, ActionReset, QString());
}

void Connection::searchFinished(ErrorType error, const SearchResultList &list)
{
    // Only a successful search announces a count, zero included; a failed one still publishes the
    // list it was given.
    if (error == ErrorNone)
        setStatusMessage(tr("Found %n device(s)", nullptr, list.size()), QString());
    SearchResultList sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), searchResultLessThan);
    for (SearchResult &result : sorted)
        result.connection = this;
    setSearchResultList(sorted);
    finishAction(error, ActionSearch, QString());
}

void Connection::openFinished(ErrorType error, const QString &address)
{
    if (error == ErrorNone) {
        // Receivers of the status change already see the new open address.
        m_openAddress = address;
        setConnectedStatus(true, address);
    }
    finishAction(error, ActionOpen, address);
}

void Connection::closeFinished(ErrorType error, const QString &closedAddress)
{
    // A copy: the caller may pass our own open address, which is about to be cleared.
    const QString address = closedAddress;
    // A failed close changes neither address nor status. On success the address is cleared before
    // the signal, so receivers already see nothing open.
    if (error == ErrorNone) {
        m_openAddress.clear();
        setConnectedStatus(false, address);
    }
    finishAction(error, ActionClose, address);
}

void Connection::writeFinished(ErrorType error, const QString &address, const QByteArray &writtenData,
                               const QByteArray &receivedData)
{
    // The answer is published before the error and whatever the error is. To tell an empty answer
    // from a failed write, a receiver needs the errorChanged signal that follows.
    setReceivedSerialData(receivedData, address, writtenData);
    finishAction(error, ActionWrite, address);
}

void Connection::readCharacteristicFinished(ErrorType error, const QString &address,
                                            const QBluetoothUuid &serviceUuid,
                                            const QBluetoothUuid &characteristicUuid,
                                            const QByteArray &receivedData)
{
    // The empty last argument stands for the written data, which a read does not have; a
    // characteristic write passes its bytes there through the same signal.
    setReceivedGattData(receivedData, address, serviceUuid, characteristicUuid, QByteArray());
    if (error == ErrorNone && characteristicUuid == Gatt::firmwareRevisionCharacteristic) {
        const QString label = QCoreApplication::translate("Telvix::DeviceDataType", "Firmware Revision");
        setStatusMessage(label + QLatin1String(": ") + latin1UpToNul(receivedData), address);
    }
    finishAction(error, ActionReadCharacteristic, address);
}

void Connection::writeCharacteristicFinished(ErrorType error, const QString &address,
                                             const QBluetoothUuid &serviceUuid,
                                             const QBluetoothUuid &characteristicUuid,
                                             const QByteArray &writtenData, const QByteArray &receivedData)
{
    setReceivedGattData(receivedData, address, serviceUuid, characteristicUuid, writtenData);
    finishAction(error, ActionWriteCharacteristic, address);
}

// A descriptor write publishes no data; its outcome is the error signal and the end of the action.
void Connection::writeDescriptorFinished(ErrorType error, const QString &address, const QBluetoothUuid &,
                                         const QBluetoothUuid &, const QBluetoothUuid &, const QByteArray &)
{
    finishAction(error, ActionWriteDescriptor, address);
}

// ---- setters ------------------------------------------------------------------

void Connection::setStatusMessage(const QString &statusMessage, const QString &address)
{
    m_statusMessage = statusMessage;
    emit statusMessageChanged(m_statusMessage, this, address);
}

// The setters do not compare with the old value: success is signalled as ErrorNone after each
// action, and two equal errors give two signals.
void Connection::setError(ErrorType error, ActionType errorAction, const QString &address)
{
    m_error = error;
    m_errorAction = errorAction;
    emit errorChanged(m_error, m_errorAction, this, address);
}

void Connection::setConnectedStatus(bool connected, const QString &address)
{
    m_isDeviceConnected = connected;
    emit connectedStatusChanged(m_isDeviceConnected, this, address);
}

void Connection::setReceivedSerialData(const QByteArray &data, const QString &address,
                                       const QByteArray &writtenData)
{
    m_receivedData = data;
    emit receivedSerialDataChanged(m_receivedData, this, address, writtenData);
}

void Connection::setReceivedGattData(const QByteArray &data, const QString &address,
                                     const QBluetoothUuid &serviceUuid, const QBluetoothUuid &characteristicUuid,
                                     const QByteArray &writtenData)
{
    m_receivedData = data;
    emit receivedGattDataChanged(m_receivedData, this, address, serviceUuid, characteristicUuid, writtenData);
}

void Connection::setCurrentAction(ActionType action, const QString &address)
{
    m_currentAction = action;
    // The new action is already stored, so a slot that queues a command on ActionNone can start it
    // within this emit. The queue call below then returns if that command is still running, as it
    // does for any action other than ActionNone.
    emit currentActionChanged(m_currentAction, this, address);
    processCommandQueue();
}

// ---- search-result cache ------------------------------------------------------

QString Connection::searchResultsGroup() const
{
    // metaObject is virtual, so the group follows the actual subclass. Called from the base
    // constructor, it would still yield Connection's own.
    return SearchResultCache::groupOf(*metaObject(), QLatin1String("Telvix::"));
}

void Connection::setSearchResultList(const SearchResultList &list)
{
    m_searchResultList = list;
    saveSearchResults();
    emit searchResultListChanged(m_searchResultList, this);
}

void Connection::saveSearchResults()
{
    QList<CachedSearchResult> entries;
    // The connection pointer is not stored, since it would mean nothing in a later run; loading
    // sets it again.
    for (const SearchResult &result : qAsConst(m_searchResultList))
        entries.append({result.name, result.serialNumber, result.address, result.devicePlatform});
    searchResultCache(searchResultsGroup()).save(entries);
}

// Bypasses the command queue: no action becomes current and no error is reported. The final setter
// also writes the entries back to the cache, with any corrected platform.
void Connection::loadSearchResults()
{
    SearchResultList results;
    const QList<CachedSearchResult> entries = searchResultCache(searchResultsGroup()).load();
    for (const CachedSearchResult &entry : entries) {
        SearchResult result;
        result.connection = this;
        result.name = entry.name;
        result.serialNumber = entry.serialNumber;
        result.address = entry.address;
        const int platform = entry.devicePlatform;
        // A cached number outside the known range, such as -1, becomes 0, while the rest of the
        // entry is kept.
        result.devicePlatform = (platform >= 0 && platform <= DevicePlatformStaticData) ? platform : 0;
        results.append(result);
    }
    setSearchResultList(results);
}

} // namespace Telvix
