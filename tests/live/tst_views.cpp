// The data view's pages and cells, the status log and the raw data view, each driven
// by the real data model or by real (stand-in) connections behind a real manager.
#include "connectionmodelmanager.h"
#include "dataview.h"
#include "demodata.h"
#include "livestructureddatamodel.h"
#include "rawdataview.h"
#include "standinconnection.h"
#include "statusview.h"
#include "testsettings.h"

#include <QLocale>
#include <QtTest>

#include <memory>

using Orvand::ConnectionModel;
using Telvix::DataItem;

namespace {

struct Page
{
    QString title;
    QStringList cells; // "name=value"
};

// Stands in for a real page widget: each override stores its arguments, so a test sees the outcome
// of the base class's decisions about pages, titles and cells. Page indexes are not checked here,
// so setPageCount() has to come before a page is filled.
class RecordingDataView : public Orvand::DataView
{
    Q_OBJECT

public:
    using DataView::DataView;

    int pageCount() const override { return pages.size(); }
    void setPageCount(int count) override
    {
        // Counts the calls, not the differences in size, so a test can tell that an answer of the
        // same shape did not rebuild the pages at all.
        ++pageCountChanges;
        // A count of 0 still leaves one page, so page 0 can be addressed after a call with any
        // count.
        pages.resize(qMax(count, 1));
        // Pages that survive the resize are blanked too; otherwise an old title or cell could pass
        // for one that was newly set.
        for (Page &page : pages)
            page = Page();
    }
    void setPageTitle(int page, const QString &title) override { pages[page].title = title; }
    void setPageData(int page, const QList<DataItem> &items) override
    {
        // The cells are replaced, not added to, so an answer with fewer lines leaves nothing of
        // the one before. The unit is not recorded; cellText() covers it.
        pages[page].cells.clear();
        for (const DataItem &item : items)
            pages[page].cells.append(item.name + QLatin1Char('=') + item.value);
        lastItems = items;
    }
    void setOpenPage(int page) override { openPage = page; }
    void setPagesCurrent(bool pagesCurrent) override { current = pagesCurrent; }

    QVector<Page> pages;
    // -1 means that no page was opened. A test sets it back to -1 to find out whether a later
    // answer calls setOpenPage() again.
    int openPage = -1;
    QList<DataItem> lastItems;
    bool current = true;
    int pageCountChanges = 0;
};

// Keeps the log as a list of lines. appendLine() makes a new entry, replaceLastLine() changes the
// newest one in place, which is how a folded repetition stays a single entry.
class RecordingStatusView : public Orvand::StatusView
{
    Q_OBJECT

public:
    using StatusView::StatusView;
    void appendLine(const QString &line) override { lines.append(line); }
    void replaceLastLine(const QString &line) override
    {
        // A test may have cleared the lines meanwhile.
        if (lines.isEmpty())
            lines.append(line);
        else
            lines.last() = line;
    }

    // The lines without their leading time.
    QStringList untimed() const
    {
        QStringList result;
        for (const QString &line : lines)
            result.append(line.mid(line.indexOf(QLatin1String(": ")) + 2));
        return result;
    }

    QStringList lines;
};

// Appends each text instead of replacing the last, so a test sees the sequence of answers, and
// emptying the view shows up as an empty string at the end.
class RecordingRawDataView : public Orvand::RawDataView
{
    Q_OBJECT

public:
    using RawDataView::RawDataView;
    void setDebugMode(bool) override {}
    void showRawText(const QString &text) override { shown.append(text); }
    QStringList shown;
};

QString demoFile(const char *name)
{
    // Latin-1 maps each byte to exactly one character, so no byte of a demo answer can be rejected
    // or merged with its neighbour.
    return QString::fromLatin1(demoAnswer(name));
}

} // namespace

// Holds the objects the tests share. m_settings lives for the whole run, the model and the manager
// for one test each. m_connection is a plain alias that dangles from cleanup() until the next
// init() sets it.
class TstViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emptySetShowsOnePageWithoutTitle();
    void everyMeasurementBlockGetsItsPage();
    void cellsFollowTheLinesAndReuseTheirPages();
    void itemWithoutNameShowsItsId();
    void cellText_data();
    void cellText();
    void pausedViewCatchesUpOnResume();
    void measurementsOpenUnlessTheUserChoseOtherwise();
    void valuesOfALostDeviceAreShownAsNotCurrent();

    void statusLogOfSearchOpenPollClose();
    void statusLogInDebugMode();
    void failedPollIsLoggedWithItsCounts();
    void lostDeviceIsLoggedOnceAndRepeatsAreFolded();
    void rawViewShowsEveryAnswerAndEmptiesOnClose();

private:
    void receive(const QString &answer);
    bool waitFor(ConnectionModel::ActionType action, const char *method, const QString &address = QString(),
                 const QString &data = QString());

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Orvand::StructuredDataModel> m_model;
    std::unique_ptr<Orvand::ConnectionModelManager> m_manager;
    StandInConnection *m_connection = nullptr; // owned by m_manager
};

void TstViews::initTestCase()
{
    // A QSettings built without arguments finds its storage by these two names, so they are set
    // before TestSettings is created.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvand Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_views"));
    m_settings = std::make_unique<TestSettings>();
}

void TstViews::init()
{
    TestSettings::clear();
    m_model = std::make_unique<Orvand::StructuredDataModel>(nullptr);
    // Two devices whose names differ from their addresses: operations use "B2", and the log is
    // expected to say "Probe B".
    m_connection = new FirstStandIn(QStringLiteral("Stand-in"),
                                    {StandInConnection::device(QStringLiteral("Probe A"), QStringLiteral("1"),
                                                               QStringLiteral("A1")),
                                     StandInConnection::device(QStringLiteral("Probe B"), QStringLiteral("2"),
                                                               QStringLiteral("B2"))});
    m_manager = std::make_unique<Orvand::ConnectionModelManager>(QList<ConnectionModel *>{m_connection});
}

void TstViews::cleanup()
{
    m_manager.reset();
    m_model.reset();
}

// Calls the model's slot directly, with no connection and an empty address. No thread is involved,
// so the views can be checked right after the call returns.
void TstViews::receive(const QString &answer)
{
    m_model->onReceivedDataChanged(answer, nullptr, QString(), QStringLiteral("DATA1"));
}

// Runs one operation of the stand-in through its thread and waits for its end.
bool TstViews::waitFor(ConnectionModel::ActionType action, const char *method, const QString &address,
                       const QString &data)
{
    // Whatever the connection did before (the manager's start-up reset) must not count:
    // let its thread finish that and deliver the signals before listening.
    QMetaObject::invokeMethod(m_connection, [] {}, Qt::BlockingQueuedConnection);
    // The empty call above returns only when the connection's thread has reached it, behind
    // everything queued earlier; it would deadlock if the connection lived in this thread. Signals
    // sent here meanwhile are still queued and are delivered by this line.
    QCoreApplication::processEvents();
    // The spy has to exist before the operation is queued, or a quick operation could start and
    // end unseen.
    QSignalSpy actions(m_manager.get(), &Orvand::ConnectionModelManager::currentActionChanged);
    // invokeMethod() looks the method up by name and argument types at run time: two strings for a
    // write, the address alone where one is given, otherwise nothing. A mismatch is no compile
    // error; the method would not run and the wait would time out.
    if (action == ConnectionModel::ActionWrite)
        QMetaObject::invokeMethod(m_connection, method, Qt::QueuedConnection, Q_ARG(QString, address),
                                  Q_ARG(QString, data));
    else if (!address.isEmpty())
        QMetaObject::invokeMethod(m_connection, method, Qt::QueuedConnection, Q_ARG(QString, address));
    else
        QMetaObject::invokeMethod(m_connection, method, Qt::QueuedConnection);
    // The action has ended once the return to idle that follows its start has arrived.
    const auto ended = [&] {
        // An ActionNone counts only after the awaited action was seen: None, Search is not
        // finished, None, Search, None is. All signals are gone through again at each call, so no
        // state is kept between calls.
        bool started = false;
        for (const QList<QVariant> &signal : qAsConst(actions)) {
            const auto current = signal.at(0).value<ConnectionModel::ActionType>();
            started = started || current == action;
            if (started && current == ConnectionModel::ActionNone)
                return true;
        }
        return false;
    };
    // qWaitFor() processes events while it waits, which lets the queued signals arrive. After ten
    // seconds it gives up with false, and the caller's QVERIFY fails.
    return QTest::qWaitFor(ended, 10000);
}

void TstViews::emptySetShowsOnePageWithoutTitle()
{
    RecordingDataView view(m_model.get());
    receive(demoFile("measurement_KorontaSTX.txt"));
    // Starting from three pages proves that the single blank page below comes from the close and
    // is not just the initial state.
    QCOMPARE(view.pages.size(), 3);
    m_model->onCurrentActionChanged(ConnectionModel::ActionClose);
    QCOMPARE(view.pages.size(), 1);
    QCOMPARE(view.pages.first().title, QString());
    QCOMPARE(view.pages.first().cells, QStringList());
}

void TstViews::everyMeasurementBlockGetsItsPage()
{
    RecordingDataView view(m_model.get());
    receive(demoFile("measurement_KorontaSTX.txt"));
    QCOMPARE(view.pages.size(), 3);
    QCOMPARE(view.pages.at(0).title, QStringLiteral("Device Informations"));
    QCOMPARE(view.pages.at(1).title, QStringLiteral("BImSchV Measurement"));
    QCOMPARE(view.pages.at(2).title, QStringLiteral("O2/CO Measurement"));
    // The application shows in the page's title, so it must not appear again as a cell; the
    // Status1 line is kept out on all pages as well.
    for (const Page &page : qAsConst(view.pages)) {
        for (const QString &cell : page.cells) {
            QVERIFY2(!cell.startsWith(QLatin1String("Status1=")), qPrintable(cell));
            QVERIFY2(!cell.startsWith(QLatin1String("Measurement application=")), qPrintable(cell));
        }
    }
    // The device information: the lines before the first block (plus the producer).
    QVERIFY(view.pages.at(0).cells.contains(QStringLiteral("Device producer=Orvand GmbH")));
    QVERIFY(!view.pages.at(1).cells.isEmpty());
    QVERIFY(!view.pages.at(2).cells.isEmpty());
}

void TstViews::cellsFollowTheLinesAndReuseTheirPages()
{
    RecordingDataView view(m_model.get());
    receive(QStringLiteral("241;CAELIX ST\r\n115;14\r\n4;1\r\n5;1.1\r\n7;-1\r\n"));
    // Each line is "id;value". 115 begins the second page and its 14 gives the title, 4 yields no
    // cell, and 5 and 7 become the two temperatures.
    QCOMPARE(view.pages.size(), 2);
    QCOMPARE(view.pages.at(1).title, QStringLiteral("Pressure Measurement"));
    QCOMPARE(view.pages.at(1).cells, (QStringList{"Temperature 1=1.1", "Temperature 2=-1"}));
    // Only the difference from here on matters, so the test does not depend on how many calls the
    // first answer took.
    const int changes = view.pageCountChanges;

    // The same shape again keeps the pages and only refills them.
    receive(QStringLiteral("241;CAELIX ST\r\n115;14\r\n4;1\r\n5;1.2\r\n"));
    QCOMPARE(view.pageCountChanges, changes);
    QCOMPARE(view.pages.at(1).cells, QStringList{"Temperature 1=1.2"});
}

void TstViews::itemWithoutNameShowsItsId()
{
    RecordingDataView view(m_model.get());
    // Without a name and without a value a line gets no cell; a named empty one does.
    receive(QStringLiteral("172;7\r\n5;1.5\r\n172;\r\n255;\r\n0;\r\n"));
    QCOMPARE(view.pages.size(), 1);
    QCOMPARE(view.pages.first().title, QStringLiteral("Device Informations"));
    // Five lines give three cells. The unnamed 172 with the value 7 falls back to its id, the
    // empty 172 is dropped, and of the remaining empty lines only the one named Comment is kept.
    QCOMPARE(view.pages.first().cells, (QStringList{"(ID 172)=7", "Temperature 1=1.5", "Comment="}));
}

void TstViews::cellText_data()
{
    QTest::addColumn<QString>("value");
    // The unit travels as an int, so the enum needs no registration as a meta type; cellText()
    // casts it back.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    const QString frame = "<div style=\"font-size:xx-large;font-weight:bold\">%1</div>";
    // The blank stands before this span, so a line may break between value and unit but not inside
    // a unit such as mg/kWh.
    const QString unit = "<span style=\"white-space:nowrap\">%1</span>";
    QTest::newRow("with unit") << "1.5" << int(Telvix::UnitDegreeCelsius) << frame.arg("1.5 " + unit.arg("\u00b0C"));
    QTest::newRow("a unit stays whole") << "1373" << int(Telvix::UnitMgPerKwh) << frame.arg("1373 " + unit.arg("mg/kWh"));
    QTest::newRow("without unit no trailing blank") << "CAELIX ST" << int(Telvix::UnitNone) << frame.arg("CAELIX ST");
    // The value comes from the device and ends up in rich text, so its special characters have to
    // be escaped: "<b>&" must be read as those four characters.
    QTest::newRow("markup stays text") << "<b>&" << int(Telvix::UnitPpm) << frame.arg("&lt;b&gt;&amp; " + unit.arg("ppm"));
}

void TstViews::cellText()
{
    QFETCH(QString, value);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    DataItem item;
    item.value = value;
    item.unit = Telvix::MeasurementUnit(unit);
    QCOMPARE(Orvand::DataView::cellRichText(item), expected);
}

void TstViews::pausedViewCatchesUpOnResume()
{
    RecordingDataView view(m_model.get());
    receive(QStringLiteral("5;1.5\r\n"));
    view.setUpdatesActive(false);
    receive(QStringLiteral("5;2.5\r\n"));
    // The model already holds 2.5 here; the paused view must still show 1.5. Resuming has to fetch
    // the newer value by itself, as no further answer follows.
    QCOMPARE(view.pages.first().cells, QStringList{"Temperature 1=1.5"});
    view.setUpdatesActive(true);
    QCOMPARE(view.pages.first().cells, QStringList{"Temperature 1=2.5"});
}

void TstViews::measurementsOpenUnlessTheUserChoseOtherwise()
{
    RecordingDataView view(m_model.get());
    receive(demoFile("measurement_KorontaSTX.txt"));
    // Page 0 is the device information, so page 1 is the first measurement.
    QCOMPARE(view.openPage, 1);

    // Refilling the same pages leaves open what the user has open.
    view.openPage = -1;
    receive(demoFile("measurement_KorontaSTX.txt"));
    QCOMPARE(view.openPage, -1);

    // The user's choice holds for the next device, and beyond the pages there are.
    view.onPageOpenedByUser(0);
    // Closing shrinks the view to one page, so the next answer builds the pages anew and a page
    // has to be chosen again.
    m_model->onCurrentActionChanged(ConnectionModel::ActionClose);
    receive(demoFile("measurement_KorontaSTX.txt"));
    QCOMPARE(view.openPage, 0);
    view.onPageOpenedByUser(2);
    receive(QStringLiteral("241;CAELIX ST\r\n115;14\r\n5;1.1\r\n"));
    // This answer has only the pages 0 and 1, so the chosen page 2 cannot be opened and page 1 is.
    QCOMPARE(view.openPage, 1);
    // A second view that was never told of the choice still opens page 2. The choice is therefore
    // kept outside the view, and the two-page answer in between did not overwrite it.
    RecordingDataView nextRun(m_model.get());
    receive(demoFile("measurement_KorontaSTX.txt"));
    QCOMPARE(nextRun.openPage, 2);
}

void TstViews::statusLogOfSearchOpenPollClose()
{
    RecordingStatusView log(m_manager.get());
    // A reset is run to its end and its lines are dropped, so that the list compared below begins
    // with the search.
    QVERIFY(waitFor(ConnectionModel::ActionReset, "reset"));
    log.lines.clear();
    QVERIFY(waitFor(ConnectionModel::ActionSearch, "search"));
    QVERIFY(waitFor(ConnectionModel::ActionOpen, "open", QStringLiteral("B2")));
    QVERIFY(waitFor(ConnectionModel::ActionWrite, "write", QStringLiteral("B2"), QStringLiteral("DATA1")));
    QVERIFY(waitFor(ConnectionModel::ActionClose, "close", QStringLiteral("B2")));
    // The successful write adds no line of its own outside the debug mode; it shows only in the
    // count 1/1 when the connection is closed.
    QCOMPARE(log.untimed(), (QStringList{
                                "Stand-in: Searching for devices...",
                                "Stand-in: Searching for devices succeed.",
                                "Stand-in: Found 2 device(s).",
                                "Stand-in: Probe B: Opening connection...",
                                "Stand-in: Probe B: Opening connection succeed.",
                                "Stand-in: Probe B: Closing connection...",
                                "Stand-in: Probe B: Closing connection succeed.",
                                "Stand-in: Probe B: Data packages received/requested: 1/1.",
                            }));
    // The time leads every line in the locale's long format.
    const QString time = log.lines.first().section(QLatin1String(": "), 0, 0);
    // The pattern is anchored at the start only, because the long format may add a time zone after
    // the seconds.
    QVERIFY2(time.contains(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d"))), qPrintable(time));
}

void TstViews::statusLogInDebugMode()
{
    RecordingStatusView log(m_manager.get());
    log.setDebugMode(true);
    QVERIFY(waitFor(ConnectionModel::ActionSearch, "search"));
    QVERIFY(waitFor(ConnectionModel::ActionOpen, "open", QStringLiteral("A1")));
    log.lines.clear();
    QVERIFY(waitFor(ConnectionModel::ActionWrite, "write", QStringLiteral("A1"), QStringLiteral("DATA1")));
    QCOMPARE(log.untimed(), QStringList{"Stand-in: Probe A: Received 24 byte(s)."});
}

void TstViews::failedPollIsLoggedWithItsCounts()
{
    RecordingStatusView log(m_manager.get());
    QVERIFY(waitFor(ConnectionModel::ActionSearch, "search"));
    QVERIFY(waitFor(ConnectionModel::ActionWrite, "write", QStringLiteral("A1"), QStringLiteral("DATA1")));
    log.lines.clear();
    // A write whose answer was spoilt, as a connection kind reports it.
    emit m_manager->errorChanged(ConnectionModel::ErrorInvalidData, ConnectionModel::ActionWrite, m_connection,
                                 QStringLiteral("A1"));
    // The error makes the log add the bytes and the counts, although the debug mode is off. Both
    // stem from the successful write above, as the emitted signal transfers no data.
    QCOMPARE(log.untimed(), (QStringList{
                                "Stand-in: Probe A: Writing data failed (ERROR: Received invalid data).",
                                "Stand-in: Probe A: Received 24 byte(s).",
                                "Stand-in: Probe A: Data packages received/requested: 1/1.",
                            }));
    log.lines.clear();
    // Z9 is the address of neither device, so the lines name the connection alone. A failed close
    // reports the counts but no bytes.
    emit m_manager->errorChanged(ConnectionModel::ErrorNotOpen, ConnectionModel::ActionClose, m_connection,
                                 QStringLiteral("Z9"));
    QCOMPARE(log.untimed(), (QStringList{
                                "Stand-in: Closing connection failed (ERROR: There is no open connection).",
                                "Stand-in: Data packages received/requested: 1/1.",
                            }));
}

// While a device is lost its failing polls are not logged (the loss was said), and a
// line that only repeats the one before counts up there instead of adding lines.
void TstViews::lostDeviceIsLoggedOnceAndRepeatsAreFolded()
{
    RecordingStatusView log(m_manager.get());
    QVERIFY(waitFor(ConnectionModel::ActionSearch, "search"));
    log.lines.clear();
    const QString address = QStringLiteral("A1");
    // The message of the loss comes before the lost state, so it is logged itself, while the three
    // failed writes that follow it are not.
    log.onStatusMessageChanged(QStringLiteral("Probe A (A1) lost: gone"), m_connection, address);
    log.onLostChanged(true, QStringLiteral("gone"), m_connection, address);
    for (int i = 0; i < 3; ++i)
        log.onErrorChanged(ConnectionModel::ErrorDeviceAccess, ConnectionModel::ActionWrite, m_connection, address);
    QCOMPARE(log.untimed(), QStringList{"Stand-in: Probe A: Probe A (A1) lost: gone."});
    // Ends the lost state, so the second half of the test starts with a device that is present.
    log.onLostChanged(false, QString(), m_connection, address);

    log.lines.clear();
    // The number in the folded line includes the first occurrence: 40 equal messages give one line
    // "repeated 40 times". A different line ends the run, so the same text later starts a new line
    // without a count.
    for (int i = 0; i < 40; ++i)
        log.onStatusMessageChanged(QStringLiteral("Wrong data checksum"), m_connection, address);
    log.onStatusMessageChanged(QStringLiteral("Something else"), m_connection, address);
    log.onStatusMessageChanged(QStringLiteral("Wrong data checksum"), m_connection, address);
    QCOMPARE(log.untimed(), (QStringList{
                                "Stand-in: Probe A: Wrong data checksum. (repeated 40 times)",
                                "Stand-in: Probe A: Something else.",
                                "Stand-in: Probe A: Wrong data checksum.",
                            }));
}

void TstViews::valuesOfALostDeviceAreShownAsNotCurrent()
{
    RecordingDataView view(m_model.get());
    // receive() names no connection or address; here both are given, so that the loss reported
    // below concerns the very device the values came from.
    m_model->onReceivedDataChanged(demoFile("measurement_KorontaSTX.txt"), m_connection, QStringLiteral("A1"),
                                   QStringLiteral("DATA1"));
    const QString title = view.pages.at(1).title;
    const QStringList cells = view.pages.at(1).cells;
    m_model->onLostChanged(true, QStringLiteral("gone"), m_connection, QStringLiteral("A1"));
    QVERIFY(!view.current);
    // The expected time is taken from the model and formatted with the same locale, so the
    // comparison does not depend on when the test runs.
    const QString received = QLocale().toString(m_model->receivedAt().time(), QLocale::LongFormat);
    QCOMPARE(view.pages.at(0).title, QStringLiteral("Device Informations (not current: received %1)").arg(received));
    QCOMPARE(view.pages.at(1).title, QStringLiteral("%1 (not current: received %2)").arg(title, received));
    // The loss marks only the titles; the last values stay readable.
    QCOMPARE(view.pages.at(1).cells, cells);
    m_model->onLostChanged(false, QString(), m_connection, QStringLiteral("A1"));
    QVERIFY(view.current);
    // The mark disappears as soon as the device is back, without a new answer.
    QCOMPARE(view.pages.at(1).title, title);
}

void TstViews::rawViewShowsEveryAnswerAndEmptiesOnClose()
{
    RecordingRawDataView raw(m_manager.get());
    QVERIFY(waitFor(ConnectionModel::ActionSearch, "search"));
    QVERIFY(waitFor(ConnectionModel::ActionWrite, "write", QStringLiteral("A1"), QStringLiteral("DATA1")));
    QVERIFY(waitFor(ConnectionModel::ActionWrite, "write", QStringLiteral("A1"), QStringLiteral("VERSION")));
    const QString answer = QStringLiteral("1;01.02.20\r\n2;10:11:12\r\n");
    // Only the last two entries are compared, since earlier operations may have added some. Two
    // equal texts show that an answer is passed on even if it repeats the one before.
    QCOMPARE(raw.shown.mid(raw.shown.size() - 2), (QStringList{answer, answer}));
    QVERIFY(waitFor(ConnectionModel::ActionClose, "close", QStringLiteral("A1")));
    QCOMPARE(raw.shown.last(), QString());
}

// The classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// below; without it their meta objects would be missing when linking.
QTEST_MAIN(TstViews)
#include "tst_views.moc"
