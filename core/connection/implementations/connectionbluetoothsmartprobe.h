#pragma once

#include "connectionmodel.h"
#include "datadescription.h"
#include "dataitem.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace Telvix {
class Connection;
class ConnectionBluetoothSmartBluez;
class DeviceCapbs;
} // namespace Telvix

namespace Orvand {

// Bluetooth Smart probes through the computer's own Bluetooth (BlueZ).
//
// The console program's connection kind and probe device do the radio work and know
// the probes; this class runs them in its own thread, waits for each of their steps
// and answers every "DATA1" request with one read of the probe's values. An open also
// reads the probe's device information once.
//
// The answer travels as a data set (receivedDataSetChanged): a probe's items, the
// status texts under id -1 among them, have no DATA1 text form. The text answer that
// follows it is the value record in hex, for the raw data view only.
class ConnectionBluetoothSmartProbe : public ConnectionModel
{
    Q_OBJECT

public:
    explicit ConnectionBluetoothSmartProbe(QObject *parent = nullptr);
    ~ConnectionBluetoothSmartProbe() override;

    bool deliversDataSets() const override { return true; }

    // An operation that arrives while another one waits for BlueZ waits its turn.
    bool reset() override;
    bool search() override;
    bool open(const QString &address) override;
    bool close(const QString &address) override;
    bool write(const QString &address, const QString &dataToWrite) override;
    void addAppearedDevice(const SearchResult &device) override;
    Q_INVOKABLE void dropVanishedDevice(const QString &address) override;
    // The probe that BlueZ announced, listed as a search lists it.
    Q_INVOKABLE void addAppearedProbe(const QString &advertisedName, const QString &address)
    {
        addAppearedDevice(searchResultForProbe(advertisedName, address));
    }

    // A probe's entry in the device list, named as a search names it.
    static SearchResult searchResultForProbe(const QString &advertisedName, const QString &address);

    // Search and step limits of the underlying connection; for tests that want quick ends.
    void setSearchTimes(int longestMs, int quietMs);
    void setStepTimeout(int ms);

    // The probe's device information and one value answer as the live-data program
    // holds an answer: the device items as device information, under the DATA1 ids of
    // manufacturer, device type, firmware version and serial number where they say
    // the same; the measured values with their description-table row and the
    // measurement application of item 115; every item marked with connection and
    // address. Items under id -1 among the values (status texts, slots of unknown
    // types) keep an unknown data type: they have no quantity to chart.
    static Telvix::DataMultiHash liveDataSet(const Telvix::DataMultiHash &deviceData,
                                             const Telvix::DataMultiHash &measurementData,
                                             const Telvix::DataDescriptionTable &descriptions,
                                             QObject *connection, const QString &address);

protected:
    bool event(QEvent *event) override;
    ErrorType doReset() override;
    ErrorType doSearch(SearchResultList &results) override;
    ErrorType doOpen(const QString &address) override;
    ErrorType doClose() override;
    ErrorType doWrite(const QString &dataToWrite, QByteArray &received) override;

private:
    Telvix::ConnectionBluetoothSmartBluez *probeConnection();
    // Starts work on the probe connection and waits until it has ended `count` actions
    // of kind `action`; gives the first error among them. Ends early with
    // ErrorInterrupted when the thread is asked to stop.
    ErrorType runAndWait(int action, int count, const std::function<void()> &start);
    // Holds an operation back while a wait runs; true when it did.
    bool deferWhileWaiting(const std::function<void()> &operation);
    void dropDevice();
    void onProbeStatusMessage(const QString &text, Telvix::Connection *connection, const QString &address);

    // Made in this object's thread on first use: Qt Bluetooth's objects and the
    // connection's timers must live where its hooks run.
    QPointer<Telvix::ConnectionBluetoothSmartBluez> m_probeConnection;
    QPointer<Telvix::DeviceCapbs> m_device; // the open probe
    Telvix::DataDescriptionTable m_descriptions;
    Telvix::DataMultiHash m_deviceData;
    QByteArray m_valueRecord; // the last value answer as it came
    // Repeats are dropped until the next operation other than a write, so that a
    // lost probe does not fill the log every 500 ms.
    QString m_lastStatusMessage;
    // What the probe connection said during a value read or between two: the reason of a
    // loss, or a message of its own after the next read.
    QString m_writeMessage;
    QStringList m_searchMessages;
    // The waits running in this thread, and what came during one: the wait's event
    // loop delivers the queued operations and deletion too.
    int m_waits = 0;
    bool m_deletionDeferred = false;
    QList<std::function<void()>> m_deferredOperations;
    int m_searchLongestMs = -1;
    int m_searchQuietMs = -1;
    int m_stepTimeoutMs = -1;
};

} // namespace Orvand
