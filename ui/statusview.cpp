/*
 * Turns the connection manager's signals into log lines and hands them to appendLine() or
 * replaceLastLine(), which a subclass supplies. The slots build a body from prefix() and a result
 * text; addLine() puts the time before it and folds repeats. onLostChanged() keeps the set of lost
 * devices that onErrorChanged() consults, so a loss silences only the failing writes reported
 * after it.
 */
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
    connect(m_connectionManager, &ConnectionModelManager::lostChanged, this, &StatusView::onLostChanged);
}

void StatusView::addLine(const QString &body)
{
    const QString time = tr("%1: ").arg(QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
    // The comparison leaves the time out, as it would make nearly every line differ. The same body
    // three times in a row is appended once, then replaced with a count of 2 and of 3, carrying
    // the latest time.
    if (body == m_lastBody) {
        ++m_repeats;
        replaceLastLine(time + body + tr(" (repeated %n times)", nullptr, m_repeats));
        return;
    }
    m_lastBody = body;
    m_repeats = 1;
    appendLine(time + body);
}

void StatusView::onLostChanged(bool lost, const QString &, ConnectionModel *connection, const QString &address)
{
    // The connection belongs to the key, so equal addresses on two connections stay apart. The
    // pointer serves as identity only and is not dereferenced through the set.
    const QPair<const ConnectionModel *, QString> device(connection, address);
    if (lost)
        m_lostDevices.insert(device);
    else
        m_lostDevices.remove(device);
}

void StatusView::setDebugMode(bool debugMode)
{
    m_debugMode = debugMode;
}

QString StatusView::prefix(ConnectionModel *connection, const QString &address) const
{
    QString text = tr("%1:").arg(connection->name());
    if (address.isEmpty())
        return text;
    // The name comes from the connection's search results; an address that is not among them
    // leaves the line with the connection's name alone.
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
    // Writes are not announced here; onErrorChanged() logs their failures and, in debug mode, the
    // length of their answers.
    if (currentAction == ConnectionModel::ActionNone || currentAction == ConnectionModel::ActionWrite)
        return;
    addLine(prefix(connection, address) + tr(" %1...").arg(actionTypeText(currentAction)));
}

void StatusView::onErrorChanged(ConnectionModel::ErrorType error, ConnectionModel::ActionType errorAction,
                                ConnectionModel *connection, const QString &address)
{
    const QString line = prefix(connection, address) + tr(" %1").arg(actionTypeText(errorAction));
    if (error != ConnectionModel::ErrorNone) {
        // Only writes fall silent for a lost device; a failed open or close is still logged.
        if (errorAction == ConnectionModel::ActionWrite && m_lostDevices.contains({connection, address}))
            return;
        addLine(line + tr(" failed (ERROR: %1).").arg(errorTypeText(error)));
        if (errorAction == ConnectionModel::ActionWrite)
            appendReceivedBytesLine(connection, address);
        if (errorAction == ConnectionModel::ActionWrite || errorAction == ConnectionModel::ActionClose)
            appendPackagesLine(connection, address);
        return;
    }
    // A successful write returns before the success line below, so it leaves no trace outside
    // debug mode.
    if (errorAction == ConnectionModel::ActionWrite) {
        if (m_debugMode)
            appendReceivedBytesLine(connection, address);
        return;
    }
    addLine(line + tr(" succeed."));
    if (errorAction == ConnectionModel::ActionClose)
        appendPackagesLine(connection, address);
}

void StatusView::onStatusMessageChanged(const QString &statusMessage, ConnectionModel *connection,
                                        const QString &address)
{
    addLine(prefix(connection, address) + tr(" %1.").arg(statusMessage));
}

void StatusView::onProgramMessageChanged(const QString &message)
{
    addLine(tr("%1.").arg(message));
}

void StatusView::appendReceivedBytesLine(ConnectionModel *connection, const QString &address)
{
    // Going through the slot adds the prefix and the closing full stop.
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
