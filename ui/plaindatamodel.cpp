#include "plaindatamodel.h"

#include "connectionmodelmanager.h"

namespace Orvand {

PlainDataModel::PlainDataModel(ConnectionModelManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
{
    m_dataDescription.load();
    if (!m_connectionManager)
        return;
    connect(m_connectionManager, &ConnectionModelManager::currentActionChanged, this,
            &PlainDataModel::onCurrentActionChanged);
    connect(m_connectionManager, &ConnectionModelManager::receivedDataChanged, this,
            &PlainDataModel::onReceivedDataChanged);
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
    if (writtenData != QLatin1String("DATA1"))
        return;
    // The connection decoded the instrument's bytes as ISO 8859-1, so this gives them
    // back unchanged; the parser finds the dialect from them itself.
    m_items = m_parser.parse(receivedData.toLatin1(), writtenData.toLatin1(), m_dataDescription,
                             connection, address);
    emit dataChanged();
}

} // namespace Orvand
