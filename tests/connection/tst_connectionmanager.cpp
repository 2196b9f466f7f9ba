// The connection manager: threads, ordering, forwarding, the repeated write and the
// shutdown with a device open and a request under way.
#include "connectiondemo.h"
#include "connectionmodelmanager.h"
#include "scriptedconnection.h"
#include "signalrecorder.h"
#include "testsettings.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using Orvand::ConnectionModel;
using Orvand::ConnectionModelManager;

namespace {

// Runs the manager against scripted connections and against the program's own set, while a
// recorder turns what the connections announce into text lines. The connections live in worker
// threads, so a test queues or triggers work, waits for a log line and only then compares hook
// calls, threads or counters. A repeated write is ended by stopRepeatedWrite or by the shutdown
// itself. findDemo picks the demo connection out of the program's set by its type and gives null
// if there is none, which the shutdown test checks before it goes on.
ConnectionModel *findDemo(const ConnectionModelManager &manager)
{
    const QList<ConnectionModel *> connections = manager.connections();
    for (ConnectionModel *connection : connections) {
        if (qobject_cast<Orvand::ConnectionDemo *>(connection))
            return connection;
    }
    return nullptr;
}

} // namespace

class TestConnectionManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void connectionsAreSortedByLowerCaseName();
    void everyConnectionStartsWithAResetInItsOwnThread();
    void repeatedWriteSettings();
    void repeatedWriteReachesOnlyItsConnection();
    void repeatedWriteDropsTicksWhileBusy();
    void programOffersTheDemoConnection();
    void shutdownWithOpenDeviceAndWriteInProgress();
    void shutdownTwiceIsHarmless();

private:
    // A member, so that the folder lasts for all test functions and is removed with the test
    // object.
    QTemporaryDir m_settingsFolder;
};

void TestConnectionManager::initTestCase()
{
    // Has to come before the first manager is built, since connections keep their search results
    // in the settings.
    QVERIFY(isolateSettings(m_settingsFolder));
}

void TestConnectionManager::connectionsAreSortedByLowerCaseName()
{
    auto *serial = new ScriptedConnection(QStringLiteral("serial Port"));
    auto *bluetooth = new ScriptedConnection(QStringLiteral("Bluetooth Smart"));
    auto *demo = new ScriptedConnection(QStringLiteral("Demo"));
    // Handed over as serial, demo, bluetooth, so that the given order cannot pass for the sorted
    // one, which is "bluetooth smart", "demo", "serial port".
    ConnectionModelManager manager({serial, demo, bluetooth});
    QCOMPARE(manager.connections(), (QList<ConnectionModel *>{bluetooth, demo, serial}));
}

void TestConnectionManager::everyConnectionStartsWithAResetInItsOwnThread()
{
    auto *first = new ScriptedConnection(QStringLiteral("a"));
    auto *second = new ScriptedConnection(QStringLiteral("b"));
    ConnectionModelManager manager({first, second});
    SignalRecorder recorder(&manager);
    // Nothing here asks for a reset: the manager starts it. The count of 2 waits for both
    // connections, and only then are their hook lists complete enough to compare.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionReset|"), 2));

    QCOMPARE(first->hookCalls(), QStringList{QStringLiteral("reset")});
    QCOMPARE(second->hookCalls(), QStringList{QStringLiteral("reset")});
    QVERIFY(first->thread() != second->thread());
    QVERIFY(first->thread() != QThread::currentThread());
    // value(0) gives null for an empty list, so a hook that did not run fails the comparison
    // instead of reading past the end.
    QCOMPARE(first->hookThreads().value(0), first->thread());
    QCOMPARE(second->hookThreads().value(0), second->thread());
    QVERIFY(first->thread()->isRunning());
}

void TestConnectionManager::repeatedWriteSettings()
{
    auto *connection = new ScriptedConnection;
    ConnectionModelManager manager({connection});
    QVERIFY(!manager.isRepeatedWriteActive());
    QCOMPARE(manager.repeatedWriteConnection(), nullptr);

    // With a minute between ticks the timer does not fire while the getters are read.
    manager.startRepeatedWrite(connection, QStringLiteral("A"), QStringLiteral("DATA1"), 60000);
    QVERIFY(manager.isRepeatedWriteActive());
    QCOMPARE(manager.repeatedWriteConnection(), static_cast<ConnectionModel *>(connection));
    QCOMPARE(manager.repeatedWriteAddress(), QStringLiteral("A"));
    QCOMPARE(manager.repeatedWriteData(), QStringLiteral("DATA1"));

    manager.stopRepeatedWrite();
    QVERIFY(!manager.isRepeatedWriteActive());
    QCOMPARE(manager.repeatedWriteConnection(), nullptr);
    // Stopping also clears address and data, so that no stale request can be read after it.
    QCOMPARE(manager.repeatedWriteAddress(), QString());
    QCOMPARE(manager.repeatedWriteData(), QString());
}

void TestConnectionManager::repeatedWriteReachesOnlyItsConnection()
{
    auto *polled = new ScriptedConnection(QStringLiteral("a"));
    auto *other = new ScriptedConnection(QStringLiteral("b"));
    ConnectionModelManager manager({polled, other});
    SignalRecorder recorder(&manager);
    manager.startRepeatedWrite(polled, QStringLiteral("A"), QStringLiteral("DATA1"), 20);
    // Three finished writes show that the timer repeats; a single one could not.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionWrite|A"), 3));
    manager.stopRepeatedWrite();

    QVERIFY(polled->hookCalls().contains(QStringLiteral("write DATA1")));
    // Nobody opened "A", so the first write had to do it. Only the first two calls are compared
    // because the number of writes after them depends on timing.
    QCOMPARE(polled->hookCalls().mid(0, 2), QStringList({"reset", "open A"}));
    QCOMPARE(other->hookCalls(), QStringList{QStringLiteral("reset")});
}

void TestConnectionManager::repeatedWriteDropsTicksWhileBusy()
{
    auto *connection = new ScriptedConnection;
    ConnectionModelManager manager({connection});
    SignalRecorder recorder(&manager);
    // The reset at the start must be over before the gate is set, so that the counts below come
    // from the repeated write alone.
    QVERIFY(recorder.waitFor(QStringLiteral("action|ActionNone|")));
    connection->setWriteGated(true);
    // A failed check must not leave the write waiting: the manager's end would wait for it.
    const auto openGate = qScopeGuard([connection] { connection->writeGate.release(1000); });

    // The timer is a child of the manager. Spying on it counts ticks whether or not they lead to a
    // write.
    QSignalSpy ticks(manager.findChild<QTimer *>(), &QTimer::timeout);
    manager.startRepeatedWrite(connection, QStringLiteral("A"), QStringLiteral("DATA1"), 10);
    QTRY_COMPARE_WITH_TIMEOUT(connection->writesStarted(), 1, 20000);
    // Ticks are counted from here, where the one write has already started. If 1 tick has come so
    // far, the next check waits for 21, about 200 ms at this interval.
    const int ticksBeforeGate = ticks.size();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= ticksBeforeGate + 20, 20000); // while the write waits at its gate
    manager.stopRepeatedWrite();
    connection->writeGate.release();
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionWrite|A")));

    // A queued tick would now start a second write; give it every chance to show up.
    connection->setWriteGated(false);
    // ping is queued behind anything the ticks may have queued for this connection, so once it is
    // announced an extra write would already have been counted.
    QMetaObject::invokeMethod(connection, "ping", Qt::QueuedConnection);
    QVERIFY(recorder.waitFor(QStringLiteral("status|ping|")));
    QCOMPARE(connection->writesStarted(), 1);
    QCOMPARE(connection->requestCount(), 1);
}

void TestConnectionManager::programOffersTheDemoConnection()
{
    // Without a list the manager sets up the program's own connections.
    ConnectionModelManager manager;
    const QList<ConnectionModel *> connections = manager.connections();
    QStringList names;
    int demos = 0;
    for (ConnectionModel *connection : connections) {
        names.append(connection->name().toLower());
        // Counted by type and not by name, so that a second demo under another name would be
        // noticed.
        if (qobject_cast<Orvand::ConnectionDemo *>(connection)) {
            ++demos;
            QCOMPARE(connection->name(), QStringLiteral("Demo Connection"));
        }
    }
    QCOMPARE(demos, 1);
    // The names are not sorted here, so this also checks the manager's order: "bluetooth smart" is
    // the beginning of the longer name and therefore comes first.
    QCOMPARE(names, (QStringList{QStringLiteral("bluetooth smart"), QStringLiteral("bluetooth smart (orvand usb-hid-dongle)"),
                                 QStringLiteral("demo connection"), QStringLiteral("serial port")}));
}

void TestConnectionManager::shutdownWithOpenDeviceAndWriteInProgress()
{
    ConnectionModelManager manager;
    SignalRecorder recorder(&manager);
    ConnectionModel *demo = findDemo(manager);
    QVERIFY(demo);
    // A QPointer turns null when its object is deleted, which is how the checks after the shutdown
    // can tell. The thread is fetched now, as the connection cannot be asked for it later.
    QPointer<ConnectionModel> watchedDemo = demo;
    QPointer<QThread> watchedThread = demo->thread();

    QMetaObject::invokeMethod(demo, "open", Qt::QueuedConnection,
                              Q_ARG(QString, Orvand::ConnectionDemo::deviceAddress));
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionOpen|12345")));
    manager.startRepeatedWrite(demo, Orvand::ConnectionDemo::deviceAddress, QStringLiteral("DATA1"), 20);
    // The shutdown must meet a write that is really under way, not the pause between two ticks.
    QTRY_COMPARE_WITH_TIMEOUT(demo->currentAction(), ConnectionModel::ActionWrite, 20000);

    // Drops the lines of the opening and of earlier writes, so the log checked below starts just
    // before the shutdown.
    recorder.clear();
    // The checks follow without any waiting: connection and thread must be gone by the time this
    // call returns.
    manager.onAboutToQuit();
    QVERIFY(watchedDemo.isNull());
    QVERIFY(watchedThread.isNull());
    QVERIFY(manager.connections().isEmpty());
    QVERIFY(!manager.isRepeatedWriteActive());

    // The write under way finished, then the destructor closed the device.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionClose|12345")));
    const QStringList log = recorder.log();
    QVERIFY(log.indexOf(QStringLiteral("error|ErrorNone|ActionWrite|12345"))
            < log.indexOf(QStringLiteral("action|ActionClose|12345")));
    QCOMPARE(log.last(), QStringLiteral("action|ActionNone|12345"));
}

void TestConnectionManager::shutdownTwiceIsHarmless()
{
    // Held by pointer so that reset() can run the destructor at a chosen moment, after two
    // shutdowns have already emptied the manager.
    auto manager = std::make_unique<ConnectionModelManager>(
        QList<ConnectionModel *>{new ScriptedConnection});
    manager->onAboutToQuit();
    manager->onAboutToQuit();
    manager.reset();

    // The destructor alone ends the threads as well.
    auto *connection = new ScriptedConnection;
    QPointer<QThread> thread;
    {
        // The inner block ends the manager's life before the thread pointer is checked.
        ConnectionModelManager scoped({connection});
        thread = connection->thread();
        QVERIFY(thread->isRunning());
    }
    QVERIFY(thread.isNull());
}

QTEST_GUILESS_MAIN(TestConnectionManager)
#include "tst_connectionmanager.moc"
