#pragma once

#include "connectionmodel.h"
#include "controlstatus.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace Orvand {

class ConnectionModelManager;

// Lets the user choose which connection kinds take part, and resets them or searches
// for devices with them. Each kind is coloured by its last operation; the choice is
// remembered per connection class.
class ConnectionControl : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionControl(ConnectionModelManager *connectionManager, QObject *parent = nullptr);

    ConnectionModelManager *connectionManager() const { return m_connectionManager; }

    // The key under which the choice of a connection kind is remembered: its class name
    // without namespace, e.g. "ConnectionDemo".
    static QString settingsKey(const ConnectionModel *connection);

    // False for an index out of range.
    virtual bool isConnectionChosen(int index) const = 0;
    virtual void setBusy(bool busy) = 0;
    // One kind per name, in the manager's order; remembered statuses start neutral.
    virtual void setConnectionNames(const QStringList &names);
    // Remembers the status of kind index; a kind shows it only while it is ticked.
    virtual void setConnectionStatus(int index, int status);
    // Ticks or unticks the kind, then applies the choice.
    virtual void setConnectionChecked(int index, bool checked);

    int rememberedStatus(int index) const;

    // Whether devices that come and go are listed and dropped without a search; on
    // unless the user switched it off.
    bool findsDevicesAutomatically() const;
    // Remembers the choice, shows it and announces it.
    void setFindDevicesAutomatically(bool on);

Q_SIGNALS:
    void connectionChoiceChanged(int index, bool checked);
    void findDevicesAutomaticallyChanged(bool on);

public Q_SLOTS:
    void onResetButtonClicked();
    void onSearchButtonClicked();
    // Announces the choice and remembers it.
    void onConnectionChoiceChanged(int index, bool checked);
    void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction,
                                Orvand::ConnectionModel *connection, const QString &address);
    void onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                        Orvand::ConnectionModel::ActionType errorAction,
                        Orvand::ConnectionModel *connection, const QString &address);
    // A lost device turns its kind red with the reason as hint, until it is back.
    void onLostChanged(bool lost, const QString &reason, Orvand::ConnectionModel *connection,
                       const QString &address);

protected:
    // Called once the controls exist: names the kinds and restores the remembered choices.
    void showConnections();
    // After the user or the program (un)ticked kind index.
    void applyChoice(int index, bool checked);

    // The controls: one check box per kind.
    virtual void showConnectionNames(const QStringList &names) = 0;
    virtual void showConnectionStatus(int index, int status) = 0;
    virtual void showConnectionChecked(int index, bool checked) = 0;
    // What the user can do about the last failure of kind index; empty after a success.
    virtual void showConnectionHint(int index, const QString &hint);
    virtual void showFindDevicesAutomatically(bool on);

private:
    void invokeOnChosen(ConnectionModel::ActionType skippedAction, bool (ConnectionModel::*operation)());
    QList<int> matchingKinds(const ConnectionModel *connection) const;
    QString failureHint(ConnectionModel::ErrorType error) const;

    ConnectionModelManager *m_connectionManager; // not owned
    QList<int> m_statuses;
};

} // namespace Orvand
