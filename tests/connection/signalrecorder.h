#pragma once

#include "connectionmodelmanager.h"

#include <QObject>
#include <QStringList>

// Writes the manager's forwarded signals as text lines, in arrival order:
//   action|<ActionType>|<address>
//   error|<ErrorType>|<ActionType>|<address>
//   received|<text or <null>>|<address>|<written>
//   status|<text>|<address>
//   list|<count>
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(Orvand::ConnectionModelManager *manager, QObject *parent = nullptr);

    static QString actionName(int action);
    static QString errorName(int error);

    QStringList log() const { return m_log; }
    QList<Orvand::SearchResultList> lists() const { return m_lists; }
    QList<Orvand::ConnectionModel *> senders() const { return m_senders; }
    void clear();
    int countOf(const QString &entry) const { return m_log.count(entry); }
    // Processes events until entry has been recorded count times.
    bool waitFor(const QString &entry, int count = 1, int timeoutMs = 30000);
    // Processes events until an operation (ActionType name) at address has ended: its
    // error entry followed by the return to idle.
    bool waitForEnd(const QString &action, const QString &address, int timeoutMs = 30000);

private:
    void record(const QString &entry, Orvand::ConnectionModel *connection);

    QStringList m_log;
    QList<Orvand::SearchResultList> m_lists;
    QList<Orvand::ConnectionModel *> m_senders;
};
