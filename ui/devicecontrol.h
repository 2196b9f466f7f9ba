#pragma once

#include "connectionmodel.h"
#include "searchresult.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace Orvand {

class ConnectionControl;
class ConnectionModelManager;
class DeviceWatcher;

// Offers the devices found by the chosen connection kinds. A click opens a device and
// starts polling it for "DATA1" every 500 ms; a click on the polled device closes it,
// a click on another device switches to that one: the polled device closes first and
// the other one opens once that close has ended. Each connection runs in its own
// thread, so issuing both at once would let the open overtake the close, and the late
// close would then empty the data that the new device had just delivered.
//
// A search lays the buttons out in the order of the search results. Between searches
// they keep their places: a device renamed once it is open (a serial port becomes the
// instrument it leads to) stays where it was, and devices that turn up come last. A
// keyboard user's next Tab therefore lands where it did before.
//
// While the connection control's "find devices automatically" is on, devices that come
// and go are listed and dropped without a search (DeviceWatcher), the same way: the new
// ones come last.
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
    DeviceWatcher *deviceWatcher() const { return m_watcher; }

    // Replaces every button; all start neutral. A device shown before at the same
    // index (same connection and address) keeps its button's keyboard focus.
    virtual void setDeviceButtons(const SearchResultList &devices) = 0;
    // Same connection and address: the same device, whatever it is called now.
    static bool isSameDevice(const SearchResult &a, const SearchResult &b);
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
    // A serial port came or went: the chosen serial kinds list their ports again.
    void onSerialPortsChanged();
    void onAdapterAttachedChanged(bool attached);
    void onProbeAppeared(const QString &address, const QString &name);
    void onProbeVanished(const QString &address);

protected:
    // Called once the controls exist: offers the devices found in the previous run.
    void showCachedDevices();

private:
    bool matches(int index, const ConnectionModel *connection, const QString &address) const;
    // found in the places of the devices shown now, the new ones after them.
    SearchResultList inShownOrder(const SearchResultList &found) const;
    void markPolledDevice();
    void openAfterClose(const SearchResult &closing, const SearchResult &next);
    void openPendingDevice();
    // The chosen connections of class Kind.
    template <typename Kind>
    QList<Kind *> chosenOfKind() const;

    ConnectionModelManager *m_connectionManager; // not owned
    ConnectionControl *m_connectionControl;      // not owned, may be null
    DeviceWatcher *m_watcher;                    // a child
    SearchResultList m_devices;
    // A device switch in progress: the device being closed and the one to open next.
    SearchResult m_closing;
    SearchResult m_pendingOpen;
    // Searches under way, and the loading of the previous run's devices: their
    // results are laid out in order.
    QSet<const ConnectionModel *> m_searching;
    bool m_loadingCache = false;
};

} // namespace Orvand
