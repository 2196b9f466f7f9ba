#pragma once

#include "connectionmodel.h"
#include "searchresult.h"

#include <QObject>
#include <QString>

namespace Orvand {

class ConnectionControl;
class ConnectionModelManager;

// Offers the devices found by the chosen connection kinds. A click opens a device and
// starts polling it for "DATA1" every 500 ms; a click on the polled device closes it,
// a click on another device switches to that one.
class DeviceControl : public QObject
{
    Q_OBJECT

public:
    // connectionControl may be null: then every connection kind counts as chosen.
    DeviceControl(ConnectionModelManager *connectionManager, ConnectionControl *connectionControl,
                  QObject *parent = nullptr);

    static constexpr int pollIntervalMs = 500;

    ConnectionModelManager *connectionManager() const { return m_connectionManager; }
    SearchResultList devices() const { return m_devices; }

    // Replaces every button; all start neutral.
    virtual void setDeviceButtons(const SearchResultList &devices) = 0;
    // Ignored for an index out of range.
    virtual void setDeviceButtonStatus(int index, int status) = 0;

public Q_SLOTS:
    void onDeviceButtonClicked(int buttonIndex);
    void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction,
                                Orvand::ConnectionModel *connection, const QString &address);
    void onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                        Orvand::ConnectionModel::ActionType errorAction,
                        Orvand::ConnectionModel *connection, const QString &address);
    void onSearchResultListChanged();
    void onConnectionChoiceChanged();

protected:
    // Called once the controls exist: offers the devices found in the previous run.
    void showCachedDevices();

private:
    bool matches(int index, const ConnectionModel *connection, const QString &address) const;

    ConnectionModelManager *m_connectionManager; // not owned
    ConnectionControl *m_connectionControl;      // not owned, may be null
    SearchResultList m_devices;
};

} // namespace Orvand
