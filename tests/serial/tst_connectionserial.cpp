/*
 * Tests the serial connection without hardware: simulator child processes offer pseudo-terminals,
 * and the connection opens them like real ports. Most tests drive it directly in the test's thread
 * with the same sequence of open, write and a look at the answer, the error and the signals. The
 * last two hand it to the manager, which polls it in a worker thread, and there they have to wait
 * for signals. The search results kept in the settings are shared by all tests, so they are
 * emptied before each one.
 */
#include "connectionmodelmanager.h"
#include "connectionserial.h"
#include "demodata.h"
#include "signalrecorder.h"
#include "simulatorprocess.h"
#include "testsettings.h"

#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using Orvand::ConnectionModel;
using Orvand::ConnectionSerial;
using Orvand::SearchResult;
using Orvand::SearchResultList;
using Telvix::Data1Dialect;

// Lets the dialect travel through QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(Telvix::Data1Dialect)

namespace {

const QString request = QStringLiteral("DATA1");

QString recordedAnswer(const char *name)
{
    return QString::fromLatin1(demoAnswer(name));
}

QString settingsGroup()
{
    // Both helpers below go through this group, so what one writes the other finds.
    return QStringLiteral("SearchResults/ConnectionSerial");
}

// Writes the list as a count and numbered groups: two results give count=2 and the groups 0 and 1,
// each with name, serialnumber and address.
void cacheResults(const SearchResultList &results)
{
    QSettings settings(QCoreApplication::organizationName(), QString());
    settings.beginGroup(settingsGroup());
    // An empty key removes the whole current group. Without this, a shorter list would leave the
    // entries of a longer one behind.
    settings.remove(QString());
    settings.setValue("count", results.size());
    for (int i = 0; i < results.size(); ++i) {
        settings.beginGroup(QString::number(i));
        settings.setValue("name", results.at(i).name);
        settings.setValue("serialnumber", results.at(i).serialNumber);
        settings.setValue("address", results.at(i).address);
        settings.endGroup();
    }
}

// Reads back the layout that cacheResults() writes. A missing count reads as 0 and gives an empty
// list.
SearchResultList cachedResults()
{
    SearchResultList results;
    QSettings settings(QCoreApplication::organizationName(), QString());
    settings.beginGroup(settingsGroup());
    const int count = settings.value("count", 0).toInt();
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(QString::number(i));
        SearchResult result;
        result.name = settings.value("name").toString();
        result.serialNumber = settings.value("serialnumber").toString();
        result.address = settings.value("address").toString();
        results.append(result);
        settings.endGroup();
    }
    return results;
}

// Sets only the three fields that are kept in the settings; the connection pointer stays as the
// constructor left it.
SearchResult portResult(const QString &name, const QString &serialNumber, const QString &address)
{
    SearchResult result;
    result.name = name;
    result.serialNumber = serialNumber;
    result.address = address;
    return result;
}

// Root passes every permission check; giving up the file-system rights of this thread
// makes a locked-down port refuse it like any user.
class FileSystemUser
{
public:
    // setfsuid() returns the previous id whether or not the change succeeded, so the constructor
    // cannot tell a refusal; the caller checks with current().
    explicit FileSystemUser(uid_t uid)
        : m_previous(uid_t(setfsuid(uid)))
    {
    }
    // The old rights come back at the end of the scope, also when a failed check leaves the test
    // early.
    ~FileSystemUser() { setfsuid(m_previous); }
    // An id of -1 is never valid: the call changes nothing and returns the id in force, which is
    // the way to read it.
    static uid_t current() { return uid_t(setfsuid(uid_t(-1))); }

private:
    uid_t m_previous;
};

// The status message of a failed open names the port and the reason Qt gives for the same
// open; the error alone cannot tell a missing port from a busy or forbidden one.
QString openFailureMessage(const QString &address)
{
    QSerialPort probe(address);
    // A port that does open gives a text no status message has, so the comparison in the test
    // fails and shows why. The probe closes the port again when it goes out of scope.
    if (probe.open(QIODevice::ReadWrite))
        return QStringLiteral("(the port opens)");
    return QStringLiteral("The serial port %1 cannot be opened: %2").arg(address, probe.errorString());
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, init() before each test and each data row,
// and a slot ending in _data to fill the rows of the test it is named after.
class TestConnectionSerial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void searchResultForPort_data();
    void searchResultForPort();
    void searchListsEveryPort();
    void searchAddsPortsOfTheEnvironment();
    void searchFollowsARestartedInstrument();
    void identify_data();
    void identify();

    void exchange_data();
    void exchange();
    void defaultInstrumentAlternatesItsPrograms();
    void identificationRenamesOpenPort_data();
    void identificationRenamesOpenPort();
    void identificationWithoutSearchStillAnnounces();
    void piecesAreCollected_data();
    void piecesAreCollected();
    void retryLimitDropsSlowAnswer();

    void faultEndsCleanly_data();
    void faultEndsCleanly();
    void portDisappearing();
    void openFailure_data();
    void openFailure();
    void busyPort_data();
    void busyPort();
    void portWithoutRights();

    void pollingInWorkerThread();
    void hangUpWhilePolled();

private:
    // Opens the simulator's port and checks a full exchange: the connection works.
    void verifyUsable(ConnectionSerial &connection, const QString &path);

    // Holds the settings, the links to the simulators and the answer files, and is deleted with
    // the test object. The tests share it, so their file names must not clash.
    QTemporaryDir m_folder;
};

void TestConnectionSerial::initTestCase()
{
    // Set first, because both cache helpers build their settings from the organization name.
    QCoreApplication::setOrganizationName(QStringLiteral("Telvix serial test"));
    QVERIFY(isolateSettings(m_folder));
    // An empty recording would go unnoticed in piecesAreCollected(), since any text starts with an
    // empty one.
    QVERIFY(!recordedAnswer("measurement_KorontaSTX.txt").isEmpty());
}

void TestConnectionSerial::init()
{
    // Entries cached by an earlier test or row would otherwise show up in tests that load or
    // compare the cache.
    cacheResults({});
}

void TestConnectionSerial::verifyUsable(ConnectionSerial &connection, const QString &path)
{
    // A failed check leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    QVERIFY(connection.open(path));
    QVERIFY(connection.write(path, request));
    QVERIFY(!connection.receivedData().isEmpty());
}

// ---- search and identification -------------------------------------------------

void TestConnectionSerial::searchResultForPort_data()
{
    // The description is what the system reports for a port, the name what the user should get to
    // see for it.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");

    QTest::newRow("misspelled Bluetooth link")
        << QStringLiteral("Standardmäßgige Seriell-über-Bluetooth-Verbindung")
        << QStringLiteral("Standardmäßige Seriell-über-Bluetooth-Verbindung");
    QTest::newRow("correct Bluetooth link") << QStringLiteral("Standardmäßige Seriell-über-Bluetooth-Verbindung")
                                            << QStringLiteral("Standardmäßige Seriell-über-Bluetooth-Verbindung");
    QTest::newRow("cable") << "FT232R USB UART" << "FT232R USB UART";
    QTest::newRow("no description: the port name") << "" << "ttyUSB0";
}

void TestConnectionSerial::searchResultForPort()
{
    QFETCH(QString, description);
    QFETCH(QString, name);
    // A port has no serial number of its own before an answer names one, so the port name stands
    // in both fields. With an empty description it becomes the name as well.
    const SearchResult result = ConnectionSerial::searchResultForPort(description, "ttyUSB0");
    QCOMPARE(result.name, name);
    QCOMPARE(result.serialNumber, QStringLiteral("ttyUSB0"));
    QCOMPARE(result.address, QStringLiteral("ttyUSB0"));
    QVERIFY(result.extra.isEmpty());
}

void TestConnectionSerial::searchListsEveryPort()
{
    ConnectionSerial connection;
    QVERIFY(connection.search());
    QCOMPARE(connection.error(), ConnectionModel::ErrorNone);

    // Whatever ports this machine has: one result each, none filtered out.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    const SearchResultList results = connection.searchResultList();
    // Equal sizes together with a match for each port rule out both missing and additional
    // results.
    QCOMPARE(results.size(), ports.size());
    for (const QSerialPortInfo &port : ports) {
        const auto found = std::find_if(results.cbegin(), results.cend(), [&](const SearchResult &result) {
            return result.address == port.portName() && result.serialNumber == port.portName();
        });
        QVERIFY2(found != results.cend(), qPrintable(port.portName()));
        // Each result points back to the connection that found it.
        QCOMPARE(found->connection, &connection);
    }
    // The search also writes its results to the settings.
    QCOMPARE(cachedResults().size(), ports.size());
}

void TestConnectionSerial::searchAddsPortsOfTheEnvironment()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    // A vanished port and a repetition are left out.
    qputenv("TELVIX_SERIAL_PORTS", QFile::encodeName(m_folder.filePath("gone") + ":" + simulator.portPath() + "::"
                                                     + simulator.portPath()));
    ConnectionSerial connection;
    const bool searched = connection.search();
    // Unset before the first check that could leave the function, or later tests would search with
    // this variable too.
    qunsetenv("TELVIX_SERIAL_PORTS");
    QVERIFY(searched);

    const SearchResultList results = connection.searchResultList();
    // The list has four entries: the missing path, the simulator, an empty one and the simulator
    // again. One of them adds a result.
    QCOMPARE(results.size(), QSerialPortInfo::availablePorts().size() + 1);
    const auto found = std::find_if(results.cbegin(), results.cend(), [&](const SearchResult &result) {
        return result.address == simulator.portPath();
    });
    QVERIFY(found != results.cend());
    // For such a port the full path serves as name, serial number and address.
    QCOMPARE(found->name, simulator.portPath());
    QCOMPARE(found->serialNumber, simulator.portPath());
    verifyUsable(connection, found->address);
}

// A simulator restarted on another pseudo-terminal keeps its link's path; every search
// reads the variable and the file system anew, so no restart of the program is needed.
void TestConnectionSerial::searchFollowsARestartedInstrument()
{
    // Nothing exists at this path yet, so the first search must not offer it although the variable
    // already names it.
    const QString link = m_folder.filePath(QStringLiteral("instrument"));
    qputenv("TELVIX_SERIAL_PORTS", QFile::encodeName(link));
    // A guard rather than a plain call, since the checks below can leave the function at many
    // places.
    const auto unset = qScopeGuard([] { qunsetenv("TELVIX_SERIAL_PORTS"); });
    ConnectionSerial connection;
    // Searches anew on each call and tells whether the link is among the results under its own
    // path, not under that of the pseudo-terminal behind it.
    const auto offered = [&] {
        connection.search();
        const SearchResultList results = connection.searchResultList();
        return std::any_of(results.cbegin(), results.cend(), [&](const SearchResult &result) {
            return result.address == link && result.name == link;
        });
    };
    QVERIFY(!offered());

    auto simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start({"--quiet", "--link", link}));
    QVERIFY(offered());
    verifyUsable(connection, link);
    // Killed, it leaves its link behind, leading nowhere.
    simulator->kill();
    QVERIFY(!offered());
    // verifyUsable() left the port open; once the search no longer finds it, the connection must
    // not count as open.
    QVERIFY(!connection.isOpen());

    // The new process gets the same link path, where the dangling link of the killed one still
    // lies, and has to replace it.
    simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start({"--quiet", "--link", link}));
    QVERIFY(offered());
    verifyUsable(connection, link);
}

void TestConnectionSerial::identify_data()
{
    // The dialect decides which keys are read. In these rows Current takes the name from 241 and
    // the serial number from 248, LegacyCrLf from 80 and 244, LegacyLf from 80 and 3.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Data1Dialect>("dialect");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serialNumber");

    QTest::newRow("current") << QByteArray("240;Orvand GmbH\r\n241;KORONTA STX\r\n248;01-46-00100\r\n")
                             << Data1Dialect::Current << "KORONTA STX" << "01-46-00100";
    // Key 248 is present with the value x but belongs to another dialect, so the serial number has
    // to come from 244.
    QTest::newRow("CR LF generation") << QByteArray("80;KORONTA ST\r\n248;x\r\n244;01-44-00001\r\n")
                                      << Data1Dialect::LegacyCrLf << "KORONTA ST" << "01-44-00001";
    QTest::newRow("LF generation, firmware date first")
        << QByteArray("80;VIRESCO NG\n243;APR 9 2014\n3;05-11-00007\n") << Data1Dialect::LegacyLf
        << "VIRESCO NG" << "05-11-00007";
    // The keys of the current dialect mean nothing here, so both fields stay empty instead of
    // being filled from the wrong lines.
    QTest::newRow("LF generation ignores CR LF keys")
        << QByteArray("241;KORONTA STX\n248;01\n") << Data1Dialect::LegacyLf << "" << "";
    // A value counts only when its line is complete: 248 ends with CR LF and is taken, while 241
    // is cut off at the end and gives no name.
    QTest::newRow("value without line end") << QByteArray("248;01-46\r\n241;KORONTA STX")
                                            << Data1Dialect::Current << "" << "01-46";
    QTest::newRow("keys missing") << QByteArray("115;14\r\n4;1\r\n") << Data1Dialect::Current << ""
                                  << "";
    // The length is given because the text holds a NUL: 7 bytes, the NUL and 7 more make 15. The
    // literal is split because "\0248" would be read as the octal escape \024 and an 8. The serial
    // number after the NUL must not be found.
    QTest::newRow("text ends at NUL") << QByteArray("241;A\r\n\0" "248;B\r\n", 15)
                                      << Data1Dialect::Current << "A" << "";
    // The bytes C3 BC are one letter in UTF-8; read as Latin-1 they would become two.
    QTest::newRow("UTF-8") << QByteArray("241;Gr\xC3\xBCn\r\n") << Data1Dialect::Current
                           << QStringLiteral("Grün") << "";
}

void TestConnectionSerial::identify()
{
    QFETCH(QByteArray, answer);
    QFETCH(Data1Dialect, dialect);
    QFETCH(QString, name);
    QFETCH(QString, serialNumber);
    const ConnectionSerial::Identity identity = ConnectionSerial::identify(answer, dialect);
    QCOMPARE(identity.name, name);
    QCOMPARE(identity.serialNumber, serialNumber);
}

// ---- exchanges with the simulated instrument ------------------------------------

void TestConnectionSerial::exchange_data()
{
    // A row with exact set compares the whole answer. Generated answers are compared only by their
    // first line, which also shows the line ends of the dialect.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Data1Dialect>("dialect");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exact");

    // With two instruments the first answer is the recording named here, so it can be compared to
    // the last character.
    QTest::newRow("current, recorded") << QStringList{"--two-instruments"} << QByteArray() << Data1Dialect::Current
                                       << recordedAnswer("measurement_KorontaSTX.txt") << true;
    QTest::newRow("current, generated") << QStringList{"--generate"} << QByteArray()
                                        << Data1Dialect::Current << "240;Orvand GmbH\r\n" << false;
    QTest::newRow("CR LF, generated") << QStringList{"--generation", "crlf"} << QByteArray()
                                      << Data1Dialect::LegacyCrLf << "80;KORONTA ST\r\n" << false;
    QTest::newRow("CR LF, file") << QStringList{"--generation", "crlf"}
                                 << QByteArray("80;KORONTA ST\r\n244;01-02\r\n115;1\r\n")
                                 << Data1Dialect::LegacyCrLf << "80;KORONTA ST\r\n244;01-02\r\n115;1\r\n"
                                 << true;
    QTest::newRow("LF, generated") << QStringList{"--generation", "lf"} << QByteArray()
                                   << Data1Dialect::LegacyLf << "80;VIRESCO NG\n" << false;
    // The LF generation sends the text with LF line ends and a final NUL, which the
    // decoding drops.
    QTest::newRow("LF, file") << QStringList{"--generation", "lf"}
                              << QByteArray("80;VIRESCO NG\r\n3;05-11\r\n") << Data1Dialect::LegacyLf
                              << "80;VIRESCO NG\n3;05-11\n" << true;
}

void TestConnectionSerial::exchange()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(Data1Dialect, dialect);
    QFETCH(QString, expected);
    QFETCH(bool, exact);

    if (!file.isEmpty()) {
        // Rows share the file name, so the file is truncated each time. It is closed at the end of
        // this block, which puts the text on disk before the simulator starts and reads it.
        QFile answer(m_folder.filePath("answer.txt"));
        QVERIFY(answer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answer.write(file);
        arguments << "--file" << answer.fileName();
    }
    // Declared before the connection and so destroyed after it: the port still has its other end
    // while the connection closes it.
    SimulatorProcess simulator;
    QVERIFY(simulator.start(arguments));
    ConnectionSerial connection;
    QSignalSpy received(&connection, &ConnectionModel::receivedDataChanged);

    QVERIFY(connection.open(simulator.portPath()));
    QVERIFY(connection.isOpen());
    QVERIFY(connection.write(simulator.portPath(), request));
    QCOMPARE(connection.error(), ConnectionModel::ErrorNone);
    const QString text = connection.receivedData();
    if (exact)
        QCOMPARE(text, expected);
    else
        QVERIFY2(text.startsWith(expected), qPrintable(text));
    // The dialect is worked out from the bytes of the answer, so the decoded text is turned back
    // into bytes for it.
    QCOMPARE(connection.dataDialect(text.toLatin1(), request), dialect);
    // One answer makes one signal, even if it arrived in several reads. Its arguments used here
    // are the address at index 2 and the request at index 3; index 0 is the text.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(2).toString(), simulator.portPath());
    QCOMPARE(received.at(0).at(3).toString(), request);
    QCOMPARE(connection.successCount(), 1);

    // The request goes out as its five characters, without any line end.
    QVERIFY2(simulator.log().contains("received \"DATA1\"\n"), qPrintable(simulator.log()));
}

// Without options the simulator is one instrument: its answers keep type and serial
// number and take turns between its two measurement programs.
void TestConnectionSerial::defaultInstrumentAlternatesItsPrograms()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    ConnectionSerial connection;
    QVERIFY(connection.open(simulator.portPath()));
    QStringList programs;
    // Three answers are the fewest that show an alternation: the second must differ from the first
    // and the third must equal it.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(connection.write(simulator.portPath(), request));
        const QByteArray answer = connection.receivedData().toLatin1();
        const ConnectionSerial::Identity identity = ConnectionSerial::identify(answer, Data1Dialect::Current);
        QCOMPARE(identity.name, QStringLiteral("KORONTA STX"));
        QCOMPARE(identity.serialNumber, QStringLiteral("01-46-00100"));
        // Exactly one such line, so that indexOf() below finds it and cannot return -1.
        QCOMPARE(answer.count("\r\n115;"), 1);
        // The 2 skips the CR LF in front of the key; cutting at the next CR leaves the line from
        // "115;" to its end.
        programs.append(QString::fromLatin1(answer.mid(answer.indexOf("\r\n115;") + 2).split('\r').first()));
    }
    QVERIFY2(programs.at(0) != programs.at(1) && programs.at(0) == programs.at(2), qPrintable(programs.join('|')));
    QVERIFY2(simulator.log().contains(QStringLiteral("Instrument: KORONTA STX, serial number 01-46-00100")),
             qPrintable(simulator.log()));
}

void TestConnectionSerial::identificationRenamesOpenPort_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serialNumber");

    // The simulator's defaults for each generation; the two older ones report the same serial
    // number under different names.
    QTest::newRow("current") << QStringList() << "KORONTA STX" << "01-46-00100";
    QTest::newRow("CR LF generation") << QStringList{"--generation", "crlf"} << "KORONTA ST"
                                      << "01-44-00000";
    QTest::newRow("LF generation") << QStringList{"--generation", "lf"} << "VIRESCO NG"
                                   << "01-44-00000";
}

void TestConnectionSerial::identificationRenamesOpenPort()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QString, serialNumber);

    SimulatorProcess simulator;
    QVERIFY(simulator.start(arguments));
    const QString path = simulator.portPath();
    // A second entry that is never opened shows that only the entry of the answering port is
    // renamed.
    const SearchResult other = portResult("Other port", "ttyS99", "ttyS99");
    // Starts from what a search would have kept: a general name, and the path in place of the
    // serial number.
    cacheResults({portResult("USB serial port", path, path), other});
    ConnectionSerial connection;
    connection.loadSearchResults();
    // Created after the loading, so it counts only what the open and the write announce.
    QSignalSpy announced(&connection, &ConnectionModel::searchResultListChanged);

    QVERIFY(connection.open(path));
    QVERIFY(connection.write(path, request));
    // The first answer carries the name and the serial number, and the changed list is announced
    // once.
    QCOMPARE(announced.count(), 1);
    const SearchResultList expected = {portResult(name, serialNumber, path), other};
    const SearchResultList results = connection.searchResultList();
    QCOMPARE(results.size(), 2);
    const SearchResultList cached = cachedResults();
    QCOMPARE(cached.size(), 2);
    // The list in memory and the one in the settings must agree, in the same order. The connection
    // pointer is checked only in memory, as it is not kept.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(results.at(i).connection, &connection);
        for (const SearchResult &result : {results.at(i), cached.at(i)}) {
            QCOMPARE(result.name, expected.at(i).name);
            QCOMPARE(result.serialNumber, expected.at(i).serialNumber);
            QCOMPARE(result.address, expected.at(i).address);
        }
    }

    // Only the first answer after an open identifies the instrument.
    QVERIFY(connection.write(path, request));
    // The second answer of the same open port announces nothing more.
    QCOMPARE(announced.count(), 1);
    QVERIFY(connection.close(path));
    QVERIFY(connection.open(path));
    QVERIFY(connection.write(path, request));
    // After closing and opening, another instrument could be at the port, so it is identified
    // again and announced even though name and number are unchanged.
    QCOMPARE(announced.count(), 2);
}

void TestConnectionSerial::identificationWithoutSearchStillAnnounces()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    ConnectionSerial connection;
    QSignalSpy announced(&connection, &ConnectionModel::searchResultListChanged);
    QVERIFY(connection.open(simulator.portPath()));
    QVERIFY(connection.write(simulator.portPath(), request));
    // Listeners hear of the identification even without an entry to rename. The answer does not
    // add one either: both the list and the cache stay empty.
    QCOMPARE(announced.count(), 1);
    QVERIFY(connection.searchResultList().isEmpty());
    QVERIFY(cachedResults().isEmpty());
}

void TestConnectionSerial::piecesAreCollected_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // The two rows differ in how the end of an answer is recognized: by a length sent in front, or
    // by the way an LF answer ends. Both must wait through the pauses between the pieces.
    QTest::newRow("length-prefixed") << QStringList{"--two-instruments", "--pieces", "5", "--pause", "100"}
                                     << recordedAnswer("measurement_KorontaSTX.txt");
    QTest::newRow("LF ended") << QStringList{"--generation", "lf", "--pieces", "5", "--pause", "100"}
                              << "80;VIRESCO NG\n";
}

void TestConnectionSerial::piecesAreCollected()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    SimulatorProcess simulator;
    QVERIFY(simulator.start(arguments));
    ConnectionSerial connection;
    QVERIFY(connection.open(simulator.portPath()));
    QVERIFY(connection.write(simulator.portPath(), request));
    QVERIFY2(connection.receivedData().startsWith(expected), qPrintable(connection.receivedData()));
    // The recording is longer than 100 characters and compared in full. The LF row expects only
    // the 14 characters of the first line, as the rest of its answer is generated.
    if (expected.size() > 100)
        QCOMPARE(connection.receivedData(), expected);
    // Confirms that the answer really was sent in pieces; otherwise the test would pass without
    // having tested the collecting.
    QVERIFY2(simulator.log().contains("in 5 piece(s)"), qPrintable(simulator.log()));
}

void TestConnectionSerial::retryLimitDropsSlowAnswer()
{
    // Forty pieces need far more waits than the connection grants one answer.
    SimulatorProcess simulator;
    // The same pause as in piecesAreCollected(), where five pieces get through; only the number of
    // pieces makes this answer too slow.
    QVERIFY(simulator.start({"--pieces", "40", "--pause", "100"}));
    ConnectionSerial connection;
    QSignalSpy received(&connection, &ConnectionModel::receivedDataChanged);
    QVERIFY(connection.open(simulator.portPath()));
    QVERIFY(!connection.write(simulator.portPath(), request));
    QCOMPARE(connection.error(), ConnectionModel::ErrorInvalidData);
    QVERIFY(connection.receivedData().isEmpty());
    // A dropped answer is still reported once, with an empty text, and no part of it gets out.
    QCOMPARE(received.count(), 1);
    QVERIFY(received.at(0).at(0).toString().isEmpty());
    // A slow answer is no reason to give up the port. The request is counted, the success is not.
    QVERIFY(connection.isOpen());
    QCOMPARE(connection.requestCount(), 1);
    QCOMPARE(connection.successCount(), 0);
}

// ---- faults ------------------------------------------------------------------------

void TestConnectionSerial::faultEndsCleanly_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Garbage, an answer cut short, silence and an answer after the wait is over must all end in
    // the same way, which is why the rows carry no expected result.
    QTest::newRow("garbage") << QStringList{"--garbage"};
    QTest::newRow("never completes") << QStringList{"--incomplete"};
    QTest::newRow("LF answer never completes") << QStringList{"--generation", "lf", "--incomplete"};
    QTest::newRow("no answer") << QStringList{"--silent"};
    QTest::newRow("too late") << QStringList{"--delay", "3000"};
}

void TestConnectionSerial::faultEndsCleanly()
{
    QFETCH(QStringList, arguments);

    // Only the first request meets the fault; the next one is answered properly.
    SimulatorProcess simulator;
    // The fault count limits the fault to one request, so the same open connection can show that
    // it recovers.
    QVERIFY(simulator.start(arguments << "--fault-count" << "1"));
    const QString path = simulator.portPath();
    ConnectionSerial connection;
    QSignalSpy errors(&connection, &ConnectionModel::errorChanged);
    QVERIFY(connection.open(path));

    QVERIFY(!connection.write(path, request));
    // The last signal counts, since the open before it reports as well. The write has to end with
    // its error and with nothing overwriting it.
    QCOMPARE(errors.last().at(0).value<ConnectionModel::ErrorType>(), ConnectionModel::ErrorInvalidData);
    QCOMPARE(errors.last().at(1).value<ConnectionModel::ActionType>(), ConnectionModel::ActionWrite);
    // Back to no action, or the connection would look busy after the failure.
    QCOMPARE(connection.currentAction(), ConnectionModel::ActionNone);
    QVERIFY(connection.receivedData().isEmpty());
    QVERIFY(connection.isOpen());

    // The port was not opened again in between: a rest of the failed answer must not spoil the
    // next one.
    QVERIFY(connection.write(path, request));
    QVERIFY(!connection.receivedData().isEmpty());
}

void TestConnectionSerial::portDisappearing()
{
    // Reached through a link that goes with the simulator: the lost device is tried again,
    // and a pseudo-terminal of its number may meanwhile serve another test.
    const QString path = m_folder.filePath(QStringLiteral("disappearing"));
    auto simulator = std::make_unique<SimulatorProcess>();
    // The simulator leaves after its first answer, so the port vanishes between two requests and
    // not in the middle of one.
    QVERIFY(simulator->start({"--exit-after", "1", "--link", path}));
    ConnectionSerial connection;
    QVERIFY(connection.open(path));
    QVERIFY(connection.write(path, request));
    // Without this wait the next write could still reach the simulator and not meet a port that is
    // gone.
    QVERIFY(simulator->waitForExit());

    // Created after the successful exchange, so the count below covers only the messages about the
    // loss.
    QSignalSpy messages(&connection, &ConnectionModel::statusMessageChanged);
    QVERIFY(!connection.write(path, request));
    QCOMPARE(connection.error(), ConnectionModel::ErrorDeviceAccess);
    QVERIFY(connection.receivedData().isEmpty());
    QCOMPARE(connection.statusMessage(), QStringLiteral("%1 lost: the serial port is gone").arg(path));
    // A lost port is a state of its own beside the error, and it lasts until the port is closed or
    // opened anew.
    QVERIFY(connection.isLost());
    // Later requests fail at once and say it only once.
    QVERIFY(!connection.write(path, request));
    QCOMPARE(connection.error(), ConnectionModel::ErrorDeviceAccess);
    // Two failed writes, one message: polling a lost port must not repeat it with each request.
    QCOMPARE(messages.count(), 1);
    // Closing a lost port succeeds and clears the way for the new open.
    QVERIFY(connection.close(path));
    QVERIFY(!connection.isOpen());

    // The port may come back under the same name; either way a new open works.
    simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start());
    verifyUsable(connection, simulator->portPath());
}

void TestConnectionSerial::openFailure_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("missing") << m_folder.filePath("no-such-port");
    // Only the path is needed here; the test itself creates the file before it tries to open it.
    QTest::newRow("not a terminal") << m_folder.filePath("plain-file");
    QTest::newRow("empty") << QString();
}

void TestConnectionSerial::openFailure()
{
    QFETCH(QString, address);
    // Created for each row, though only one of them opens it. It is a file without terminal
    // settings, so it exists but cannot serve as a port.
    QFile plain(m_folder.filePath("plain-file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    ConnectionSerial connection;
    QSignalSpy messages(&connection, &ConnectionModel::statusMessageChanged);
    QVERIFY(!connection.open(address));
    QCOMPARE(connection.error(), ConnectionModel::ErrorDeviceAccess);
    QVERIFY(!connection.isOpen());
    QCOMPARE(messages.count(), 1);
    // The expected text is built from a second open that fails in the same way, so the test holds
    // whatever wording or language Qt uses.
    QCOMPARE(connection.statusMessage(), openFailureMessage(address));
    // Both texts take the reason from Qt, so an empty one would compare equal above; this check
    // makes sure that a reason is given.
    QVERIFY(!connection.statusMessage().endsWith(QStringLiteral(": ")));

    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    // A failed open leaves the connection usable for another port.
    verifyUsable(connection, simulator.portPath());
}

void TestConnectionSerial::busyPort_data()
{
    // Either way the lock names a process, and the message must show the name and id of that one.
    QTest::addColumn<bool>("otherProcess");
    // Qt's own lock, as a second window of the program would meet it.
    QTest::newRow("held by this program") << false;
    // The lock file of another running program, which Qt's serial port respects.
    QTest::newRow("held by another program") << true;
}

// A port that another program holds is reported as such, naming the holder: advice
// about group rights would send the user the wrong way.
void TestConnectionSerial::busyPort()
{
    QFETCH(bool, otherProcess);
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    const QString path = simulator.portPath();
    // Only one of the two ways to hold the port is set up in a row; the objects of the other stay
    // idle.
    QSerialPort holder(path);
    QProcess holdingProgram;
    std::unique_ptr<QFile> lockFile;
    // The values for the row without another process, where this test program is itself the
    // holder.
    qint64 holderId = QCoreApplication::applicationPid();
    QString holderName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (otherProcess) {
        // The first of the lock folders that Qt's serial port takes.
        const QString lockFolder = QStringLiteral("/var/lock");
        if (!QFileInfo(lockFolder).isWritable())
            QSKIP("the lock folder is not writable here");
        // Has to be a process that really runs, because Qt takes the lock of a dead process as
        // stale and would open the port.
        holdingProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(holdingProgram.waitForStarted());
        holderId = holdingProgram.processId();
        holderName = QStringLiteral("sleep");
        // The lock file is named after the device: /dev/pts/3 becomes pts/3, then pts_3, and the
        // file LCK..pts_3.
        QString name = path.mid(5); // without "/dev/"
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        lockFile = std::make_unique<QFile>(lockFolder + QStringLiteral("/LCK..") + name);
        // NewOnly fails if the file exists, so the lock of a real program is never overwritten.
        QVERIFY(lockFile->open(QIODevice::WriteOnly | QIODevice::NewOnly));
        // The layout Qt reads from a lock file: the process id, the program name and a line for
        // the host, left empty here.
        lockFile->write(QStringLiteral("%1\nsleep\n\n").arg(holderId).toLatin1());
        lockFile->close();
    } else {
        QVERIFY(holder.open(QIODevice::ReadWrite));
    }
    // Runs by hand before the last check and again through the guard at the end, so each step has
    // to bear being repeated: the port is closed, the file removed and the process ended by then.
    const auto release = [&] {
        holder.close();
        if (lockFile)
            lockFile->remove();
        holdingProgram.kill();
        holdingProgram.waitForFinished();
    };
    const auto releaseOnFailure = qScopeGuard(release);

    ConnectionSerial connection;
    QVERIFY(!connection.open(path));
    QCOMPARE(connection.error(), ConnectionModel::ErrorDeviceAccess);
    QVERIFY(!connection.isOpen());
    // The two texts are filled in by one call, so a percent sign in the path cannot be taken for a
    // placeholder. The id then goes into %3, the only one left.
    QCOMPARE(connection.statusMessage(),
             QStringLiteral("The serial port %1 is in use by another program (%2, process %3)")
                 .arg(path, holderName)
                 .arg(holderId));

    // The same connection must open the port once the holder has let go of it.
    release();
    verifyUsable(connection, path);
}

void TestConnectionSerial::portWithoutRights()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    const QString path = simulator.portPath();
    const QByteArray file = QFile::encodeName(path);
    // Keeps the mode of the device so that it can be put back after the test.
    struct stat status;
    QVERIFY(::stat(file.constData(), &status) == 0);
    // No rights for anyone, the owner included.
    QVERIFY(::chmod(file.constData(), 0) == 0);
    ConnectionSerial connection;
    QString expectedMessage;
    {
        const uid_t nobody = 65534;
        // Only root has to become someone else; for other users the own id is set again and the
        // missing mode bits are enough.
        const FileSystemUser user(::geteuid() == 0 ? nobody : ::geteuid());
        // The change may be refused without an error, for instance in a container, and root would
        // then open the port in spite of its mode.
        if (::geteuid() == 0 && FileSystemUser::current() != nobody)
            QSKIP("Running as root without the right to change the file-system user; "
                  "a port without rights cannot be simulated");
        QVERIFY(!connection.open(path));
        // Asked while the rights are still given up, so that the second open is refused for the
        // same reason as the first.
        expectedMessage = openFailureMessage(path) + QStringLiteral(". Only members of the group dialout may "
                                                                    "open serial ports");
    }
    // Done after the block, as the user without rights could not change the mode back. The mask
    // drops the file type and keeps the permission bits: 020620 becomes 0620.
    QVERIFY(::chmod(file.constData(), status.st_mode & 07777) == 0);
    QCOMPARE(connection.statusMessage(), expectedMessage);
    QCOMPARE(connection.error(), ConnectionModel::ErrorDeviceAccess);
    QVERIFY(!connection.isOpen());
    verifyUsable(connection, path);
}

// ---- in the manager's worker thread -------------------------------------------------

void TestConnectionSerial::pollingInWorkerThread()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start({"--two-instruments", "--quiet"}));
    const QString path = simulator.portPath();
    // The block below ends the life of the manager, and of this connection with it, before the
    // port is probed; the pointer must not be used after that.
    auto *serial = new ConnectionSerial; // the manager takes it over
    {
        Orvand::ConnectionModelManager manager(QList<ConnectionModel *>{serial});
        // Listens to the manager, which lives in this thread, and not to the connection in the
        // worker thread.
        QSignalSpy received(&manager, &Orvand::ConnectionModelManager::receivedDataChanged);

        // The connection belongs to the worker thread, so the call is queued there; the result is
        // then awaited by looking at isOpen().
        QMetaObject::invokeMethod(serial, "open", Qt::QueuedConnection, Q_ARG(QString, path));
        QTRY_VERIFY_WITH_TIMEOUT(serial->isOpen(), 10000);
        manager.startRepeatedWrite(serial, path, request, 200);
        // The count rises in the worker thread before its signal has crossed to this
        // one, so wait for the answers themselves.
        const auto delivered = [&] {
            int answered = 0;
            for (const QList<QVariant> &signal : qAsConst(received))
                answered += signal.at(3).toString() == request ? 1 : 0;
            return answered;
        };
        // Three answers make sure that the polling goes on and does not stop after the first.
        QTRY_VERIFY_WITH_TIMEOUT(delivered() >= 3, 30000);
        manager.stopRepeatedWrite();
        QVERIFY(serial->successCount() >= 3);

        // The simulator takes turns between these two recordings. The order is not checked, only
        // that each answer is one of them, complete and unmixed.
        const QStringList answers = {recordedAnswer("measurement_KorontaSTX.txt"),
                                     recordedAnswer("measurement_Dust.txt")};
        for (const QList<QVariant> &signal : qAsConst(received)) {
            if (signal.at(3).toString() != request)
                continue;
            QVERIFY(answers.contains(signal.at(0).toString()));
            QCOMPARE(signal.at(2).toString(), path);
        }
        // Called while the manager still exists, as the application would do before it ends.
        manager.onAboutToQuit();
    }
    // The connection closed its port when it was deleted: the port is free again.
    QSerialPort probe(path);
    // Opening asks for the lock as well, so this fails if the connection left the port open or its
    // lock behind.
    QVERIFY(probe.open(QIODevice::ReadWrite));
}

// The instrument vanishes while the manager polls it, as when a USB-serial cable is pulled:
// the requests fail at their own pace, without the connection's thread spinning on the
// dead port, the user learns that the port is gone, and the device works again once
// it is back and opened anew.
void TestConnectionSerial::hangUpWhilePolled()
{
    // Reached through a link that is removed with the killed simulator, as a pulled
    // cable's device node goes: the lost device is tried again, and a pseudo-terminal of
    // the same number may meanwhile serve another test.
    const QString path = m_folder.filePath(QStringLiteral("hanging-up"));
    auto simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start({"--quiet", "--link", path}));
    auto *serial = new ConnectionSerial; // the manager takes it over
    // Declared before the recorder, so the recorder goes first and never listens to a deleted
    // manager.
    Orvand::ConnectionModelManager manager(QList<ConnectionModel *>{serial});
    SignalRecorder recorder(&manager);
    // The entries are texts joined by bars: kind, error, action and address. The address is empty
    // here because a reset concerns no port. This one shows that the worker thread is up and
    // handles messages.
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionReset|")));
    Orvand::invokeQueued(serial, &ConnectionModel::open, path);
    QVERIFY(recorder.waitFor(QStringLiteral("error|ErrorNone|ActionOpen|") + path));

    // Every turn of the connection's event loop wakes its dispatcher: a loop that waits
    // wakes about once per request, a spinning one thousands of times a second.
    std::atomic<int> wakeUps{0};
    // The worker has already answered above, so its thread has a dispatcher by now.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(serial->thread());
    QVERIFY(dispatcher);
    // Direct, so the counter runs in the worker thread itself. A queued connection would send the
    // worker an event for each wake-up and so cause the very wake-ups it counts.
    const QMetaObject::Connection counting = connect(
        dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [&wakeUps] { ++wakeUps; },
        Qt::DirectConnection);

    const QString succeeded = QStringLiteral("error|ErrorNone|ActionWrite|") + path;
    manager.startRepeatedWrite(serial, path, request, 100);
    // One good exchange first, so that the failures afterwards come from the vanished port and not
    // from a failed start.
    QVERIFY(recorder.waitFor(succeeded));
    simulator->kill();
    // A killed simulator cannot remove its link, so the test does it in its place.
    QFile::remove(path);
    // Counts the finished writes on this port with any error at all, since the first failure may
    // be of another kind than those that follow.
    const auto failedWrites = [&] {
        int failed = 0;
        for (const QString &entry : recorder.log())
            failed += entry.startsWith(QLatin1String("error|")) && entry.endsWith(QLatin1String("|ActionWrite|") + path)
                          && entry != succeeded
                ? 1
                : 0;
        return failed;
    };
    // Several failures in a row, so that a spinning thread has time to show in the count.
    QTRY_VERIFY_WITH_TIMEOUT(failedWrites() >= 6, 30000);
    manager.stopRepeatedWrite();
    // Settle: everything queued before this has run once its message is back.
    Orvand::invokeQueued(serial, &ConnectionModel::close, path);
    QVERIFY(recorder.waitForEnd(QStringLiteral("ActionClose"), path));
    // The counter is a local variable and gone before the manager, so the worker must not reach it
    // later. The count also stands still for the check.
    disconnect(counting);
    // Taken from the log, so the limit grows with the number of requests really made and does not
    // depend on how fast the machine is.
    const int requests = recorder.countOf(QStringLiteral("action|ActionWrite|") + path);
    // Four wake-ups for each request and 20 for opening, closing and the like: 10 requests may
    // cause 60. A spinning loop passes that within a moment.
    QVERIFY2(wakeUps <= 4 * requests + 20,
             qPrintable(QStringLiteral("%1 wake-ups for %2 requests").arg(wakeUps).arg(requests)));

    const QString gone = QStringLiteral("status|%1 lost: the serial port is gone|%1").arg(path);
    // Six or more failed writes, but the user is told once.
    QVERIFY2(recorder.countOf(gone) == 1, qPrintable(recorder.log().join(QLatin1Char('\n'))));
    QVERIFY(recorder.countOf(QStringLiteral("error|ErrorDeviceAccess|ActionWrite|") + path) >= 1);

    // Back again, possibly on another pseudo-terminal: a reset and an open bring it back.
    simulator = std::make_unique<SimulatorProcess>();
    QVERIFY(simulator->start({"--quiet"}));
    // Forgets the first part, so the waiting and counting below cannot be met by old entries.
    recorder.clear();
    Orvand::invokeQueued(serial, &ConnectionModel::reset);
    // Queued right behind the reset and handled after it in the same thread. The write names the
    // new path and must succeed without a separate open queued here.
    Orvand::invokeQueued(serial, &ConnectionModel::write, simulator->portPath(), request);
    QVERIFY(recorder.waitForEnd(QStringLiteral("ActionWrite"), simulator->portPath()));
    QVERIFY2(recorder.countOf(QStringLiteral("error|ErrorNone|ActionWrite|") + simulator->portPath()) == 1,
             qPrintable(recorder.log().join(QLatin1Char('\n'))));
    // The manager is told of the end before it and the simulator are destroyed on leaving the
    // function.
    manager.onAboutToQuit();
}

// A core application is enough here: the tests need an event loop but no display.
QTEST_GUILESS_MAIN(TestConnectionSerial)
#include "tst_connectionserial.moc"
