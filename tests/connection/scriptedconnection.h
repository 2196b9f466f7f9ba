#pragma once

#include "connectionmodel.h"

#include <QHash>
#include <QList>
#include <QSemaphore>

#include <mutex>

class QThread;

// A connection kind whose hooks do what the test scripted: fail with a chosen error,
// find given devices, answer with given bytes or with pieces collected through the
// base's framing, optionally wait at a gate inside the write.
class ScriptedConnection : public Orvand::ConnectionModel
{
    Q_OBJECT

public:
    explicit ScriptedConnection(const QString &name = QStringLiteral("Scripted"));
    ~ScriptedConnection() override;

    // hook: "reset", "search", "open", "close" or "write"
    void setHookError(const QString &hook, ErrorType error);
    void setFound(const Orvand::SearchResultList &found);
    void setAnswer(const QByteArray &answer);
    // When set, every write collects these pieces through collectReply(); an empty
    // piece is a wait in which nothing arrived, sourceGone one that finds the device
    // vanished.
    void setPieces(const QList<QByteArray> &pieces);
    static const QByteArray sourceGone;
    // The collecting write asks its thread to stop during this wait (1 for the first;
    // 0 never), as quitting the application does.
    void setInterruptAtWait(int wait);
    // How many waits the last collecting write used.
    int lastWaits() const;
    void setChecksumOk(bool ok);
    // Every write waits until the test releases writeGate.
    void setWriteGated(bool gated);
    QSemaphore writeGate;

    QStringList hookCalls() const;
    QList<QThread *> hookThreads() const;
    int writesStarted() const;

    // Emits the status message "ping": once it arrives, every call queued before it has run.
    Q_INVOKABLE void ping();

    using ConnectionModel::isReplyComplete;
    // collectReply() over the given pieces; waits tells how many waits it used.
    ErrorType collect(const QList<QByteArray> &pieces, const QString &dataToWrite,
                      QByteArray &received, int &waits, int interruptAtWait = 0);

protected:
    ErrorType doReset() override;
    ErrorType doSearch(Orvand::SearchResultList &results) override;
    ErrorType doOpen(const QString &address) override;
    ErrorType doClose() override;
    ErrorType doWrite(const QString &dataToWrite, QByteArray &received) override;
    bool verifyReply(const QByteArray &buffer) override;

private:
    ErrorType called(const QString &hook, const QString &argument = QString());

    mutable std::mutex m_scriptMutex; // the test thread scripts, the connection's thread runs
    QHash<QString, ErrorType> m_hookErrors;
    Orvand::SearchResultList m_found;
    QByteArray m_answer = QByteArrayLiteral("1;answer");
    QList<QByteArray> m_pieces;
    int m_interruptAtWait = 0;
    int m_lastWaits = 0;
    bool m_checksumOk = true;
    bool m_writeGated = false;
    QStringList m_hookCalls;
    QList<QThread *> m_hookThreads;
    int m_writesStarted = 0;
};
