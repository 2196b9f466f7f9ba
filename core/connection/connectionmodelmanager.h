#pragma once

#include "connectionmodel.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QThread;

namespace Orvand {

// Owns the connections, runs each in a worker thread of its own, forwards their
// signals to the user-interface thread and repeats a request (the "DATA1" poll) while a
// device is open.
class ConnectionModelManager : public QObject
{
    Q_OBJECT

public:
    // Creates every connection kind of the program (createConnections()). The manager
    // has no parent: the application object owns it and calls onAboutToQuit().
    ConnectionModelManager();
    // Takes over the given parentless connections instead; for programs and tests that
    // need another set of kinds.
    explicit ConnectionModelManager(const QList<ConnectionModel *> &connections);
    // Shuts the threads down when onAboutToQuit() has not done so yet.
    ~ConnectionModelManager() override;

    // The connection kinds of the live-data program, unsorted. A new kind adds itself here.
    static QList<ConnectionModel *> createConnections();

    // Sorted by lower-case name; the user interface shows and indexes them in this order.
    // Empty after shutdown.
    QList<ConnectionModel *> connections() const;

    // While the polled device is lost, a write (which tries to reopen it) goes out at most
    // this often.
    static constexpr int lostRetryMs = 1000;

    // Queues write(address, data) on connection every intervalMs; a tick that finds the
    // connection busy, or its previous repeated write not yet finished, is dropped, and so
    // is a tick within lostRetryMs of the last one while the device is lost.
    void startRepeatedWrite(ConnectionModel *connection, const QString &address,
                            const QString &data, int intervalMs);
    void stopRepeatedWrite();
    bool isRepeatedWriteActive() const;
    ConnectionModel *repeatedWriteConnection() const;
    QString repeatedWriteAddress() const;
    QString repeatedWriteData() const;

Q_SIGNALS:
    void searchResultListChanged(Orvand::SearchResultList searchResultList,
                                 Orvand::ConnectionModel *connection);
    void receivedDataChanged(QString receivedData, Orvand::ConnectionModel *connection,
                             QString address, QString writtenData);
    void currentActionChanged(Orvand::ConnectionModel::ActionType currentAction,
                              Orvand::ConnectionModel *connection, QString address);
    void errorChanged(Orvand::ConnectionModel::ErrorType error,
                      Orvand::ConnectionModel::ActionType errorAction,
                      Orvand::ConnectionModel *connection, QString address);
    void statusMessageChanged(QString statusMessage, Orvand::ConnectionModel *connection,
                              QString address);
    void receivedDataSetChanged(Telvix::DataMultiHash dataSet, Orvand::ConnectionModel *connection,
                                QString address, QString writtenData);
    void lostChanged(bool lost, QString reason, Orvand::ConnectionModel *connection, QString address);

public Q_SLOTS:
    // Stops the repeated write, interrupts and ends every thread, deletes the
    // connections in their threads (a connection closes its open device then) and
    // waits for each thread. Safe to call twice.
    void onAboutToQuit();

private Q_SLOTS:
    void onRepeatedWriteTimerTimeout();

private:
    void startConnection(ConnectionModel *connection);
    void onErrorChanged(ConnectionModel::ErrorType error, ConnectionModel::ActionType errorAction,
                        ConnectionModel *connection);

    QList<ConnectionModel *> m_connections;
    QList<QThread *> m_threads;
    QTimer m_repeatedWriteTimer; // a child, so that the ticks can be watched
    ConnectionModel *m_repeatedWriteConnection = nullptr;
    QString m_repeatedWriteAddress;
    QString m_repeatedWriteData;
    bool m_repeatedWritePending = false;
    QElapsedTimer m_sinceRepeatedWrite;
};

} // namespace Orvand
