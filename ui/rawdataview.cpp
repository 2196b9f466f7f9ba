/*
 * Passes connection events to a text view that a subclass supplies: newly received data goes
 * straight to showRawText(), and the start of a close sends it an empty text.
 */
#include "rawdataview.h"

#include "connectionmodelmanager.h"

namespace Orvand {

RawDataView::RawDataView(ConnectionModelManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
{
    connect(m_connectionManager, &ConnectionModelManager::currentActionChanged, this,
            &RawDataView::onCurrentActionChanged);
    connect(m_connectionManager, &ConnectionModelManager::receivedDataChanged, this,
            &RawDataView::onReceivedDataChanged);
}

void RawDataView::onCurrentActionChanged(ConnectionModel::ActionType currentAction)
{
    // Other actions leave the last text in place.
    if (currentAction == ConnectionModel::ActionClose)
        showRawText(QString());
}

void RawDataView::onReceivedDataChanged(const QString &receivedData)
{
    showRawText(receivedData);
}

} // namespace Orvand
