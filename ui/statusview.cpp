#include "statusview.h"

#include "connectionmodelmanager.h"

#include <QLocale>
#include <QTime>

namespace Orvand {

StatusView::StatusView(ConnectionModelManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
{
    connect(m_connectionManager, &ConnectionModelManager::currentActionChanged, this,
            &StatusView::onCurrentActionChanged);
    connect(m_connectionManager, &ConnectionModelManager::errorChanged, this,
            &StatusView::onErrorChanged);
    connect(m_connectionManager, &ConnectionModelManager::statusMessageChanged, this,
            &StatusView::onStatusMessageChanged);
}

void StatusView::setDebugMode(bool debugMode)
{
    m_debugMode = debugMode;
}

QString StatusView::timePrefix()
{
    return tr("%1: ").arg(QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
}

QString StatusView::prefix(ConnectionModel *connection, const QString &address) const
{
    QString text = timePrefix();
    text += tr("%1:").arg(connection->name());
    if (address.isEmpty())
        return text;
    const SearchResultList devices = connection->searchResultList();
    for (const SearchResult &device : devices) {
        if (device.address == address)
            text += tr(" %1:").arg(device.name);
    }
    return text;
}

void StatusView::onCurrentActionChanged(ConnectionModel::ActionType currentAction,
                                        ConnectionModel *connection, const QString &address)
{
    if (currentAction == ConnectionModel::ActionNone || currentAction == ConnectionModel::ActionWrite)
        return;
    appendLine(prefix(connection, address) + tr(" %1...").arg(actionTypeText(currentAction)));
}

void StatusView::onErrorChanged(ConnectionModel::ErrorType error, ConnectionModel::ActionType errorAction,
                                ConnectionModel *connection, const QString &address)
{
    const QString line = prefix(connection, address) + tr(" %1").arg(actionTypeText(errorAction));
    if (error != ConnectionModel::ErrorNone) {
        appendLine(line + tr(" failed (ERROR: %1).").arg(errorTypeText(error)));
        if (errorAction == ConnectionModel::ActionWrite)
            appendReceivedBytesLine(connection, address);
        if (errorAction == ConnectionModel::ActionWrite || errorAction == ConnectionModel::ActionClose)
            appendPackagesLine(connection, address);
        return;
    }
    if (errorAction == ConnectionModel::ActionWrite) {
        if (m_debugMode)
            appendReceivedBytesLine(connection, address);
        return;
    }
    appendLine(line + tr(" succeed."));
    if (errorAction == ConnectionModel::ActionClose)
        appendPackagesLine(connection, address);
}

void StatusView::onStatusMessageChanged(const QString &statusMessage, ConnectionModel *connection,
                                        const QString &address)
{
    appendLine(prefix(connection, address) + tr(" %1.").arg(statusMessage));
}

void StatusView::onProgramMessageChanged(const QString &message)
{
    appendLine(timePrefix() + tr("%1.").arg(message));
}

void StatusView::appendReceivedBytesLine(ConnectionModel *connection, const QString &address)
{
    onStatusMessageChanged(tr("Received %n byte(s)", nullptr, connection->receivedData().size()),
                           connection, address);
}

void StatusView::appendPackagesLine(ConnectionModel *connection, const QString &address)
{
    onStatusMessageChanged(tr("Data packages received/requested: %1/%2")
                               .arg(connection->successCount())
                               .arg(connection->requestCount()),
                           connection, address);
}

} // namespace Orvand
