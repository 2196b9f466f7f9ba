/*
 * Turns signals into text lines and lets a test wait for them. Every handler ends in record(),
 * which adds one entry each to m_log and m_senders, so an index means the same line in both. The
 * constructor used fixes the line format and, through m_console, which waitForEnd() fits it. The
 * waits run the event loop and search m_log from its start, so a line left by an earlier operation
 * satisfies them at once; call clear() before repeating an operation.
 */
#include "signalrecorder.h"

#include <QMetaEnum>
#include <QTest>

using Orvand::ConnectionModel;
using Orvand::ConnectionModelManager;

SignalRecorder::SignalRecorder(ConnectionModelManager *manager, QObject *parent)
    : QObject(parent)
{
    // Passing this as the context runs the handler in the recorder's thread even when the signal
    // comes from another one, so the lists need no lock. It also ends the connection when the
    // recorder is destroyed.
    connect(manager, &ConnectionModelManager::currentActionChanged, this,
            [this](ConnectionModel::ActionType action, ConnectionModel *connection, const QString &address) {
                // Both strings go into one arg() call, which fills the markers in a single pass: a
                // "%1" or "%2" inside the text is not replaced again.
                record(QStringLiteral("action|%1|%2").arg(actionName(action), address), connection);
            });
    connect(manager, &ConnectionModelManager::errorChanged, this,
            [this](ConnectionModel::ErrorType error, ConnectionModel::ActionType action,
                   ConnectionModel *connection, const QString &address) {
                record(QStringLiteral("error|%1|%2|%3").arg(errorName(error), actionName(action), address),
                       connection);
            });
    connect(manager, &ConnectionModelManager::receivedDataChanged, this,
            [this](const QString &text, ConnectionModel *connection, const QString &address,
                   const QString &written) {
                // Null and empty text would otherwise give the same line, and tests tell a refused
                // request by the null.
                const QString shown = text.isNull() ? QStringLiteral("<null>") : text;
                record(QStringLiteral("received|%1|%2|%3").arg(shown, address, written), connection);
            });
    connect(manager, &ConnectionModelManager::statusMessageChanged, this,
            [this](const QString &text, ConnectionModel *connection, const QString &address) {
                record(QStringLiteral("status|%1|%2").arg(text, address), connection);
            });
    connect(manager, &ConnectionModelManager::searchResultListChanged, this,
            [this](const Orvand::SearchResultList &list, ConnectionModel *connection) {
                // Stored before its line is recorded, so whoever sees the line finds the list.
                // m_lists grows only here: its index counts the list lines, not all lines of the
                // log.
                m_lists.append(list);
                record(QStringLiteral("list|%1").arg(list.size()), connection);
            });
    connect(manager, &ConnectionModelManager::lostChanged, this,
            [this](bool lost, const QString &, ConnectionModel *connection, const QString &address) {
                record(QStringLiteral("%1|%2").arg(lost ? QStringLiteral("lost") : QStringLiteral("found"), address),
                       connection);
            });
}

SignalRecorder::SignalRecorder(Telvix::Connection *connection, QObject *parent)
    : QObject(parent)
{
    using namespace Telvix;
    // Set only for this kind of connection, whose lines the waitForEnd() taking a number can
    // match.
    m_console = true;
    // An empty address would leave a space at the end, as in "action 3 ", which is recorded as
    // "action 3". A line end closing the written bytes is cut off too. The null sender keeps
    // m_senders as long as m_log.
    const auto log = [this](const QString &line) { record(line.trimmed(), nullptr); };
    // Only the size is kept here; lists() stays empty for this connection.
    connect(connection, &Connection::searchResultListChanged, this,
            [log](const SearchResultList &list) { log(QStringLiteral("list %1").arg(list.size())); });
    connect(connection, &Connection::receivedSerialDataChanged, this,
            [log](const QByteArray &received, Connection *, const QString &address, const QByteArray &written) {
                // Latin-1 takes each byte by itself, so bytes that are not valid UTF-8 can still
                // be told apart in the line.
                log(QStringLiteral("received %1 [%2] <- %3")
                        .arg(address, QString::fromLatin1(received), QString::fromLatin1(written)));
            });
    connect(connection, &Connection::receivedGattDataChanged, this,
            [log](const QByteArray &received, Connection *, const QString &address) {
                log(QStringLiteral("gatt %1 [%2]").arg(address, QString::fromLatin1(received)));
            });
    connect(connection, &Connection::currentActionChanged, this,
            [log](ActionType action, Connection *, const QString &address) {
                log(QStringLiteral("action %1 %2").arg(action).arg(address));
            });
    connect(connection, &Connection::errorChanged, this,
            [log](ErrorType error, ActionType action, Connection *, const QString &address) {
                log(QStringLiteral("error %1 of %2 %3").arg(error).arg(action).arg(address));
            });
    connect(connection, &Connection::statusMessageChanged, this,
            [log](const QString &message, Connection *, const QString &address) {
                log(QStringLiteral("status %1 %2").arg(message, address));
            });
    connect(connection, &Connection::connectedStatusChanged, this,
            [log](bool connected, Connection *, const QString &address) {
                log(QStringLiteral("connected %1 %2").arg(int(connected)).arg(address));
            });
}

QString SignalRecorder::actionName(int action)
{
    // The key is null for a value that has no enumerator; its number is then written instead, so
    // the line still shows what arrived.
    const char *key = QMetaEnum::fromType<ConnectionModel::ActionType>().valueToKey(action);
    return key ? QString::fromLatin1(key) : QString::number(action);
}

QString SignalRecorder::errorName(int error)
{
    const char *key = QMetaEnum::fromType<ConnectionModel::ErrorType>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(error);
}

void SignalRecorder::clear()
{
    // Emptied together, or senders() would no longer match log() line by line.
    m_log.clear();
    m_lists.clear();
    m_senders.clear();
}

bool SignalRecorder::waitFor(const QString &entry, int count, int timeoutMs)
{
    // Lines already in the log count as well, and more than count of them also satisfy the wait.
    // False means the time ran out.
    return QTest::qWaitFor([&] { return m_log.count(entry) >= count; }, timeoutMs);
}

bool SignalRecorder::waitForEnd(const QString &action, const QString &address, int timeoutMs)
{
    Q_ASSERT(!m_console);
    // For a write at 12345 this looks for a line from "error|" to "|ActionWrite|12345", followed
    // by "action|ActionNone|12345". The error type between the two ends is left open, so a failed
    // operation ends the wait just as a successful one does.
    return waitForErrorThenIdle(QStringLiteral("error|"), QLatin1Char('|') + action + QLatin1Char('|') + address,
                                QStringLiteral("action|ActionNone|") + address, timeoutMs);
}

bool SignalRecorder::waitForEnd(Telvix::ActionType action, const QString &address, int timeoutMs)
{
    Q_ASSERT(m_console);
    // With action 4 at 12345 the error line has to end in "of 4 12345"; the "of" keeps action 14
    // from matching. The idle line is trimmed because the recorded one was.
    return waitForErrorThenIdle(QStringLiteral("error "), QStringLiteral(" of %1 %2").arg(int(action)).arg(address),
                                QStringLiteral("action %1 %2").arg(int(Telvix::ActionNone)).arg(address).trimmed(),
                                timeoutMs);
}

bool SignalRecorder::waitForErrorThenIdle(const QString &errorStart, const QString &errorEnd, const QString &idle,
                                          int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            // The last line has no successor yet, so it is left for a later round; an empty log
            // runs no round at all.
            for (int i = 0; i + 1 < m_log.size(); ++i) {
                // The two lines have to be neighbours: an idle line further on does not count.
                // Trimming the end lets an empty address match the trimmed console lines.
                if (m_log.at(i).startsWith(errorStart) && m_log.at(i).endsWith(errorEnd.trimmed())
                    && m_log.at(i + 1) == idle)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

void SignalRecorder::record(const QString &entry, ConnectionModel *connection)
{
    m_log.append(entry);
    m_senders.append(connection);
}
