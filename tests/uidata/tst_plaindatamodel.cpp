// The live data model: what replaces and what clears its content, and the chain from
// the demo connection into it.
#include "connectiondemo.h"
#include "connectionmodelmanager.h"
#include "demodata.h"
#include "livestructureddatamodel.h"
#include "testsettings.h"

#include <QSignalSpy>
#include <QTest>

using Orvand::ConnectionModel;
using Orvand::StructuredDataModel;

// Feeds recorded instrument answers to a StructuredDataModel by calling its slots directly, then
// checks which calls replace, keep, mark or clear its items and how often dataChanged is emitted.
// Tests of a later step fill the model first and attach the signal spy afterwards, so that the
// count covers that step alone. The last test uses the real chain instead: a manager with a demo
// connection, driven by queued calls and observed with timeouts.
Q_DECLARE_METATYPE(Orvand::ConnectionModel::ActionType)

namespace {

// A UTF-8 decoder would not accept the single byte 0xF6 in the fuel name, and
// fuelKeepsItsIso88591Letter() would fail.
QString recorded(const QString &name)
{
    // As the connection hands it on: every byte one ISO 8859-1 character.
    return QString::fromLatin1(demoAnswer(name));
}

// Plays the part of the connection: no source object, the fixed address 12345, and in `written`
// the request that the answer belongs to. The default DATA1 is the request the model accepts;
// other texts serve to show what it ignores.
void deliver(StructuredDataModel &model, const QString &answer, const QString &written = QStringLiteral("DATA1"))
{
    model.onReceivedDataChanged(answer, nullptr, QStringLiteral("12345"), written);
}

// Keeps the order and the duplicates of the list, so one comparison checks both.
QStringList ids(const QList<Telvix::DataItem> &items)
{
    QStringList list;
    for (const Telvix::DataItem &item : items)
        list.append(QString::number(item.id));
    return list;
}

} // namespace

class TestPlainDataModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordedAnswers_data();
    void recordedAnswers();
    void twoBlocksKeepBothItemsInLineOrder();
    void fuelKeepsItsIso88591Letter();
    void answerReplacesTheContentAsAWhole();
    void emptyAnswerKeepsTheLastValues_data();
    void emptyAnswerKeepsTheLastValues();
    void lostDeviceMarksItsValuesNotCurrent();
    void answersToOtherRequestsAreIgnored_data();
    void answersToOtherRequestsAreIgnored();
    void actionsThatClear_data();
    void actionsThatClear();
    void readersKeepTheirCopy();
    void demoChainFillsAndClosingEmpties();

private:
    // A member, so that the folder outlives all test functions; its destructor removes it.
    QTemporaryDir m_settingsFolder;
};

void TestPlainDataModel::initTestCase()
{
    // Qt Test runs initTestCase() before the first test function, so the settings are redirected
    // before any model or connection is created.
    QVERIFY(isolateSettings(m_settingsFolder));
}

void TestPlainDataModel::recordedAnswers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<QString>("deviceType");

    // The count is that of entries, not of different ids: an id that occurs in both blocks of this
    // answer counts twice.
    QTest::newRow("flue gas") << "measurement_KorontaSTX.txt" << 44 << "01-46-00100" << "KORONTA STx";
    QTest::newRow("dust") << "measurement_Dust.txt" << 23 << "02-51-00042" << "VIRESCO STe";
}

void TestPlainDataModel::recordedAnswers()
{
    QFETCH(QString, file);
    QFETCH(int, itemCount);
    QFETCH(QString, serialNumber);
    QFETCH(QString, deviceType);

    StructuredDataModel model(nullptr);
    // Attached before the answer here: a whole answer must give one signal, not one per item.
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    deliver(model, recorded(file));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.items().size(), itemCount);
    QCOMPARE(model.serialNumber(), serialNumber);
    QCOMPARE(model.deviceType(), deviceType);
    QCOMPARE(model.manufacturer(), QStringLiteral("Orvand GmbH"));
    // value() gives a default item when the id is absent, so the address check also fails if 248
    // was not read. The address comes from the call, not from the answer's text.
    const Telvix::DataItem serial = model.items().value(248);
    QCOMPARE(serial.address, QStringLiteral("12345"));
}

void TestPlainDataModel::twoBlocksKeepBothItemsInLineOrder()
{
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    // Each block brings its own date and time under the same ids; a hash with unique keys would
    // keep just one of them.
    QCOMPARE(model.items().count(1), 2);
    QCOMPARE(model.items().count(2), 2);
    QCOMPARE(model.times().value(0), QTime(17, 13, 15)); // the newer block's time first

    const QList<Telvix::DataItem> sorted = model.sortedByIndex();
    QCOMPARE(sorted.size(), 44);
    // Positions 5 to 9 lie in the first block and 33 to 36 in the second. Both hold 115, 4, 2 and
    // 1 in the order of their lines, which is not the order of the ids.
    QCOMPARE(ids(sorted).mid(5, 5), QStringList({"115", "4", "67", "2", "1"}));
    QCOMPARE(ids(sorted).mid(33, 4), QStringList({"115", "4", "2", "1"}));
    // Position 35 is the third of the ids from 33 on, and position 8 the fourth of those from 5
    // on: both are id 2. In line order the older 17:05:42 comes first, whereas times() begins with
    // 17:13:15.
    QCOMPARE(sorted.at(35).value, QStringLiteral("17:13:15"));
    QCOMPARE(sorted.at(8).value, QStringLiteral("17:05:42"));
}

void TestPlainDataModel::fuelKeepsItsIso88591Letter()
{
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    // Comparing the whole list also shows that the fuel is listed once although the answer has two
    // blocks.
    QCOMPARE(model.fuels(), QStringList{QStringLiteral("Heiz\u00f6l")});
}

void TestPlainDataModel::answerReplacesTheContentAsAWhole()
{
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_KorontaSTX.txt")));
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    // Two lines against 44 entries before: a model that merged answers would still hold ids other
    // than 248 and 26.
    deliver(model, QStringLiteral("248;1\r\n26;5.5\r\n"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ids(model.sortedByIndex()), QStringList({"248", "26"}));

    deliver(model, QStringLiteral("248;1\r\n26;5.5\r\n")); // the same again still announces
    QCOMPARE(changed.count(), 2);
}

void TestPlainDataModel::emptyAnswerKeepsTheLastValues_data()
{
    QTest::addColumn<QString>("answer");
    // A null string stands for a failed request; the other row is not empty as text but holds no
    // item line.
    QTest::newRow("failed request") << QString();
    QTest::newRow("nothing usable") << QStringLiteral("\r\n");
}

// A failed or empty answer is no measurement: the values the instrument sent last stay,
// with their own date and time, for the view and the outputs.
void TestPlainDataModel::emptyAnswerKeepsTheLastValues()
{
    QFETCH(QString, answer);
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    const QDateTime received = model.receivedAt();
    // Without this check, two invalid times would compare equal at the end and prove nothing.
    QVERIFY(received.isValid());
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    deliver(model, answer);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.items().size(), 23);
    QCOMPARE(model.receivedAt(), received);
}

// Values of a lost device stay, marked as not current until it answers again; a
// loss of another device or connection leaves them alone.
void TestPlainDataModel::lostDeviceMarksItsValuesNotCurrent()
{
    StructuredDataModel model(nullptr);
    Orvand::ConnectionDemo demo; // only names the answers' source
    ConnectionModel *source = &demo;
    model.onReceivedDataChanged(recorded(QStringLiteral("measurement_Dust.txt")), source, QStringLiteral("12345"),
                                QStringLiteral("DATA1"));
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    // The address matches but the connection does not, so the address alone must not mark the
    // values.
    model.onLostChanged(true, QStringLiteral("gone"), nullptr, QStringLiteral("12345"));
    QVERIFY(model.isCurrent());
    QCOMPARE(changed.count(), 0);

    model.onLostChanged(true, QStringLiteral("gone"), source, QStringLiteral("12345"));
    QVERIFY(!model.isCurrent());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.items().size(), 23);

    // An empty answer does not count as the device answering: the mark stays until the loss is
    // withdrawn. It is not announced either, as the final count of 2 consists of the loss and the
    // return.
    model.onReceivedDataChanged(QString(), source, QStringLiteral("12345"), QStringLiteral("DATA1"));
    QVERIFY(!model.isCurrent());
    model.onLostChanged(false, QString(), source, QStringLiteral("12345"));
    QVERIFY(model.isCurrent());
    QCOMPARE(changed.count(), 2);

    // Closing while the device is lost must also reset the mark and the time of receipt, or the
    // next content would start out as not current.
    model.onLostChanged(true, QStringLiteral("gone"), source, QStringLiteral("12345"));
    model.onCurrentActionChanged(ConnectionModel::ActionClose);
    QVERIFY(model.items().isEmpty());
    QVERIFY(model.isCurrent());
    QVERIFY(!model.receivedAt().isValid());
}

void TestPlainDataModel::answersToOtherRequestsAreIgnored_data()
{
    QTest::addColumn<QString>("written");
    // The request is compared exactly: neither letter case nor a trailing line end is evened out.
    QTest::newRow("lower case") << "data1";
    QTest::newRow("with line end") << "DATA1\r\n";
    QTest::newRow("display request") << "DISP_001";
    QTest::newRow("empty") << "";
}

void TestPlainDataModel::answersToOtherRequestsAreIgnored()
{
    QFETCH(QString, written);
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    // The answer itself is usable and would change the serial number, so only the request text can
    // be the reason for ignoring it.
    deliver(model, QStringLiteral("248;other\r\n"), written);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.serialNumber(), QStringLiteral("02-51-00042"));
}

void TestPlainDataModel::actionsThatClear_data()
{
    // A column of this enum type needs the Q_DECLARE_METATYPE at the top, since the test data is
    // stored in QVariant form.
    QTest::addColumn<ConnectionModel::ActionType>("action");
    QTest::addColumn<bool>("clears");
    QTest::newRow("reset") << ConnectionModel::ActionReset << true;
    QTest::newRow("close") << ConnectionModel::ActionClose << true;
    QTest::newRow("search") << ConnectionModel::ActionSearch << false;
    QTest::newRow("open") << ConnectionModel::ActionOpen << false;
    QTest::newRow("write") << ConnectionModel::ActionWrite << false;
    QTest::newRow("idle") << ConnectionModel::ActionNone << false;
}

void TestPlainDataModel::actionsThatClear()
{
    QFETCH(ConnectionModel::ActionType, action);
    QFETCH(bool, clears);
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    model.onCurrentActionChanged(action);
    QCOMPARE(changed.count(), clears ? 1 : 0);
    QCOMPARE(model.items().isEmpty(), clears);

    model.onCurrentActionChanged(action); // an empty model is cleared and announced again
    QCOMPARE(changed.count(), clears ? 2 : 0);
}

void TestPlainDataModel::readersKeepTheirCopy()
{
    StructuredDataModel model(nullptr);
    deliver(model, recorded(QStringLiteral("measurement_Dust.txt")));
    // Held across both kinds of change, a replacing answer and a reset. The copy must keep all 23
    // entries, with 18.0 for id 26 rather than the later 1.0.
    const Telvix::DataMultiHash held = model.items();
    deliver(model, QStringLiteral("26;1.0\r\n"));
    model.onCurrentActionChanged(ConnectionModel::ActionReset);
    QCOMPARE(held.size(), 23);
    QCOMPARE(held.value(26).value, QStringLiteral("18.0"));
}

void TestPlainDataModel::demoChainFillsAndClosingEmpties()
{
    Orvand::ConnectionModelManager manager({new Orvand::ConnectionDemo});
    StructuredDataModel model(&manager);
    QSignalSpy changed(&model, &Orvand::PlainDataModel::dataChanged);
    // Waiting here fixes the order: a reset that arrived after the write could clear the answer
    // again.
    QVERIFY(changed.wait(20000)); // the manager's reset at start clears

    ConnectionModel *demo = manager.connections().first();
    // Queued, so the call runs in the event loop of the connection's own thread. Method name and
    // argument types are matched at run time; a mismatch would show only as the timeout below.
    QMetaObject::invokeMethod(demo, "write", Qt::QueuedConnection,
                              Q_ARG(QString, Orvand::ConnectionDemo::deviceAddress),
                              Q_ARG(QString, QStringLiteral("DATA1")));
    QTRY_VERIFY_WITH_TIMEOUT(!model.items().isEmpty(), 20000);
    QCOMPARE(model.manufacturer(), QStringLiteral("Orvand GmbH"));
    QCOMPARE(model.deviceType(), QStringLiteral("CAELIX ST"));
    // The item must name the very object that answered, which shows that the source is passed
    // along the whole chain.
    QCOMPARE(model.items().value(27).connection, static_cast<QObject *>(demo));
    QCOMPARE(model.o2().size(), 1);

    QMetaObject::invokeMethod(demo, "close", Qt::QueuedConnection,
                              Q_ARG(QString, Orvand::ConnectionDemo::deviceAddress));
    QTRY_VERIFY_WITH_TIMEOUT(model.items().isEmpty(), 20000);
}

// Gives the tests a QCoreApplication, whose event loop the queued calls need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestPlainDataModel)
#include "tst_plaindatamodel.moc"
