#pragma once

#include "data1framing.h"
#include "data1parser.h"
#include "dataitem.h"
#include "searchresult.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <type_traits>

namespace Orvand {

// Base of every connection kind of the live-data program.
//
// The five operations reset, search, open, close and write are complete sequences of
// state changes and signals; a connection kind only fills the do... hooks. Each
// connection object lives in a worker thread of its own (ConnectionModelManager) and
// is driven through queued calls, e.g.
//     invokeQueued(connection, &ConnectionModel::write, address, QStringLiteral("DATA1"));
// so hooks may block their thread (sleeps, polling loops of some seconds).
//
// Every operation ends with errorChanged(error, operation, ...) followed by
// currentActionChanged(ActionNone, ...). The getters and loadSearchResults() may be
// called from any thread; the user interface reads them while the connection works.
//
// Writing a connection kind:
// - set the display name in the constructor with setName(tr("...")) and keep the
//   class name: it names the search-result cache ("SearchResults/<class>").
// - implement doReset, doSearch, doOpen, doClose and doWrite (they run in the
//   connection's thread, one at a time, and report through their ErrorType).
// - doWrite hands back the answer's payload only; the base decodes and announces it.
//   A kind that reads from a stream collects the answer with collectReply(), which
//   applies the framing of isReplyComplete(), the retry limit, the size guard and the
//   interruption check.
// - close the open device in the destructor: if (isOpen()) close(openAddress());
//   (the base cannot do it because the hooks are gone by then).
//
// Losing a device: a write that finds the transport gone (ErrorDeviceAccess,
// ErrorDongleAccess), or lostAfterFailedWrites failed writes in a row, make the open
// device lost: one status message names it, lostChanged(true) follows, and the device
// stays the open one. Every later write first tries reopen() quietly; the first answer
// after that brings it back (lostChanged(false) and one message), unless another
// instrument (another serial number) answers at the address: that one is not taken for
// the lost one. A kind can tell why the device was lost with setLostReason().
class ConnectionModel : public QObject
{
    Q_OBJECT

public:
    enum ActionType {
        ActionNone = 0,
        ActionReset = 1,
        ActionSearch = 2,
        ActionOpen = 3,
        ActionClose = 4,
        ActionWrite = 5,
    };
    Q_ENUM(ActionType)

    enum ErrorType {
        ErrorNone = 0,
        ErrorDongleAccess = 1,
        ErrorDeviceAccess = 2,
        ErrorInvalidData = 3,
        ErrorAlreadyOpen = 4,
        ErrorNotOpen = 5,
        ErrorInterrupted = 6,
        ErrorNotSupported = 7,
    };
    Q_ENUM(ErrorType)

    // collectReply waits this often for more bytes before it gives up.
    static constexpr int replyTries = 8;
    // Failed writes in a row after which a device that is still reachable but does not
    // answer counts as lost.
    static constexpr int lostAfterFailedWrites = 2;
    // A device lost again this soon after it came back is flapping: its loss is said only
    // once it has lasted this long, and its return only if its loss was said.
    static constexpr int flappingMs = 10000;
    // A buffer beyond the largest frame (data1framing.h) can never become a valid answer.
    static constexpr int maximumReplySize = Telvix::maximumFrameSize;

    explicit ConnectionModel(QObject *parent = nullptr);
    ~ConnectionModel() override;

    // The operations; call them queued in the connection's thread.
    Q_INVOKABLE virtual bool reset();
    Q_INVOKABLE virtual bool search();
    Q_INVOKABLE virtual bool open(const QString &address);
    Q_INVOKABLE virtual bool close(const QString &address);
    Q_INVOKABLE virtual bool write(const QString &address, const QString &dataToWrite);
    // Brings the search-result list up to date with the devices there now, without a
    // search and without any operation's signals: devices that came are added, devices
    // that went are dropped unless open. Entries that stay keep their names (a serial
    // port named after its instrument). False for a kind that cannot list its devices
    // without a search. Call it queued, like the operations.
    Q_INVOKABLE virtual bool refreshDevices();
    // The same for one device that a kind's watcher saw come or go; call them queued.
    // A device that is open is not dropped.
    virtual void addAppearedDevice(const SearchResult &device);
    virtual void dropVanishedDevice(const QString &address);

    virtual SearchResultList searchResultList() const;
    // The cache lives in the organisation-wide settings, shared with the console program.
    // Both are safe from any thread: the list and its cache change under one lock.
    virtual void saveSearchResults();
    virtual void loadSearchResults();
    virtual QString receivedData() const;
    virtual QString name() const;
    // Which instrument generation answered; never Data1Dialect::None (a request other
    // than "DATA1" counts as Current).
    virtual Telvix::Data1Dialect dataDialect(const QByteArray &receivedBytes,
                                             const QString &writtenData) const;
    virtual ActionType currentAction() const;
    virtual ErrorType error() const;
    virtual QString statusMessage() const;
    virtual bool isOpen() const;
    virtual QString openAddress() const;
    virtual int requestCount() const;
    virtual int successCount() const;
    // The open device stopped answering or its transport went away; the connection
    // keeps trying to reopen it with every write.
    bool isLost() const;
    // Whether the answers to "DATA1" come as finished data sets (receivedDataSetChanged)
    // rather than as DATA1 text; fixed for the life of the object.
    virtual bool deliversDataSets() const { return false; }

    // Whether buffer holds a whole answer, asked after every piece that arrives: the
    // framing of Telvix::isFrameComplete (data1framing.h), and for a length-framed answer
    // also verifyReply() ("Wrong data checksum" otherwise). An incomplete LegacyLf answer
    // makes the call sleep 200 ms to pace the caller's polling. The answer is then
    // replyPayload(buffer, length).
    virtual bool isReplyComplete(const QByteArray &buffer, Telvix::Data1Dialect dialect,
                                 quint16 &length);
    static QByteArray replyPayload(const QByteArray &buffer, quint16 length);

Q_SIGNALS:
    void searchResultListChanged(Orvand::SearchResultList searchResultList,
                                 Orvand::ConnectionModel *connection);
    void receivedDataChanged(QString receivedData, Orvand::ConnectionModel *connection,
                             QString address, QString writtenData);
    void currentActionChanged(Orvand::ConnectionModel::ActionType currentAction,
                              Orvand::ConnectionModel *connection, QString address);
    // errorAction is the operation that just finished.
    void errorChanged(Orvand::ConnectionModel::ErrorType error,
                      Orvand::ConnectionModel::ActionType errorAction,
                      Orvand::ConnectionModel *connection, QString address);
    void statusMessageChanged(QString statusMessage, Orvand::ConnectionModel *connection,
                              QString address);
    // The data set of one answer of a kind that delivers data sets, emitted before the
    // answer's receivedDataChanged; that text is then for display only.
    void receivedDataSetChanged(Telvix::DataMultiHash dataSet, Orvand::ConnectionModel *connection,
                                QString address, QString writtenData);
    // The open device at address was lost (reason says why) or is back, or the lost
    // device was closed (lost false, empty reason).
    void lostChanged(bool lost, QString reason, Orvand::ConnectionModel *connection, QString address);

protected:
    // Hooks, run in the connection's thread.
    virtual ErrorType doReset() = 0;
    // Fill results; the base sorts them and sets their connection.
    virtual ErrorType doSearch(SearchResultList &results) = 0;
    virtual ErrorType doOpen(const QString &address) = 0;
    virtual ErrorType doClose() = 0;
    // received arrives empty; put the answer's payload into it.
    virtual ErrorType doWrite(const QString &dataToWrite, QByteArray &received) = 0;
    // The devices there now, quickly and without side effects, for refreshDevices();
    // the base cannot (ErrorNotSupported).
    virtual ErrorType doListDevices(SearchResultList &results);
    // Makes present the search-result list as refreshDevices() does: new addresses come
    // in, gone ones go unless open, the others stay as they are.
    void mergeSearchResults(const SearchResultList &present);
    // Checksum test of a complete length-prefixed buffer; the base accepts everything.
    virtual bool verifyReply(const QByteArray &buffer);
    // Tries to reach the lost device at address again, run before each write while it is
    // lost; its status messages are dropped, so that a device that stays away does not
    // fill the log. The base closes and opens the device.
    virtual ErrorType reopen(const QString &address);
    // Why the device is being lost, told by a kind that knows better than the error of
    // the failed write; used by the next loss.
    void setLostReason(const QString &reason);

    // What one wait for more answer bytes brought.
    enum class Arrival {
        Nothing, // the wait ran out
        Bytes,   // bytes were appended to the buffer
        Gone,    // the device or its port has vanished; no wait will ever bring more
    };
    // Appends whatever arrives within the caller's own time limit (or pace) to buffer.
    using WaitForData = std::function<Arrival(QByteArray &buffer)>;
    // Collects one answer to dataToWrite; every connection kind that reads a byte
    // stream uses this one loop. After every piece the dialect is determined and
    // isReplyComplete() asked; the payload goes to received. Each wait that leaves the
    // answer incomplete uses up one of the tries; then, or when the buffer outgrows
    // maximumReplySize, the result is ErrorInvalidData. A vanished source ends it with
    // ErrorDeviceAccess, and a request to stop the thread (quitting) with
    // ErrorInterrupted before the next wait. received stays empty unless ErrorNone.
    ErrorType collectReply(const WaitForData &waitForData, const QString &dataToWrite,
                           QByteArray &received, int tries = replyTries);

    // Each setter stores the value and emits the matching signal.
    void setName(const QString &name);
    // Decodes bytes as ISO 8859-1 up to the first NUL, so every byte of the instrument
    // reaches the parser unchanged; null bytes give a null text.
    void setReceivedData(const QByteArray &bytes, const QString &address, const QString &writtenData);
    // For kinds that deliver data sets: announces one, from inside doWrite.
    void setReceivedDataSet(const Telvix::DataMultiHash &dataSet, const QString &address,
                            const QString &writtenData);
    // Stores the list, saves it to the settings cache and announces it.
    void setSearchResultList(const SearchResultList &list);
    void setStatusMessage(const QString &text, const QString &address);
    void setCurrentAction(ActionType action, const QString &address);
    void setError(ErrorType error, const QString &address);

    // The connection's thread has been asked to stop (application shutdown).
    bool isInterruptionRequested() const;
    // reopen() runs for a lost device; in the connection's thread only.
    bool isReopening() const { return m_reopening; }

private:
    bool finish(ErrorType error, const QString &address);
    bool interrupted(const QString &address);
    void storeSearchResultList(const SearchResultList &list);
    void setOpened(bool opened, const QString &address);
    void restartCounts();
    // Follows the outcome of each write into and out of the lost state.
    void noteWriteResult(ErrorType result, const QString &address);
    void becomeLost(ErrorType error, const QString &address);
    void forgetLoss(const QString &address);
    QString deviceDescription(const QString &address) const;
    QString serialNumberAt(const QString &address) const;
    bool anotherDeviceAnswers(const QString &address);

    // State of the lost device, used only in the connection's thread (m_lost also read
    // under m_mutex by isLost()).
    int m_failedWrites = 0;
    QString m_lostReason;
    QString m_lostSerialNumber;
    bool m_reopening = false;
    bool m_strangerReported = false;
    bool m_lossSaid = false;
    QString m_lossMessage; // said late for a flapping device
    QElapsedTimer m_sinceLoss;
    QElapsedTimer m_sinceReturn;

    // Held while the search-result list and its settings cache change together, so that
    // a load from the user-interface thread and a search in the connection's thread
    // never interleave; recursive because saveSearchResults() takes it too.
    std::recursive_mutex m_cacheMutex;
    // Guards every field below; the user-interface thread reads them. A standard mutex
    // rather than QMutex so that ThreadSanitizer sees the ordering it gives.
    mutable std::mutex m_mutex;
    SearchResultList m_searchResultList;
    QString m_receivedData;
    QString m_name;
    ActionType m_currentAction = ActionNone;
    ErrorType m_error = ErrorNone;
    QString m_statusMessage;
    bool m_opened = false;
    QString m_openAddress;
    int m_requestCount = 0;
    int m_successCount = 0;
    bool m_lost = false;
};

QString actionTypeText(int action);
QString errorTypeText(int error);

// The invokable name of an operation; null for anything that is not one of the five.
const char *operationName(bool (ConnectionModel::*operation)());
const char *operationName(bool (ConnectionModel::*operation)(const QString &));
const char *operationName(bool (ConnectionModel::*operation)(const QString &, const QString &));

// Queues one of the operations into the connection's thread with copies of the
// arguments. The compiler checks operation and arguments, unlike a method name; the
// call still travels by name, so Qt's event queue copies the arguments.
template <typename Operation, typename... Arguments>
void invokeQueued(ConnectionModel *connection, Operation operation, const Arguments &...arguments)
{
    static_assert(std::is_invocable_r_v<bool, Operation, ConnectionModel *, const Arguments &...>,
                  "an operation of ConnectionModel and its arguments");
    QMetaObject::invokeMethod(connection, operationName(operation), Qt::QueuedConnection,
                              Q_ARG(QString, arguments)...);
}

// Organisation whose settings hold the search-result caches when the application
// has not set one (Telvix::organizationName()).
extern const QString defaultOrganizationName;

} // namespace Orvand
