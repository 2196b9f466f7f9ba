#pragma once

#include "connectionmodel.h"
#include "data1parser.h"
#include "data1reader.h"
#include "datadescription.h"
#include "dataitem.h"

#include <QDateTime>
#include <QList>
#include <QObject>

namespace Orvand {

class ConnectionModelManager;

// The data set of the last DATA1 answer of the open device. Each answer replaces the
// content as a whole; a reset or a closed connection empties it. An empty or failed
// answer replaces nothing: the last values the device really sent stay, and while
// their device is lost they are marked as not current. Readers get implicitly shared
// copies, so a later answer never changes what they hold.
class PlainDataModel : public QObject
{
    Q_OBJECT

public:
    // Follows the manager's answers and actions; without a manager the slots are
    // driven by the caller.
    explicit PlainDataModel(ConnectionModelManager *connectionManager, QObject *parent = nullptr);

    static constexpr int applicationItemId = 115; // names the measurement application
    static constexpr int statusItemId = 4;        // status number, not listed in the data view

    ConnectionModelManager *connectionManager() const { return m_connectionManager; }
    const Telvix::DataDescriptionTable &dataDescription() const { return m_reader.descriptionTable(); }

    Telvix::DataMultiHash items() const { return m_items; }
    // False while the device that sent the items is lost.
    bool isCurrent() const { return m_current; }
    // When the items arrived; null while there are none.
    QDateTime receivedAt() const { return m_receivedAt; }
    // The items in the order of their lines in the answer.
    QList<Telvix::DataItem> sortedByIndex() const;

public Q_SLOTS:
    virtual void onCurrentActionChanged(Orvand::ConnectionModel::ActionType currentAction);
    virtual void onReceivedDataChanged(const QString &receivedData,
                                       Orvand::ConnectionModel *connection,
                                       const QString &address, const QString &writtenData);
    // The answer of a kind that delivers data sets: taken as it is, no parsing.
    virtual void onReceivedDataSetChanged(const Telvix::DataMultiHash &dataSet,
                                          Orvand::ConnectionModel *connection, const QString &address,
                                          const QString &writtenData);
    virtual void onLostChanged(bool lost, const QString &reason, Orvand::ConnectionModel *connection,
                               const QString &address);

Q_SIGNALS:
    // After every replacement or clearing, also when the content did not change.
    void dataChanged();

private:
    void replaceItems(const Telvix::DataMultiHash &items, const ConnectionModel *connection);
    void clearItems();

    ConnectionModelManager *m_connectionManager; // not owned
    Telvix::Data1Parser m_parser;
    Telvix::Data1Reader m_reader{m_parser};
    Telvix::DataMultiHash m_items;
    const ConnectionModel *m_itemsConnection = nullptr; // compared only, never used
    bool m_current = true;
    QDateTime m_receivedAt;
    // Their text answers are for display only; noted at construction, so that an
    // answer still queued after a connection is gone never needs the connection.
    QList<const ConnectionModel *> m_dataSetConnections;
};

} // namespace Orvand
