// The connection base: operation sequences, counters, decoding, interruption, framing
// and the search-result cache, driven through a scripted connection in its own thread.
#include "connectionmodelmanager.h"
#include "scriptedconnection.h"
#include "signalrecorder.h"
#include "testsettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using Orvand::ConnectionModel;
using Orvand::SearchResult;
using Orvand::SearchResultList;
using Telvix::Data1Dialect;

// Drives a scripted connection through its base class and compares log lines, hook calls, state
// and cached settings with what is expected. init builds a fresh connection, manager and recorder
// before each test function or data row; a test then sets hook errors, answers or pieces, and run
// queues commands to the worker thread, with a ping behind them as the end mark, and returns the
// lines recorded. A line holds its kind and then its fields, such as error|type|action|address.
// Ordering, texts, framing and reply collection are checked by direct calls without the queue. The
// cache tests share one temporary settings folder, so they store what they need before reading it.
Q_DECLARE_METATYPE(Telvix::Data1Dialect)

namespace {

// Leaves the connection field alone, so that a test which finds it filled knows that the search or
// the loading of the cache did it.
SearchResult result(const QString &name, const QString &serial, const QString &address,
                    const QString &extra = QString())
{
    SearchResult found;
    found.name = name;
    found.serialNumber = serial;
    found.address = address;
    found.extra = extra;
    return found;
}

// Builds a length-prefixed reply: two length bytes, the payload, then eight trailer bytes, which
// makes L + 10 in all. For "12345" that is 00 05, five bytes and eight times T, 15 bytes together.
// The trailer is no real checksum; the scripted connection is told by setChecksumOk whether it
// counts as right.
QByteArray framed(const QByteArray &payload, const QByteArray &trailer = QByteArray(8, 'T'))
{
    QByteArray frame;
    // High byte first: a payload of 0x123 bytes gets the prefix 01 23. Two bytes can announce
    // 65535 at most.
    frame.append(char(payload.size() >> 8));
    frame.append(char(payload.size() & 0xFF));
    return frame + payload + trailer;
}

} // namespace

class TestConnectionModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void operationSequence_data();
    void operationSequence();
    void callsRunInArrivalOrderInTheConnectionThread();
    void lostDeviceIsReopenedByTheNextWrites_data();
    void lostDeviceIsReopenedByTheNextWrites();
    void operationsQueuedByMemberReachTheConnectionThread();
    void openAndCloseStateFollowsTheOutcome();
    void countersRestartWithOpenAndReset();
    void searchSortsAndClaimsItsResults();
    void receivedBytesDecodeUnchanged_data();
    void receivedBytesDecodeUnchanged();
    void interruptionEndsSearchOpenAndWrite();
    void searchResultsAreCachedPerConnectionClass();
    void failedSearchReplacesTheCache();
    void damagedCacheCountReadsOnlyStoredEntries_data();
    void damagedCacheCountReadsOnlyStoredEntries();
    void cacheLoadedFromAnotherThreadDuringSearches();

    void searchResultOrdering_data();
    void searchResultOrdering();
    void typeTexts();
    void dataDialect_data();
    void dataDialect();
    void replyFraming_data();
    void replyFraming();
    void wrongChecksumIsReported();
    void replyCollection_data();
    void replyCollection();
    void collectedAnswerTravelsThroughWrite();
    void quittingEndsReplyCollection_data();
    void quittingEndsReplyCollection();

private:
    QStringList run(const QStringList &commands);
    void invoke(const QString &command);

    QTemporaryDir m_settingsFolder;
    ScriptedConnection *m_connection = nullptr; // owned by the manager
    // Declared before the recorder and so destroyed after it, the same order that cleanup keeps:
    // the recorder listens to this manager.
    std::unique_ptr<Orvand::ConnectionModelManager> m_manager;
    std::unique_ptr<SignalRecorder> m_recorder;
};

void TestConnectionModel::initTestCase()
{
    QVERIFY(isolateSettings(m_settingsFolder));
}

// Qt Test calls this before each test function and, for a test with data, before each row, so hook
// errors, counters and open devices do not carry over. Only the settings folder does.
void TestConnectionModel::init()
{
    m_connection = new ScriptedConnection;
    // Given in the order b, a, so that a missing sort shows. Set before the manager takes the
    // connection into its own thread.
    m_connection->setFound({result(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("B")),
                            result(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("A"))});
    m_manager = std::make_unique<Orvand::ConnectionModelManager>(QList<ConnectionModel *>{m_connection});
    m_recorder = std::make_unique<SignalRecorder>(m_manager.get());
    // With no commands run only queues its ping, which waits behind the reset the manager started.
    // The recorded hook calls keep that reset, which is why the expected hook lists begin with
    // "reset".
    run({}); // the manager's first reset
}

void TestConnectionModel::cleanup()
{
    // The recorder goes before the manager it listens to. The manager then deletes the connection,
    // so the plain pointer is cleared last and does not dangle.
    m_recorder.reset();
    m_manager.reset();
    m_connection = nullptr;
}

// Turns a line such as "write A DATA1" into a queued call: the first word is the method, looked up
// by name at run time, and up to two more words become its string arguments. As the line is split
// at blanks, an argument cannot contain one.
void TestConnectionModel::invoke(const QString &command)
{
    const QStringList parts = command.split(QLatin1Char(' '));
    // Kept in a variable because constData() points into it and must stay valid during the call.
    const QByteArray operation = parts.at(0).toLatin1();
    if (parts.size() == 1)
        QMetaObject::invokeMethod(m_connection, operation.constData(), Qt::QueuedConnection);
    else if (parts.size() == 2)
        QMetaObject::invokeMethod(m_connection, operation.constData(), Qt::QueuedConnection,
                                  Q_ARG(QString, parts.at(1)));
    else
        QMetaObject::invokeMethod(m_connection, operation.constData(), Qt::QueuedConnection,
                                  Q_ARG(QString, parts.at(1)), Q_ARG(QString, parts.at(2)));
}

// Queues the commands, waits until all of them have run and returns what they announced.
QStringList TestConnectionModel::run(const QStringList &commands)
{
    // Cleared before anything is queued, so the returned lines belong to these commands alone.
    m_recorder->clear();
    for (const QString &command : commands)
        invoke(command);
    // Calls queued from one thread to one object run in the order they were queued. Once ping is
    // announced, all commands before it have finished and announced their outcome.
    invoke(QStringLiteral("ping"));
    // The single line "timeout" equals no expected log, so a comparison fails with a readable
    // reason. Callers that do not compare the whole log look for it themselves.
    if (!m_recorder->waitFor(QStringLiteral("status|ping|")))
        return {QStringLiteral("timeout")};
    QStringList log = m_recorder->log();
    // Takes the end mark out, so that expected lists name only what the commands announced.
    log.removeAll(QStringLiteral("status|ping|"));
    return log;
}

// In each row "before" is run and its log dropped, then the named hook is made to fail, then
// "command" is run and its complete log compared. The order of the lines is therefore part of the
// expectation.
void TestConnectionModel::operationSequence_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("failingHook");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");

    // The pattern of an operation: its start, its outcome, then idle again, all with the address
    // it was called for.
    const QStringList openA = {"action|ActionOpen|A", "error|ErrorNone|ActionOpen|A", "action|ActionNone|A"};
    const QStringList closeA = {"action|ActionClose|A", "error|ErrorNone|ActionClose|A",
                                "action|ActionNone|A"};
    // The answer is announced between start and outcome, so a listener has the data before it
    // hears that the write succeeded.
    const QStringList writeA = {"action|ActionWrite|A", "received|1;answer|A|DATA1",
                                "error|ErrorNone|ActionWrite|A", "action|ActionNone|A"};
    const QStringList searched = {"action|ActionSearch|", "list|2", "error|ErrorNone|ActionSearch|",
                                  "action|ActionNone|", "status|Found 2 device(s)|"};

    QTest::newRow("open") << QStringList() << QString() << "open A" << openA;
    // Nothing at all is announced, so a listener cannot wait for an outcome when the address is
    // already open.
    QTest::newRow("open the open address again: silent")
        << QStringList{"open A"} << QString() << "open A" << QStringList();
    QTest::newRow("open another address closes first")
        << QStringList{"open A"} << QString() << "open B"
        << closeA + QStringList{"action|ActionOpen|B", "error|ErrorNone|ActionOpen|B", "action|ActionNone|B"};
    QTest::newRow("open fails")
        << QStringList() << "open" << "open A"
        << QStringList{"action|ActionOpen|A", "error|ErrorDeviceAccess|ActionOpen|A", "action|ActionNone|A"};
    QTest::newRow("close") << QStringList{"open A"} << QString() << "close A" << closeA;
    // The lines carry the requested address B, not A, which is the one that is open.
    QTest::newRow("close another address")
        << QStringList{"open A"} << QString() << "close B"
        << QStringList{"action|ActionClose|B", "error|ErrorNotOpen|ActionClose|B", "action|ActionNone|B"};
    QTest::newRow("close without open device")
        << QStringList() << QString() << "close A"
        << QStringList{"action|ActionClose|A", "error|ErrorNotOpen|ActionClose|A", "action|ActionNone|A"};
    QTest::newRow("close fails")
        << QStringList{"open A"} << "close" << "close A"
        << QStringList{"action|ActionClose|A", "error|ErrorDeviceAccess|ActionClose|A", "action|ActionNone|A"};
    QTest::newRow("write") << QStringList{"open A"} << QString() << "write A DATA1" << writeA;
    QTest::newRow("write opens its address first")
        << QStringList() << QString() << "write A DATA1" << openA + writeA;
    QTest::newRow("write to another address reopens")
        << QStringList{"open B"} << QString() << "write A DATA1"
        << QStringList{"action|ActionClose|B", "error|ErrorNone|ActionClose|B", "action|ActionNone|B"}
               + openA + writeA;
    // The failed opening does not swallow the write: it still announces its own start and outcome,
    // with ErrorNotOpen, but no answer.
    QTest::newRow("write whose open fails")
        << QStringList() << "open" << "write A DATA1"
        << QStringList{"action|ActionOpen|A", "error|ErrorDeviceAccess|ActionOpen|A", "action|ActionNone|A",
                       "action|ActionWrite|A", "error|ErrorNotOpen|ActionWrite|A", "action|ActionNone|A"};
    // "<null>" stands for a null string, which the log tells apart from an empty one. The message
    // names the device just "A" because no search has given it a name.
    QTest::newRow("write finds the device gone: lost, empty answer still announced")
        << QStringList{"open A"} << "write" << "write A DATA1"
        << QStringList{"action|ActionWrite|A", "status|A lost: Access to device not possible|A", "lost|A",
                       "received|<null>|A|DATA1", "error|ErrorDeviceAccess|ActionWrite|A", "action|ActionNone|A"};
    QTest::newRow("search") << QStringList() << QString() << "search" << searched;
    QTest::newRow("search closes the open device first")
        << QStringList{"open A"} << QString() << "search" << closeA + searched;
    // What was found before the failure is still taken over and announced; only the "Found"
    // message is left out.
    QTest::newRow("search fails: list replaced, no message")
        << QStringList() << "search" << "search"
        << QStringList{"action|ActionSearch|", "list|2", "error|ErrorDeviceAccess|ActionSearch|",
                       "action|ActionNone|"};
    // A reset drops the open device without the lines of a close. The null answer comes first,
    // ahead of the action, and the lines carry no address.
    QTest::newRow("reset")
        << QStringList{"open A"} << QString() << "reset"
        << QStringList{"received|<null>||", "action|ActionReset|", "error|ErrorNone|ActionReset|",
                       "action|ActionNone|"};
    QTest::newRow("reset fails")
        << QStringList() << "reset" << "reset"
        << QStringList{"received|<null>||", "action|ActionReset|", "error|ErrorDeviceAccess|ActionReset|",
                       "action|ActionNone|"};
}

void TestConnectionModel::operationSequence()
{
    QFETCH(QStringList, before);
    QFETCH(QString, failingHook);
    QFETCH(QString, command);
    QFETCH(QStringList, expected);

    QCOMPARE(run(before).contains(QStringLiteral("timeout")), false);
    // Set only after "before" has run, so that a row such as "close fails" can still open its
    // device. The connection is idle here, as run has waited for its ping.
    if (!failingHook.isEmpty())
        m_connection->setHookError(failingHook, ConnectionModel::ErrorDeviceAccess);
    QCOMPARE(run({command}), expected);
    QCOMPARE(m_connection->currentAction(), ConnectionModel::ActionNone);
}

// writesUntilLost is the number of the failing write that loses the device. An access error does
// it at once, while an invalid answer has to repeat until lostAfterFailedWrites is reached.
void TestConnectionModel::lostDeviceIsReopenedByTheNextWrites_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("writesUntilLost");
    QTest::addColumn<QString>("reason");

    QTest::newRow("transport gone") << int(ConnectionModel::ErrorDeviceAccess) << 1
                                    << "Access to device not possible";
    QTest::newRow("adapter gone") << int(ConnectionModel::ErrorDongleAccess) << 1
                                  << "Access to dongle not possible";
    QTest::newRow("no answer") << int(ConnectionModel::ErrorInvalidData) << ConnectionModel::lostAfterFailedWrites
                               << "Received invalid data";
}

// A device that stops answering is lost with one message, stays the open one, and every
// later write first tries to reopen it, quietly, until it answers again.
void TestConnectionModel::lostDeviceIsReopenedByTheNextWrites()
{
    QFETCH(int, error);
    QFETCH(int, writesUntilLost);
    QFETCH(QString, reason);

    // The search gives address A the name "a", so the messages below read "a (A)" and not just
    // "A".
    run({"search", "open A"});
    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorType(error));
    // Counts from 1, so it runs one write fewer than it takes: with a limit of 1 the loop is
    // skipped and the next write is already the losing one.
    for (int i = 1; i < writesUntilLost; ++i) {
        const QStringList failed = run({"write A DATA1"});
        QVERIFY2(!failed.contains(QStringLiteral("lost|A")), qPrintable(failed.join(QLatin1Char('\n'))));
    }
    const QStringList lost = run({"write A DATA1"});
    QCOMPARE(lost.filter(QStringLiteral("status|")), QStringList{QStringLiteral("status|a (A) lost: %1|A").arg(reason)});
    QVERIFY(lost.contains(QStringLiteral("lost|A")));
    QVERIFY(m_connection->isLost());
    // Lost and open at once: the address is kept as the one to reopen.
    QVERIFY(m_connection->isOpen());

    // Away: each write tries to reopen and fails at that, without a word and without
    // announcing an answer.
    m_connection->setHookError(QStringLiteral("open"), ConnectionModel::ErrorDeviceAccess);
    // Remembers how many hooks have run, so that only the calls of the next two writes are
    // compared.
    const int callsBefore = m_connection->hookCalls().size();
    const QStringList away = run({"write A DATA1", "write A DATA1"});
    // Two writes, each closing the stale device and trying to open it again. No "write" hook is
    // called, because the opening fails first.
    QCOMPARE(m_connection->hookCalls().mid(callsBefore), QStringList({"close", "open A", "close", "open A"}));
    QCOMPARE(away.filter(QStringLiteral("status|")), QStringList());
    QCOMPARE(away.filter(QStringLiteral("received|")), QStringList());
    // The writes report the access error here, not ErrorNotOpen as a write does whose first
    // opening fails.
    QCOMPARE(away.filter(QStringLiteral("error|ErrorDeviceAccess|ActionWrite|A")).size(), 2);

    // Back: reopened and asked, and said once.
    m_connection->setHookError(QStringLiteral("open"), ConnectionModel::ErrorNone);
    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorNone);
    // The first write reopens the device and the second finds it open. Both get their answer, but
    // the return is announced once.
    const QStringList back = run({"write A DATA1", "write A DATA1"});
    QCOMPARE(back.filter(QStringLiteral("status|")), QStringList{QStringLiteral("status|a (A) is back|A")});
    QCOMPARE(back.filter(QStringLiteral("found|")), QStringList{QStringLiteral("found|A")});
    QCOMPARE(back.filter(QStringLiteral("received|1;answer|A|DATA1")).size(), 2);
    QVERIFY(!m_connection->isLost());

    // Lost again right after its return: the device flaps, and saying each loss and
    // return would fill the log.
    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorDeviceAccess);
    // One access error is enough in all rows, whatever error lost the device the first time.
    const QStringList flapping = run({"write A DATA1"});
    QVERIFY(flapping.contains(QStringLiteral("lost|A")));
    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorNone);
    const QStringList flappedBack = run({"write A DATA1"});
    QVERIFY(flappedBack.contains(QStringLiteral("found|A")));
    // Only the messages are held back: the lost and found signals still go out, so listeners keep
    // the right state while the log stays quiet.
    QCOMPARE((flapping + flappedBack).filter(QStringLiteral("status|")), QStringList());

    // A lost device that is closed is no longer waited for.
    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorDeviceAccess);
    run({"write A DATA1"});
    QVERIFY(m_connection->isLost());
    const QStringList closed = run({"close A"});
    // Closing ends the lost state and announces "found" as well, although the device has not
    // answered. A listener that tracks lost devices is released this way.
    QVERIFY(closed.contains(QStringLiteral("found|A")));
    QVERIFY(!m_connection->isLost());
}

void TestConnectionModel::callsRunInArrivalOrderInTheConnectionThread()
{
    QThread *worker = m_connection->thread();
    QVERIFY(worker != QThread::currentThread());
    // The second write finds A open, and the search finds nothing to close, so neither adds a hook
    // call of its own beyond "write X" and "search".
    run({"open A", "write A DATA1", "write A X", "close A", "search"});
    QCOMPARE(m_connection->hookCalls(),
             QStringList({"reset", "open A", "write DATA1", "write X", "close", "search"}));
    const QList<QThread *> threads = m_connection->hookThreads();
    // One foreign thread among these would mean that a hook was run directly by the caller instead
    // of through the queue.
    for (QThread *thread : threads)
        QCOMPARE(thread, worker);
    const QList<ConnectionModel *> senders = m_recorder->senders();
    for (ConnectionModel *sender : senders)
        QCOMPARE(sender, static_cast<ConnectionModel *>(m_connection));
}

void TestConnectionModel::operationsQueuedByMemberReachTheConnectionThread()
{
    using Orvand::invokeQueued;
    // Names the operation by member pointer instead of by text, so a wrong name or argument fails
    // to compile. The calls must take the same queue as those made by invoke.
    invokeQueued(m_connection, &ConnectionModel::search);
    invokeQueued(m_connection, &ConnectionModel::open, QStringLiteral("A"));
    invokeQueued(m_connection, &ConnectionModel::write, QStringLiteral("A"), QStringLiteral("DATA1"));
    invokeQueued(m_connection, &ConnectionModel::close, QStringLiteral("A"));
    invokeQueued(m_connection, &ConnectionModel::reset);
    // Only waits: its ping is queued behind the five calls. It clears the recorder's log, but not
    // the hook calls compared next.
    QVERIFY(!run({}).contains(QStringLiteral("timeout")));
    QCOMPARE(m_connection->hookCalls(),
             QStringList({"reset", "search", "open A", "write DATA1", "close", "reset"}));
    for (QThread *thread : m_connection->hookThreads())
        QCOMPARE(thread, m_connection->thread());
}

void TestConnectionModel::openAndCloseStateFollowsTheOutcome()
{
    run({"open A"});
    QVERIFY(m_connection->isOpen());
    QCOMPARE(m_connection->openAddress(), QStringLiteral("A"));

    // Closing an address that is not open sets the error but leaves A open.
    run({"close B"});
    QVERIFY(m_connection->isOpen());
    QCOMPARE(m_connection->openAddress(), QStringLiteral("A"));
    QCOMPARE(m_connection->error(), ConnectionModel::ErrorNotOpen);

    // A hook error stays set until it is changed, so each step that should succeed again sets
    // ErrorNone first.
    m_connection->setHookError(QStringLiteral("close"), ConnectionModel::ErrorDeviceAccess);
    run({"close A"});
    // A device that could not be closed still counts as open, so the close can be tried again.
    QVERIFY(m_connection->isOpen());

    m_connection->setHookError(QStringLiteral("close"), ConnectionModel::ErrorNone);
    run({"close A"});
    QVERIFY(!m_connection->isOpen());
    QCOMPARE(m_connection->openAddress(), QString());

    m_connection->setHookError(QStringLiteral("open"), ConnectionModel::ErrorDeviceAccess);
    run({"open A"});
    QVERIFY(!m_connection->isOpen());
    QCOMPARE(m_connection->error(), ConnectionModel::ErrorDeviceAccess);

    m_connection->setHookError(QStringLiteral("open"), ConnectionModel::ErrorNone);
    // A reset leaves nothing open, without a close before it.
    run({"open A", "reset"});
    QVERIFY(!m_connection->isOpen());
    QCOMPARE(m_connection->openAddress(), QString());
}

void TestConnectionModel::countersRestartWithOpenAndReset()
{
    run({"open A", "write A DATA1", "write A DATA1"});
    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorInvalidData);
    // A failed write counts as a request but not as a success, which gives 3 and 2.
    run({"write A DATA1"});
    QCOMPARE(m_connection->requestCount(), 3);
    QCOMPARE(m_connection->successCount(), 2);

    m_connection->setHookError(QStringLiteral("write"), ConnectionModel::ErrorNone);
    run({"write B DATA1"}); // reopens: the counters restart before this write counts
    QCOMPARE(m_connection->requestCount(), 1);
    QCOMPARE(m_connection->successCount(), 1);

    run({"reset"});
    QCOMPARE(m_connection->requestCount(), 0);
    QCOMPARE(m_connection->successCount(), 0);

    m_connection->setHookError(QStringLiteral("open"), ConnectionModel::ErrorDeviceAccess);
    run({"write A DATA1"});
    // The opening failed and the write hook was not reached, yet the write counts as a request: 1
    // request, 0 successes.
    QCOMPARE(m_connection->requestCount(), 1);
    QCOMPARE(m_connection->successCount(), 0);
}

void TestConnectionModel::searchSortsAndClaimsItsResults()
{
    run({"search"});
    const SearchResultList list = m_connection->searchResultList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).address, QStringLiteral("A"));
    QCOMPARE(list.at(1).address, QStringLiteral("B"));
    // The results were handed over without a connection; the search has to enter itself as the
    // owner of each.
    for (const SearchResult &found : list)
        QCOMPARE(found.connection, static_cast<ConnectionModel *>(m_connection));
    // The list sent with the signal must match the stored one, so sorting comes before the
    // announcement.
    QCOMPARE(m_recorder->lists().value(0), list);
    QVERIFY(m_recorder->log().contains(QStringLiteral("status|Found 2 device(s)|")));
}

void TestConnectionModel::receivedBytesDecodeUnchanged_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ISO 8859-1 byte") << QByteArray("67;Heiz\xf6l\r\n") << QStringLiteral("67;Heiz\u00f6l\r\n");
    // The length is given because the text contains a NUL: 4 bytes, the NUL and "garbage" make 12.
    // Decoding stops at the NUL, so "garbage" is dropped.
    QTest::newRow("cut at NUL") << QByteArray("1;a\n\0garbage", 12) << QStringLiteral("1;a\n");
    // Gives an empty text, not a null one. The log comparison tells the two apart, as a null
    // answer would be recorded as "<null>".
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QStringLiteral("");
    // A byte becomes the character with the same number, 0x80 becoming U+0080. Decoding as UTF-8
    // would fail on these bytes.
    QTest::newRow("high bytes") << QByteArray("\x80\xa0\xff") << QStringLiteral("\u0080\u00a0\u00ff");
}

void TestConnectionModel::receivedBytesDecodeUnchanged()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);

    m_connection->setAnswer(answer);
    run({"write A DATA1"});
    QCOMPARE(m_connection->receivedData(), expected);
    QVERIFY(m_recorder->log().contains(QStringLiteral("received|%1|A|DATA1").arg(expected)));
}

void TestConnectionModel::interruptionEndsSearchOpenAndWrite()
{
    run({"open A"});
    // Only sets a flag that stays set on the thread. Its event loop keeps running, so the queued
    // commands and the ping still arrive and can answer for themselves.
    m_connection->thread()->requestInterruption();
    const QStringList log = run({"search", "open B", "write A DATA1", "close A"});
    QCOMPARE(log, QStringList({
        "action|ActionClose|A", "error|ErrorNone|ActionClose|A", "action|ActionNone|A", // search closes first
        "action|ActionSearch|", "error|ErrorInterrupted|ActionSearch|", "action|ActionNone|",
        "action|ActionOpen|B", "error|ErrorInterrupted|ActionOpen|B", "action|ActionNone|B",
        // write tries to open its address, then stops itself
        "action|ActionOpen|A", "error|ErrorInterrupted|ActionOpen|A", "action|ActionNone|A",
        "action|ActionWrite|A", "error|ErrorInterrupted|ActionWrite|A", "action|ActionNone|A",
        "action|ActionClose|A", "error|ErrorNotOpen|ActionClose|A", "action|ActionNone|A",
    }));
    // Neither search nor open B nor write reached its hook, so the flag is checked before the
    // device is touched. The close did: an open device is still closed properly while the thread
    // is asked to stop.
    QCOMPARE(m_connection->hookCalls(), QStringList({"reset", "open A", "close"}));
}

void TestConnectionModel::searchResultsAreCachedPerConnectionClass()
{
    run({"search"});
    {
        QSettings settings(Orvand::defaultOrganizationName, QString());
        // Makes sure that the cache really lies in the temporary folder and not among the user's
        // own settings.
        QVERIFY(settings.fileName().startsWith(m_settingsFolder.path()));
        // The group is named after the connection's class, so the results of different kinds of
        // connection stay apart.
        settings.beginGroup(QStringLiteral("SearchResults/ScriptedConnection"));
        QCOMPARE(settings.value(QStringLiteral("count")).toInt(), 2);
        QCOMPARE(settings.value(QStringLiteral("0/name")).toString(), QStringLiteral("a"));
        QCOMPARE(settings.value(QStringLiteral("0/serialnumber")).toString(), QStringLiteral("1"));
        QCOMPARE(settings.value(QStringLiteral("1/address")).toString(), QStringLiteral("B"));
    }

    // A later run of the program offers the same devices before any search.
    ScriptedConnection fresh;
    QSignalSpy announced(&fresh, &ConnectionModel::searchResultListChanged);
    fresh.loadSearchResults();
    const SearchResultList loaded = fresh.searchResultList();
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0).name, QStringLiteral("a"));
    QCOMPARE(loaded.at(1).address, QStringLiteral("B"));
    // The owner is not read from the cache but set to the connection that loads it, since a
    // pointer from an earlier run would mean nothing.
    QCOMPARE(loaded.at(1).connection, static_cast<ConnectionModel *>(&fresh));
    QCOMPARE(loaded.at(1).extra, QString());
    // One announcement for the whole list, not one per entry.
    QCOMPARE(announced.count(), 1);
}

void TestConnectionModel::failedSearchReplacesTheCache()
{
    run({"search"});
    // One result after a search that stored two, so anything left over from the first cache shows.
    m_connection->setFound({result(QStringLiteral("partial"), QStringLiteral("7"), QStringLiteral("P"))});
    m_connection->setHookError(QStringLiteral("search"), ConnectionModel::ErrorDongleAccess);
    const QStringList log = run({"search"});
    QVERIFY(!log.join(QLatin1Char('\n')).contains(QStringLiteral("Found")));
    QCOMPARE(m_connection->searchResultList().size(), 1);

    QSettings settings(Orvand::defaultOrganizationName, QString());
    settings.beginGroup(QStringLiteral("SearchResults/ScriptedConnection"));
    QCOMPARE(settings.value(QStringLiteral("count")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("0/address")).toString(), QStringLiteral("P"));
    // The old second entry must be removed and not merely left out of the count.
    QVERIFY(!settings.contains(QStringLiteral("1/address")));
}

void TestConnectionModel::damagedCacheCountReadsOnlyStoredEntries_data()
{
    // The stored count is varied while two entries are always present; "names" lists those that
    // may be read. A count that is too high is limited by the entries, one that is too low limits
    // them.
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<QStringList>("names");

    // A count like this one made the program read entries until memory ran out.
    QTest::newRow("far beyond the entries") << QVariant(200000000) << QStringList{"first", "second"};
    QTest::newRow("largest int") << QVariant(2147483647) << QStringList{"first", "second"};
    QTest::newRow("below the entries") << QVariant(1) << QStringList{"first"};
    QTest::newRow("negative") << QVariant(-3) << QStringList{};
    // Converting this text to a number fails and gives 0, so nothing is read.
    QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << QStringList{};
}

void TestConnectionModel::damagedCacheCountReadsOnlyStoredEntries()
{
    QFETCH(QVariant, count);
    QFETCH(QStringList, names);
    {
        QSettings settings(Orvand::defaultOrganizationName, QString());
        settings.beginGroup(QStringLiteral("SearchResults/ScriptedConnection"));
        // Empties the group first, as other tests share the folder and may have left entries under
        // the same keys.
        settings.remove(QString());
        settings.setValue(QStringLiteral("count"), count);
        settings.setValue(QStringLiteral("0/name"), QStringLiteral("first"));
        settings.setValue(QStringLiteral("0/address"), QStringLiteral("A"));
        settings.setValue(QStringLiteral("1/name"), QStringLiteral("second"));
        settings.setValue(QStringLiteral("1/address"), QStringLiteral("B"));
    }

    ScriptedConnection fresh;
    fresh.loadSearchResults();
    QStringList loaded;
    for (const SearchResult &found : fresh.searchResultList())
        loaded.append(found.name);
    QCOMPARE(loaded, names);
    // The entries read are stored again, which mends the count.
    QSettings settings(Orvand::defaultOrganizationName, QString());
    // A count of 200000000 becomes 2 and a negative one becomes 0.
    QCOMPARE(settings.value(QStringLiteral("SearchResults/ScriptedConnection/count")).toInt(), names.size());
}

void TestConnectionModel::cacheLoadedFromAnotherThreadDuringSearches()
{
    // The device control loads the caches from the user-interface thread while the
    // connections may be searching in theirs: list and cache must stay one.
    for (int i = 0; i < 30; ++i) {
        // The search is queued for the worker while the next line loads in this thread, so the two
        // overlap at changing points. Loading also stores what it has read, so both sides read and
        // write list and cache.
        invoke(QStringLiteral("search"));
        m_connection->loadSearchResults();
    }
    QVERIFY(!run({}).contains(QStringLiteral("timeout")));

    const SearchResultList inMemory = m_connection->searchResultList();
    QCOMPARE(inMemory.size(), 2);
    ScriptedConnection fresh;
    fresh.loadSearchResults();
    const SearchResultList cached = fresh.searchResultList();
    QCOMPARE(cached.size(), inMemory.size());
    // Compared entry by entry, because a cache mixed from two lists could still have the right
    // size.
    for (int i = 0; i < cached.size(); ++i) {
        QCOMPARE(cached.at(i).name, inMemory.at(i).name);
        QCOMPARE(cached.at(i).address, inMemory.at(i).address);
        QCOMPARE(inMemory.at(i).connection, static_cast<ConnectionModel *>(m_connection));
    }
}

// The four texts are name, serial number, address and extra, compared in that order. Where an
// earlier field decides, the later ones point the other way, so a wrong order of the fields fails.
void TestConnectionModel::searchResultOrdering_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<bool>("firstBefore");
    QTest::addColumn<bool>("secondBefore");

    // By code units "B" (66) comes before "a" (97); only ignoring case puts "a" first.
    QTest::newRow("name decides") << QStringList{"a", "9", "9", "9"} << QStringList{"B", "0", "0", "0"} << true << false;
    QTest::newRow("case is ignored, serial decides")
        << QStringList{"Demo", "2", "0", "0"} << QStringList{"demo", "1", "0", "0"} << false << true;
    // Addresses are compared as text, not by number: "1" comes before "2", so COM10 precedes COM2.
    QTest::newRow("address decides") << QStringList{"x", "1", "COM10", "z"} << QStringList{"x", "1", "COM2", "a"}
                                     << true << false;
    QTest::newRow("extra decides last") << QStringList{"x", "1", "A", "b"} << QStringList{"x", "1", "A", "a"}
                                        << false << true;
    // Equal entries must give false both ways, as a sort needs a strict ordering; the letters
    // differ only in case.
    QTest::newRow("all equal") << QStringList{"X", "1", "a", "e"} << QStringList{"x", "1", "A", "E"} << false << false;
    // By code units "ä" is 228 and "z" 122, so "z" comes first. A locale's rules could put "ä"
    // next to "a", and the order would vary between computers.
    QTest::newRow("code units, no locale")
        << QStringList{"\u00e4", "", "", ""} << QStringList{"z", "", "", ""} << false << true;
}

void TestConnectionModel::searchResultOrdering()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, firstBefore);
    QFETCH(bool, secondBefore);

    const SearchResult a = result(first.at(0), first.at(1), first.at(2), first.at(3));
    const SearchResult b = result(second.at(0), second.at(1), second.at(2), second.at(3));
    // Asked in both directions, as a single answer of false could mean either "after" or "equal".
    QCOMPARE(Orvand::searchResultLessThan(a, b), firstBefore);
    QCOMPARE(Orvand::searchResultLessThan(b, a), secondBefore);
}

void TestConnectionModel::typeTexts()
{
    QCOMPARE(Orvand::actionTypeText(ConnectionModel::ActionNone), QStringLiteral("Idle"));
    QCOMPARE(Orvand::actionTypeText(ConnectionModel::ActionSearch), QStringLiteral("Searching for devices"));
    QCOMPARE(Orvand::actionTypeText(ConnectionModel::ActionWrite), QStringLiteral("Writing data"));
    // Numbers outside the enumeration, above or below it, get a text of their own instead of
    // reading beyond a table or returning nothing.
    QCOMPARE(Orvand::actionTypeText(6), QStringLiteral("Unknown action"));
    QCOMPARE(Orvand::actionTypeText(-1), QStringLiteral("Unknown action"));
    QCOMPARE(Orvand::errorTypeText(ConnectionModel::ErrorNone), QStringLiteral("No error"));
    QCOMPARE(Orvand::errorTypeText(ConnectionModel::ErrorAlreadyOpen),
             QStringLiteral("There is already an open connection"));
    QCOMPARE(Orvand::errorTypeText(ConnectionModel::ErrorNotSupported), QStringLiteral("Not implemented"));
    QCOMPARE(Orvand::errorTypeText(8), QStringLiteral("Unknown error"));
}

void TestConnectionModel::dataDialect_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QString>("written");
    // The column can hold this type because it is registered as a meta type at the top of the
    // file.
    QTest::addColumn<Data1Dialect>("expected");

    QTest::newRow("line-feed generation") << QByteArray("80;VIRESCO NG\n") << "DATA1" << Data1Dialect::LegacyLf;
    // The telling line is the second one here, so looking at the start of the answer alone would
    // not be enough.
    QTest::newRow("line-feed generation 2") << QByteArray("x\n80;TORVANE NG\n") << "DATA1" << Data1Dialect::LegacyLf;
    QTest::newRow("CR LF generation") << QByteArray("80;KORONTA ST\r\n") << "DATA1" << Data1Dialect::LegacyCrLf;
    QTest::newRow("current") << QByteArray("241;KORONTA STX\r\n") << "DATA1" << Data1Dialect::Current;
    // The request is compared exactly: in lower case, or with a line end as in the row below, it
    // no longer selects an older dialect, whatever the answer looks like.
    QTest::newRow("other request is never None") << QByteArray("80;VIRESCO NG\n") << "data1"
                                                 << Data1Dialect::Current;
    QTest::newRow("request with line end") << QByteArray("80;KORONTA ST") << "DATA1\r\n" << Data1Dialect::Current;
}

void TestConnectionModel::dataDialect()
{
    QFETCH(QByteArray, received);
    QFETCH(QString, written);
    QFETCH(Data1Dialect, expected);
    QCOMPARE(m_connection->dataDialect(received, written), expected);
}

void TestConnectionModel::replyFraming_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<Data1Dialect>("dialect");
    QTest::addColumn<bool>("complete");
    // The length the check reports; -1 means that the row does not look at it.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("payload");

    const QByteArray five = framed("12345");
    QTest::newRow("empty") << QByteArray() << Data1Dialect::Current << false << -1 << QByteArray();
    QTest::newRow("prefix only") << QByteArray("\0\5", 2) << Data1Dialect::Current << false << -1 << QByteArray();
    // 14 of the 15 bytes needed. The length is reported as soon as it can be read, even though the
    // reply is not complete.
    QTest::newRow("one byte short") << five.left(14) << Data1Dialect::Current << false << 5 << QByteArray();
    QTest::newRow("exactly L + 10") << five << Data1Dialect::Current << true << 5 << QByteArray("12345");
    // Bytes beyond L + 10 do no harm, and the payload is still cut to the announced five.
    QTest::newRow("more than needed") << five + "extra" << Data1Dialect::Current << true << 5
                                      << QByteArray("12345");
    QTest::newRow("empty payload") << framed(QByteArray()) << Data1Dialect::Current << true << 0 << QByteArray();
    QTest::newRow("big-endian prefix")
        << framed(QByteArray(0x123, 'p')) << Data1Dialect::LegacyCrLf << true << 0x123 << QByteArray(0x123, 'p');
    // 0x123 is 291, so the frame needs 301 bytes and gets 300. Read with the low byte first the
    // prefix would announce a different length.
    QTest::newRow("big-endian prefix, short")
        << framed(QByteArray(0x123, 'p')).left(0x123 + 9) << Data1Dialect::Current << false << 0x123
        << QByteArray();
    // 12 bytes are there and 65545 would be needed. The literal is split so that the digits are
    // not read as part of the hexadecimal escape.
    QTest::newRow("prefix announcing the maximum")
        << QByteArray("\xff\xff" "0123456789") << Data1Dialect::Current << false << 0xFFFF << QByteArray();

    // 2 zero bytes, 14 for the first line, 4 for the second and the closing NUL make 21. This
    // dialect has no usable length: the reply ends with LF NUL, the reported length is the size of
    // the buffer, and the payload starts after the first two bytes.
    const QByteArray legacy("\0\0" "80;VIRESCO NG\n1;x\n\0", 21);
    QTest::newRow("LF NUL ends") << legacy << Data1Dialect::LegacyLf << true << 21 << legacy.mid(2);
    QTest::newRow("LF without NUL") << legacy.left(20) << Data1Dialect::LegacyLf << false << 20 << QByteArray();
    QTest::newRow("NUL without LF") << QByteArray("ab\0", 3) << Data1Dialect::LegacyLf << false << 3 << QByteArray();
    // The LF NUL has to be the very end of the buffer; one more byte makes the reply incomplete
    // again.
    QTest::newRow("LF NUL then more") << legacy + "x" << Data1Dialect::LegacyLf << false << 22 << QByteArray();
    // The shortest complete reply. The two bytes skipped at the front are the whole buffer, so the
    // payload is empty.
    QTest::newRow("bare LF NUL") << QByteArray("\n\0", 2) << Data1Dialect::LegacyLf << true << 2 << QByteArray();
    QTest::newRow("one byte") << QByteArray("\0", 1) << Data1Dialect::LegacyLf << false << 1 << QByteArray();
}

void TestConnectionModel::replyFraming()
{
    QFETCH(QByteArray, buffer);
    QFETCH(Data1Dialect, dialect);
    QFETCH(bool, complete);
    QFETCH(int, length);
    QFETCH(QByteArray, payload);

    ScriptedConnection connection;
    // A value none of the rows expects, so a length that was not written cannot pass for a right
    // one.
    quint16 announced = 0xABCD;
    QCOMPARE(connection.isReplyComplete(buffer, dialect, announced), complete);
    if (length >= 0)
        QCOMPARE(int(announced), length);
    // The payload is cut with the length reported by the check before it, and is only taken from a
    // reply found complete.
    if (complete)
        QCOMPARE(ConnectionModel::replyPayload(buffer, announced), payload);
}

void TestConnectionModel::wrongChecksumIsReported()
{
    ScriptedConnection connection;
    QSignalSpy messages(&connection, &ConnectionModel::statusMessageChanged);
    connection.setChecksumOk(false);
    quint16 length = 0;
    // By its length the frame is complete, 3 + 10 bytes; the checksum alone turns it down, and
    // that is said once.
    QVERIFY(!connection.isReplyComplete(framed("abc"), Data1Dialect::Current, length));
    QCOMPARE(connection.statusMessage(), QStringLiteral("Wrong data checksum"));
    QCOMPARE(messages.count(), 1);
}

void TestConnectionModel::replyCollection_data()
{
    // A piece is what one wait delivers, and an empty one is a wait without data. "waits" is the
    // number of waits used up, which shows that collecting stops as soon as the outcome is clear.
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("waits");

    const QByteArray frame = framed("1;a\r\n2;b\r\n");
    const QByteArray legacy("\0\0" "80;VIRESCO NG\n1;x\n\0", 21);
    QTest::newRow("one piece") << QByteArrayList{frame} << "DATA1" << int(ConnectionModel::ErrorNone)
                               << QByteArray("1;a\r\n2;b\r\n") << 1;
    // The first piece splits the two length bytes, so the length cannot be read until the second
    // piece has arrived.
    QTest::newRow("three pieces")
        << QByteArrayList{frame.left(1), frame.mid(1, 6), frame.mid(7)} << "DATA1"
        << int(ConnectionModel::ErrorNone) << QByteArray("1;a\r\n2;b\r\n") << 3;
    QTest::newRow("empty waits count")
        << QByteArrayList{QByteArray(), QByteArray(), frame} << "DATA1" << int(ConnectionModel::ErrorNone)
        << QByteArray("1;a\r\n2;b\r\n") << 3;
    // Seven single bytes and the rest in the eighth piece: complete at the last wait allowed.
    QByteArrayList eight;
    for (int i = 0; i < 7; ++i)
        eight.append(frame.mid(i, 1));
    eight.append(frame.mid(7));
    QTest::newRow("complete at the last try") << eight << "DATA1" << int(ConnectionModel::ErrorNone)
                                              << QByteArray("1;a\r\n2;b\r\n") << 8;
    QByteArrayList nine = eight;
    // The empty wait in front pushes the end of the frame to a ninth wait, which does not take
    // place.
    nine.insert(0, QByteArray());
    QTest::newRow("one try too many") << nine << "DATA1" << int(ConnectionModel::ErrorInvalidData)
                                      << QByteArray() << 8;
    QTest::newRow("prefix announcing more than arrives")
        << QByteArrayList{QByteArray("\xff\xff" "abcdefghijkl")} << "DATA1"
        << int(ConnectionModel::ErrorInvalidData) << QByteArray() << 8;
    // Beyond the largest possible reply there is no point in waiting on: it gives up after one
    // wait, although a good frame would follow.
    QTest::newRow("garbage beyond any frame")
        << QByteArrayList{QByteArray(ConnectionModel::maximumReplySize + 1, '\xff'), frame} << "DATA1"
        << int(ConnectionModel::ErrorInvalidData) << QByteArray() << 1;
    // Below the limit on its own and above it when doubled, so the size of what has been collected
    // must be checked, not that of the piece.
    const QByteArray halfOfTheLimit(ConnectionModel::maximumReplySize / 2 + 1, '\xff');
    QTest::newRow("garbage outgrows any frame over two waits")
        << QByteArrayList{halfOfTheLimit, halfOfTheLimit, frame} << "DATA1"
        << int(ConnectionModel::ErrorInvalidData) << QByteArray() << 2;
    // The marker piece plays a vanished device. Collecting ends at that wait with the access
    // error, and the rest of the frame is not fetched.
    QTest::newRow("device vanishes mid-answer")
        << QByteArrayList{frame.left(3), ScriptedConnection::sourceGone, frame.mid(3)} << "DATA1"
        << int(ConnectionModel::ErrorDeviceAccess) << QByteArray() << 2;
    // The first 9 bytes do not yet hold a whole line that would tell the dialect. Read as a
    // length-prefixed reply of length 0 they are one byte short of 10, so collecting goes on
    // either way.
    QTest::newRow("line-feed answer in pieces")
        << QByteArrayList{legacy.left(9), legacy.mid(9)} << "DATA1" << int(ConnectionModel::ErrorNone)
        << legacy.mid(2) << 2;
    // The closing NUL is missing, so the remaining waits pass without data until the tries are
    // used up.
    QTest::newRow("line-feed answer never ends")
        << QByteArrayList{legacy.left(20)} << "DATA1" << int(ConnectionModel::ErrorInvalidData) << QByteArray()
        << 8;
    QTest::newRow("other request: length-prefixed")
        << QByteArrayList{framed("x")} << "DISP_001" << int(ConnectionModel::ErrorNone) << QByteArray("x") << 1;
}

void TestConnectionModel::replyCollection()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, written);
    QFETCH(int, error);
    QFETCH(QByteArray, received);
    QFETCH(int, waits);

    ScriptedConnection connection;
    // Filled beforehand, so that a failed collection must clear it: half an answer, or an old one,
    // is not handed on.
    QByteArray answer = "stale";
    int used = 0;
    QCOMPARE(int(connection.collect(pieces, written, answer, used)), error);
    QCOMPARE(answer, received);
    QCOMPARE(used, waits);
}

void TestConnectionModel::collectedAnswerTravelsThroughWrite()
{
    const QByteArray legacy("\0\0" "80;VIRESCO NG\n1;x\n\0", 21);
    m_connection->setPieces({legacy.left(5), legacy.mid(5)});
    const QStringList log = run({"write A DATA1"});
    // The payload still ends with the NUL; decoding cuts it off, so the announced text ends with
    // the last line feed.
    QVERIFY(log.contains(QStringLiteral("received|80;VIRESCO NG\n1;x\n|A|DATA1")));
    QVERIFY(log.contains(QStringLiteral("error|ErrorNone|ActionWrite|A")));

    m_connection->setPieces({QByteArray("\x01\x00" "abc")});
    // This answer does not become a complete frame, so the write fails and the text received
    // before it must be gone.
    QVERIFY(run({"write A DATA1"}).contains(QStringLiteral("error|ErrorInvalidData|ActionWrite|A")));
    QCOMPARE(m_connection->receivedData(), QString());
}

// Quitting asks the connection's thread to stop; an answer being collected must not
// hold the quit up for the rest of its tries.
void TestConnectionModel::quittingEndsReplyCollection_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    // The number of the wait during which the thread is asked to stop, counted from 1.
    QTest::addColumn<int>("interruptAtWait");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("waits");

    const QByteArray frame = framed("1;a\r\n2;b\r\n");
    QByteArrayList silence;
    for (int i = 0; i < ConnectionModel::replyTries; ++i)
        silence.append(QByteArray());
    // Ends after the first wait instead of using up the rest of the tries.
    QTest::newRow("while nothing arrives") << silence << 1 << "ErrorInterrupted" << 1;
    // The pieces make 8 of the frame's 20 bytes, so the answer is still incomplete when the
    // request to stop arrives.
    QTest::newRow("amid an incomplete answer")
        << QByteArrayList{frame.left(2), frame.mid(2, 3), frame.mid(5, 3)} << 3 << "ErrorInterrupted" << 3;
    // Completeness is looked at before the interruption, so an answer that has just arrived in
    // full is not thrown away.
    QTest::newRow("answer completed in that very wait is kept")
        << QByteArrayList{frame.left(4), frame.mid(4)} << 2 << "ErrorNone" << 2;
    // The tries are used up and the stop was requested in the same wait. The interruption is
    // reported then, not ErrorInvalidData as after plain silence.
    QTest::newRow("after the last try") << silence << ConnectionModel::replyTries << "ErrorInterrupted"
                                        << ConnectionModel::replyTries;
}

void TestConnectionModel::quittingEndsReplyCollection()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, interruptAtWait);
    QFETCH(QString, error);
    QFETCH(int, waits);

    // Opened beforehand, so that the write goes straight to collecting its answer. The
    // interruption is raised later, from within a wait, as an earlier one would stop the write
    // before its hook.
    run({"open A"});
    m_connection->setPieces(pieces);
    m_connection->setInterruptAtWait(interruptAtWait);
    const QStringList log = run({"write A DATA1"});
    QVERIFY2(log.contains(QStringLiteral("error|%1|ActionWrite|A").arg(error)), qPrintable(log.join('\n')));
    QCOMPARE(m_connection->lastWaits(), waits);
    // Data is present exactly when the write succeeded; an interrupted one leaves no partial text
    // behind.
    QCOMPARE(m_connection->receivedData().isEmpty(), error != QLatin1String("ErrorNone"));
}

// Runs with an event loop but without a display, which is enough for queued calls and signals
// between threads.
QTEST_GUILESS_MAIN(TestConnectionModel)
#include "tst_connectionmodel.moc"
