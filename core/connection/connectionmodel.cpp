/*
 * Runs the operations of an instrument connection (reset, search, open, close, write) around the
 * do...() hooks that do the actual access. An operation sets the current action, calls its hook
 * and ends in finish(), which reports the error and goes back to ActionNone. Writes also drive a
 * loss state: failures mark the open device as lost, later writes first reopen it, and a good
 * answer from the same device ends the loss. m_mutex guards the values that getters read from
 * other threads and is released before a signal goes out; m_cacheMutex keeps the device list and
 * its saved copy in step.
 */
#include "connectionmodel.h"

#include "data1framing.h"
#include "metatypes.h"
#include "organization.h"
#include "receivedtext.h"
#include "searchresultcache.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace Orvand {

const QString defaultOrganizationName = Telvix::organizationName();

namespace {

// Called from the constructor, so the types are known before a signal of this object can carry
// them into another thread.
void registerMetaTypes()
{
    using Telvix::registerQueuedType;
    registerQueuedType<SearchResult>({"SearchResult"});
    registerQueuedType<SearchResultList>({"SearchResultList"});
    registerQueuedType<ConnectionModel *>();
    registerQueuedType<ConnectionModel::ActionType>({"ActionType", "ConnectionModel::ActionType"});
    registerQueuedType<ConnectionModel::ErrorType>({"ErrorType", "ConnectionModel::ErrorType"});
    registerQueuedType<Telvix::DataMultiHash>({"DataMultiHash"});
}

Telvix::SearchResultCache searchResultCache(const QMetaObject &connectionClass)
{
    // Without an organisation set by the application the caches still land in the
    // shared store.
    const QString organization = QCoreApplication::organizationName();
    return Telvix::SearchResultCache(organization.isEmpty() ? defaultOrganizationName : organization,
                                     Telvix::SearchResultCache::groupOf(connectionClass,
                                                                        QLatin1String("Orvand::")),
                                     Telvix::SearchResultCache::Fields::Texts);
}

} // namespace

ConnectionModel::ConnectionModel(QObject *parent)
    : QObject(parent)
{
    registerMetaTypes();
}

ConnectionModel::~ConnectionModel() = default;

// ---- operations ----------------------------------------------------------

bool ConnectionModel::reset()
{
    setReceivedData(QByteArray(), QString(), QString());
    // Must come before setOpened() clears the address, or lostChanged would name no device.
    forgetLoss(openAddress());
    setOpened(false, QString());
    restartCounts();
    setCurrentAction(ActionReset, QString());
    return finish(doReset(), QString());
}

// An open device is closed first, and the search goes on whatever that close gives. An
// interruption ends it before doSearch(), and the earlier list then stays.
bool ConnectionModel::search()
{
    if (isOpen())
        close(openAddress());
    setCurrentAction(ActionSearch, QString());
    if (interrupted(QString()))
        return false;

    SearchResultList results;
    const ErrorType result = doSearch(results);
    sortSearchResults(results);
    for (SearchResult &found : results)
        found.connection = this;
    // A failed search replaces the list too: what was found before may be gone.
    setSearchResultList(results);
    // The count is announced after finish(), so it follows the error signal and currentAction() is
    // already ActionNone. A failed search sends no count.
    const bool ok = finish(result, QString());
    if (ok)
        setStatusMessage(tr("Found %n device(s)", nullptr, results.size()), QString());
    return ok;
}

// Opening the address that is already open succeeds at once, without signals and without
// restarting the counts. A different open device is closed first.
bool ConnectionModel::open(const QString &address)
{
    if (isOpen()) {
        if (openAddress() == address)
            return true;
        close(openAddress());
    }
    setCurrentAction(ActionOpen, address);
    if (interrupted(address))
        return false;

    // Counts and loss state start afresh before the attempt, so nothing noted about an earlier
    // opening can make the new one look lost.
    restartCounts();
    forgetLoss(address);
    const ErrorType result = doOpen(address);
    const bool ok = finish(result, address);
    // The open state changes after finish() has sent its signals, so a directly connected receiver
    // of errorChanged still reads the state from before.
    if (ok)
        setOpened(true, address);
    return ok;
}

// The address must be the open one; otherwise the answer is ErrorNotOpen and the open device is
// left alone. If doClose() fails, the connection still counts as open.
bool ConnectionModel::close(const QString &address)
{
    setCurrentAction(ActionClose, address);
    if (!isOpen() || openAddress() != address)
        return finish(ErrorNotOpen, address);

    // A lost device that is closed is no longer waited for, whatever the close gives.
    forgetLoss(address);
    const ErrorType result = doClose();
    const bool ok = finish(result, address);
    if (ok)
        setOpened(false, QString());
    return ok;
}

// Sends one request and waits for its answer, opening the address first if it is not the open one.
// A lost device is reopened before anything is sent, and the outcome passes through
// noteWriteResult(), which starts or ends a loss.
bool ConnectionModel::write(const QString &address, const QString &dataToWrite)
{
    if (openAddress() != address)
        open(address);
    {
        // Counted after open(), which sets the counts to 0. Counted earlier, the first request
        // would be wiped and one answer would show as 1 success in 0 requests. Interrupted
        // requests count too.
        const std::lock_guard<std::mutex> locker(m_mutex);
        ++m_requestCount;
    }
    setCurrentAction(ActionWrite, address);
    if (interrupted(address))
        return false;
    // Catches an open() above that failed; that call has already reported its own error, and
    // ErrorNotOpen follows for the write.
    if (!isOpen())
        return finish(ErrorNotOpen, address);
    if (isLost()) {
        // A loss that becomeLost() kept quiet is announced here once it has lasted flappingMs.
        // This has to happen before m_reopening is set, since setStatusMessage() drops messages
        // while it is.
        if (!m_lossSaid && m_sinceLoss.elapsed() >= flappingMs) {
            m_lossSaid = true;
            setStatusMessage(m_lossMessage, address);
        }
        m_reopening = true;
        const ErrorType reopened = reopen(address);
        m_reopening = false;
        // Nothing was asked, so nothing was answered: the last answer stays.
        if (reopened != ErrorNone)
            return finish(reopened, address);
    }

    QByteArray received;
    ErrorType result = doWrite(dataToWrite, received);
    // A good answer after a loss may come from another instrument on the same port. It is then
    // thrown away and turned into an access error, so the device stays lost and the next write
    // reopens the port again.
    if (result == ErrorNone && isLost() && anotherDeviceAnswers(address)) {
        m_reopening = true;
        doClose();
        m_reopening = false;
        received.clear();
        result = ErrorDeviceAccess;
    }
    // Lost or back before the answer and the error, so that every receiver knows which
    // of them belong to a lost device.
    noteWriteResult(result, address);
    // Sent for a failed write as well, so the last answer does not stay on show as if it belonged
    // to this request.
    setReceivedData(received, address, dataToWrite);
    if (result == ErrorNone) {
        const std::lock_guard<std::mutex> locker(m_mutex);
        ++m_successCount;
    }
    return finish(result, address);
}

// Works quietly: it sets no action and reports no error, and a false result means the list was
// left as it was.
bool ConnectionModel::refreshDevices()
{
    // Between operations only: a search's list must not be mixed into.
    if (currentAction() != ActionNone)
        return false;
    SearchResultList present;
    if (doListDevices(present) != ErrorNone)
        return false;
    mergeSearchResults(present);
    return true;
}

// Offers the merge the present list plus the new device. An address already listed keeps its old
// entry, so a repeated announcement changes nothing.
void ConnectionModel::addAppearedDevice(const SearchResult &device)
{
    if (currentAction() != ActionNone)
        return;
    SearchResultList present = searchResultList();
    present.append(device);
    mergeSearchResults(present);
}

// Offers the merge the list without this address. If it is the open device, the merge keeps it all
// the same.
void ConnectionModel::dropVanishedDevice(const QString &address)
{
    if (currentAction() != ActionNone)
        return;
    SearchResultList present = searchResultList();
    present.erase(std::remove_if(present.begin(), present.end(),
                                 [&](const SearchResult &result) { return result.address == address; }),
                  present.end());
    mergeSearchResults(present);
}

// The default for a kind that cannot list its devices: refreshDevices() then returns false and
// touches nothing.
ConnectionModel::ErrorType ConnectionModel::doListDevices(SearchResultList &)
{
    return ErrorNotSupported;
}

// Keeps known entries that are still present or open, in their order, and appends the new ones.
// With A, B and C known, C open, and B and D present, the result is B, C, D.
void ConnectionModel::mergeSearchResults(const SearchResultList &present)
{
    // Held from reading the list to storing the merged one, so no other change gets lost in
    // between. The mutex is recursive because storing and saving lock it again in the same thread.
    const std::lock_guard<std::recursive_mutex> cacheLocker(m_cacheMutex);
    const SearchResultList current = searchResultList();
    const auto contains = [](const SearchResultList &list, const QString &address) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const SearchResult &result) { return result.address == address; });
    };
    SearchResultList merged;
    for (const SearchResult &result : current) {
        if (contains(present, result.address) || (isOpen() && result.address == openAddress()))
            merged.append(result);
    }
    for (SearchResult result : present) {
        if (contains(current, result.address))
            continue;
        // The loop works on a copy so that the entry can be tied to this connection before it is
        // listed.
        result.connection = this;
        merged.append(result);
    }
    // An unchanged list is neither saved again nor announced, so regular refreshing stays silent.
    if (merged != current)
        setSearchResultList(merged);
}

// The close result does not matter for a device that is gone. The hooks are called directly, so
// the open state, the address and the counts stay as they were and no action or error signal is
// sent from here.
ConnectionModel::ErrorType ConnectionModel::reopen(const QString &address)
{
    doClose();
    return doOpen(address);
}

// A more exact reason than the error's general text, to be set before the failed write is noted.
// The next success or forgetLoss() clears it.
void ConnectionModel::setLostReason(const QString &reason)
{
    m_lostReason = reason;
}

// An access error means a loss at once, other errors only after lostAfterFailedWrites in a row.
// Were that limit 3, two bad answers followed by a good one would start the count at 0 again.
// Interrupted and unsupported writes say nothing about the device and are not counted.
void ConnectionModel::noteWriteResult(ErrorType result, const QString &address)
{
    if (result == ErrorNone) {
        m_failedWrites = 0;
        m_lostReason.clear();
        if (!isLost())
            return;
        {
            const std::lock_guard<std::mutex> locker(m_mutex);
            m_lost = false;
        }
        // From here becomeLost() measures how soon the device goes again.
        m_sinceReturn.start();
        // The return is mentioned only if the loss was, so the messages stay in pairs.
        if (m_lossSaid)
            setStatusMessage(tr("%1 is back").arg(deviceDescription(address)), address);
        emit lostChanged(false, QString(), this, address);
        return;
    }
    if (isLost() || result == ErrorInterrupted || result == ErrorNotSupported)
        return;
    ++m_failedWrites;
    if (result == ErrorDeviceAccess || result == ErrorDongleAccess || m_failedWrites >= lostAfterFailedWrites)
        becomeLost(result, address);
}

void ConnectionModel::becomeLost(ErrorType error, const QString &address)
{
    const QString reason = m_lostReason.isEmpty() ? errorTypeText(error) : m_lostReason;
    // Remembered now, because the entry at this address may carry another instrument's number by
    // the time something answers again.
    m_lostSerialNumber = serialNumberAt(address);
    m_strangerReported = false;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_lost = true;
    }
    // Stored as well as sent: write() brings it up later if the loss was kept quiet here and goes
    // on.
    m_lossMessage = tr("%1 lost: %2").arg(deviceDescription(address), reason);
    m_sinceLoss.start();
    // A device that keeps coming and going would fill the log with pairs of lines.
    m_lossSaid = !m_sinceReturn.isValid() || m_sinceReturn.elapsed() >= flappingMs;
    if (m_lossSaid)
        setStatusMessage(m_lossMessage, address);
    // Sent even when the message is held back, so receivers can follow every loss and not just
    // those put into words.
    emit lostChanged(true, reason, this, address);
}

void ConnectionModel::forgetLoss(const QString &address)
{
    m_failedWrites = 0;
    m_lostReason.clear();
    // With no return on record, the next loss counts as a first one and is announced at once.
    m_sinceReturn.invalidate();
    if (!isLost())
        return;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_lost = false;
    }
    emit lostChanged(false, QString(), this, address);
}

// A device named "Probe 7" at "COM3" becomes "Probe 7 (COM3)". Without a name, or with the address
// as its name, it is just "COM3".
QString ConnectionModel::deviceDescription(const QString &address) const
{
    const SearchResultList devices = searchResultList();
    for (const SearchResult &device : devices) {
        if (device.address == address && !device.name.isEmpty() && device.name != address)
            return tr("%1 (%2)").arg(device.name, address);
    }
    return address;
}

// An address that is not in the list gives an empty text, which anotherDeviceAnswers() takes as
// unknown.
QString ConnectionModel::serialNumberAt(const QString &address) const
{
    const SearchResultList devices = searchResultList();
    for (const SearchResult &device : devices) {
        if (device.address == address)
            return device.serialNumber;
    }
    return QString();
}

// True if both serial numbers are known and differ: lost "1234" and now "5678" is a stranger. If
// either is missing it cannot be told, and the answer is accepted.
bool ConnectionModel::anotherDeviceAnswers(const QString &address)
{
    // The kind has named what answered by now (a serial instrument with its first
    // answer); a port or an adapter can outlive the instrument behind it.
    const QString serialNumber = serialNumberAt(address);
    // A port that has not yet been named by its instrument carries the port's name.
    if (serialNumber.isEmpty() || m_lostSerialNumber.isEmpty() || m_lostSerialNumber == address
        || serialNumber == m_lostSerialNumber)
        return false;
    // Said once for each loss, though every further write may meet the same stranger; becomeLost()
    // clears the flag.
    if (!m_strangerReported) {
        m_strangerReported = true;
        setStatusMessage(tr("Another device (serial number %1) answers at %2; still waiting for %3")
                             .arg(serialNumber, address, m_lostSerialNumber),
                         address);
    }
    return true;
}

bool ConnectionModel::finish(ErrorType error, const QString &address)
{
    // The error goes first, because setError() passes on the action it belongs to. After the next
    // line that would be ActionNone.
    setError(error, address);
    setCurrentAction(ActionNone, address);
    return error == ErrorNone;
}

// When this returns true the operation has already been ended with ErrorInterrupted, so the caller
// must just return and not call finish() again.
bool ConnectionModel::interrupted(const QString &address)
{
    if (!isInterruptionRequested())
        return false;
    finish(ErrorInterrupted, address);
    return true;
}

bool ConnectionModel::isInterruptionRequested() const
{
    // Asks the thread this object lives in, so an interruption requested on that thread stops the
    // operations here.
    return thread()->isInterruptionRequested();
}

// ---- framing ---------------------------------------------------------------

bool ConnectionModel::isReplyComplete(const QByteArray &buffer, Telvix::Data1Dialect dialect,
                                      quint16 &length)
{
    const bool complete = Telvix::isFrameComplete(buffer, dialect, length);
    // This dialect returns before verifyReply(). Its pause comes on top of the caller's own
    // waiting: 10 unfinished tries add 2 seconds.
    if (dialect == Telvix::Data1Dialect::LegacyLf) {
        // Nothing but the end tells such an answer is whole; pace the caller's polling.
        if (!complete)
            QThread::msleep(200);
        return complete;
    }
    if (!complete)
        return false;
    // A frame that fails the check counts as incomplete, so collectReply() goes on reading until
    // its tries run out and then gives ErrorInvalidData.
    if (!verifyReply(buffer)) {
        setStatusMessage(tr("Wrong data checksum"), openAddress());
        return false;
    }
    return true;
}

QByteArray ConnectionModel::replyPayload(const QByteArray &buffer, quint16 length)
{
    return Telvix::framePayload(buffer, length);
}

// Accepts any frame, so with this version no answer is turned down for its checksum.
bool ConnectionModel::verifyReply(const QByteArray &)
{
    return true;
}

// Gathers an answer that may come in pieces: the same buffer goes to waitForData for each try and
// is tested again after each arrival. The answer is handed out with ErrorNone alone; with any
// other result it stays empty.
ConnectionModel::ErrorType ConnectionModel::collectReply(const WaitForData &waitForData,
                                                         const QString &dataToWrite,
                                                         QByteArray &received, int tries)
{
    received.clear();
    QByteArray buffer;
    for (; tries > 0; --tries) {
        // Quitting must not wait out an answer that may never come.
        if (isInterruptionRequested())
            return ErrorInterrupted;
        // Silence uses up a try, while a device that is gone ends the wait at once. Passed on by
        // doWrite(), that access error makes noteWriteResult() report a loss without counting
        // further failures.
        const Arrival arrival = waitForData(buffer);
        if (arrival == Arrival::Gone)
            return ErrorDeviceAccess;
        if (arrival == Arrival::Nothing)
            continue;
        // Garbage or a prefix announcing more than can ever arrive must not grow the
        // buffer without end.
        if (buffer.size() > maximumReplySize)
            return ErrorInvalidData;
        quint16 length = 0;
        if (isReplyComplete(buffer, dataDialect(buffer, dataToWrite), length)) {
            received = replyPayload(buffer, length);
            return ErrorNone;
        }
    }
    // An interruption during the last wait is no longer seen by the loop, so it is checked once
    // more here. Otherwise it would count as a bad answer.
    return isInterruptionRequested() ? ErrorInterrupted : ErrorInvalidData;
}

Telvix::Data1Dialect ConnectionModel::dataDialect(const QByteArray &receivedBytes,
                                                  const QString &writtenData) const
{
    // Decided from the request and what has arrived so far, so the result can change as the buffer
    // grows. While nothing is recognised, Current is assumed.
    const Telvix::Data1Dialect dialect = Telvix::detectDialect(receivedBytes, writtenData.toLatin1());
    return dialect == Telvix::Data1Dialect::None ? Telvix::Data1Dialect::Current : dialect;
}

// ---- search-result cache ---------------------------------------------------

void ConnectionModel::saveSearchResults()
{
    const std::lock_guard<std::recursive_mutex> cacheLocker(m_cacheMutex);
    QList<Telvix::CachedSearchResult> entries;
    for (const SearchResult &result : searchResultList())
        entries.append({result.name, result.serialNumber, result.address, 0});
    // metaObject() is virtual, so the cache is chosen by the actual class of the connection, not
    // by this base.
    searchResultCache(*metaObject()).save(entries);
}

// Replaces the present list with the cached one. Not for use in this class's constructor, where
// metaObject() still gives ConnectionModel and so the wrong cache.
void ConnectionModel::loadSearchResults()
{
    SearchResultList list;
    {
        // Held until the list read is stored and saved again, so that a search
        // finishing in the connection's thread meanwhile cannot come in between.
        const std::lock_guard<std::recursive_mutex> cacheLocker(m_cacheMutex);
        const QList<Telvix::CachedSearchResult> entries = searchResultCache(*metaObject()).load();
        for (const Telvix::CachedSearchResult &entry : entries) {
            SearchResult result;
            result.connection = this;
            result.name = entry.name;
            result.serialNumber = entry.serialNumber;
            result.address = entry.address;
            list.append(result);
        }
        storeSearchResultList(list);
    }
    // Sent after the lock is released, so directly connected receivers do not run while the cache
    // is held.
    emit searchResultListChanged(list, this);
}

// ---- getters ---------------------------------------------------------------

SearchResultList ConnectionModel::searchResultList() const
{
    // The copy is made under the lock, so the caller can walk through it while another thread
    // stores a new list.
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_searchResultList;
}

QString ConnectionModel::receivedData() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_receivedData;
}

QString ConnectionModel::name() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_name;
}

ConnectionModel::ActionType ConnectionModel::currentAction() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_currentAction;
}

ConnectionModel::ErrorType ConnectionModel::error() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_error;
}

QString ConnectionModel::statusMessage() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_statusMessage;
}

// Separate from isOpen(): a lost device stays open until it is closed or reset, and writes keep
// trying to reach it.
bool ConnectionModel::isLost() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_lost;
}

bool ConnectionModel::isOpen() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_opened;
}

// Empty while nothing is open, so write() sees any real address as different and opens it.
QString ConnectionModel::openAddress() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_openAddress;
}

// Counts since the last open() or reset(). The reopening of a lost device does not restart it.
int ConnectionModel::requestCount() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_requestCount;
}

int ConnectionModel::successCount() const
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    return m_successCount;
}

// ---- setters ---------------------------------------------------------------

void ConnectionModel::setName(const QString &name)
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_name = name;
}

void ConnectionModel::setReceivedData(const QByteArray &bytes, const QString &address,
                                      const QString &writtenData)
{
    const QString text = Telvix::latin1UpToNul(bytes);
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_receivedData = text;
    }
    // Sends the local text, not the member, which another thread may read or change once the lock
    // is gone.
    emit receivedDataChanged(text, this, address, writtenData);
}

// Passed on without being stored, so a receiver has to take the set from the signal.
void ConnectionModel::setReceivedDataSet(const Telvix::DataMultiHash &dataSet, const QString &address,
                                         const QString &writtenData)
{
    emit receivedDataSetChanged(dataSet, this, address, writtenData);
}

void ConnectionModel::setSearchResultList(const SearchResultList &list)
{
    // Stored before it is announced, so a receiver that asks for the list gets the new one.
    storeSearchResultList(list);
    emit searchResultListChanged(list, this);
}

void ConnectionModel::storeSearchResultList(const SearchResultList &list)
{
    // The list and its cache change together, whichever thread calls.
    const std::lock_guard<std::recursive_mutex> cacheLocker(m_cacheMutex);
    {
        // m_cacheMutex is taken before m_mutex wherever both are needed. The opposite order could
        // lock two threads against each other. m_mutex must be free again before saving, which
        // reads the list through its getter.
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_searchResultList = list;
    }
    saveSearchResults();
}

void ConnectionModel::setStatusMessage(const QString &text, const QString &address)
{
    // Why a lost device cannot be reached again is already said.
    if (m_reopening)
        return;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_statusMessage = text;
    }
    emit statusMessageChanged(text, this, address);
}

// Signals every call, even without a change. A write that has to open first gives ActionOpen,
// ActionNone, ActionWrite, ActionNone.
void ConnectionModel::setCurrentAction(ActionType action, const QString &address)
{
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_currentAction = action;
    }
    emit currentActionChanged(action, this, address);
}

void ConnectionModel::setError(ErrorType error, const QString &address)
{
    ActionType action = ActionNone;
    {
        // Error and action are taken under one lock, so the signal pairs the error with the action
        // that was running when it was set.
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_error = error;
        action = m_currentAction;
    }
    emit errorChanged(error, action, this, address);
}

void ConnectionModel::setOpened(bool opened, const QString &address)
{
    // Flag and address change together under one lock. No signal is sent from here; receivers
    // learn of it through the action and error signals.
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_opened = opened;
    m_openAddress = address;
}

void ConnectionModel::restartCounts()
{
    const std::lock_guard<std::mutex> locker(m_mutex);
    m_requestCount = 0;
    m_successCount = 0;
}

// ---- queued operations ---------------------------------------------------------

const char *operationName(bool (ConnectionModel::*operation)())
{
    // The overloads turn a pointer to an operation into its method name, chosen by signature. The
    // names are literals and stay valid; a method not listed gives nullptr, which the caller has
    // to expect.
    if (operation == &ConnectionModel::reset)
        return "reset";
    if (operation == &ConnectionModel::search)
        return "search";
    return nullptr;
}

const char *operationName(bool (ConnectionModel::*operation)(const QString &))
{
    if (operation == &ConnectionModel::open)
        return "open";
    if (operation == &ConnectionModel::close)
        return "close";
    return nullptr;
}

const char *operationName(bool (ConnectionModel::*operation)(const QString &, const QString &))
{
    return operation == &ConnectionModel::write ? "write" : nullptr;
}

// ---- texts -------------------------------------------------------------------

QString actionTypeText(int action)
{
    // Takes a plain int, so a number outside the enum still gets a text. The texts use
    // ConnectionModel's translation context, as a free function has none.
    switch (action) {
    case ConnectionModel::ActionNone: return ConnectionModel::tr("Idle");
    case ConnectionModel::ActionReset: return ConnectionModel::tr("Resetting");
    case ConnectionModel::ActionSearch: return ConnectionModel::tr("Searching for devices");
    case ConnectionModel::ActionOpen: return ConnectionModel::tr("Opening connection");
    case ConnectionModel::ActionClose: return ConnectionModel::tr("Closing connection");
    case ConnectionModel::ActionWrite: return ConnectionModel::tr("Writing data");
    default: return ConnectionModel::tr("Unknown action");
    }
}

QString errorTypeText(int error)
{
    // Also the reason shown for a lost device when setLostReason() gave none.
    switch (error) {
    case ConnectionModel::ErrorNone: return ConnectionModel::tr("No error");
    case ConnectionModel::ErrorDongleAccess: return ConnectionModel::tr("Access to dongle not possible");
    case ConnectionModel::ErrorDeviceAccess: return ConnectionModel::tr("Access to device not possible");
    case ConnectionModel::ErrorInvalidData: return ConnectionModel::tr("Received invalid data");
    case ConnectionModel::ErrorAlreadyOpen:
        return ConnectionModel::tr("There is already an open connection");
    case ConnectionModel::ErrorNotOpen: return ConnectionModel::tr("There is no open connection");
    case ConnectionModel::ErrorInterrupted: return ConnectionModel::tr("Interruption requested");
    case ConnectionModel::ErrorNotSupported: return ConnectionModel::tr("Not implemented");
    default: return ConnectionModel::tr("Unknown error");
    }
}

} // namespace Orvand
