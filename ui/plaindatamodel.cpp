/*
 * Turns the answers to measurement requests into one item set. Text answers go through the reader,
 * ready-made data sets are taken over, and both end in replaceItems(). The sender is remembered
 * with the items, so that only its own loss marks them as not current.
 */
#include "plaindatamodel.h"

#include "connectionmodelmanager.h"

namespace Orvand {

PlainDataModel::PlainDataModel(ConnectionModelManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
{
    if (!m_connectionManager)
        return;
    connect(m_connectionManager, &ConnectionModelManager::currentActionChanged, this,
            &PlainDataModel::onCurrentActionChanged);
    connect(m_connectionManager, &ConnectionModelManager::receivedDataChanged, this,
            &PlainDataModel::onReceivedDataChanged);
    connect(m_connectionManager, &ConnectionModelManager::receivedDataSetChanged, this,
            &PlainDataModel::onReceivedDataSetChanged);
    connect(m_connectionManager, &ConnectionModelManager::lostChanged, this, &PlainDataModel::onLostChanged);
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    // Notes just the connections that exist now, so the manager needs its data-set connections
    // before this model is created.
    for (const ConnectionModel *connection : connections) {
        if (connection->deliversDataSets())
            m_dataSetConnections.append(connection);
    }
}

QList<Telvix::DataItem> PlainDataModel::sortedByIndex() const
{
    return Telvix::sortedByIndex(m_items);
}

void PlainDataModel::onCurrentActionChanged(ConnectionModel::ActionType currentAction)
{
    // The slot receives only the action, so a reset or close empties the model whichever
    // connection it concerns.
    if (currentAction != ConnectionModel::ActionReset && currentAction != ConnectionModel::ActionClose)
        return;
    clearItems();
}

void PlainDataModel::onReceivedDataChanged(const QString &receivedData, ConnectionModel *connection,
                                           const QString &address, const QString &writtenData)
{
    const QByteArray written = writtenData.toLatin1();
    // The written command decides whether an answer is a measurement, not the answer's text.
    // Connections that deliver data sets are skipped, because onReceivedDataSetChanged() handles
    // their measurements.
    if (!Telvix::Data1Reader::isMeasurementRequest(written) || m_dataSetConnections.contains(connection))
        return;
    // The connection decoded the instrument's bytes as ISO 8859-1, so this gives them
    // back unchanged; the parser finds the dialect from them itself.
    replaceItems(m_reader.read(receivedData.toLatin1(), written, connection, address), connection);
}

void PlainDataModel::onReceivedDataSetChanged(const Telvix::DataMultiHash &dataSet, ConnectionModel *connection,
                                              const QString &, const QString &writtenData)
{
    if (!Telvix::Data1Reader::isMeasurementRequest(writtenData.toLatin1()))
        return;
    replaceItems(dataSet, connection);
}

void PlainDataModel::onLostChanged(bool lost, const QString &, ConnectionModel *connection, const QString &)
{
    // The last test drops repeated reports: with lost true and m_current already false, both sides
    // are false and nothing is emitted.
    if (m_items.isEmpty() || connection != m_itemsConnection || m_current == !lost)
        return;
    m_current = !lost;
    emit dataChanged();
}

void PlainDataModel::replaceItems(const Telvix::DataMultiHash &items, const ConnectionModel *connection)
{
    // A failed or empty answer says nothing about the measurement; the values the device
    // sent last are kept, with their own date and time, for the outputs.
    if (items.isEmpty())
        return;
    m_items = items;
    m_itemsConnection = connection;
    // A new answer ends the lost state by itself, without waiting for onLostChanged().
    m_current = true;
    m_receivedAt = QDateTime::currentDateTime();
    // Emitted last, because directly connected slots read the items, their state and their time at
    // once.
    emit dataChanged();
}

void PlainDataModel::clearItems()
{
    m_items.clear();
    m_itemsConnection = nullptr;
    // An empty model counts as current, so no loss mark carries over to the next device.
    m_current = true;
    m_receivedAt = QDateTime();
    emit dataChanged();
}

} // namespace Orvand
