/*
 * Runs every connection object in a worker thread of its own and passes its signals on as the
 * manager's own. The constructors sort the connections by name, give each a thread and queue a
 * first reset there. One repeated write can run on top: a timer in the manager's thread queues a
 * write per tick, and the errorChanged that ends a write lets the next tick through.
 * onAboutToQuit() undoes all this, relying on the connection and thread lists having the same
 * order.
 */
#include "connectionmodelmanager.h"

#include "connectionbluetoothsmart.h"
#include "connectionbluetoothsmartprobe.h"
#include "connectiondemo.h"
#include "connectionserial.h"

#include <QThread>

#include <algorithm>

namespace Orvand {

// The objects get no parent here, because Qt refuses to move an object with a parent to another
// thread.
QList<ConnectionModel *> ConnectionModelManager::createConnections()
{
    return {new ConnectionDemo, new ConnectionBluetoothSmart, new ConnectionSerial,
            new ConnectionBluetoothSmartProbe};
}

ConnectionModelManager::ConnectionModelManager()
    : ConnectionModelManager(createConnections())
{
}

// Takes over the connections: onAboutToQuit() deletes them.
ConnectionModelManager::ConnectionModelManager(const QList<ConnectionModel *> &connections)
    : m_connections(connections)
    , m_repeatedWriteTimer(this)
{
    // Must come before the threads start, since startConnection() appends to m_threads in this
    // order. Lower case makes "demo" sort before "Serial", which a plain comparison would reverse;
    // equal names keep the order given.
    std::stable_sort(m_connections.begin(), m_connections.end(),
                     [](const ConnectionModel *a, const ConnectionModel *b) {
                         return a->name().toLower() < b->name().toLower();
                     });
    for (ConnectionModel *connection : qAsConst(m_connections))
        startConnection(connection);
    connect(&m_repeatedWriteTimer, &QTimer::timeout, this,
            &ConnectionModelManager::onRepeatedWriteTimerTimeout);
    // Listens to the manager's own forwarded signal, so one connect covers all connections.
    connect(this, &ConnectionModelManager::errorChanged, this,
            &ConnectionModelManager::onErrorChanged);
}

ConnectionModelManager::~ConnectionModelManager()
{
    onAboutToQuit();
}

void ConnectionModelManager::startConnection(ConnectionModel *connection)
{
    // Connected before the thread runs, so that not even the first reset's signals are lost.
    connect(connection, &ConnectionModel::searchResultListChanged, this,
            &ConnectionModelManager::searchResultListChanged);
    connect(connection, &ConnectionModel::receivedDataChanged, this,
            &ConnectionModelManager::receivedDataChanged);
    connect(connection, &ConnectionModel::currentActionChanged, this,
            &ConnectionModelManager::currentActionChanged);
    connect(connection, &ConnectionModel::errorChanged, this,
            &ConnectionModelManager::errorChanged);
    connect(connection, &ConnectionModel::statusMessageChanged, this,
            &ConnectionModelManager::statusMessageChanged);
    connect(connection, &ConnectionModel::receivedDataSetChanged, this,
            &ConnectionModelManager::receivedDataSetChanged);
    connect(connection, &ConnectionModel::lostChanged, this, &ConnectionModelManager::lostChanged);

    // Queued before the move: the call travels with the object and runs first thing
    // in its thread.
    invokeQueued(connection, &ConnectionModel::reset);
    auto *thread = new QThread; // owned through m_threads, deleted after it has ended
    m_threads.append(thread);
    // From here on the connection's signals are emitted in another thread, so they reach the
    // manager through its event loop.
    connection->moveToThread(thread);
    thread->start(QThread::InheritPriority);
}

QList<ConnectionModel *> ConnectionModelManager::connections() const
{
    return m_connections;
}

// A second call replaces the running repetition. The first write goes out after intervalMs, not at
// once.
void ConnectionModelManager::startRepeatedWrite(ConnectionModel *connection, const QString &address,
                                                const QString &data, int intervalMs)
{
    m_repeatedWriteConnection = connection;
    m_repeatedWriteAddress = address;
    m_repeatedWriteData = data;
    m_repeatedWritePending = false;
    m_repeatedWriteTimer.start(intervalMs);
}

// A write already queued still runs; only further ticks end.
void ConnectionModelManager::stopRepeatedWrite()
{
    m_repeatedWriteTimer.stop();
    m_repeatedWriteConnection = nullptr;
    m_repeatedWriteAddress = QString();
    m_repeatedWriteData = QString();
    m_repeatedWritePending = false;
}

bool ConnectionModelManager::isRepeatedWriteActive() const
{
    return m_repeatedWriteTimer.isActive();
}

ConnectionModel *ConnectionModelManager::repeatedWriteConnection() const
{
    return m_repeatedWriteConnection;
}

QString ConnectionModelManager::repeatedWriteAddress() const
{
    return m_repeatedWriteAddress;
}

QString ConnectionModelManager::repeatedWriteData() const
{
    return m_repeatedWriteData;
}

void ConnectionModelManager::onRepeatedWriteTimerTimeout()
{
    ConnectionModel *connection = m_repeatedWriteConnection;
    // A tick that meets a busy connection is dropped, not made up for later.
    if (!connection || connection->currentAction() != ConnectionModel::ActionNone)
        return;
    // A write that is queued but has not started yet leaves the connection idle; a
    // stalled thread must not collect a backlog of requests.
    if (m_repeatedWritePending)
        return;
    // Trying to reach a lost device at every tick would only cost more.
    if (connection->isLost() && m_sinceRepeatedWrite.isValid() && m_sinceRepeatedWrite.elapsed() < lostRetryMs)
        return;
    // Restarted for each queued write, so the pause for a lost device counts from the last
    // attempt.
    m_sinceRepeatedWrite.start();
    m_repeatedWritePending = true;
    invokeQueued(connection, &ConnectionModel::write, m_repeatedWriteAddress, m_repeatedWriteData);
}

// Failed writes clear the flag too, otherwise one error would end the repetition.
void ConnectionModelManager::onErrorChanged(ConnectionModel::ErrorType,
                                            ConnectionModel::ActionType errorAction,
                                            ConnectionModel *connection)
{
    if (connection == m_repeatedWriteConnection && errorAction == ConnectionModel::ActionWrite)
        m_repeatedWritePending = false;
}

// Blocks until each thread has ended; a second call, as from the destructor, finds empty lists and
// does nothing.
void ConnectionModelManager::onAboutToQuit()
{
    stopRepeatedWrite();
    for (int i = 0; i < m_threads.size(); ++i) {
        QThread *thread = m_threads.at(i);
        // Lets a collectReply() loop give up before its next wait, which shortens the wait below.
        thread->requestInterruption();
        // The deletion happens in the connection's own thread, at the latest as that thread
        // finishes, so its destructor can still close the device there.
        m_connections.at(i)->deleteLater();
        thread->quit();
        thread->wait();
    }
    qDeleteAll(m_threads);
    m_threads.clear();
    m_connections.clear();
}

} // namespace Orvand
