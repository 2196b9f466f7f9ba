#pragma once

#include "connection.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <functional>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

namespace Telvix {

// Bluetooth Smart probes through the computer's own Bluetooth, that is BlueZ on
// the system D-Bus as Qt Bluetooth drives it. A search lists the devices that
// advertise the Capbs service; an open connects and discovers the Device
// Information and Capbs services, after which the GATT requests go to them.
// Every step has a time limit and ends with one of the framework's error
// values; nothing waits for the radio without one.
class ConnectionBluetoothSmartBluez : public Connection
{
    Q_OBJECT

public:
    explicit ConnectionBluetoothSmartBluez(QObject *parent = nullptr);
    ~ConnectionBluetoothSmartBluez() override;

    // A search ends at the latest after longestMs, and earlier once quietMs have
    // passed since the last new probe showed up: probes advertise several times
    // a second, so a quiet spell means everything in range has been seen.
    void setSearchTimes(int longestMs, int quietMs);
    // Limit of each connect, service discovery, request and disconnect.
    void setStepTimeout(int ms);

    // The advertised name split into a display name and a serial number: the
    // last word, when it looks like one.
    static SearchResult searchResultFromAdvertisement(const QString &advertisedName, const QString &address);

protected:
    void doReset() override;
    void doSearch() override;
    void doOpen(const QString &address) override;
    void doClose(const QString &address) override;
    void doReadCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                              const QBluetoothUuid &characteristicUuid) override;
    void doWriteCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                               const QBluetoothUuid &characteristicUuid, const QByteArray &data) override;
    void doWriteDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                           const QBluetoothUuid &characteristicUuid, const QBluetoothUuid &descriptorUuid,
                           const QByteArray &data) override;

private:
    // The one action waiting for Qt Bluetooth; the base runs one at a time.
    struct Pending
    {
        ActionType action = ActionNone;
        QString address;
        QBluetoothUuid serviceUuid;
        QBluetoothUuid characteristicUuid;
        QBluetoothUuid descriptorUuid;
        QByteArray data;
    };

    QString bluetoothProblem(QBluetoothAddress *adapterAddress = nullptr) const;
    void startStep(const Pending &pending);
    void finishPending(ErrorType error, const QByteArray &receivedData = QByteArray());
    void startRequest(const Pending &pending, const std::function<void(QLowEnergyService *)> &request);
    void finishSearch(ErrorType error);
    void onStepTimeout();
    void onDeviceDiscovered(const QBluetoothDeviceInfo &info);
    void onServicesDiscovered();
    void onServiceStateChanged();
    void onControllerGone();
    void stopSearch();
    void dropController();

    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    QPointer<QLowEnergyController> m_controller;
    QHash<QBluetoothUuid, QLowEnergyService *> m_services;
    QMap<QString, SearchResult> m_found;
    QHash<QString, QBluetoothDeviceInfo> m_deviceInfos;
    Pending m_pending;
    QTimer m_stepTimer;
    QTimer m_quietTimer;
    int m_searchLongestMs = 10000;
    int m_stepTimeoutMs = 10000;
    bool m_linkLost = false; // the open probe went away; requests fail until a reset
    bool m_inRequest = false; // a GATT request is being handed to Qt Bluetooth
    quint64 m_step = 0;       // counts steps, so that a deferred finish cannot end a later one
};

} // namespace Telvix
