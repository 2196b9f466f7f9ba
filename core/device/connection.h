/*
 * Lets callers queue requests to an instrument and follow them by signals, while subclasses supply
 * the transport. The queue... calls fill m_commandQueue; when a command's turn comes, its virtual
 * request sets the current action and calls a protected hook, and a reporter takes the outcome
 * back. Results stay readable through the getters until something later replaces them. There is no
 * locking, so calls have to come from the thread the object lives in, and other threads are
 * reached by queued signals.
 */
#pragma once

#include "connectiontypes.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>

namespace Telvix {

// Base of every transport to instruments. Requests run one after another through
// a command queue; a connection kind implements the do... hooks and reports their
// outcome through exactly one ...Finished call, at once or later from its own
// event handlers. Every action ends with errorChanged and the return to ActionNone.
// Apart from Orvand::ConnectionModel on purpose: one queue in one thread here, a thread per connection there.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    QString name() const;
    ConnectionType connectionType() const { return m_connectionType; }
    ActionType currentAction() const { return m_currentAction; }
    // Together with errorAction() this keeps the outcome of the last finished action; the start of
    // the next one does not clear it.
    ErrorType error() const { return m_error; }
    ActionType errorAction() const { return m_errorAction; }
    QString statusMessage() const { return m_statusMessage; }
    bool isDeviceConnected() const { return m_isDeviceConnected; }
    // Empty while no device is open.
    QString openAddress() const { return m_openAddress; }
    SearchResultList searchResultList() const { return m_searchResultList; }
    QByteArray receivedData() const { return m_receivedData; }

    // None of the queue... calls returns a result: the outcome comes by signal, and commands run
    // in the order of the calls. This one also empties the queue first.
    void queueReset();
    void queueSearch();
    void queueOpen(const QString &address);
    void queueClose(const QString &address);
    void queueWrite(const QString &address, const QByteArray &data);
    void queueReadCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                 const QBluetoothUuid &characteristicUuid);
    void queueWriteCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                  const QBluetoothUuid &characteristicUuid, const QByteArray &data);
    void queueWriteDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                              const QBluetoothUuid &characteristicUuid,
                              const QBluetoothUuid &descriptorUuid, const QByteArray &data);

    // Replaces the cached results in the settings as well as the list in memory.
    void setSearchResultList(const SearchResultList &list);
    void saveSearchResults();
    // A connection kind calls this once its own constructor runs, since the settings group depends
    // on the class.
    void loadSearchResults();

    // The settings group of this connection kind's cached search results.
    QString searchResultsGroup() const;

    // These begin their action at once, without asking whether another one is running. The queue
    // calls them when it is idle; a direct call skips that check and can displace the current
    // action.
    virtual void reset();
    virtual void search();
    virtual void open(const QString &address);
    virtual void close(const QString &address);
    virtual void write(const QString &address, const QByteArray &data);
    virtual void readCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                    const QBluetoothUuid &characteristicUuid);
    virtual void writeCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                     const QBluetoothUuid &characteristicUuid, const QByteArray &data);
    virtual void writeDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                                 const QBluetoothUuid &characteristicUuid,
                                 const QBluetoothUuid &descriptorUuid, const QByteArray &data);

signals:
    // Queued delivery compares argument types by their spelling, so the Telvix:: prefixes in these
    // signals have to match the names under which the types are registered.
    void searchResultListChanged(Telvix::SearchResultList searchResultList, Connection *connection);
    // Sent at the end of a serial write, successful or not, and with empty data at the start of a
    // reset.
    void receivedSerialDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                   QByteArray writtenData);
    // Sent at the end of a characteristic read or write, before errorChanged; writtenData is empty
    // for a read.
    void receivedGattDataChanged(QByteArray receivedData, Connection *connection, QString address,
                                 QBluetoothUuid serviceUuid, QBluetoothUuid characteristicUuid,
                                 QByteArray writtenData);
    // Sent when an action starts and again, with ActionNone, when it has ended.
    void currentActionChanged(Telvix::ActionType currentAction, Connection *connection, QString address);
    void errorChanged(Telvix::ErrorType error, Telvix::ActionType errorAction, Connection *connection,
                      QString address);
    void statusMessageChanged(QString statusMessage, Connection *connection, QString address);
    // The address is empty when a reset ends the connection, and names the device otherwise.
    void connectedStatusChanged(bool isDeviceConnected, Connection *connection, QString address);

protected:
    // Hooks of the connection kinds. The base versions finish at once with ErrorNotSupported.
    virtual void doReset();
    virtual void doSearch();
    virtual void doOpen(const QString &address);
    virtual void doClose(const QString &address);
    virtual void doWrite(const QString &address, const QByteArray &data);
    virtual void doReadCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                      const QBluetoothUuid &characteristicUuid);
    virtual void doWriteCharacteristic(const QString &address, const QBluetoothUuid &serviceUuid,
                                       const QBluetoothUuid &characteristicUuid, const QByteArray &data);
    virtual void doWriteDescriptor(const QString &address, const QBluetoothUuid &serviceUuid,
                                   const QBluetoothUuid &characteristicUuid,
                                   const QBluetoothUuid &descriptorUuid, const QByteArray &data);

    // Completion reporters: a hook calls exactly one of them, at once or later.
    virtual void resetFinished(ErrorType error);
    // An override of a reporter has to call the base version: that one ends in finishAction, and
    // without it the action stays current and no further command starts.
    virtual void searchFinished(ErrorType error, const SearchResultList &list);
    virtual void openFinished(ErrorType error, const QString &address);
    virtual void closeFinished(ErrorType error, const QString &address);
    virtual void writeFinished(ErrorType error, const QString &address, const QByteArray &writtenData,
                               const QByteArray &receivedData);
    virtual void readCharacteristicFinished(ErrorType error, const QString &address,
                                            const QBluetoothUuid &serviceUuid,
                                            const QBluetoothUuid &characteristicUuid,
                                            const QByteArray &receivedData);
    virtual void writeCharacteristicFinished(ErrorType error, const QString &address,
                                             const QBluetoothUuid &serviceUuid,
                                             const QBluetoothUuid &characteristicUuid,
                                             const QByteArray &writtenData, const QByteArray &receivedData);
    virtual void writeDescriptorFinished(ErrorType error, const QString &address,
                                         const QBluetoothUuid &serviceUuid,
                                         const QBluetoothUuid &characteristicUuid,
                                         const QBluetoothUuid &descriptorUuid, const QByteArray &data);

    void setConnectionType(ConnectionType type) { m_connectionType = type; }
    void setName(const QString &name) { m_name = name; }
    // Sends no signal and leaves the connected status alone; openFinished and closeFinished change
    // the two together.
    void setOpenAddress(const QString &address) { m_openAddress = address; }
    void setStatusMessage(const QString &statusMessage, const QString &address);
    void setError(ErrorType error, ActionType errorAction, const QString &address);
    void setConnectedStatus(bool connected, const QString &address);
    void setReceivedSerialData(const QByteArray &data, const QString &address, const QByteArray &writtenData);
    void setReceivedGattData(const QByteArray &data, const QString &address, const QBluetoothUuid &serviceUuid,
                             const QBluetoothUuid &characteristicUuid, const QByteArray &writtenData);
    void setCurrentAction(ActionType action, const QString &address);

private slots:
    void processCommandQueue();

private:
    // One request with its arguments. Fields that a type does not use keep their defaults; an
    // ActionSearch, for example, carries neither address nor data.
    struct Command
    {
        ActionType type = ActionNone;
        QString address;
        QBluetoothUuid serviceUuid;
        QBluetoothUuid characteristicUuid;
        QBluetoothUuid descriptorUuid;
        QByteArray data;
    };

    void enqueue(const Command &command);
    void runCommand(const Command &command);
    // The common end of the reporters: error first, then the return to ActionNone.
    void finishAction(ErrorType error, ActionType action, const QString &address);

    SearchResultList m_searchResultList;
    // The latest answer, whether it came by serial or GATT.
    QByteArray m_receivedData;
    ConnectionType m_connectionType = ConnectionTypeNone;
    QString m_name;
    // The gate of the queue: a command is started just while this is ActionNone.
    ActionType m_currentAction = ActionNone;
    ErrorType m_error = ErrorNone;
    // The action that m_error belongs to, needed because the current action is back at ActionNone
    // soon after the error is reported.
    ActionType m_errorAction = ActionNone;
    QString m_statusMessage;
    bool m_isDeviceConnected = false;
    // Requests are compared with this address; one for any other device is answered with
    // ErrorNotOpen without reaching a hook.
    QString m_openAddress;
    std::deque<Command> m_commandQueue; // first in, first out
};

} // namespace Telvix

