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
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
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
    if (currentAction != ConnectionModel::ActionReset && currentAction != ConnectionModel::ActionClose)
        return;
    m_items.clear();
    emit dataChanged();
}

void PlainDataModel::onReceivedDataChanged(const QString &receivedData, ConnectionModel *connection,
                                           const QString &address, const QString &writtenData)
{
    const QByteArray written = writtenData.toLatin1();
    if (!Telvix::Data1Reader::isMeasurementRequest(written) || m_dataSetConnections.contains(connection))
        return;
    // The connection decoded the instrument's bytes as ISO 8859-1, so this gives them
    // back unchanged; the parser finds the dialect from them itself.
    m_items = m_reader.read(receivedData.toLatin1(), written, connection, address);
    emit dataChanged();
}

void PlainDataModel::onReceivedDataSetChanged(const Telvix::DataMultiHash &dataSet, ConnectionModel *,
                                              const QString &, const QString &writtenData)
{
    if (!Telvix::Data1Reader::isMeasurementRequest(writtenData.toLatin1()))
        return;
    m_items = dataSet;
    emit dataChanged();
}

} // namespace Orvand
