// The connection base: command queue, action and error reporting, the static-data
// connection and the search-result cache.

#include "connectionstaticdata.h"
#include "manualconnection.h"
#include "signalrecorder.h"
#include "testsettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Telvix;

namespace {

// The tests open only this address. addressB stands for another device, one that is not open.
const QString addressA = QStringLiteral("AA:BB");
const QString addressB = QStringLiteral("CC:DD");

// Leaves the connection member unset, because the connection that receives the list has to fill it
// in.
SearchResult result(const QString &name, const QString &serial, const QString &address,
                    const QString &extra = QString(), int platform = 0)
{
    SearchResult r;
    r.name = name;
    r.serialNumber = serial;
    r.address = address;
    r.extra = extra;
    r.devicePlatform = platform;
    return r;
}

// Makes lists comparable as text, with empty fields still visible between the bars, as in
// "Gamma||||0". The connection pointer is not part of the text, so tests that care about it check
// it separately.
QStringList describe(const SearchResultList &list)
{
    QStringList lines;
    for (const SearchResult &r : list)
        lines << QStringList{r.name, r.serialNumber, r.address, r.extra, QString::number(r.devicePlatform)}
                     .join(QLatin1Char('|'));
    return lines;
}

} // namespace

// Drives the base class through three kinds of object. A bare Connection refuses each hook tested,
// ConnectionStaticData completes an action before the queue call returns, and ManualConnection
// holds it open until the test finishes it. A request goes through the queue to a hook, the finish
// function reports the result by signals, and then the next waiting command starts. Search results
// are also written to QSettings, so the tests share one settings location, which must be
// redirected before the first search.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void typeNames_data();
    void typeNames();
    void metaTypesTravelThroughQueuedConnections();

    void staticSignalSequence_data();
    void staticSignalSequence();
    void requestsForAnotherAddressNeverReachTheHook_data();
    void requestsForAnotherAddressNeverReachTheHook();
    void baseHooksAreNotSupported_data();
    void baseHooksAreNotSupported();
    void firmwareRevisionBecomesStatusMessage();

    void queuedCommandsRunOneAfterAnother();
    void queueResetDiscardsWaitingCommands();
    void commandsQueuedFromAReceiverWaitForTheRunningAction();

    void searchSortsAndClaimsResults();
    void failedSearchStillReplacesTheList();
    void searchResultsSurviveInTheSettings();
    void damagedSearchResultCacheIsReadSafely();

    void destroyedStaticConnectionClosesItsAddress();

private:
    // A member, so that the directory exists for as long as the tests run and is removed together
    // with the test object.
    QTemporaryDir m_settingsDir;
};

// Qt Test calls this once before the other slots, and a failure here keeps them from running.
void TestConnection::initTestCase()
{
    QVERIFY(isolateSettings(m_settingsDir));
    // The cache tests open QSettings with this same organization name and no application name.
    // Change it here and they would read a different file.
    QCoreApplication::setOrganizationName(QStringLiteral("TelvixTest"));
}

// Types 1 to 8 have names. The values on either side, 0 and 9, share one fallback text.
void TestConnection::typeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Unknown connection type";
    QTest::newRow("1") << 1 << "Bluetooth";
    QTest::newRow("2") << 2 << "Bluetooth Smart";
    QTest::newRow("3") << 3 << "Demo";
    QTest::newRow("4") << 4 << "Bluetooth Smart (Orvand Dongle)";
    QTest::newRow("5") << 5 << "Bluetooth Smart (Orvand Service Dongle)";
    QTest::newRow("6") << 6 << "File";
    QTest::newRow("7") << 7 << "Serial Port";
    QTest::newRow("8") << 8 << "Static Data";
    QTest::newRow("9") << 9 << "Unknown connection type";
}

void TestConnection::typeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(connectionTypeName(type), name);
}

void TestConnection::metaTypesTravelThroughQueuedConnections()
{
    ConnectionStaticData connection;
    QCOMPARE(connection.name(), QStringLiteral("Static Data"));
    QCOMPARE(connection.connectionType(), ConnectionTypeStaticData);
    // A queued connection stores copies of the arguments and needs their types registered for
    // that. The lookup goes by text, so the names with and without the namespace are separate
    // entries.
    for (const char *name : {"SearchResult", "SearchResultList", "ActionType", "ConnectionType", "ErrorType",
                             "Telvix::SearchResult", "Telvix::SearchResultList"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);

    // A receiver in another thread gets the values through the event queue.
    QThread thread;
    QObject receiver;
    // This decides where the lambdas run: with the receiver as context object, they are called by
    // the event loop of its thread.
    receiver.moveToThread(&thread);
    thread.start();
    QList<int> errors;
    QStringList lists;
    connect(&connection, &Connection::errorChanged, &receiver,
            [&](ErrorType error, ActionType action) { errors << error << action; }, Qt::QueuedConnection);
    connect(&connection, &Connection::searchResultListChanged, &receiver,
            [&](const SearchResultList &list) { lists << describe(list); }, Qt::QueuedConnection);
    connection.queueSearch();
    QTRY_COMPARE(errors, (QList<int>{ErrorNone, ActionSearch}));
    // The search also sends an empty list at its start. Appending the description of an empty list
    // adds nothing, so only the one result remains here.
    QTRY_COMPARE(lists, QStringList{QStringLiteral("Static Data||||5")});
    // Destroying a QThread that is still running aborts the program, so the loop is ended and
    // waited for before the locals go out of scope.
    thread.quit();
    thread.wait();
}

// Each line starts with the signal's short name followed by enum numbers: actions are 1 reset, 2
// search, 3 open, 4 close and 5 write, and "action 0" marks the end. Error 0 is success, 5 means
// the address is not open and 7 means not supported.
void TestConnection::staticSignalSequence_data()
{
    QTest::addColumn<QString>("openFirst"); // address opened before recording; "-" for none
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("signalLines");

    const QString none = QStringLiteral("-");
    // A reset clears the received data and the connected state before it announces its action. It
    // names no address, although AA:BB was open.
    QTest::newRow("reset") << addressA << "reset" << QString() << QByteArray()
                           << QStringList{"received  [] <-", "connected 0", "action 1", "error 0 of 1",
                                          "action 0"};
    QTest::newRow("search") << none << "search" << QString() << QByteArray()
                            << QStringList{"action 2", "list 0", "status Found 1 device(s)", "list 1",
                                           "error 0 of 2", "action 0"};
    QTest::newRow("open") << none << "open" << addressA << QByteArray()
                          << QStringList{"action 3 AA:BB", "connected 1 AA:BB", "error 0 of 3 AA:BB",
                                         "action 0 AA:BB"};
    // Opening an empty address and opening the one already open end with the same error 4. No
    // connected signal is sent in either case, so the earlier connection stays as it was.
    QTest::newRow("open the empty address") << none << "open" << QString() << QByteArray()
                                            << QStringList{"action 3", "error 4 of 3", "action 0"};
    QTest::newRow("open the open address") << addressA << "open" << addressA << QByteArray()
                                           << QStringList{"action 3 AA:BB", "error 4 of 3 AA:BB",
                                                          "action 0 AA:BB"};
    QTest::newRow("close") << addressA << "close" << addressA << QByteArray()
                           << QStringList{"action 4 AA:BB", "connected 0 AA:BB", "error 0 of 4 AA:BB",
                                          "action 0 AA:BB"};
    // An empty address means the open one: it is replaced before the first signal, so all four
    // lines carry AA:BB.
    QTest::newRow("close empty closes the open one")
        << addressA << "close" << QString() << QByteArray()
        << QStringList{"action 4 AA:BB", "connected 0 AA:BB", "error 0 of 4 AA:BB", "action 0 AA:BB"};
    // With nothing open there is nothing to close, and this counts neither as an action nor as an
    // error.
    QTest::newRow("close empty with nothing open") << none << "close" << QString() << QByteArray()
                                                   << QStringList{"action 0"};
    QTest::newRow("close another address") << addressA << "close" << addressB << QByteArray()
                                           << QStringList{"action 4 CC:DD", "error 5 of 4 CC:DD",
                                                          "action 0 CC:DD"};
    // A write to the empty address is answered even when nothing is open, whereas CC:DD in the
    // last row ends with error 5 for the same request.
    QTest::newRow("DATA1 without open") << none << "write" << QString() << QByteArray("DATA1")
                                        << QStringList{"action 5", "received  [stored] <- DATA1",
                                                       "error 0 of 5", "action 0"};
    QTest::newRow("DATA1 to the open address")
        << addressA << "write" << addressA << QByteArray("DATA1")
        << QStringList{"action 5 AA:BB", "received AA:BB [stored] <- DATA1", "error 0 of 5 AA:BB",
                       "action 0 AA:BB"};
    // A failed write still sends the received signal, with an empty answer next to the request.
    // Receivers must therefore look at the error and not take the signal as success.
    QTest::newRow("other request") << none << "write" << QString() << QByteArray("DISP_000")
                                   << QStringList{"action 5", "received  [] <- DISP_000", "error 7 of 5",
                                                  "action 0"};
    QTest::newRow("DATA1 to a closed address")
        << none << "write" << addressB << QByteArray("DATA1")
        << QStringList{"action 5 CC:DD", "received CC:DD [] <- DATA1", "error 5 of 5 CC:DD",
                       "action 0 CC:DD"};
}

void TestConnection::staticSignalSequence()
{
    QFETCH(QString, openFirst);
    QFETCH(QString, request);
    QFETCH(QString, address);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, signalLines);

    ConnectionStaticData connection;
    connection.setStaticData("stored");
    // Opening happens before the recorder exists, so its signals stay out of the expected lines.
    // The static connection finishes at once, which is why the address can be checked right after
    // the call.
    if (openFirst != QLatin1String("-")) {
        connection.queueOpen(openFirst);
        QCOMPARE(connection.openAddress(), openFirst);
    }
    SignalRecorder recorder(&connection);
    if (request == QLatin1String("reset"))
        connection.queueReset();
    else if (request == QLatin1String("search"))
        connection.queueSearch();
    else if (request == QLatin1String("open"))
        connection.queueOpen(address);
    else if (request == QLatin1String("close"))
        connection.queueClose(address);
    else
        connection.queueWrite(address, data);

    QCOMPARE(recorder.log(), signalLines);
    QCOMPARE(connection.currentAction(), ActionNone);
    // The recorder tells the end of a console operation as it does for the live
    // program's (a request that did nothing has none).
    const QHash<QString, ActionType> actions = {{QStringLiteral("reset"), ActionReset},
                                                {QStringLiteral("search"), ActionSearch},
                                                {QStringLiteral("open"), ActionOpen},
                                                {QStringLiteral("close"), ActionClose},
                                                {QStringLiteral("write"), ActionWrite}};
    // Takes everything from the third blank-separated part on: "action 0 AA:BB" gives AA:BB, and
    // "action 0" gives an empty text.
    const QString endedAt = signalLines.constLast().section(QLatin1Char(' '), 2); // "action 0 <address>"
    QVERIFY(signalLines.size() == 1 || recorder.waitForEnd(actions.value(request), endedAt, 0));
}

void TestConnection::requestsForAnotherAddressNeverReachTheHook_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("close") << int(ActionClose);
    QTest::newRow("write") << int(ActionWrite);
    QTest::newRow("read characteristic") << int(ActionReadCharacteristic);
    QTest::newRow("write characteristic") << int(ActionWriteCharacteristic);
    QTest::newRow("write descriptor") << int(ActionWriteDescriptor);
}

// With AA:BB open, a request for CC:DD has to be refused by the base class itself. If it reached
// the hook, a transport could send it to the wrong device.
void TestConnection::requestsForAnotherAddressNeverReachTheHook()
{
    QFETCH(int, action);
    ManualConnection connection;
    connection.queueOpen(addressA);
    // The manual connection does not count as open until this call, and without it the test would
    // only cover the case of nothing being open.
    connection.openFinished(ErrorNone, addressA);
    // Drops the line of the open hook, so that an empty list below proves the refused request
    // added none.
    connection.hookCalls.clear();

    QSignalSpy errors(&connection, &Connection::errorChanged);
    // The cast selects the constructor for 16-bit UUIDs. A plain int would fit several
    // constructors equally well.
    const QBluetoothUuid service(quint16(0x180A));
    const QBluetoothUuid characteristic(quint16(0x2A29));
    switch (action) {
    case ActionClose: connection.queueClose(addressB); break;
    case ActionWrite: connection.queueWrite(addressB, "DATA1"); break;
    case ActionReadCharacteristic: connection.queueReadCharacteristic(addressB, service, characteristic); break;
    case ActionWriteCharacteristic:
        connection.queueWriteCharacteristic(addressB, service, characteristic, "x");
        break;
    default:
        connection.queueWriteDescriptor(addressB, service, characteristic, QBluetoothUuid(quint16(0x2902)), "x");
        break;
    }
    QCOMPARE(connection.hookCalls, QStringList());
    // The refusal is complete when the queue call returns, without any finish call, and it is
    // reported once. In the signal's arguments, index 3 is the address.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<ErrorType>(), ErrorNotOpen);
    QCOMPARE(errors.at(0).at(1).value<ActionType>(), ActionType(action));
    QCOMPARE(errors.at(0).at(3).toString(), addressB);
    QCOMPARE(connection.currentAction(), ActionNone);
    // Refusing the request, even a close, must leave AA:BB connected.
    QVERIFY(connection.isDeviceConnected());
}

// Even a refused action runs through the normal frame of signals, so a receiver waiting for the
// end is not left hanging. Reset still reports the disconnected state, and the failed search sends
// two empty lists: one when it starts and one as its result.
void TestConnection::baseHooksAreNotSupported_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("signalLines");
    QTest::newRow("reset") << int(ActionReset)
                           << QStringList{"received  [] <-", "connected 0", "action 1", "error 7 of 1",
                                          "action 0"};
    QTest::newRow("search") << int(ActionSearch)
                            << QStringList{"action 2", "list 0", "list 0", "error 7 of 2", "action 0"};
    QTest::newRow("open") << int(ActionOpen) << QStringList{"action 3 AA:BB", "error 7 of 3 AA:BB", "action 0 AA:BB"};
    QTest::newRow("write") << int(ActionWrite)
                           << QStringList{"action 5", "received  [] <- DATA1", "error 7 of 5", "action 0"};
    QTest::newRow("read characteristic") << int(ActionReadCharacteristic)
                                         << QStringList{"action 6", "gatt  []", "error 7 of 6", "action 0"};
    QTest::newRow("write descriptor") << int(ActionWriteDescriptor)
                                      << QStringList{"action 8", "error 7 of 8", "action 0"};
}

void TestConnection::baseHooksAreNotSupported()
{
    QFETCH(int, action);
    QFETCH(QStringList, signalLines);
    Connection connection;
    SignalRecorder recorder(&connection);
    const QBluetoothUuid uuid(quint16(0x2A00));
    switch (action) {
    case ActionReset: connection.queueReset(); break;
    case ActionSearch: connection.queueSearch(); break;
    case ActionOpen: connection.queueOpen(addressA); break;
    // The empty address passes the address check although nothing is open. Error 7 therefore comes
    // from the hook, where a foreign address would have given error 5.
    case ActionWrite: connection.queueWrite(QString(), "DATA1"); break;
    case ActionReadCharacteristic: connection.queueReadCharacteristic(QString(), uuid, uuid); break;
    default: connection.queueWriteDescriptor(QString(), uuid, uuid, uuid, "x"); break;
    }
    QCOMPARE(recorder.log(), signalLines);
    // The error and the action it belongs to can still be read after the action has ended.
    QCOMPARE(connection.error(), ErrorNotSupported);
    QCOMPARE(connection.errorAction(), ActionType(action));
}

// A successful read of characteristic 0x2A26 also sets the status message, with the text cut at
// the first zero byte.
void TestConnection::firmwareRevisionBecomesStatusMessage()
{
    ManualConnection connection;
    SignalRecorder recorder(&connection);
    const QBluetoothUuid service(quint16(0x180A));
    connection.queueReadCharacteristic(QString(), service, QBluetoothUuid(quint16(0x2A26)));
    // The length of 10 is given because the text would otherwise end at the zero byte: five
    // characters, the zero and four more. The message keeps only the first five, while
    // receivedData() returns all ten.
    connection.readCharacteristicFinished(ErrorNone, QString(), service, QBluetoothUuid(quint16(0x2A26)),
                                          QByteArray("V1.07\0junk", 10));
    QCOMPARE(connection.statusMessage(), QStringLiteral("Firmware Revision: V1.07"));
    QCOMPARE(recorder.log().at(2), QStringLiteral("status Firmware Revision: V1.07"));
    QCOMPARE(connection.receivedData(), QByteArray("V1.07\0junk", 10));

    // Other characteristics and failed reads leave the message alone.
    connection.queueReadCharacteristic(QString(), service, QBluetoothUuid(quint16(0x2A26)));
    // Both the result and the characteristic have to match: V9 comes from a failed read and V8
    // from another characteristic, so neither replaces V1.07. V8 still arrives as received data.
    connection.readCharacteristicFinished(ErrorDeviceAccess, QString(), service,
                                          QBluetoothUuid(quint16(0x2A26)), "V9");
    connection.queueReadCharacteristic(QString(), service, QBluetoothUuid(quint16(0x2A29)));
    connection.readCharacteristicFinished(ErrorNone, QString(), service, QBluetoothUuid(quint16(0x2A29)), "V8");
    QCOMPARE(connection.statusMessage(), QStringLiteral("Firmware Revision: V1.07"));
    QCOMPARE(connection.receivedData(), QByteArray("V8"));
}

// Four commands are queued at once, but only the first reaches its hook. The others wait for the
// finish calls, even though the write needs the address that is only just being opened.
void TestConnection::queuedCommandsRunOneAfterAnother()
{
    ManualConnection connection;
    connection.queueOpen(addressA);
    connection.queueWrite(addressA, "first");
    connection.queueWrite(addressA, "second");
    connection.queueClose(addressA);
    QCOMPARE(connection.hookCalls, QStringList{"open AA:BB"});
    QCOMPARE(connection.currentAction(), ActionOpen);

    connection.openFinished(ErrorNone, addressA);
    // The next hook runs inside the finish call, so no event loop is needed between the steps.
    QCOMPARE(connection.hookCalls, (QStringList{"open AA:BB", "write AA:BB first"}));
    connection.writeFinished(ErrorNone, addressA, "first", "1");
    QCOMPARE(connection.hookCalls.last(), QStringLiteral("write AA:BB second"));
    // When writeFinished returns, the second write is already the current action. The connection
    // is idle only after the last finish call.
    QCOMPARE(connection.currentAction(), ActionWrite);
    connection.writeFinished(ErrorNone, addressA, "second", "2");
    QCOMPARE(connection.hookCalls.last(), QStringLiteral("close AA:BB"));
    connection.closeFinished(ErrorNone, addressA);
    QCOMPARE(connection.hookCalls.size(), 4);
    QCOMPARE(connection.currentAction(), ActionNone);
    QVERIFY(!connection.isDeviceConnected());
    QCOMPARE(connection.openAddress(), QString());
}

void TestConnection::queueResetDiscardsWaitingCommands()
{
    ManualConnection connection;
    SignalRecorder recorder(&connection);
    connection.queueOpen(addressA);
    connection.queueWrite(addressA, "waiting");
    connection.queueSearch();
    connection.queueReset();
    QCOMPARE(connection.hookCalls, QStringList{"open AA:BB"});

    // The reset waits for the running open, then runs instead of the discarded commands.
    connection.openFinished(ErrorNone, addressA);
    // The write and the search that were queued before the reset do not show up, here or after the
    // reset is finished.
    QCOMPARE(connection.hookCalls, (QStringList{"open AA:BB", "reset"}));
    // The address is given up when the reset starts and not when it finishes, since resetFinished
    // has not been called yet.
    QVERIFY(!connection.isDeviceConnected());
    QCOMPARE(connection.openAddress(), QString());
    connection.resetFinished(ErrorNone);
    QCOMPARE(connection.hookCalls.size(), 2);
    QCOMPARE(recorder.log(),
             (QStringList{"action 3 AA:BB", "connected 1 AA:BB", "error 0 of 3 AA:BB", "action 0 AA:BB",
                          "received  [] <-", "connected 0", "action 1", "error 0 of 1", "action 0"}));
}

// If the second write ran inside the receiver, its entries would come before "error 0 of 5". The
// expected order shows that the first write reports its result before the second begins, and that
// both are done when the outer queueWrite returns.
void TestConnection::commandsQueuedFromAReceiverWaitForTheRunningAction()
{
    ConnectionStaticData connection;
    connection.setStaticData("answer");
    QStringList order;
    connect(&connection, &Connection::receivedSerialDataChanged, this,
            [&](const QByteArray &, Connection *, const QString &, const QByteArray &written) {
                order << QString::fromLatin1(written);
                // Only the first request queues another one. Without this test the answer to
                // DISP_000 would queue the same request again without end.
                if (written == "DATA1")
                    connection.queueWrite(QString(), "DISP_000"); // must not run inside this write
            });
    connect(&connection, &Connection::errorChanged, this,
            [&](ErrorType error, ActionType action) { order << QStringLiteral("error %1 of %2").arg(error).arg(action); });
    connection.queueWrite(QString(), "DATA1");
    QCOMPARE(order, (QStringList{"DATA1", "error 0 of 5", "DISP_000", "error 7 of 5"}));
}

void TestConnection::searchSortsAndClaimsResults()
{
    ManualConnection connection;
    QSignalSpy lists(&connection, &Connection::searchResultListChanged);
    connection.queueSearch();
    QCOMPARE(lists.count(), 1); // the old list is gone while searching
    QVERIFY(lists.at(0).at(0).value<SearchResultList>().isEmpty());

    // The names are mixed in case and partly equal, so that the later sort keys come into play.
    // The last entry has neither serial number nor address and must still be kept.
    connection.searchFinished(ErrorNone, SearchResultList{result("beta", "1", "x"), result("Alpha", "2", "x"),
                                                          result("alpha", "1", "z"), result("ALPHA", "1", "Y"),
                                                          result("alpha", "1", "y", "b"), result("Gamma", "", "")});
    const SearchResultList list = connection.searchResultList();
    // The name decides first and ignores case, so serial 1 under "alpha" comes before serial 2
    // under "Alpha". The serial number is next and then the address, which puts y before z.
    // Nothing is merged: six results go in and six come out.
    QCOMPARE(describe(list), (QStringList{"ALPHA|1|Y||0", "alpha|1|y|b|0", "alpha|1|z||0", "Alpha|2|x||0",
                                          "beta|1|x||0", "Gamma||||0"}));
    // The results came without a connection, and each must now point to the one that found it, so
    // that a chosen entry can be opened through it.
    for (const SearchResult &r : list)
        QCOMPARE(r.connection, &connection);
    QCOMPARE(connection.statusMessage(), QStringLiteral("Found 6 device(s)"));
    QCOMPARE(lists.count(), 2);
    QCOMPARE(describe(lists.at(1).at(0).value<SearchResultList>()), describe(list));
}

// Results gathered before a failure are kept and the old ones dropped, so the list always belongs
// to the latest search.
void TestConnection::failedSearchStillReplacesTheList()
{
    ManualConnection connection;
    connection.queueSearch();
    connection.searchFinished(ErrorNone, SearchResultList{result("old", "", "1")});
    // The spies are made after the first search. The two list signals are therefore the clearing
    // and the partial result of the second one, and no "Found" message may accompany the error.
    QSignalSpy lists(&connection, &Connection::searchResultListChanged);
    QSignalSpy status(&connection, &Connection::statusMessageChanged);
    connection.queueSearch();
    connection.searchFinished(ErrorDongleAccess, SearchResultList{result("partial", "", "2")});
    QCOMPARE(describe(connection.searchResultList()), QStringList{"partial||2||0"});
    QCOMPARE(lists.count(), 2);
    QCOMPARE(status.count(), 0);
    QCOMPARE(connection.error(), ErrorDongleAccess);
}

void TestConnection::searchResultsSurviveInTheSettings()
{
    {
        // The block destroys both connections before anything is read back, so what follows can
        // come only from the stored settings.
        ManualConnection connection;
        connection.queueSearch();
        connection.searchFinished(ErrorNone,
                                  SearchResultList{result("Probe", "S2", "AA", "kept out", 4),
                                                   result("Analyser", "S1", "COM3", QString(), 0)});
        ConnectionStaticData staticConnection;
        staticConnection.queueSearch();
    }
    QSettings settings(QStringLiteral("TelvixTest"), QString());
    QCOMPARE(settings.value(QStringLiteral("SearchResults/ManualConnection/count")).toInt(), 2);
    // Entries are stored in sorted order: Analyser gets index 0 and Probe index 1, although Probe
    // was found first.
    QCOMPARE(settings.value(QStringLiteral("SearchResults/ManualConnection/1/serialnumber")).toString(),
             QStringLiteral("S2"));
    QCOMPARE(settings.value(QStringLiteral("SearchResults/ConnectionStaticData/0/name")).toString(),
             QStringLiteral("Static Data"));
    QVERIFY(QFile::exists(settings.fileName()));
    // Makes sure the test writes into its temporary directory and leaves the user's own settings
    // alone.
    QVERIFY(settings.fileName().startsWith(m_settingsDir.path()));

    ManualConnection reloaded;
    QSignalSpy lists(&reloaded, &Connection::searchResultListChanged);
    reloaded.loadSearchResults();
    // The extra text "kept out" is not stored and comes back empty. The connection pointer is not
    // stored either: it is set to the object that loads the list.
    QCOMPARE(describe(reloaded.searchResultList()), (QStringList{"Analyser|S1|COM3||0", "Probe|S2|AA||4"}));
    QCOMPARE(reloaded.searchResultList().at(1).connection, &reloaded);
    QCOMPARE(lists.count(), 1);

    // Each connection kind keeps its own group; a shorter list leaves no stale entries.
    reloaded.setSearchResultList(SearchResultList{result("Only", "", "1")});
    settings.sync();
    QCOMPARE(settings.childGroups().contains(QStringLiteral("SearchResults")), true);
    settings.beginGroup(QStringLiteral("SearchResults/ManualConnection"));
    // The earlier list had entries 0 and 1. Writing a shorter one has to remove entry 1 as well as
    // lower the count.
    QCOMPARE(settings.childGroups(), QStringList{"0"});
    settings.endGroup();
    QCOMPARE(settings.value(QStringLiteral("SearchResults/ConnectionStaticData/count")).toInt(), 1);
}

void TestConnection::damagedSearchResultCacheIsReadSafely()
{
    {
        // The block destroys this settings object before the connection loads, so the values below
        // are in place by then.
        QSettings settings(QStringLiteral("TelvixTest"), QString());
        settings.beginGroup(QStringLiteral("SearchResults/ManualConnection"));
        // Inside a group, an empty key removes everything in it, so entries from the previous test
        // can't mix with these.
        settings.remove(QString());
        // The count claims two billion entries where only two exist. Loading must return those two
        // and must not loop or allocate by this number.
        settings.setValue(QStringLiteral("count"), 2000000000);
        settings.setValue(QStringLiteral("0/name"), QStringLiteral("Odd platform"));
        // Platform numbers outside the known range, here 17 and -1, are read as 0 and the rest of
        // the entry is kept.
        settings.setValue(QStringLiteral("0/devicePlatform"), 17);
        settings.setValue(QStringLiteral("1/name"), QStringLiteral("Negative platform"));
        settings.setValue(QStringLiteral("1/devicePlatform"), -1);
    }
    ManualConnection connection;
    connection.loadSearchResults();
    QCOMPARE(describe(connection.searchResultList()),
             (QStringList{"Odd platform||||0", "Negative platform||||0"}));

    // A negative count has to give an empty list and also replace the two results loaded before.
    QSettings(QStringLiteral("TelvixTest"), QString())
        .setValue(QStringLiteral("SearchResults/ManualConnection/count"), -5);
    connection.loadSearchResults();
    QVERIFY(connection.searchResultList().isEmpty());
}

void TestConnection::destroyedStaticConnectionClosesItsAddress()
{
    // Held by a pointer so that the destructor runs at a chosen point, while the spy is still
    // alive to record its signal.
    auto connection = std::make_unique<ConnectionStaticData>();
    connection->queueOpen(addressA);
    // Created after the open, so the one signal counted below comes from the destructor. Its
    // arguments are the state, the connection and the address, which is why the address is read at
    // index 2.
    QSignalSpy connected(connection.get(), &Connection::connectedStatusChanged);
    connection.reset();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), false);
    QCOMPARE(connected.at(0).at(2).toString(), addressA);
}

// The application object exists before initTestCase runs, and the organization name is set on it
// there.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
