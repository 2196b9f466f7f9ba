#pragma once

#include "connectionmodel.h"

#include <QObject>
#include <QString>

namespace Orvand {

class ConnectionModelManager;

// Shows the text of the last answer of any connection; visible in debug mode only.
class RawDataView : public QObject
{
    Q_OBJECT

public:
    explicit RawDataView(ConnectionModelManager *connectionManager, QObject *parent = nullptr);

    ConnectionModelManager *connectionManager() const { return m_connectionManager; }

    virtual void setDebugMode(bool debugMode) = 0;
    virtual void showRawText(const QString &text) = 0;

public Q_SLOTS:
    // A close empties the view.
    virtual void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction);
    virtual void onReceivedDataChanged(const QString &receivedData);

private:
    ConnectionModelManager *m_connectionManager; // not owned
};

} // namespace Orvand
