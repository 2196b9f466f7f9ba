/*
 * Lays down the frame that instrument classes fill in. A request method sends a question, the
 * answer comes back through one of the received-data slots, and an override there decodes it and
 * passes the result to a setter, whose change signal informs the views. The bytes that were
 * written travel with each answer, so the override can tell which question it belongs to. The
 * request methods do nothing at this level, so a plain Device can stand in where no instrument is
 * present.
 */
#pragma once

#include "connection.h"
#include "dataitem.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace Telvix {

// The program's view of one instrument at one address of one connection. Holds
// what was last read in three groups, follows the connection's state for its own
// address and can poll the groups every 500 ms. Subclasses know the protocol.
class Device : public QObject
{
    Q_OBJECT

public:
    // The connection may be null: DeviceProvider builds its placeholder from a null connection and
    // an empty address.
    Device(Connection *connection, const QString &address, QObject *parent = nullptr);
    explicit Device(const SearchResult &searchResult, QObject *parent = nullptr);

    virtual QString address() const { return m_address; }
    // Null without a connection and again once the connection is destroyed, so test the result at
    // each use instead of keeping it.
    virtual Connection *connection() const { return m_connection.data(); }

    // A subclass that derives further data from the groups must override this and drop those too,
    // as DeviceR8800Extended does with its union.
    virtual void clearData();
    virtual void connectDevice();
    virtual void disconnectDevice();
    virtual bool isDeviceConnected() const { return m_isDeviceConnected; }

    // Left empty where a protocol has no separate question for a group.
    virtual void requestDeviceData() {}
    virtual void requestMeasurementData() {}
    virtual void requestRemoteDisplayData() {}

    // Returned by value: what a caller holds does not change when the next answer arrives.
    virtual DataMultiHash deviceData() const { return m_deviceData; }
    virtual DataMultiHash measurementData() const { return m_measurementData; }
    virtual QByteArray remoteDisplayData() const { return m_remoteDisplayData; }

    virtual void stopAutoUpdates();
    virtual void setAutoUpdateDeviceData(bool autoUpdate);
    virtual void setAutoUpdateMeasurementData(bool autoUpdate);
    virtual void setAutoUpdateRemoteDisplayData(bool autoUpdate);
    virtual bool autoUpdateDeviceData() const { return m_autoUpdateDeviceData; }
    virtual bool autoUpdateMeasurementData() const { return m_autoUpdateMeasurementData; }
    virtual bool autoUpdateRemoteDisplayData() const { return m_autoUpdateRemoteDisplayData; }

    // Always emit, also for an unchanged value: every answer is news to the views.
    virtual void setDeviceData(const DataMultiHash &deviceData);
    // DeviceR8800Extended rebuilds its union first and calls this version last, so that receivers
    // of the signal find the union up to date. Other overrides that derive data need the same
    // order.
    virtual void setMeasurementData(const DataMultiHash &measurementData);
    virtual void setRemoteDisplayData(const QByteArray &remoteDisplayData);

    bool isAutoUpdateTimerActive() const { return m_autoUpdateTimer.isActive(); }

signals:
    void connectedStatusChanged(bool isDeviceConnected);
    void deviceDataChanged(DataMultiHash deviceData);
    void measurementDataChanged(DataMultiHash measurementData);
    void remoteDisplayDataChanged(QByteArray remoteDisplayData);
    void autoUpdateDeviceDataChanged(bool autoUpdateDeviceData);
    void autoUpdateMeasurementDataChanged(bool autoUpdateMeasurementData);
    void autoUpdateRemoteDisplayDataChanged(bool autoUpdateRemoteDisplayData);

public slots:
    virtual void onConnectedStatusChanged(bool isDeviceConnected, Connection *connection, QString address);
    virtual void onCurrentActionChanged(Telvix::ActionType currentAction, Connection *actionConnection,
                                        QString actionAddress);
    // The address tells devices on a shared connection apart; an override has to ignore answers
    // meant for another one.
    virtual void onReceivedSerialDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                             QByteArray writtenData);
    virtual void onReceivedGattDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                           QBluetoothUuid serviceUuid, QBluetoothUuid characteristicUuid,
                                           QByteArray writtenData);
    virtual void onAutoUpdateDataTimerTimeout();

private:
    void followConnection();
    void updateAutoUpdateTimer();

    // The connection is not owned; the guard keeps a device that outlives it harmless.
    QPointer<Connection> m_connection;
    QString m_address;
    bool m_isDeviceConnected = false;
    // Change the groups through the setters, even inside a subclass: a direct write would bypass
    // the overrides that keep derived data in step.
    DataMultiHash m_deviceData;
    DataMultiHash m_measurementData;
    QByteArray m_remoteDisplayData;
    // One timer for the three flags below, so the groups cannot be polled at different intervals.
    QTimer m_autoUpdateTimer;
    bool m_autoUpdateDeviceData = false;
    bool m_autoUpdateMeasurementData = false;
    bool m_autoUpdateRemoteDisplayData = false;
};

} // namespace Telvix
