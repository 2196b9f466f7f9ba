/*
 * Keeps the row of connection kinds in step with the connection manager: user choices go out as
 * queued resets and searches, and the manager's signals come back as a status and hint per kind.
 * Rows are addressed by their index in the manager's connections(), so names, statuses and choices
 * must share that order. The last status of a kind is remembered even while it is not chosen, when
 * neutral is shown instead. Choices are stored in QSettings as they change. showConnections() has
 * to run before statuses can be kept, since it sizes their list.
 */
#include "connectioncontrol.h"

#include "connectionmodelmanager.h"

#include <QSettings>

namespace Orvand {

namespace {
const QString settingsGroup = QStringLiteral("ConnectionControl");
const QString findAutomaticallyKey = QStringLiteral("FindDevicesAutomatically");
} // namespace

ConnectionControl::ConnectionControl(ConnectionModelManager *connectionManager, QObject *parent)
    : QObject(parent)
    , m_connectionManager(connectionManager)
{
    // The manager is used without a null check from here on, so it must exist and outlive this
    // object.
    connect(m_connectionManager, &ConnectionModelManager::currentActionChanged, this,
            &ConnectionControl::onCurrentActionChanged);
    connect(m_connectionManager, &ConnectionModelManager::errorChanged, this,
            &ConnectionControl::onErrorChanged);
    connect(m_connectionManager, &ConnectionModelManager::lostChanged, this,
            &ConnectionControl::onLostChanged);
}

// Uses the class name without its namespace: "Orvand::ConnectionDemo" has its last colon at 7, so
// the key starts at 8, "ConnectionDemo". Without a colon, lastIndexOf gives -1 and the whole name
// is kept. Renaming a class therefore loses its stored choice, and connections of the same class
// share one.
QString ConnectionControl::settingsKey(const ConnectionModel *connection)
{
    const QString className = QString::fromLatin1(connection->metaObject()->className());
    return className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
}

void ConnectionControl::showConnections()
{
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    QStringList names;
    for (const ConnectionModel *connection : connections)
        names.append(connection->name());
    setConnectionNames(names);

    QSettings settings;
    settings.beginGroup(settingsGroup);
    QList<bool> chosen;
    // A kind with no stored choice starts chosen. All choices are read before the first is
    // applied, as applying one writes to the settings and emits a signal.
    for (const ConnectionModel *connection : connections)
        chosen.append(settings.value(settingsKey(connection), true).toBool());
    settings.endGroup();
    for (int i = 0; i < chosen.size(); ++i)
        setConnectionChecked(i, chosen.at(i));
}

void ConnectionControl::setConnectionNames(const QStringList &names)
{
    showConnectionNames(names);
    // Rows that remain keep their status by position; going from 3 names to 2 drops only the last,
    // and new rows start neutral.
    while (m_statuses.size() > names.size())
        m_statuses.removeLast();
    while (m_statuses.size() < names.size())
        m_statuses.append(StatusNeutral);
}

int ConnectionControl::rememberedStatus(int index) const
{
    return m_statuses.value(index, StatusNeutral);
}

void ConnectionControl::setConnectionStatus(int index, int status)
{
    if (index < 0 || index >= m_statuses.size())
        return;
    // Stored even for a kind that is not chosen, so that applyChoice() can show it when the kind
    // is ticked again.
    m_statuses[index] = status;
    showConnectionStatus(index, isConnectionChosen(index) ? status : int(StatusNeutral));
}

void ConnectionControl::setConnectionChecked(int index, bool checked)
{
    showConnectionChecked(index, checked);
    applyChoice(index, checked);
}

void ConnectionControl::applyChoice(int index, bool checked)
{
    showConnectionStatus(index, checked ? rememberedStatus(index) : int(StatusNeutral));
    onConnectionChoiceChanged(index, checked);
}

void ConnectionControl::onConnectionChoiceChanged(int index, bool checked)
{
    // Emitted before the range check, so receivers must cope with an index that has no connection;
    // only storing is skipped then.
    emit connectionChoiceChanged(index, checked);
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    if (index < 0 || index >= connections.size())
        return;
    QSettings settings;
    settings.beginGroup(settingsGroup);
    settings.setValue(settingsKey(connections.at(index)), checked);
    settings.endGroup();
    settings.sync();
}

// Repeated writing stops first, even if no kind turns out to be chosen. A connection already busy
// with skippedAction is left out, so a repeated click does not queue the same work again; one that
// is resetting can still be given a search.
void ConnectionControl::invokeOnChosen(ConnectionModel::ActionType skippedAction,
                                       bool (ConnectionModel::*operation)())
{
    m_connectionManager->stopRepeatedWrite();
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    for (int i = 0; i < connections.size(); ++i) {
        ConnectionModel *connection = connections.at(i);
        if (connection->currentAction() != skippedAction && isConnectionChosen(i))
            invokeQueued(connection, operation);
    }
}

void ConnectionControl::onResetButtonClicked()
{
    invokeOnChosen(ConnectionModel::ActionReset, &ConnectionModel::reset);
}

void ConnectionControl::onSearchButtonClicked()
{
    invokeOnChosen(ConnectionModel::ActionSearch, &ConnectionModel::search);
}

// Matches by name rather than by pointer, so connections sharing a name all show the same status.
// The result is empty when none matches, and the callers then change no row.
QList<int> ConnectionControl::matchingKinds(const ConnectionModel *connection) const
{
    QList<int> kinds;
    const QList<ConnectionModel *> connections = m_connectionManager->connections();
    const QString name = connection->name();
    for (int i = 0; i < connections.size(); ++i) {
        if (connections.at(i)->name() == name)
            kinds.append(i);
    }
    return kinds;
}

void ConnectionControl::showConnectionHint(int, const QString &)
{
}

void ConnectionControl::showFindDevicesAutomatically(bool)
{
}

bool ConnectionControl::findsDevicesAutomatically() const
{
    QSettings settings;
    return settings.value(settingsGroup + QLatin1Char('/') + findAutomaticallyKey, true).toBool();
}

void ConnectionControl::setFindDevicesAutomatically(bool on)
{
    // Stored before the signal goes out, so a receiver calling findsDevicesAutomatically() already
    // reads the new value.
    QSettings settings;
    settings.setValue(settingsGroup + QLatin1Char('/') + findAutomaticallyKey, on);
    settings.sync();
    showFindDevicesAutomatically(on);
    emit findDevicesAutomaticallyChanged(on);
}

// An empty result means there is nothing to advise, and onErrorChanged() passes it on to clear an
// earlier hint.
QString ConnectionControl::failureHint(ConnectionModel::ErrorType error) const
{
    // The kind is reset as the program starts: without a radio adapter it shows a
    // failure before the user has done anything, and "Access to dongle not possible"
    // does not say why.
    if (error != ConnectionModel::ErrorDongleAccess)
        return QString();
    if (findsDevicesAutomatically())
        return tr("No radio adapter answers. Plug in the USB radio adapter; it is taken into use as soon as it is there.");
    return tr("No radio adapter answers. Plug in the USB radio adapter, then press \"Reset connections\".");
}

namespace {
bool isBusyAction(ConnectionModel::ActionType action)
{
    return action == ConnectionModel::ActionReset || action == ConnectionModel::ActionSearch;
}
} // namespace

void ConnectionControl::onCurrentActionChanged(ConnectionModel::ActionType currentAction,
                                               ConnectionModel *connection, const QString &address)
{
    // An empty address means the action concerns the connection itself, not one device. Writing is
    // left out, so it does not turn the status to running.
    if (address.isEmpty() && currentAction != ConnectionModel::ActionNone
        && currentAction != ConnectionModel::ActionWrite) {
        const QList<int> kinds = matchingKinds(connection);
        for (int kind : kinds)
            setConnectionStatus(kind, StatusRunning);
    }
    if (isBusyAction(currentAction))
        setBusy(true);
}

// Ends what onCurrentActionChanged() began: busy is switched off after a reset or search whether
// it succeeded or failed.
void ConnectionControl::onErrorChanged(ConnectionModel::ErrorType error,
                                       ConnectionModel::ActionType errorAction,
                                       ConnectionModel *connection, const QString &address)
{
    const QList<int> kinds = matchingKinds(connection);
    for (int kind : kinds) {
        if (error == ConnectionModel::ErrorNone) {
            setConnectionStatus(kind, StatusSuccess);
            showConnectionHint(kind, QString());
        } else if (address.isEmpty()) {
            // Only a failure of the connection itself marks the kind; one device's failure leaves
            // status and hint as they were, whereas a success counts with or without an address.
            setConnectionStatus(kind, StatusFailure);
            showConnectionHint(kind, failureHint(error));
        }
    }
    if (isBusyAction(errorAction))
        setBusy(false);
}

void ConnectionControl::onLostChanged(bool lost, const QString &reason, ConnectionModel *connection,
                                      const QString &address)
{
    // Unlike in onErrorChanged(), a loss marks the kind as failed even when it names a device, and
    // its return clears both failure and hint.
    const QList<int> kinds = matchingKinds(connection);
    for (int kind : kinds) {
        setConnectionStatus(kind, lost ? StatusFailure : StatusSuccess);
        showConnectionHint(kind, lost ? tr("%1 is lost: %2. The program reopens it as soon as it is back.")
                                            .arg(address, reason)
                                      : QString());
    }
}

} // namespace Orvand
