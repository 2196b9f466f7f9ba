#pragma once

#include "connectionmodel.h"

#include <QObject>
#include <QString>

namespace Orvand {

class ConnectionModelManager;

// A running log of every action, result and status message of the connections, each
// line led by the time, the connection kind and (for device actions) the device name.
class StatusView : public QObject
{
    Q_OBJECT

public:
    explicit StatusView(ConnectionModelManager *connectionManager, QObject *parent = nullptr);

    bool debugMode() const { return m_debugMode; }

    // In debug mode every answer's length is logged too.
    virtual void setDebugMode(bool debugMode);
    virtual void appendLine(const QString &line) = 0;

public Q_SLOTS:
    virtual void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction,
                                        Orvand::ConnectionModel *connection, const QString &address);
    virtual void onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                                Orvand::ConnectionModel::ActionType errorAction,
                                Orvand::ConnectionModel *connection, const QString &address);
    virtual void onStatusMessageChanged(const QString &statusMessage,
                                        Orvand::ConnectionModel *connection, const QString &address);
    // What the program itself did with the data (saved, copied): led by the time only.
    void onProgramMessageChanged(const QString &message);

private:
    static QString timePrefix();
    QString prefix(ConnectionModel *connection, const QString &address) const;
    void appendReceivedBytesLine(ConnectionModel *connection, const QString &address);
    void appendPackagesLine(ConnectionModel *connection, const QString &address);

    ConnectionModelManager *m_connectionManager; // not owned
    bool m_debugMode = false;
};

} // namespace Orvand
