#pragma once

#include "connection.h"
#include "connectionmodelmanager.h"

#include <QObject>
#include <QStringList>

// Writes the signals of either program's connections as text lines, in arrival order,
// so that whole sequences can be compared at once. Each framework keeps the line
// format its tests compare against.
//
// The live program's manager, as it forwards its connections' signals:
//   action|<ActionType>|<address>
//   error|<ErrorType>|<ActionType>|<address>
//   received|<text or <null>>|<address>|<written>
//   status|<text>|<address>
//   list|<count>
//   lost|<address>, found|<address> (the lost device is back or closed)
// The console program's connection:
//   list <count>
//   received <address> [<received>] <- <written>
//   gatt <address> [<received>]
//   action <ActionType number> <address>
//   error <ErrorType number> of <ActionType number> <address>
//   status <message> <address>
//   connected <0 or 1> <address>
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(Orvand::ConnectionModelManager *manager, QObject *parent = nullptr);
    explicit SignalRecorder(Telvix::Connection *connection, QObject *parent = nullptr);

    static QString actionName(int action);
    static QString errorName(int error);

    QStringList log() const { return m_log; }
    QList<Orvand::SearchResultList> lists() const { return m_lists; }
    // The live connection behind each line; null for the console program's lines.
    QList<Orvand::ConnectionModel *> senders() const { return m_senders; }
    void clear();
    int countOf(const QString &entry) const { return m_log.count(entry); }
    // Processes events until entry has been recorded count times.
    bool waitFor(const QString &entry, int count = 1, int timeoutMs = 30000);
    // Processes events until an operation at address has ended: its error entry
    // followed by the return to idle. The live program's action by its ActionType name,
    // the console program's by its number; each only on a recorder of its framework.
    bool waitForEnd(const QString &action, const QString &address, int timeoutMs = 30000);
    bool waitForEnd(Telvix::ActionType action, const QString &address, int timeoutMs = 30000);

private:
    void record(const QString &entry, Orvand::ConnectionModel *connection);
    bool waitForErrorThenIdle(const QString &errorStart, const QString &errorEnd, const QString &idle,
                              int timeoutMs);

    QStringList m_log;
    QList<Orvand::SearchResultList> m_lists;
    QList<Orvand::ConnectionModel *> m_senders;
    bool m_console = false;
};
