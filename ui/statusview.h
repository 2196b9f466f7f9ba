#pragma once

#include "connectionmodel.h"

#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

namespace Orvand {

class ConnectionModelManager;

// A running log of every action, result and status message of the connections, each
// line led by the time, the connection kind and (for device actions) the device name.
// A line that repeats the one before (but for the time) is not added again: the line
// before counts the repetitions, so that the log stays readable and bounded. While a
// device is lost, its failing requests are not logged: the loss was said once.
class StatusView : public QObject
{
    Q_OBJECT

public:
    explicit StatusView(ConnectionModelManager *connectionManager, QObject *parent = nullptr);

    bool debugMode() const { return m_debugMode; }

    // In debug mode every answer's length is logged too.
    virtual void setDebugMode(bool debugMode);
    virtual void appendLine(const QString &line) = 0;
    // Puts line in place of the last line appended.
    virtual void replaceLastLine(const QString &line) = 0;

public Q_SLOTS:
    virtual void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction,
                                        Orvand::ConnectionModel *connection, const QString &address);
    virtual void onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                                Orvand::ConnectionModel::ActionType errorAction,
                                Orvand::ConnectionModel *connection, const QString &address);
    virtual void onStatusMessageChanged(const QString &statusMessage,
                                        Orvand::ConnectionModel *connection, const QString &address);
    virtual void onLostChanged(bool lost, const QString &reason, Orvand::ConnectionModel *connection,
                               const QString &address);
    // What the program itself did with the data (saved, copied): led by the time only.
    void onProgramMessageChanged(const QString &message);

private:
    // The line without its time, led by the connection kind and the device name.
    QString prefix(ConnectionModel *connection, const QString &address) const;
    void addLine(const QString &body);
    void appendReceivedBytesLine(ConnectionModel *connection, const QString &address);
    void appendPackagesLine(ConnectionModel *connection, const QString &address);

    ConnectionModelManager *m_connectionManager; // not owned
    bool m_debugMode = false;
    QString m_lastBody;
    int m_repeats = 0;
    QSet<QPair<const ConnectionModel *, QString>> m_lostDevices;
};

} // namespace Orvand
