/*
 * Replaces the hooks of ConnectionModel by scripted results. The setters store the script, and
 * called() logs a hook's name, argument and thread and returns the error chosen for it. Both sides
 * lock m_scriptMutex, since the hooks may run in another thread than the test. doWrite() takes a
 * copy of its script first, so a change made during a write applies from the next one.
 */
#include "scriptedconnection.h"

#include <QThread>

// The literal keeps its length despite the zero byte in front. Built from a plain char pointer it
// would be empty, the same as a piece that means nothing arrived.
const QByteArray ScriptedConnection::sourceGone = QByteArrayLiteral("\0source gone");

ScriptedConnection::ScriptedConnection(const QString &name)
{
    setName(name);
}

ScriptedConnection::~ScriptedConnection()
{
    // Closed here because, once this destructor is done, a virtual call no longer reaches this
    // class's doClose().
    if (isOpen())
        close(openAddress());
}

void ScriptedConnection::setHookError(const QString &hook, ErrorType error)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    // The error stays in force for every later call of the hook; setting ErrorNone lets it succeed
    // again.
    m_hookErrors.insert(hook, error);
}

void ScriptedConnection::setFound(const Orvand::SearchResultList &found)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    m_found = found;
}

void ScriptedConnection::setAnswer(const QByteArray &answer)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    m_answer = answer;
}

void ScriptedConnection::setPieces(const QList<QByteArray> &pieces)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    m_pieces = pieces;
}

void ScriptedConnection::setInterruptAtWait(int wait)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    m_interruptAtWait = wait;
}

int ScriptedConnection::lastWaits() const
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    return m_lastWaits;
}

void ScriptedConnection::setChecksumOk(bool ok)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    m_checksumOk = ok;
}

void ScriptedConnection::setWriteGated(bool gated)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    m_writeGated = gated;
}

QStringList ScriptedConnection::hookCalls() const
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    return m_hookCalls;
}

QList<QThread *> ScriptedConnection::hookThreads() const
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    return m_hookThreads;
}

int ScriptedConnection::writesStarted() const
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    return m_writesStarted;
}

void ScriptedConnection::ping()
{
    setStatusMessage(QStringLiteral("ping"), QString());
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::collect(const QList<QByteArray> &pieces,
                                                               const QString &dataToWrite,
                                                               QByteArray &received, int &waits,
                                                               int interruptAtWait)
{
    // A copy to take pieces from, so the same script serves the next write unchanged.
    QList<QByteArray> left = pieces;
    waits = 0;
    const auto waitForData = [&](QByteArray &buffer) {
        // Counted before the comparison, so the first wait is 1 and 0 never matches. The
        // interrupted wait still delivers its piece.
        if (++waits == interruptAtWait)
            thread()->requestInterruption();
        // Once the pieces are used up, every further wait finds nothing; ending the collection is
        // then up to collectReply().
        if (left.isEmpty())
            return Arrival::Nothing;
        const QByteArray piece = left.takeFirst();
        if (piece == sourceGone)
            return Arrival::Gone;
        buffer += piece;
        // The pieces "1;a", "" and "nswer" give Bytes, Nothing and Bytes, with "1;answer" in the
        // buffer at the end.
        return piece.isEmpty() ? Arrival::Nothing : Arrival::Bytes;
    };
    return collectReply(waitForData, dataToWrite, received);
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::called(const QString &hook,
                                                              const QString &argument)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    // Gives "open 12345" or just "reset"; a write of empty text is logged as "write". The thread
    // added next has the same index.
    m_hookCalls.append(argument.isEmpty() ? hook : hook + QLatin1Char(' ') + argument);
    m_hookThreads.append(QThread::currentThread());
    return m_hookErrors.value(hook, ErrorNone);
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::doReset()
{
    return called(QStringLiteral("reset"));
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::doSearch(Orvand::SearchResultList &results)
{
    // called() has to return before the lock below is taken, since it locks the same mutex, which
    // is not recursive. The devices are handed over even when an error is returned.
    const ErrorType error = called(QStringLiteral("search"));
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    results = m_found;
    return error;
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::doOpen(const QString &address)
{
    return called(QStringLiteral("open"), address);
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::doClose()
{
    return called(QStringLiteral("close"));
}

Orvand::ConnectionModel::ErrorType ScriptedConnection::doWrite(const QString &dataToWrite,
                                                               QByteArray &received)
{
    const ErrorType error = called(QStringLiteral("write"), dataToWrite);
    bool gated = false;
    QList<QByteArray> pieces;
    int interruptAtWait = 0;
    {
        // The lock ends with this block. Held across the gate, it would block the test in
        // writesStarted() or any setter while the write waits.
        const std::lock_guard<std::mutex> locker(m_scriptMutex);
        // Counted before the gate, so a test can see that a write has begun while it is still
        // held.
        ++m_writesStarted;
        gated = m_writeGated;
        pieces = m_pieces;
        interruptAtWait = m_interruptAtWait;
        received = m_answer;
    }
    // Each release() lets one write through, also when it was made beforehand. Turning gating off
    // does not free a write that already waits here.
    if (gated)
        writeGate.acquire();
    // With pieces set, collectReply() decides the result, not the error scripted for "write". The
    // lock is taken again only afterwards, because verifyReply() needs the same mutex.
    if (!pieces.isEmpty()) {
        int waits = 0;
        const ErrorType collected = collect(pieces, dataToWrite, received, waits, interruptAtWait);
        const std::lock_guard<std::mutex> locker(m_scriptMutex);
        m_lastWaits = waits;
        return collected;
    }
    // A failed write hands over no bytes, whatever answer was scripted.
    if (error != ErrorNone)
        received.clear();
    return error;
}

bool ScriptedConnection::verifyReply(const QByteArray &)
{
    const std::lock_guard<std::mutex> locker(m_scriptMutex);
    return m_checksumOk;
}
