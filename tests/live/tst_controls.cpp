// The connection and device controls' logic with two stand-in connection kinds behind
// a real manager: choices and their memory, colours, the busy cursor, and opening,
// switching and closing devices by click.
#include "connectioncontrol.h"
#include "connectionmodelmanager.h"
#include "devicecontrol.h"
#include "standinconnection.h"
#include "testsettings.h"

#include <QtTest>

#include <memory>

using Orvand::ConnectionModel;
using Orvand::SearchResultList;

namespace {

// Stands in for the window's check boxes: what the base class asks to show is kept in plain lists
// that a test can read, and click() plays the user. The lists share one index per connection kind,
// 0 for the alpha kind and 1 for the beta kind after start().
class RecordingConnectionControl : public Orvand::ConnectionControl
{
    Q_OBJECT

public:
    explicit RecordingConnectionControl(Orvand::ConnectionModelManager *manager)
        : ConnectionControl(manager)
    {
        // Called here and not left to the base constructor, because virtual calls made there would
        // not reach the overrides below, and the lists they fill would not exist yet.
        showConnections();
    }

    // An index outside the list counts as not chosen, so asking before the names are shown, or for
    // index 7 with two kinds, gives false.
    bool isConnectionChosen(int index) const override
    {
        return index >= 0 && index < checked.size() && checked.at(index);
    }
    // Keeps repeated calls too, so that a test can compare the exact sequence, such as true then
    // false for one search.
    void setBusy(bool busy) override { busyCalls.append(busy); }
    // As the user's click on a check box.
    void click(int index)
    {
        // The box changes before the choice is applied, as with a real check box: whatever asks
        // isConnectionChosen() during applyChoice() already gets the new state. The index must be
        // that of a shown kind, as nothing checks it here.
        checked[index] = !checked[index];
        applyChoice(index, checked[index]);
    }

    QStringList names;
    QVector<bool> checked;
    QVector<int> shown; // the status each check box shows
    QList<bool> busyCalls;

protected:
    void showConnectionNames(const QStringList &connectionNames) override
    {
        names = connectionNames;
        // fill() with a size also resizes, so both lists match the names from here on. The calls
        // below that set a status or a tick write by index and need this to have happened first.
        checked.fill(false, names.size());
        shown.fill(Orvand::StatusNeutral, names.size());
    }
    void showConnectionStatus(int index, int status) override { shown[index] = status; }
    void showConnectionChecked(int index, bool isChecked) override { checked[index] = isChecked; }
    void showConnectionHint(int index, const QString &hint) override { hints[index] = hint; }

public:
    // A map and not a list, so that value(index) gives an empty text for a kind that was never
    // given a hint.
    QMap<int, QString> hints;
};

// Stands in for the row of device buttons. Beside the present status of each button it keeps the
// order in which statuses came, so that a short-lived one such as running can still be checked
// after the operation has ended.
class RecordingDeviceControl : public Orvand::DeviceControl
{
    Q_OBJECT

public:
    RecordingDeviceControl(Orvand::ConnectionModelManager *manager, Orvand::ConnectionControl *connectionControl)
        : DeviceControl(manager, connectionControl)
    {
        // Like showConnections() above, this has to wait until the derived object exists, because
        // it ends in setDeviceButtons().
        showCachedDevices();
    }

    // A rebuild starts every button at neutral with an empty history, so a status seen afterwards
    // was set after the rebuild. Each entry must carry its connection, whose name becomes the last
    // part of the text: "Probe A/1/Alpha link".
    void setDeviceButtons(const SearchResultList &list) override
    {
        buttons.clear();
        for (const Orvand::SearchResult &device : list)
            buttons.append(QStringLiteral("%1/%2/%3").arg(device.name, device.serialNumber, device.connection->name()));
        statuses.fill(Orvand::StatusNeutral, list.size());
        history.fill(QList<int>(), list.size());
    }
    void setDeviceButtonStatus(int index, int status) override
    {
        // An index without a button is dropped, which also covers the -1 that indexOf() gives for
        // an unknown name.
        if (index < 0 || index >= statuses.size())
            return;
        statuses[index] = status;
        history[index].append(status);
    }
    // The slash after the name makes the match cover the whole name: "Probe A" finds "Probe
    // A/1/Alpha link" but not a device called "Probe AB". The index holds until the next rebuild,
    // which may move the buttons.
    int indexOf(const QString &name) const
    {
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons.at(i).startsWith(name + QLatin1Char('/')))
                return i;
        }
        return -1;
    }

    QStringList buttons;
    QVector<int> statuses;
    QVector<QList<int>> history;
};

// "action address" for every operation start on the manager, to compare orders.
class ActionLog : public QObject
{
    Q_OBJECT

public:
    explicit ActionLog(Orvand::ConnectionModelManager *manager)
    {
        connect(manager, &Orvand::ConnectionModelManager::currentActionChanged, this,
                [this](ConnectionModel::ActionType action, ConnectionModel *connection, const QString &address) {
                    // Idle and write are left out: polling writes again and again, so the number
                    // of such lines would depend on timing and the lists could not be compared
                    // exactly.
                    if (action != ConnectionModel::ActionNone && action != ConnectionModel::ActionWrite)
                        lines.append(QStringLiteral("%1 %2 %3").arg(connection->name()).arg(action).arg(address));
                });
    }
    QStringList lines;
};

} // namespace

// Each test calls start() itself, so that it can first put settings in place. Qt Test runs init()
// before and cleanup() after each test, which gives each one empty settings and a new manager with
// new controls.
class TstControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void choicesAreRestoredAndRemembered();
    void untickingHidesTheDevicesAtOnce();
    void statusOfAnUntickedKindIsRemembered();
    void searchStopsPollingColoursAndShowsBusy();
    void failureOfOneDeviceDoesNotMarkItsKind();
    void missingRadioAdapterIsExplained_data();
    void missingRadioAdapterIsExplained();
    void lostDeviceTurnsItsKindRedUntilItIsBack();
    void clickOpensSwitchesAndCloses();
    void switchOpensTheNextDeviceOnlyAfterTheClose();
    void resetClearsTheButtonsOfItsKind();
    void devicesOfThePreviousRunAppearAtOnce();
    void devicesKeepTheirPlacesBetweenSearches();

private:
    void start();
    void searchAll();
    // Lets everything already queued into the connection's thread run.
    static void drainThreadOf(ConnectionModel *connection);

    // Kept for the whole run, since its temporary folder is deleted together with it.
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Orvand::ConnectionModelManager> m_manager;
    std::unique_ptr<RecordingConnectionControl> m_connectionControl;
    std::unique_ptr<RecordingDeviceControl> m_deviceControl;
    StandInConnection *m_alpha = nullptr; // owned by m_manager
    StandInConnection *m_beta = nullptr;  // owned by m_manager
};

void TstControls::initTestCase()
{
    // The names come first because QSettings objects made without arguments, here and in the
    // controls' checks, find their place by them. The path set by TestSettings counts for
    // QSettings objects created later, so this must precede the first of them.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvand Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_controls"));
    m_settings = std::make_unique<TestSettings>();
}

void TstControls::init()
{
    // Cleared here and not in cleanup(), so that a test can call cleanup() and start() in the
    // middle and still find what the first run stored.
    TestSettings::clear();
}

void TstControls::cleanup()
{
    // Null when start() has not run since the last cleanup, for instance when a test was left
    // early.
    if (m_alpha) {
        // Two steps for two cases: clearing the flag lets later closes pass, but does not wake one
        // that is already waiting in acquire(). The permits do that; without them the connection's
        // thread would stay held while the manager is being destroyed.
        m_alpha->setCloseGated(false);
        m_alpha->closeGate.release(100);
    }
    // Taken down in the reverse order of start(): the device control was given pointers to the
    // other two, and the connection control one to the manager.
    m_deviceControl.reset();
    m_connectionControl.reset();
    m_manager.reset();
    // The manager has deleted both connections, so these pointers would dangle, and the check at
    // the top of this method relies on null.
    m_alpha = nullptr;
    m_beta = nullptr;
}

void TstControls::drainThreadOf(ConnectionModel *connection)
{
    // Queued calls to one object run in the order they were posted, so when this empty one
    // returns, the earlier ones are done. It must not be called from the connection's own thread,
    // nor while a gated close holds that thread, as it would wait for ever. Signals queued back to
    // the test's thread still need its event loop.
    QMetaObject::invokeMethod(connection, [] {}, Qt::BlockingQueuedConnection);
}

void TstControls::start()
{
    // Created in reverse order: the manager sorts the kinds by name.
    m_beta = new SecondStandIn(QStringLiteral("Beta link"),
                               {StandInConnection::device(QStringLiteral("Probe C"), QStringLiteral("3"),
                                                          QStringLiteral("C3"))});
    // Probe B is listed before Probe A on purpose: buttons that show A first prove that the
    // devices are sorted and not just copied.
    m_alpha = new FirstStandIn(QStringLiteral("Alpha link"),
                               {StandInConnection::device(QStringLiteral("Probe B"), QStringLiteral("2"),
                                                          QStringLiteral("B2")),
                                StandInConnection::device(QStringLiteral("Probe A"), QStringLiteral("1"),
                                                          QStringLiteral("A1"))});
    m_manager = std::make_unique<Orvand::ConnectionModelManager>(QList<ConnectionModel *>{m_beta, m_alpha});
    m_connectionControl = std::make_unique<RecordingConnectionControl>(m_manager.get());
    m_deviceControl = std::make_unique<RecordingDeviceControl>(m_manager.get(), m_connectionControl.get());
}

void TstControls::searchAll()
{
    // The spies are set up before the click, so that no signal of the search can slip by.
    QSignalSpy lists(m_manager.get(), &Orvand::ConnectionModelManager::searchResultListChanged);
    QSignalSpy errors(m_manager.get(), &Orvand::ConnectionModelManager::errorChanged);
    QSignalSpy actions(m_manager.get(), &Orvand::ConnectionModelManager::currentActionChanged);
    m_connectionControl->onSearchButtonClicked();
    int expected = 0;
    // Only ticked kinds search, so just as many lists are awaited: two with both ticked, one after
    // a click that unticks the other.
    for (bool chosen : qAsConst(m_connectionControl->checked))
        expected += chosen ? 1 : 0;
    QTRY_COMPARE_WITH_TIMEOUT(lists.size(), expected, 10000);
    // Every search ends with its result and then the return to idle.
    const auto searchesEnded = [&] {
        // Collects the kinds whose search has reported a result. Results of other actions, such as
        // a reset from the start, are passed over, so they cannot end the wait early.
        QSet<QObject *> ended;
        for (const QList<QVariant> &error : qAsConst(errors)) {
            if (error.at(1).value<ConnectionModel::ActionType>() == ConnectionModel::ActionSearch)
                ended.insert(error.at(2).value<ConnectionModel *>());
        }
        // insert() replaces the earlier entry, which leaves the latest action of each connection.
        QHash<QObject *, ConnectionModel::ActionType> last;
        for (const QList<QVariant> &action : qAsConst(actions))
            last.insert(action.at(1).value<ConnectionModel *>(), action.at(0).value<ConnectionModel::ActionType>());
        if (ended.size() != expected)
            return false;
        for (QObject *connection : qAsConst(ended)) {
            // A connection without any recorded action takes the default, search, and so counts as
            // still busy. Waiting for idle keeps late search signals out of the spies and logs
            // that a test sets up next.
            if (last.value(connection, ConnectionModel::ActionSearch) != ConnectionModel::ActionNone)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(searchesEnded(), 10000);
}

void TstControls::choicesAreRestoredAndRemembered()
{
    // Stored before start(), because the control reads the choices while it is constructed.
    // Nothing is stored for the first kind, which therefore shows the default.
    QSettings().setValue(QStringLiteral("ConnectionControl/SecondStandIn"), false);
    start();
    QCOMPARE(m_connectionControl->names, (QStringList{"Alpha link", "Beta link"}));
    QCOMPARE(m_connectionControl->checked, (QVector<bool>{true, false}));
    // A missing key would read as false, so true proves that the default choice was also written
    // down.
    QCOMPARE(QSettings().value(QStringLiteral("ConnectionControl/FirstStandIn")).toBool(), true);
    QCOMPARE(QSettings().value(QStringLiteral("ConnectionControl/SecondStandIn")).toBool(), false);

    QSignalSpy choices(m_connectionControl.get(), &Orvand::ConnectionControl::connectionChoiceChanged);
    m_connectionControl->click(0);
    QCOMPARE(choices.size(), 1);
    QCOMPARE(choices.first(), (QList<QVariant>{0, false}));
    QCOMPARE(QSettings().value(QStringLiteral("ConnectionControl/FirstStandIn")).toBool(), false);
    QVERIFY(!m_connectionControl->isConnectionChosen(7));
}

void TstControls::untickingHidesTheDevicesAtOnce()
{
    start();
    searchAll();
    QCOMPARE(m_deviceControl->buttons,
             (QStringList{"Probe A/1/Alpha link", "Probe B/2/Alpha link", "Probe C/3/Beta link"}));
    m_connectionControl->click(1);
    // Compared without waiting: the buttons must be gone by the time the click returns.
    QCOMPARE(m_deviceControl->buttons, (QStringList{"Probe A/1/Alpha link", "Probe B/2/Alpha link"}));
    QCOMPARE(QSettings().value(QStringLiteral("ConnectionControl/SecondStandIn")).toBool(), false);
    m_connectionControl->click(1);
    QCOMPARE(m_deviceControl->buttons.size(), 3);
}

void TstControls::statusOfAnUntickedKindIsRemembered()
{
    start();
    m_connectionControl->click(0);
    // The manager's signal is emitted by the test itself, which plays the end of a search without
    // running one. The other tests below do the same for failures and losses.
    emit m_manager->errorChanged(ConnectionModel::ErrorNone, ConnectionModel::ActionSearch, m_alpha, QString());
    // While the kind is unticked, the result goes into the memory and the box stays neutral;
    // ticking it again brings the remembered colour out.
    QCOMPARE(m_connectionControl->rememberedStatus(0), int(Orvand::StatusSuccess));
    QCOMPARE(m_connectionControl->shown.at(0), int(Orvand::StatusNeutral));
    m_connectionControl->click(0);
    QCOMPARE(m_connectionControl->shown.at(0), int(Orvand::StatusSuccess));
}

void TstControls::searchStopsPollingColoursAndShowsBusy()
{
    start();
    // Two kinds with one busy and one idle call each make four. They must be over before busyCalls
    // is cleared, or they would mix with the calls of the search.
    QTRY_VERIFY(m_connectionControl->busyCalls.size() >= 4); // the manager's start-up resets
    m_connectionControl->click(1);
    m_connectionControl->busyCalls.clear();
    m_manager->startRepeatedWrite(m_alpha, QStringLiteral("A1"), QStringLiteral("DATA1"), 60000);

    QVector<int> alphaStatuses;
    connect(m_manager.get(), &Orvand::ConnectionModelManager::currentActionChanged, this,
            [&](ConnectionModel::ActionType, ConnectionModel *connection) {
                // Notes the colour shown at each change of action: first at the start of the
                // search, then at the return to idle, hence the two entries expected below.
                if (connection == m_alpha)
                    alphaStatuses.append(m_connectionControl->shown.at(0));
            });
    m_connectionControl->onSearchButtonClicked();
    // Checked before any waiting, as polling has to stop within the click itself.
    QVERIFY(!m_manager->isRepeatedWriteActive());
    QTRY_COMPARE(alphaStatuses.size(), 2);
    QCOMPARE(alphaStatuses.first(), int(Orvand::StatusRunning));
    QTRY_COMPARE(m_connectionControl->shown.at(0), int(Orvand::StatusSuccess));
    QCOMPARE(m_connectionControl->busyCalls, (QList<bool>{true, false}));
    // Had a search been queued for the unticked kind, it would be finished after this, so the
    // empty list shows that there was none.
    drainThreadOf(m_beta);
    QVERIFY(m_beta->searchResultList().isEmpty()); // an unticked kind does not search
    QCOMPARE(m_connectionControl->rememberedStatus(1), int(Orvand::StatusSuccess)); // from its reset
}

// The same failure with two pieces of advice: with automatic finding the user just plugs the
// adapter in, without it a reset is needed as well.
void TstControls::missingRadioAdapterIsExplained_data()
{
    QTest::addColumn<bool>("findAutomatically");
    QTest::addColumn<QString>("hint");
    QTest::newRow("found automatically")
        << true
        << QStringLiteral("No radio adapter answers. Plug in the USB radio adapter; it is taken into use as soon "
                          "as it is there.");
    QTest::newRow("found by search")
        << false
        << QStringLiteral("No radio adapter answers. Plug in the USB radio adapter, then press \"Reset "
                          "connections\".");
}

// The reset at start fails without the radio adapter; its kind says what to do.
void TstControls::missingRadioAdapterIsExplained()
{
    QFETCH(bool, findAutomatically);
    QFETCH(QString, hint);
    start();
    m_connectionControl->setFindDevicesAutomatically(findAutomatically);
    // It is the pair of adapter error and reset that brings the hint. The same error from an open,
    // further down, leaves the hint empty.
    emit m_manager->errorChanged(ConnectionModel::ErrorDongleAccess, ConnectionModel::ActionReset, m_alpha,
                                 QString());
    QCOMPARE(m_connectionControl->shown.at(0), int(Orvand::StatusFailure));
    QCOMPARE(m_connectionControl->hints.value(0), hint);
    QVERIFY(m_connectionControl->hints.value(1).isEmpty());
    // A device that cannot be reached says nothing about the adapter.
    emit m_manager->errorChanged(ConnectionModel::ErrorDongleAccess, ConnectionModel::ActionOpen, m_beta,
                                 QStringLiteral("B1"));
    QVERIFY(m_connectionControl->hints.value(1).isEmpty());
    // A reset that succeeds takes the hint back.
    emit m_manager->errorChanged(ConnectionModel::ErrorNone, ConnectionModel::ActionReset, m_alpha, QString());
    QCOMPARE(m_connectionControl->hints.value(0), QString());
}

void TstControls::failureOfOneDeviceDoesNotMarkItsKind()
{
    start();
    searchAll();
    // A failed open carries an address and colours that device's button, while the kind keeps the
    // success of its search. The failed reset below concerns the whole kind and turns it red.
    emit m_manager->errorChanged(ConnectionModel::ErrorDeviceAccess, ConnectionModel::ActionOpen, m_alpha,
                                 QStringLiteral("A1"));
    QCOMPARE(m_connectionControl->shown.at(0), int(Orvand::StatusSuccess));
    QCOMPARE(m_deviceControl->statuses.at(m_deviceControl->indexOf(QStringLiteral("Probe A"))),
             int(Orvand::StatusFailure));
    QVERIFY(!m_manager->isRepeatedWriteActive());
    emit m_manager->errorChanged(ConnectionModel::ErrorDongleAccess, ConnectionModel::ActionReset, m_alpha,
                                 QString());
    QCOMPARE(m_connectionControl->shown.at(0), int(Orvand::StatusFailure));
}

// The kind of a lost device shows the failure at once, the reason in its hint, and
// success again when the device is back.
void TstControls::lostDeviceTurnsItsKindRedUntilItIsBack()
{
    start();
    // Gives the kind a success first, so that the change to failure and back can be seen.
    emit m_manager->errorChanged(ConnectionModel::ErrorNone, ConnectionModel::ActionOpen, m_beta,
                                 QStringLiteral("B1"));
    QCOMPARE(m_connectionControl->shown.at(1), int(Orvand::StatusSuccess));
    emit m_manager->lostChanged(true, QStringLiteral("the radio adapter is unplugged"), m_beta,
                                QStringLiteral("B1"));
    QCOMPARE(m_connectionControl->shown.at(1), int(Orvand::StatusFailure));
    QCOMPARE(m_connectionControl->hints.value(1),
             QStringLiteral("B1 is lost: the radio adapter is unplugged. The program reopens it as soon as it is "
                            "back."));
    // The return comes with an empty reason; the status and the hint both have to recover from
    // this one signal, without a new open being reported.
    emit m_manager->lostChanged(false, QString(), m_beta, QStringLiteral("B1"));
    QCOMPARE(m_connectionControl->shown.at(1), int(Orvand::StatusSuccess));
    QVERIFY(m_connectionControl->hints.value(1).isEmpty());
}

void TstControls::clickOpensSwitchesAndCloses()
{
    start();
    searchAll();
    // Created after the search, so that the log begins with the first click.
    ActionLog log(m_manager.get());
    const int a = m_deviceControl->indexOf(QStringLiteral("Probe A"));
    const int c = m_deviceControl->indexOf(QStringLiteral("Probe C"));

    m_deviceControl->onDeviceButtonClicked(a);
    QTRY_VERIFY(m_manager->isRepeatedWriteActive());
    QCOMPARE(m_manager->repeatedWriteConnection(), m_alpha);
    QCOMPARE(m_manager->repeatedWriteAddress(), QStringLiteral("A1"));
    QCOMPARE(m_manager->repeatedWriteData(), QStringLiteral("DATA1"));
    // Exactly two entries: opening and opened. The polling that follows adds no status of its own.
    QCOMPARE(m_deviceControl->history.at(a), (QList<int>{Orvand::StatusRunning, Orvand::StatusSuccess}));

    // Another device: the polled one closes first.
    m_deviceControl->onDeviceButtonClicked(c);
    QTRY_COMPARE(m_manager->repeatedWriteAddress(), QStringLiteral("C3"));
    // Waited for separately, because the new address being polled does not by itself say that the
    // old button has been updated.
    QTRY_COMPARE(m_deviceControl->statuses.at(a), int(Orvand::StatusNeutral));
    QCOMPARE(m_deviceControl->statuses.at(c), int(Orvand::StatusSuccess));
    QVERIFY(!m_alpha->isOpen());
    QVERIFY(m_beta->isOpen());

    // The polled device again: it only closes.
    QSignalSpy closes(m_manager.get(), &Orvand::ConnectionModelManager::errorChanged);
    m_deviceControl->onDeviceButtonClicked(c);
    QVERIFY(!m_manager->isRepeatedWriteActive());
    QTRY_VERIFY(!closes.isEmpty() && closes.last().at(1).value<ConnectionModel::ActionType>() == ConnectionModel::ActionClose);
    QVERIFY(!m_beta->isOpen());
    // Draining both threads and then delivering what they queued gives a mistaken reopening the
    // chance to show up before the last checks.
    drainThreadOf(m_alpha);
    drainThreadOf(m_beta);
    QCoreApplication::processEvents();
    QVERIFY(!m_manager->isRepeatedWriteActive());
    QCOMPARE(m_deviceControl->statuses.at(c), int(Orvand::StatusNeutral));
    QCOMPARE(log.lines, (QStringList{"Alpha link 3 A1", "Alpha link 4 A1", "Beta link 3 C3", "Beta link 4 C3"}));
}

void TstControls::switchOpensTheNextDeviceOnlyAfterTheClose()
{
    start();
    searchAll();
    ActionLog log(m_manager.get());
    m_deviceControl->onDeviceButtonClicked(m_deviceControl->indexOf(QStringLiteral("Probe A")));
    QTRY_VERIFY(m_manager->isRepeatedWriteActive());
    // Set only once the device is open and polled, so that the close caused by the next click is
    // the one that waits.
    m_alpha->setCloseGated(true);

    m_deviceControl->onDeviceButtonClicked(m_deviceControl->indexOf(QStringLiteral("Probe C")));
    QTRY_VERIFY(log.lines.contains(QStringLiteral("Alpha link 4 A1")));
    // Only the beta thread is drained. The alpha thread is held at the gate, and draining it would
    // block the test for good.
    drainThreadOf(m_beta);
    QVERIFY(!m_beta->isOpen()); // not while the other device is still closing

    // One permit lets exactly one waiting close through; the gate itself stays on until cleanup().
    m_alpha->closeGate.release();
    QTRY_COMPARE(m_manager->repeatedWriteAddress(), QStringLiteral("C3"));
    QCOMPARE(log.lines, (QStringList{"Alpha link 3 A1", "Alpha link 4 A1", "Beta link 3 C3"}));
}

void TstControls::resetClearsTheButtonsOfItsKind()
{
    start();
    searchAll();
    const int a = m_deviceControl->indexOf(QStringLiteral("Probe A"));
    const int c = m_deviceControl->indexOf(QStringLiteral("Probe C"));
    m_deviceControl->onDeviceButtonClicked(c);
    QTRY_VERIFY(m_manager->isRepeatedWriteActive());
    // Gives one button a failure by hand while the other shows success, so that both kinds of old
    // status have to be cleared.
    m_deviceControl->setDeviceButtonStatus(a, Orvand::StatusFailure);
    QSignalSpy rebuilt(m_manager.get(), &Orvand::ConnectionModelManager::searchResultListChanged);

    m_connectionControl->onResetButtonClicked();
    QVERIFY(!m_manager->isRepeatedWriteActive());
    QTRY_VERIFY(!m_beta->isOpen());
    QTRY_COMPARE(m_deviceControl->statuses, (QVector<int>{0, 0, 0}));
    // A rebuild would also leave neutral statuses, but with an empty history. A neutral entry at
    // its end shows that the reset set the status on the existing button.
    QCOMPARE(m_deviceControl->history.at(a).last(), int(Orvand::StatusNeutral));
    QCOMPARE(m_deviceControl->history.at(c).last(), int(Orvand::StatusNeutral));
    QCOMPARE(rebuilt.size(), 0); // a reset keeps the devices found
}

void TstControls::devicesOfThePreviousRunAppearAtOnce()
{
    start();
    searchAll();
    // Ends the first run as a closing program would. The settings remain, since only init() clears
    // them.
    cleanup();
    start(); // the lists come from the settings cache, no search has run
    QCOMPARE(m_deviceControl->buttons,
             (QStringList{"Probe A/1/Alpha link", "Probe B/2/Alpha link", "Probe C/3/Beta link"}));
    // A device known from the cache alone must open like one just found.
    m_deviceControl->onDeviceButtonClicked(m_deviceControl->indexOf(QStringLiteral("Probe B")));
    QTRY_COMPARE(m_manager->repeatedWriteAddress(), QStringLiteral("B2"));
}

void TstControls::devicesKeepTheirPlacesBetweenSearches()
{
    start();
    searchAll();
    const QStringList found{"Probe A/1/Alpha link", "Probe B/2/Alpha link", "Probe C/3/Beta link"};
    QCOMPARE(m_deviceControl->buttons, found);

    // Named anew by its first answer, the open device would sort last: it stays first,
    // and its button still says that it is open.
    m_alpha->setNamedByAnswer(true);
    m_deviceControl->onDeviceButtonClicked(0);
    QTRY_COMPARE(m_deviceControl->buttons.first(), QStringLiteral("Zeta Probe A/1/Alpha link"));
    QCOMPARE(m_deviceControl->buttons.mid(1), found.mid(1));
    QTRY_COMPARE(m_deviceControl->statuses.first(), int(Orvand::StatusSuccess));

    // Devices that turn up between searches come last.
    m_connectionControl->click(0);
    QCOMPARE(m_deviceControl->buttons, QStringList{"Probe C/3/Beta link"});
    // The returning devices count as newcomers: Probe C keeps the first place and the two line up
    // behind it, sorted by name, with "Zeta Probe A" after "Probe B".
    m_connectionControl->click(0);
    QCOMPARE(m_deviceControl->buttons,
             (QStringList{"Probe C/3/Beta link", "Probe B/2/Alpha link", "Zeta Probe A/1/Alpha link"}));
    // The buttons were rebuilt twice since the device was opened, and each rebuild starts at
    // neutral, so the success has to be set again for the open device.
    QCOMPARE(m_deviceControl->statuses.last(), int(Orvand::StatusSuccess));

    // A search lays them out in order again.
    searchAll();
    QCOMPARE(m_deviceControl->buttons, found);
}

// The tests run in the main thread without a loop of their own: signals queued from the
// connections' threads arrive while a QTRY macro waits or events are processed explicitly.
QTEST_MAIN(TstControls)
#include "tst_controls.moc"
