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
// a click on another device switches to that one: the polled device closes first and
// the other one opens once that close has ended. Each connection runs in its own
// thread, so issuing both at once would let the open overtake the close, and the late
// close would then empty the data that the new device had just delivered.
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
    void openAfterClose(const SearchResult &closing, const SearchResult &next);
    void openPendingDevice();

    ConnectionModelManager *m_connectionManager; // not owned
    ConnectionControl *m_connectionControl;      // not owned, may be null
    SearchResultList m_devices;
    // A device switch in progress: the device being closed and the one to open next.
    SearchResult m_closing;
    SearchResult m_pendingOpen;
};

} // namespace Orvand
