// The real main window under the offscreen platform, driven by clicks: the demo device
// is found and opened, the data page and the preview fill, the single-measurement
// options save exactly the given file without a dialog, and the live views pause while
// the save dialog is open; the trend page plots every answer and exports its plots and
// series.
#include "connectioncontrolwidget.h"
#include "connectionmodelmanager.h"
#include "datamodelconvertermanager.h"
#include "dataviewwidget.h"
#include "demodata.h"
#include "livestructureddatamodel.h"
#include "devicecontrolwidget.h"
#include "outputclipboardwidget.h"
#include "outputfilechooserwidget.h"
#include "outputformatchooserwidget.h"
#include "outputpreviewwidget.h"
#include "rawdataviewwidget.h"
#include "statusforwidgets.h"
#include "simulatorprocess.h"
#include "statusviewwidget.h"
#include "telvixlivewidget.h"
#include "testsettings.h"
#include "trendviewwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QToolBox>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Answers the modal dialogs that come up while a test step runs: records the text of
// each message box, lets a hook look at the dialog, then closes it.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    // The hook is optional. A dialog's own event loop blocks the test step that opened it, so the
    // dialog is dealt with from a timer that goes on firing inside that loop. An answerer
    // therefore has to exist before the click or call that brings the dialog up.
    explicit ModalAnswerer(std::function<void(QWidget *)> onDialog = {})
        : m_onDialog(std::move(onDialog))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_timer.start(50);
    }

    // The texts of the message boxes in the order they came up. Dialogs of other kinds are
    // answered too but leave no entry here, so an empty list means that no message box appeared.
    QStringList texts;

private:
    // Runs every 50 ms and returns at once while no modal dialog is open or the open one has been
    // dealt with. A new dialog is marked as handled first, then recorded, shown to the hook and
    // told to close.
    void answer()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == m_handled)
            return;
        m_handled = dialog;
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            texts.append(box->text());
        if (m_onDialog)
            m_onDialog(dialog);
        // Queued, so that the dialog closes from its event loop after this method has returned.
        // The slot is called by name because the dialog is known here as a plain QWidget, which
        // has no reject().
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    }

    QTimer m_timer;
    // The dialog answered last. A QPointer turns null when that dialog is destroyed, so a later
    // dialog that happens to get the same address is not taken for the old one.
    QPointer<QWidget> m_handled;
    std::function<void(QWidget *)> m_onDialog;
};

// The widgets that Tab moves the focus to, starting from start, until the focus comes
// back to start or stops moving.
QList<QWidget *> tabChain(QWidget *start)
{
    // Focus set with the Tab reason arrives as it would from the keyboard. The start widget itself
    // is not part of the returned chain.
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> chain;
    // The limit ends the walk on a page with an endless supply of focus changes; a chain longer
    // than 40 widgets would be cut off here.
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // Three ends: the focus is lost, it is back at the start, or it reaches a widget already
        // listed. The last covers both a widget that keeps the Tab for itself and a circle that
        // does not lead through the start.
        if (!focus || focus == start || chain.contains(focus))
            break;
        chain.append(focus);
    }
    return chain;
}

// Text for failure messages: class names, with a button's text in quotes. simplified() folds the
// line breaks of the device buttons, so that "Demo Device", "99999" and "Demo Connection" stand on
// one line.
QString describe(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (QWidget *widget : widgets) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        names.append(QString::fromLatin1(widget->metaObject()->className())
                     + (button ? QLatin1Char('"') + button->text().simplified() + QLatin1Char('"') : QString()));
    }
    return names.join(QStringLiteral(", "));
}

// Why a cell's value is not wholly in sight, or an empty text when it is.
QString cutValue(Orvand::SingleDataWidget *cell, QWidget *viewport)
{
    // The label's text is laid out a second time in a document of its own, with the label's font
    // and the width the label has. What that document needs is then compared with what the label
    // offers, and the label's place with the visible part of the page.
    QLabel *label = cell->label();
    const QRect room = label->contentsRect();
    QTextDocument text;
    text.setDefaultFont(label->font());
    // A text document has a margin of its own by default, which would count as space the value
    // needs.
    text.setDocumentMargin(0);
    text.setHtml(label->text());
    text.setTextWidth(room.width());
    const QString what = QStringLiteral("%1: %2 in %3x%4").arg(cell->title(), label->text()).arg(room.width()).arg(room.height());
    // The text may wrap, so a width above the room means a piece that cannot be broken. One pixel
    // of extra height is allowed for rounding: in a room 20 pixels high a text of 21 passes and
    // one of 21.5 is reported.
    if (text.idealWidth() > room.width() || text.size().height() > room.height() + 1)
        return what + QStringLiteral(" needs %1x%2").arg(text.idealWidth()).arg(text.size().height());
    // A value that fits its label can still be scrolled out of sight, so the label's inner
    // rectangle is also looked for in the viewport, in the viewport's coordinates.
    const QRect inView(label->mapTo(viewport, room.topLeft()), room.size());
    if (!viewport->rect().contains(inView))
        return what + QStringLiteral(" beyond the view");
    return QString();
}

// isVisibleTo() asks whether a cell would show if the page did. The titles are therefore right
// even while another tab or section is in front, and cells hidden within the page are left out.
QStringList visibleCellTitles(Orvand::DataGroupWidget *page)
{
    QStringList titles;
    const QList<Orvand::SingleDataWidget *> cells = page->cells();
    for (Orvand::SingleDataWidget *cell : cells) {
        if (cell->isVisibleTo(page))
            titles.append(cell->title());
    }
    return titles;
}

// The recorded answer of an instrument with two measurement programs as it answers
// from each program in turn: its device lines, then that program's block, at the
// given second of the minute.
QList<QString> answersOfEachProgram(int second)
{
    // Lines before the first "115;" line belong to the device and are repeated in front of each
    // block. Each "115;" line opens a new block and is itself its first line, so a recording with
    // two such lines gives two answers.
    QStringList head;
    QList<QStringList> blocks;
    // The carriage returns go first, because the time pattern below is anchored at the end of the
    // line and would not match with one left there.
    const QStringList lines = QString::fromLatin1(demoAnswer("measurement_KorontaSTX.txt"))
                                  .remove(QLatin1Char('\r'))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QRegularExpression time(QStringLiteral("^2;(\\d\\d:\\d\\d):\\d\\d$"));
    for (QString line : lines) {
        if (line.startsWith(QLatin1String("115;")))
            blocks.append(QStringList());
        // Keeps hours and minutes and puts in the given second with two digits: for second 3,
        // "2;10:11:12" becomes "2;10:11:03". Lines that are not a time stay as they are.
        line.replace(time, QStringLiteral("2;\\1:%1").arg(second, 2, 10, QLatin1Char('0')));
        (blocks.isEmpty() ? head : blocks.last()).append(line);
    }
    // The lines are put together again with CR LF, including one after the last line, as they
    // stand in an instrument's answer.
    QList<QString> answers;
    for (const QStringList &block : qAsConst(blocks))
        answers.append((head + block).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return answers;
}

} // namespace

// Each test drives a whole program window of its own. init() gives it empty settings and an empty
// folder, startWindow() and openDemoDevice() bring it to a known state, and cleanup() takes it
// down whatever the outcome. Nearly everything arrives through the event loop, so results are
// mostly waited for with the QTRY macros; a plain comparison right after an action states that the
// effect must be there at once.
class TstLiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void demoDeviceIsFoundAndOpenedByClicking();
    void bluetoothSmartDeviceIsFoundAndOpenedByClicking();
    void singleMeasurementSavesExactlyTheGivenFile();
    void withoutDataNothingIsSavedOrCopied();
    void saveDialogPausesTheLiveViews();
    void hiddenViewsShowTheNewestAnswerWhenOpened();
    void debugShowsTheRawData();
    void aboutButtonShowsTheAboutBox();
    void ctrlQClosesTheWindow();
    void longBoxesFitTheScreen_data();
    void longBoxesFitTheScreen();
    void trendPagePlotsEveryAnswerAndExports();
    void trendPageThinsALongHistoryButKeepsItsPeaks();
    void statusLogFollowsFromItsEndOnly();
    void statusLogScrollBarShowsWhereTheLogIs();
    void keyboardOpensTheMeasurementSections();
    void valuesAreReadableInTheSmallestWindow();
    void cellsFollowProgramsAnsweringInTurn_data();
    void cellsFollowProgramsAnsweringInTurn();
    void tabLeavesTheOutputPreview();
    void tabOnDevicesFollowsTheLayout();
    void windowSavedOnALargerScreenFitsThisOne();
    void manyDevicesFitTheSmallestWindow();

private:
    void startWindow(const QStringList &arguments);
    void openDemoDevice();

    // Made once and kept for all tests, because it owns the folder that the settings of the whole
    // process are written to.
    std::unique_ptr<TestSettings> m_settings;
    // Empty between tests, and also after a test that has taken its window down itself.
    std::unique_ptr<TelvixLiveWidget> m_live;
    // A new folder for each test. Replacing it removes the one before with its files, so tests can
    // check the complete list of files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstLiveWindow::initTestCase()
{
    // QSettings applies a changed path to objects made afterwards, so this has to come before the
    // first window, which reads its remembered choices.
    m_settings = std::make_unique<TestSettings>();
}

void TstLiveWindow::init()
{
    // Windows store choices such as hidden quantities and their size. Without this a test would
    // start from what the test before it left behind.
    TestSettings::clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after failed tests as well, where the window may still have a device open and a search
// going on.
void TstLiveWindow::cleanup()
{
    // The application goes on between tests, so the steps meant for its end are called by hand
    // before the window is destroyed.
    if (m_live)
        m_live->onAboutToQuit();
    m_live.reset();
    // Needed when the test with the simulated adapter stops halfway: the next window would
    // otherwise look for an adapter on a socket that is gone.
    qunsetenv("TELVIX_HID_ADAPTER");
    // Balance a busy cursor that a search may have left while the window went away.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// The arguments get the program name in front, as argv has it. This is for arguments with which
// the program goes on to its window; those that end it, such as --help, make runEventLoop() return
// false and fail here.
void TstLiveWindow::startWindow(const QStringList &arguments)
{
    m_live = std::make_unique<TelvixLiveWidget>(qApp, QStringList{QStringLiteral("Telvix_live")} + arguments);
    QVERIFY(m_live->runEventLoop());
    m_live->showWindow();
    // Clicks and geometry checks need a window that is really on the screen, so the helper returns
    // after it has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_live->mainWindow()));
}

// Expects a freshly started window with the Devices page in front. It leaves the demo instrument
// open and being polled, and the data page shown.
void TstLiveWindow::openDemoDevice()
{
    // Only the demo instrument takes part; other kinds would search real ports.
    Orvand::ConnectionControlWidget *connections = m_live->connectionControl();
    Orvand::StatusCheckBox *demo = nullptr;
    const QList<Orvand::StatusCheckBox *> kinds = connections->checkBoxes();
    for (Orvand::StatusCheckBox *kind : kinds) {
        if (kind->text() == QLatin1String("Demo Connection"))
            demo = kind;
        else if (kind->isChecked())
            QTest::mouseClick(kind, Qt::LeftButton);
    }
    // The demo kind is expected to be ticked from the start, as empty settings leave it. The loop
    // above unticks the other kinds and does not touch this one.
    QVERIFY(demo && demo->isChecked());
    QCOMPARE(m_live->tabs()->currentIndex(), 0);

    QTest::mouseClick(connections->searchButton(), Qt::LeftButton);
    // With one kind left there must be exactly one device. The text checked below has three lines:
    // name, serial number and connection kind.
    QTRY_COMPARE_WITH_TIMEOUT(m_live->deviceControl()->buttons().size(), 1, 15000);
    Orvand::StatusPushButton *device = m_live->deviceControl()->buttons().first();
    QCOMPARE(device->text(), QStringLiteral("Demo Device\r\n99999\r\nDemo Connection"));
    // A listed device does not yet tell that the search went well, so the kind's own status is
    // waited for before the device is clicked.
    QTRY_COMPARE_WITH_TIMEOUT(demo->status(), int(Orvand::StatusSuccess), 15000);

    QTest::mouseClick(device, Qt::LeftButton);
    // Nothing here changes the page: the window must go to the data page by itself once the device
    // is open.
    QTRY_COMPARE_WITH_TIMEOUT(m_live->tabs()->currentIndex(), m_live->dataPageIndex(), 15000);
    QCOMPARE(m_live->tabs()->tabText(m_live->dataPageIndex()), QStringLiteral("Data"));
    QTRY_COMPARE(device->status(), int(Orvand::StatusSuccess));
}

void TstLiveWindow::demoDeviceIsFoundAndOpenedByClicking()
{
    startWindow({});
    openDemoDevice();

    QToolBox *pages = m_live->dataView()->widget();
    // The sections are filled from the first answer, which comes some time after the page has been
    // opened.
    QTRY_COMPARE_WITH_TIMEOUT(pages->count(), 2, 15000);
    QCOMPARE(pages->itemText(0), QStringLiteral("Device Informations"));
    QCOMPARE(pages->itemText(1), QStringLiteral("Pressure Measurement"));
    // Sections and pages share their numbering, so page 1 holds the cells of "Pressure
    // Measurement".
    const QStringList measured = visibleCellTitles(m_live->dataView()->pages().at(1));
    for (const char *title : {"Pressure", "Temperature 1", "Temperature 2", "O2", "CO"})
        QVERIFY2(measured.contains(QLatin1String(title)), qPrintable(measured.join(QLatin1Char(','))));
    // Status1 must not be offered among the measured values.
    QVERIFY(!measured.contains(QStringLiteral("Status1")));

    QTRY_VERIFY(!m_live->preview()->textEdit()->toPlainText().isEmpty());
    QVERIFY(m_live->preview()->textEdit()->toPlainText().startsWith(QLatin1String("240;Orvand GmbH\n")));
    const QString log = m_live->statusView()->textEdit()->toPlainText();
    QVERIFY2(log.contains(QLatin1String("Demo Connection: Demo Device: Opening connection succeed.")),
             qPrintable(log));

    // A second click on the polled device closes it.
    QTest::mouseClick(m_live->deviceControl()->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_live->statusView()->textEdit()->toPlainText().contains(
                                 QLatin1String("Demo Device: Closing connection succeed.")),
                             15000);
    // Closing has to end the polling too; otherwise the next repeated write would go to a device
    // that is no longer open.
    QVERIFY(!m_live->connectionManager()->isRepeatedWriteActive());
    // The measurement section goes with the device, and one section remains.
    QTRY_COMPARE(m_live->dataView()->widget()->count(), 1);
}

void TstLiveWindow::bluetoothSmartDeviceIsFoundAndOpenedByClicking()
{
    // The radio adapter is simulated on a socket that the access functions pick up.
    const QString socketPath = m_dir->filePath(QStringLiteral("adapter.socket"));
    // A local object, so it ends with this method, before cleanup() runs. That is why the window
    // is taken down by hand at the end.
    SimulatorProcess adapter(SimulatorProcess::RadioAdapter);
    QVERIFY(adapter.start({QStringLiteral("--socket"), socketPath, QStringLiteral("--quiet")}));
    QCOMPARE(adapter.portPath(), socketPath);
    // Set before the window starts, so that its connection to the radio adapter finds the
    // simulated one.
    qputenv("TELVIX_HID_ADAPTER", socketPath.toLocal8Bit());
    startWindow({});

    const QString kindName = QStringLiteral("Bluetooth Smart (Orvand USB-HID-Dongle)");
    Orvand::ConnectionControlWidget *connections = m_live->connectionControl();
    Orvand::StatusCheckBox *bluetooth = nullptr;
    const QList<Orvand::StatusCheckBox *> kinds = connections->checkBoxes();
    for (Orvand::StatusCheckBox *kind : kinds) {
        if (kind->text() == kindName)
            bluetooth = kind;
        else if (kind->isChecked())
            QTest::mouseClick(kind, Qt::LeftButton);
    }
    QVERIFY(bluetooth && bluetooth->isChecked());
    QTest::mouseClick(connections->searchButton(), Qt::LeftButton);
    // The simulated adapter offers three instruments, and finding them over the radio takes longer
    // than the demo search, hence the longer limit.
    QTRY_COMPARE_WITH_TIMEOUT(m_live->deviceControl()->buttons().size(), 3, 30000);
    Orvand::StatusPushButton *device = m_live->deviceControl()->buttons().first();
    QCOMPARE(device->text(), QStringLiteral("Meter\r\n12345\r\n") + kindName);

    QTest::mouseClick(device, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_live->tabs()->currentIndex(), m_live->dataPageIndex(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_live->dataView()->widget()->count() >= 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_live->preview()->textEdit()->toPlainText().startsWith(QLatin1String("240;Orvand GmbH\n")), 30000);

    m_live->onAboutToQuit(); // drops the device connection while the adapter still answers
    // From here on cleanup() finds no window and skips its own shutdown. The adapter is killed
    // last, after nothing can be talking to it.
    m_live.reset();
    qunsetenv("TELVIX_HID_ADAPTER");
    adapter.kill();
}

void TstLiveWindow::singleMeasurementSavesExactlyTheGivenFile()
{
    const QString target = m_dir->filePath(QStringLiteral("single result.xml"));
    // Opening a temporary file object creates the file empty and closes it again at the end of the
    // statement.
    QVERIFY(QFile(target).open(QIODevice::WriteOnly)); // the console program's placeholder
    startWindow({QStringLiteral("--outputformat"), QStringLiteral("ZIV"), QStringLiteral("--outputfile"), target});
    Orvand::OutputFileChooserWidget *fileChooser =
        qobject_cast<Orvand::OutputFileChooserWidget *>(m_live->outputFileChooser());
    auto *formatChooser = qobject_cast<Orvand::OutputFormatChooserWidget *>(m_live->outputFormatChooser());
    QVERIFY(fileChooser && formatChooser);
    // The format and the file are given by the caller, so the user must not be able to change
    // either, and no name may be generated.
    QVERIFY(!formatChooser->widget()->isEnabled());
    QCOMPARE(formatChooser->comboBox()->currentText(), QStringLiteral("ZIV (german association of chimney sweeps)"));
    QVERIFY(!fileChooser->optionsWidget()->isEnabled());
    QVERIFY(!fileChooser->autogenerateCheckBox()->isChecked());
    QVERIFY(!fileChooser->saveButton()->isEnabled()); // nothing measured yet

    openDemoDevice();
    // The device button shows 99999, whereas this number stands in the measured data. Seeing it in
    // the preview means that an answer has gone through the converter.
    QTRY_VERIFY_WITH_TIMEOUT(m_live->preview()->textEdit()->toPlainText().contains(QLatin1String("01-44-00000")),
                             15000);
    QVERIFY(fileChooser->saveButton()->isEnabled());

    // The hook fails the test if a file dialog comes up: with a given file, saving must go
    // straight to it. A message box passes the hook and is recorded.
    ModalAnswerer answerer([](QWidget *dialog) { QVERIFY(!qobject_cast<QFileDialog *>(dialog)); });
    QTest::mouseClick(fileChooser->saveButton(), Qt::LeftButton);
    // The click returns after the box has been answered, so the list is complete here. It must
    // hold this one text and nothing else.
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("Saving data succeeded.")});
    const QString log = m_live->statusView()->textEdit()->toPlainText();
    QVERIFY2(log.contains(QStringLiteral(": Saved ZIV data to %1.").arg(target)), qPrintable(log));

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    QXmlStreamReader xml(document);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("SingleResult"));
    QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("urn:ZIV-schema"));
    // Reads on to the end, because the reader reports a mistake in the document when it reaches it
    // and not before.
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(document.contains("<SerialNumber>01-44-00000</SerialNumber>"));
    QVERIFY(document.contains("<TransmissionState>STATE_OK</TransmissionState>"));
    // The folder still holds the one file, so nothing was written beside it under another name.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("single result.xml")});
    // The file of a single run must not become the user's remembered folder for later starts.
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/fileOrPath")));
}

// Under a single-measurement run the caller's "nothing saved" result must survive a
// save without data: a ZIV document of an empty set would claim success.
void TstLiveWindow::withoutDataNothingIsSavedOrCopied()
{
    const QString target = m_dir->filePath(QStringLiteral("single result.xml"));
    {
        // The inner block closes the file, so that its text is on the disk before the program
        // starts. The text serves as a mark: any write by the program would replace it.
        QFile placeholder(target);
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
        placeholder.write("placeholder");
    }
    startWindow({QStringLiteral("--outputformat"), QStringLiteral("ZIV"), QStringLiteral("--outputfile"), target});
    auto *fileChooser = qobject_cast<Orvand::OutputFileChooserWidget *>(m_live->outputFileChooser());
    QVERIFY(fileChooser);
    QPushButton *copyButton = m_live->clipboardOutput()->copyButton();
    QVERIFY(!fileChooser->saveButton()->isEnabled());
    QVERIFY(!copyButton->isEnabled());
    // Even without data the ZIV document is not empty and reports success. An empty text is
    // therefore no sign of missing data, and saving and copying have to ask for the data
    // themselves.
    QVERIFY(m_live->preview()->textEdit()->toPlainText().contains(QLatin1String("STATE_OK")));

    {
        // Each answerer lives in its own block: its list starts empty for the one save it watches,
        // and its timer ends with it.
        ModalAnswerer answerer;
        fileChooser->saveToFileRequested(); // as a shortcut or a script would, past the button
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("There are no data to save.")});
    }
    // Known text in the clipboard makes it visible if the copy puts in anything, even an empty
    // text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_live->clipboardOutput()->copyCurrentConvertedDataToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // Data come and go with the device.
    openDemoDevice();
    QTRY_VERIFY_WITH_TIMEOUT(copyButton->isEnabled() && fileChooser->saveButton()->isEnabled(), 15000);
    QTest::mouseClick(m_live->deviceControl()->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!copyButton->isEnabled() && !fileChooser->saveButton()->isEnabled(), 15000);
    {
        // Closing the device must bring back the refusal, so data from before may not be saved
        // afterwards either.
        ModalAnswerer answerer;
        fileChooser->saveToFileRequested();
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("There are no data to save.")});
    }
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Neither attempt to save has touched the file, and neither has the time with the device open,
    // during which nothing was saved.
    QCOMPARE(file.readAll(), QByteArray("placeholder"));
}

void TstLiveWindow::saveDialogPausesTheLiveViews()
{
    startWindow({});
    openDemoDevice();
    // The preview stands on another page: it is read as it would be shown.
    const auto previewText = [this] { return m_live->preview()->textEdit()->toPlainText(); };
    QTRY_VERIFY_WITH_TIMEOUT(!previewText().isEmpty(), 15000);

    // These start at values that fail the checks below if the dialog never comes up, except
    // previewStayed, which means something together with the other two.
    int answersDuringDialog = 0;
    QString previewAtStart;
    bool previewStayed = true;
    bool viewPaused = false;
    // Started without an output file, the program asks for one. The hook runs while that dialog is
    // open, and its waiting loop keeps handling events, so the polling goes on meanwhile.
    ModalAnswerer answerer([&](QWidget *dialog) {
        QVERIFY(qobject_cast<QFileDialog *>(dialog));
        previewAtStart = previewText();
        viewPaused = !m_live->dataView()->updatesActive();
        // Made after the preview was read, so it counts answers that came in later and that the
        // preview had every chance to show.
        QSignalSpy answers(m_live->dataModel(), &Orvand::PlainDataModel::dataChanged);
        // Two polls at least arrive while the user looks at the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(answers.size() >= 2, 15000);
        answersDuringDialog = answers.size();
        previewStayed = previewText() == previewAtStart;
    });
    auto *fileChooser = qobject_cast<Orvand::OutputFileChooserWidget *>(m_live->outputFileChooser());
    QTest::mouseClick(fileChooser->saveButton(), Qt::LeftButton);

    // Checked again out here, because the count stays 0 if the hook was never called.
    QVERIFY(answersDuringDialog >= 2);
    QVERIFY(viewPaused);
    QVERIFY(previewStayed);
    QVERIFY(m_live->dataView()->updatesActive());
    // The text edit keeps lines, not their CR LF ends.
    QCOMPARE(previewText(),
             m_live->converterManager()->convertedData().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Once the dialog is closed the preview must catch up with the answers it held back, not wait
    // with the old text.
    QVERIFY(previewText() != previewAtStart);
    // The dialog was turned down, so no file may have been written.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

// The views on pages not shown follow the answers only when their page opens, and show
// the newest answer at once then, never an older one.
void TstLiveWindow::hiddenViewsShowTheNewestAnswerWhenOpened()
{
    startWindow({});
    QTextEdit *preview = m_live->preview()->textEdit();
    QToolBox *sections = m_live->dataView()->widget();
    openDemoDevice();
    QTabWidget *tabs = m_live->tabs();
    // With the trend page in front, both the preview and the data page are hidden while the next
    // two answers come in.
    tabs->setCurrentIndex(tabs->indexOf(m_live->trendView()->widget()));
    QSignalSpy answers(m_live->dataModel(), &Orvand::PlainDataModel::dataChanged);
    QTRY_VERIFY_WITH_TIMEOUT(answers.size() >= 2, 15000);

    // Between opening the page and comparing, no events are handled. The preview must therefore be
    // filled by the change of page itself, and no new answer can slip in between the two texts
    // compared.
    tabs->setCurrentIndex(2);
    // Two empty texts would also be equal, so the comparison below is worth something only with
    // data.
    QVERIFY(!m_live->converterManager()->convertedData().isEmpty());
    QCOMPARE(preview->toPlainText(),
             m_live->converterManager()->convertedData().replace(QLatin1String("\r\n"), QLatin1String("\n")));

    tabs->setCurrentIndex(m_live->dataPageIndex());
    // The expected sections are worked out afresh from the model and compared with the widget by
    // position: group 0 with page 0 and so on, first the titles, then the names of the visible
    // cells.
    const QList<Orvand::DataView::Group> groups = Orvand::DataView::groups(m_live->dataModel()->sortedByIndex());
    QCOMPARE(sections->count(), groups.size());
    for (int page = 0; page < groups.size(); ++page) {
        QCOMPARE(sections->itemText(page), groups.at(page).title);
        QStringList names;
        for (const Telvix::DataItem &item : groups.at(page).items)
            names.append(item.name);
        QCOMPARE(visibleCellTitles(m_live->dataView()->pages().at(page)), names);
    }
}

void TstLiveWindow::debugShowsTheRawData()
{
    startWindow({});
    // isHidden() looks at the widget's own setting. isVisible() would be false in any case while
    // the widget's page is not in front.
    QVERIFY(m_live->rawDataView()->widget()->isHidden());
    // Two starts in one test: the first window goes the same way as in cleanup(), and the settings
    // stay, so the option is what makes the difference.
    m_live->onAboutToQuit();
    m_live.reset();

    startWindow({QStringLiteral("--debug")});
    QVERIFY(!m_live->rawDataView()->widget()->isHidden());
    openDemoDevice();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_live->rawDataView()->textEdit()->toPlainText().startsWith(QLatin1String("240;Orvand GmbH")), 15000);
    QTRY_VERIFY(m_live->statusView()->textEdit()->toPlainText().contains(QLatin1String("Received ")));
}

void TstLiveWindow::aboutButtonShowsTheAboutBox()
{
    startWindow({});
    ModalAnswerer answerer;
    QTest::mouseClick(m_live->aboutButton(), Qt::LeftButton);
    // One box and no second one. Of the version just the label is compared, so a new version needs
    // no change here.
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(answerer.texts.first().startsWith(QLatin1String("Telvix live\r\nDisplays and exports live data")));
    QVERIFY(answerer.texts.first().contains(QLatin1String("Program version: ")));
}

void TstLiveWindow::longBoxesFitTheScreen_data()
{
    // The last column is what runEventLoop() must return: false for the help, after which the
    // program ends, and true after a mistake, which is explained and then lets the program go on.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<bool>("runEventLoop");

    QTest::newRow("help") << QStringList{"--help"} << "" << false;
    QTest::newRow("mistake explained by the help")
        << QStringList{"--colour"} << "Application called with incorrect parameters. Unknown option 'colour'."
        << true;
}

// The help text is taller than an 800-pixel screen; its box must still show the OK
// button, and the whole text must be there to scroll through.
void TstLiveWindow::longBoxesFitTheScreen()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, headline);
    QFETCH(bool, runEventLoop);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.height() <= 800, "the offscreen screen is expected to be small");
    QStringList shownTexts;
    QStringList labels;
    QRect boxGeometry;
    bool okVisible = false;
    // The box is gone by the time the checks run, so the hook copies what they need: its geometry
    // with the frame, its texts and whether OK can be seen.
    ModalAnswerer answerer([&](QWidget *dialog) {
        boxGeometry = dialog->frameGeometry();
        if (auto *text = dialog->findChild<QPlainTextEdit *>())
            shownTexts.append(text->toPlainText());
        const QList<QLabel *> found = dialog->findChildren<QLabel *>();
        for (QLabel *label : found) {
            // Labels without a text, such as one that shows a picture, are left out, so the help
            // box is expected to yield an empty list.
            if (!label->text().isEmpty())
                labels.append(label->text());
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        okVisible = buttons && buttons->button(QDialogButtonBox::Ok)
            && buttons->button(QDialogButtonBox::Ok)->isVisible();
    });
    // startWindow() does not fit here: the box comes up inside runEventLoop(), and for the help
    // that call returns false.
    m_live = std::make_unique<TelvixLiveWidget>(qApp, QStringList{QStringLiteral("Telvix_live")} + arguments);
    QCOMPARE(m_live->runEventLoop(), runEventLoop);

    QCOMPARE(shownTexts.size(), 1);
    // The text edit hands back plain line feeds, so the help text is compared without its CR LF.
    // The copy keeps the original from being changed by replace().
    QCOMPARE(shownTexts.first(), QString(m_live->helpText()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QCOMPARE(labels, headline.isEmpty() ? QStringList() : QStringList{headline});
    QVERIFY(okVisible);
    QVERIFY2(available.contains(boxGeometry), qPrintable(QStringLiteral("box %1,%2 %3x%4 on a screen of %5x%6")
                                                            .arg(boxGeometry.x())
                                                            .arg(boxGeometry.y())
                                                            .arg(boxGeometry.width())
                                                            .arg(boxGeometry.height())
                                                            .arg(available.width())
                                                            .arg(available.height())));
}

void TstLiveWindow::trendPagePlotsEveryAnswerAndExports()
{
    startWindow({});
    QTabWidget *tabs = m_live->tabs();
    Orvand::TrendViewWidget *trend = m_live->trendView();
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(4), QStringLiteral("Trend"));
    QCOMPARE(tabs->widget(4), trend->widget());
    openDemoDevice();
    tabs->setCurrentIndex(4);

    // The order matters: the position in this list is both the row in the quantity list and the
    // number of the chart. Below, 3 stands for O2 and 4 for CO.
    const QStringList quantities = {"Pressure [hPa]", "Temperature 1 [°C]", "Temperature 2 [°C]", "O2 [Vol. %]",
                                    "CO [ppm]"};
    QTRY_COMPARE_WITH_TIMEOUT(trend->quantityList()->count(), quantities.size(), 15000);
    for (int row = 0; row < quantities.size(); ++row) {
        QCOMPARE(trend->quantityList()->item(row)->text(), quantities.at(row));
        QVERIFY(trend->chartView(row)->isVisible());
    }
    // The time axis has its room below the plot.
    QtCharts::QChart *chart = trend->chartView(0)->chart();
    // The plot area has to leave at least the height of one line of axis labels below it. The
    // layout may settle late, hence the waiting.
    QTRY_VERIFY(chart->plotArea().bottom() + QFontMetricsF(chart->axes(Qt::Horizontal).first()->labelsFont()).height()
                < chart->size().height());
    // Each answer adds one point to every plot.
    const int before = trend->plottedPointCount(3);
    QVERIFY(before >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(trend->plottedPointCount(3) >= before + 2, 15000);
    // One point for each recorded answer: so few answers must not be thinned yet.
    QTRY_COMPARE(trend->plottedPointCount(3), trend->recorder().answerTimes().size());

    // Paused, the plots stand still while the recording goes on.
    QTest::mouseClick(trend->pauseButton(), Qt::LeftButton);
    QCOMPARE(trend->pauseButton()->text(), QStringLiteral("Resume"));
    const int paused = trend->plottedPointCount(3);
    QSignalSpy answers(m_live->dataModel(), &Orvand::PlainDataModel::dataChanged);
    QTRY_VERIFY_WITH_TIMEOUT(answers.size() >= 2, 15000);
    QCOMPARE(trend->plottedPointCount(3), paused);
    QTest::mouseClick(trend->pauseButton(), Qt::LeftButton);
    // No waiting here: at least two answers were recorded during the pause, and resuming must draw
    // them at once instead of starting with the next answer.
    QVERIFY(trend->plottedPointCount(3) >= paused + 2);

    // Unticked, a plot goes away.
    QListWidgetItem *co = trend->quantityList()->item(4);
    co->setCheckState(Qt::Unchecked);
    QVERIFY(!trend->chartView(4)->isVisible());
    // The setting holds a number for the quantity, 27 for CO, and not its row 4, which depends on
    // what else the device measures.
    QCOMPARE(QSettings().value(QStringLiteral("TrendView/hiddenQuantities")).toStringList(), QStringList{"27"});

    // Clicks a save button and fills in the file dialog from the hook. The click returns after the
    // dialog has closed and the file has been written; no message box may have come up on the way.
    auto saveThrough = [&](QPushButton *button, const QString &fileName) {
        ModalAnswerer answerer([&](QWidget *dialog) {
            auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(fileDialog);
            // Typed as a user would: a selection made in code may be replaced while the
            // dialog is still reading the folder.
            auto *nameEdit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Found by the object name that Qt's own file dialog gives its name field; a dialog of
            // the desktop would have no such child.
            QVERIFY(nameEdit);
            nameEdit->setText(fileName);
            // Called by name, because QFileDialog keeps accept() protected.
            QMetaObject::invokeMethod(fileDialog, "accept");
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList());
    };
    const QString png = m_dir->filePath(QStringLiteral("trend.png"));
    saveThrough(trend->savePlotButton(), png);
    const QImage image(png);
    QVERIFY(!image.isNull());
    // The four charts still shown, one below the other.
    QCOMPARE(image.width(), trend->plotImage().width());
    // CO is unticked, so four charts belong in the picture. At their least height h they make
    // about 4h: three charts of that height would give 3h and fail the lower limit, and five at
    // least 5h and fail the upper one.
    const int chartHeight = trend->chartView(0)->minimumHeight();
    QVERIFY2(image.height() > 3 * chartHeight && image.height() < 5 * chartHeight,
             qPrintable(QString::number(image.height())));

    const QString csv = m_dir->filePath(QStringLiteral("trend.csv"));
    saveThrough(trend->saveSeriesButton(), csv);
    QFile file(csv);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QDir(m_dir->path()).entryList().join(QLatin1Char(','))));
    // The last line also ends in CR LF, which would give an empty entry at the end.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 5);
    QStringList header;
    // All five quantities are expected, CO included: unticking a quantity takes away its plot, not
    // its column in the file.
    for (const QString &quantity : quantities)
        header.append(quantity + QLatin1String(" (Pressure Measurement)"));
    QCOMPARE(lines.first(), QStringLiteral("Time;") + header.join(QLatin1Char(';')));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(QLatin1Char(';'));
        QCOMPARE(fields.size(), quantities.size() + 1);
        QVERIFY(QDateTime::fromString(fields.first(), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).isValid());
        for (const QString &field : fields.mid(1)) {
            bool number = false;
            field.toDouble(&number);
            QVERIFY2(number, qPrintable(line));
        }
    }

    // Closing the device leaves the history to look at and to save.
    const int recorded = trend->recorder().answerTimes().size();
    // Set up before the click, so that the close action is not missed however soon it starts.
    QSignalSpy actions(m_live->connectionManager(), &Orvand::ConnectionModelManager::currentActionChanged);
    QTest::mouseClick(m_live->deviceControl()->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(actions.cbegin(), actions.cend(),
                                         [](const QList<QVariant> &signal) {
                                             // The signal's first argument is the kind of action.
                                             // Others may be reported before it, so the whole list
                                             // is searched.
                                             return signal.first().value<Orvand::ConnectionModel::ActionType>()
                                                 == Orvand::ConnectionModel::ActionClose;
                                         }),
                             15000);
    // The unticked CO plot still counts: it is hidden, not removed.
    QCOMPARE(trend->plotCount(), quantities.size());
    // Not an exact number, because one more answer may still come in before the device is closed.
    QVERIFY(trend->recorder().answerTimes().size() >= recorded);
    QVERIFY(trend->saveSeriesButton()->isEnabled());
}

void TstLiveWindow::trendPageThinsALongHistoryButKeepsItsPeaks()
{
    startWindow({});
    Orvand::TrendViewWidget *trend = m_live->trendView();
    m_live->tabs()->setCurrentWidget(trend->widget());
    // Forty minutes of O2 around 5 %, with one short drop and one short peak.
    Orvand::StructuredDataModel parser(nullptr);
    // 4800 answers at 500 ms each make 2,400,000 ms, which is forty minutes. The times are made up
    // and handed over with the answers, so the test does not have to wait for them.
    const int answers = 4800;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - answers * 500;
    // The points that the chart really holds, as opposed to those recorded. The answers carry a
    // single quantity, so one line is expected; any other number of lines gives an empty list.
    auto shownPoints = [&] {
        const QList<QtCharts::QAbstractSeries *> lines = trend->chartView(0)->chart()->series();
        return lines.size() == 1 ? static_cast<QtCharts::QLineSeries *>(lines.first())->pointsVector()
                                 : QVector<QPointF>();
    };
    for (int answer = 0; answer < answers; ++answer) {
        // Ordinary values go round from 5.0 to 5.6 in steps of 0.1. Answer 1234 drops to 0.5 and
        // answer 3000 rises to 20.9, each for one answer, so thinning that simply leaves out
        // points would most likely lose them.
        const double o2 = answer == 1234 ? 0.5 : answer == 3000 ? 20.9 : 5 + (answer % 7) * 0.1;
        // The value goes through the real parser as a short DATA1 text, so the trend gets its
        // items in the same form as from a device.
        parser.onReceivedDataChanged(QStringLiteral("115;14\r\n26;%1\r\n").arg(o2), nullptr, QString(),
                                     QStringLiteral("DATA1"));
        const QPointF point(double(start + answer * 500), o2);
        trend->recordAnswer(parser.sortedByIndex(), qint64(point.x()));
        // The line always ends at the newest value, also right after it was thinned.
        if (answer >= answers - 200)
            QCOMPARE(shownPoints().last(), point);
    }
    QCOMPARE(trend->plotCount(), 1);
    const QVector<QPointF> points = shownPoints();
    // The limits show that 4800 answers were thinned, yet not down to a handful of points.
    QVERIFY2(points.size() > 100 && points.size() <= 1200, qPrintable(QString::number(points.size())));
    // Keeping peaks must not put them in the wrong place: the times may not run backwards along
    // the line.
    QVERIFY(std::is_sorted(points.cbegin(), points.cend(),
                           [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }));
    QCOMPARE(points.first(), QPointF(double(start), 5.0));
    // The drop lies 617 seconds after the start and the peak 1500 seconds. Both must still be
    // there with their exact time and value.
    QVERIFY(points.contains(QPointF(double(start + 1234 * 500), 0.5)));
    QVERIFY(points.contains(QPointF(double(start + 3000 * 500), 20.9)));
}

// A log at its end shows each new line, also after the user has been on another page
// while lines came in; a log the user scrolled up stays where the user put it.
void TstLiveWindow::statusLogFollowsFromItsEndOnly()
{
    startWindow({});
    QTabWidget *tabs = m_live->tabs();
    QPlainTextEdit *log = m_live->statusView()->textEdit();
    QScrollBar *scrollBar = log->verticalScrollBar();
    // The page is looked for by its title, so the test does not depend on the order of the tabs.
    int statusPage = -1;
    for (int page = 0; page < tabs->count(); ++page) {
        if (tabs->tabText(page) == QLatin1String("Status"))
            statusPage = page;
    }
    QVERIFY(statusPage >= 0);
    int number = 0;
    // The lines are long enough to wrap in a narrow window, and they are numbered through the
    // whole test.
    auto appendLines = [&](int count) {
        for (int line = 0; line < count; ++line)
            m_live->statusView()->appendLine(
                QStringLiteral("12:00:00: Demo Connection: Demo Device: Writing data failed (ERROR: Received "
                               "invalid data), line %1.")
                    .arg(++number));
    };
    // The line at the bottom of the view is the log's last.
    auto lastLineShown = [&] {
        // Asks for the line that is really drawn at the lower edge. The scroll bar alone would not
        // do, since its range may not yet fit the text after a change of width.
        return log->cursorForPosition(QPoint(2, log->viewport()->height() - 2)).blockNumber() == log->blockCount() - 1;
    };

    tabs->setCurrentIndex(statusPage);
    appendLines(100);
    QTRY_VERIFY(scrollBar->maximum() > 0);
    QTRY_VERIFY(lastLineShown());
    QCOMPARE(scrollBar->value(), scrollBar->maximum());

    // The first visit changes just the text. The other two also make the window smaller by 120 by
    // 40 pixels while the log is hidden, with new lines both before and after that.
    for (int visit = 0; visit < 3; ++visit) {
        tabs->setCurrentIndex(0);
        appendLines(100);
        QCoreApplication::processEvents();
        // The window made narrower meanwhile: the log's lines wrap anew when it comes back.
        if (visit > 0)
            m_live->mainWindow()->resize(m_live->mainWindow()->size() - QSize(120, 40));
        appendLines(100);
        tabs->setCurrentIndex(statusPage);
        QTRY_VERIFY2(lastLineShown(), qPrintable(QStringLiteral("visit %1: at %2 of %3")
                                                    .arg(visit)
                                                    .arg(scrollBar->value())
                                                    .arg(scrollBar->maximum())));
        appendLines(10);
        QTRY_VERIFY(lastLineShown());
    }

    // Scrolled up, the log stays put, here and after a visit elsewhere.
    QTest::keyClick(log, Qt::Key_PageUp);
    // New lines are added at the end, so an unchanged scroll value means that the same text stays
    // in view.
    const int kept = scrollBar->value();
    QVERIFY(kept < scrollBar->maximum());
    int maximum = scrollBar->maximum();
    appendLines(100);
    // Waits until the range has grown, which proves that the new lines have arrived before the
    // position is compared.
    QTRY_VERIFY(!lastLineShown() && scrollBar->maximum() > maximum);
    QCOMPARE(scrollBar->value(), kept);
    maximum = scrollBar->maximum();
    tabs->setCurrentIndex(0);
    appendLines(100);
    tabs->setCurrentIndex(statusPage);
    QTRY_VERIFY(!lastLineShown() && scrollBar->maximum() > maximum);
    QCOMPARE(scrollBar->value(), kept);

    // Back at the end, it follows again.
    QTest::keyClick(log, Qt::Key_End);
    // Reaching the end with the keyboard is enough to make the log follow again; the next round on
    // another page checks that.
    QCOMPARE(scrollBar->value(), scrollBar->maximum());
    tabs->setCurrentIndex(0);
    appendLines(100);
    tabs->setCurrentIndex(statusPage);
    QTRY_VERIFY(lastLineShown());
}

// A long log, as a lost device leaves it: the scroll bar at its end shows the last
// lines, and the wheel moves the text by whole lines, the thumb with it.
void TstLiveWindow::statusLogScrollBarShowsWhereTheLogIs()
{
    startWindow({});
    m_live->tabs()->setCurrentIndex(3);
    QPlainTextEdit *log = m_live->statusView()->textEdit();
    QScrollBar *scrollBar = log->verticalScrollBar();
    // These lines are short and do not wrap, so one line of text is one step of the scroll bar.
    for (int line = 1; line <= 3000; ++line)
        m_live->statusView()->appendLine(QStringLiteral("12:00:00: Serial Connection: line %1.").arg(line));
    QTRY_COMPARE(scrollBar->value(), scrollBar->maximum());
    // Block numbers count from 0, the lines here from 1, so that the last one equals blockCount().
    auto firstShownLine = [&] { return log->cursorForPosition(QPoint(2, 2)).blockNumber() + 1; };
    auto lastShownLine = [&] { return log->cursorForPosition(QPoint(2, log->viewport()->height() - 2)).blockNumber() + 1; };
    QCOMPARE(lastShownLine(), log->blockCount());
    // Together with the check above: fewer than 40 lines lie between the top and the end, so the
    // view shows the very end of the log.
    QVERIFY2(firstShownLine() > log->blockCount() - 40, qPrintable(QString::number(firstShownLine())));

    const int first = firstShownLine();
    const int value = scrollBar->value();
    // An angle of 120 is one notch of an ordinary mouse wheel, and a positive one turns the text
    // back towards its beginning.
    QWheelEvent notch(QPointF(10, 10), QPointF(log->viewport()->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(log->viewport(), &notch);
    const int step = QApplication::wheelScrollLines();
    QCOMPARE(firstShownLine(), first - step);
    QCOMPARE(scrollBar->value(), value - step);
    QVERIFY(lastShownLine() < log->blockCount());
}

// A device's measured values are shown open; the folded sections open with the
// keyboard, and the values that the opened section holds can be scrolled to.
void TstLiveWindow::keyboardOpensTheMeasurementSections()
{
    startWindow({});
    openDemoDevice();
    // Key presses reach the focus widget of the active window, so the window has to be active
    // before the Tab chain is walked.
    m_live->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_live->mainWindow()));
    QToolBox *sections = m_live->dataView()->widget();
    QTRY_COMPARE_WITH_TIMEOUT(sections->count(), 2, 15000);
    // The measurement is open without any action of the user.
    QCOMPARE(sections->currentIndex(), 1);

    QWidget *tabBar = m_live->tabs()->tabBar();
    QList<QWidget *> chain = tabChain(tabBar);
    // A section's header is a button directly inside the tool box. The search goes through the Tab
    // chain and not through all children, so a header that is found can also be reached with the
    // keyboard.
    auto header = [&](const QString &title) -> QAbstractButton * {
        for (QWidget *widget : qAsConst(chain)) {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (button && button->parentWidget() == sections && button->text() == title)
                return button;
        }
        return nullptr;
    };
    QAbstractButton *measurement = header(QStringLiteral("Pressure Measurement"));
    QVERIFY2(header(QStringLiteral("Device Informations")) && measurement, qPrintable(describe(chain)));
    // The sections come before the buttons below them.
    QVERIFY(chain.indexOf(measurement) < chain.indexOf(m_live->clipboardOutput()->copyButton()));
    QVERIFY(chain.indexOf(m_live->clipboardOutput()->copyButton()) >= 0);

    QAbstractButton *deviceInformation = header(QStringLiteral("Device Informations"));
    deviceInformation->setFocus(Qt::TabFocusReason);
    QTest::keyClick(deviceInformation, Qt::Key_Space);
    QCOMPARE(sections->currentIndex(), 0);
    // Opening a section by hand also records it as the one to open by preference.
    QCOMPARE(Orvand::DataView::preferredOpenPage(), 0);
    measurement->setFocus(Qt::TabFocusReason);
    QTest::keyClick(measurement, Qt::Key_Space);
    QCOMPARE(sections->currentIndex(), 1);
    Orvand::DataGroupWidget *page = m_live->dataView()->pages().at(1);
    QTRY_VERIFY(page->scrollArea()->isVisible());
    QVERIFY(visibleCellTitles(page).contains(QStringLiteral("O2")));
    // From an open header the next stop is the scroll area with the values, where the keys can
    // scroll.
    QTest::keyClick(measurement, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->scrollArea());
}

void TstLiveWindow::ctrlQClosesTheWindow()
{
    startWindow({});
    // Away from the first page, to show that the shortcut belongs to the window and not to one
    // page.
    m_live->tabs()->setCurrentIndex(m_live->dataPageIndex());
    m_live->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_live->mainWindow()));
    // If no widget has the focus, the key goes to the window itself, since keyClick() needs a
    // receiver.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_live->mainWindow(), Qt::Key_Q,
                    Qt::ControlModifier);
    QTRY_VERIFY(!m_live->mainWindow()->isVisible());
}

// The values of a flue-gas answer with two programs, each section in turn, at the
// window's default and smallest size: no value is cut on the right.
void TstLiveWindow::valuesAreReadableInTheSmallestWindow()
{
    startWindow({});
    m_live->mainWindow()->resize(640, 480);
    m_live->tabs()->setCurrentIndex(m_live->dataPageIndex());
    // The recorded answer is handed straight to the model, as if a device had sent it, so no
    // connection takes part.
    m_live->dataModel()->onReceivedDataChanged(QString::fromLatin1(demoAnswer("measurement_KorontaSTX.txt")), nullptr,
                                               QStringLiteral("COM1"), QStringLiteral("DATA1"));
    QToolBox *sections = m_live->dataView()->widget();
    // One section for the device and one for each of the two programs.
    QCOMPARE(sections->count(), 3);
    for (int section = 0; section < sections->count(); ++section) {
        sections->setCurrentIndex(section);
        Orvand::DataGroupWidget *page = m_live->dataView()->pages().at(section);
        QWidget *viewport = page->scrollArea()->viewport();
        QTRY_VERIFY(page->scrollArea()->isVisible());
        const QList<Orvand::SingleDataWidget *> cells = page->cells();
        for (Orvand::SingleDataWidget *cell : cells) {
            // A page may hold cells that are hidden at the moment; those have no value to read.
            if (!cell->isVisibleTo(page))
                continue;
            // Scrolled into view as a keyboard user would, so that only the width counts.
            page->scrollArea()->ensureWidgetVisible(cell, 0, 0);
            // The size of a cell may settle after its section has opened, so the check is
            // repeated. cutValue() also supplies the reason for the failure message.
            QTRY_VERIFY2(cutValue(cell, viewport).isEmpty(), qPrintable(cutValue(cell, viewport)));
        }
    }
}

void TstLiveWindow::cellsFollowProgramsAnsweringInTurn_data()
{
    // A default QSize is invalid and stands for leaving the window as it is.
    QTest::addColumn<QSize>("resizedTo"); // after each program was shown once
    QTest::newRow("same window") << QSize();
    QTest::newRow("smallest window meanwhile") << QSize(640, 480);
}

// An instrument answering from two measurement programs in turn: every answer shows
// its program's cells with the newest values, readable, and the keyboard focus stays
// on the cells.
void TstLiveWindow::cellsFollowProgramsAnsweringInTurn()
{
    QFETCH(QSize, resizedTo);
    startWindow({});
    m_live->tabs()->setCurrentIndex(m_live->dataPageIndex());
    m_live->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_live->mainWindow()));
    // Each round carries its own second in the time line, so the answers of one round differ from
    // those of the round before even where the recording is the same.
    for (int second = 1; second <= 3; ++second) {
        // Done in the second round, when the cells of both programs have been laid out once for
        // the old size and have to adapt.
        if (second == 2 && resizedTo.isValid())
            m_live->mainWindow()->resize(resizedTo);
        const QList<QString> answers = answersOfEachProgram(second);
        QCOMPARE(answers.size(), 2);
        for (const QString &answer : answers) {
            m_live->dataModel()->onReceivedDataChanged(answer, nullptr, QStringLiteral("COM1"),
                                                       QStringLiteral("DATA1"));
            // Section 0 is the device, so the program that has just answered is found on page 1,
            // whichever of the two it is.
            Orvand::DataGroupWidget *page = m_live->dataView()->pages().at(1);
            QTRY_VERIFY(page->scrollArea()->isVisible());
            // The focus is set once, at the very first answer. In the rounds after that it must
            // have stayed on the cells through every change of program.
            if (second == 1 && answer == answers.first())
                page->scrollArea()->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), page->scrollArea());
            const QList<Telvix::DataItem> items =
                Orvand::DataView::groups(m_live->dataModel()->sortedByIndex()).at(1).items;
            QStringList names;
            QStringList values;
            for (const Telvix::DataItem &item : items) {
                names.append(item.name);
                values.append(item.value.trimmed());
            }
            QCOMPARE(visibleCellTitles(page), names);
            const QList<Orvand::SingleDataWidget *> cells = page->cells();
            // The cells in use come first and in the order of the items, so both lists can be
            // walked by the same position.
            for (int position = 0; position < items.size(); ++position) {
                Orvand::SingleDataWidget *cell = cells.at(position);
                // The label holds rich text, in which characters such as "<" are written as
                // entities, so the value is looked for in that form.
                QVERIFY2(cell->label()->text().contains(values.at(position).toHtmlEscaped()),
                         qPrintable(cell->label()->text() + QStringLiteral(" lacks ") + values.at(position)));
                page->scrollArea()->ensureWidgetVisible(cell, 0, 0);
                QTRY_VERIFY2(cutValue(cell, page->scrollArea()->viewport()).isEmpty(),
                             qPrintable(cutValue(cell, page->scrollArea()->viewport())));
            }
        }
    }
}

// A tab typed into the preview would only spoil the text shown; Tab goes on to the
// next control.
void TstLiveWindow::tabLeavesTheOutputPreview()
{
    startWindow({});
    m_live->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_live->mainWindow()));
    // Page 2 holds the output preview, which is expected to be the last stop there.
    m_live->tabs()->setCurrentIndex(2);
    QTextEdit *preview = m_live->preview()->textEdit();
    const QString shown = preview->toPlainText();
    const QList<QWidget *> chain = tabChain(m_live->tabs()->tabBar());
    QVERIFY2(chain.contains(preview), qPrintable(describe(chain)));
    QCOMPARE(chain.last(), preview); // the last control of the page: Tab leaves it for the tab bar
    // Tells the two ends of the walk apart: the focus has come back to the tab bar and did not get
    // stuck in the preview.
    QCOMPARE(QApplication::focusWidget(), m_live->tabs()->tabBar());
    // A Tab that the preview took as input would show up as a changed text.
    QCOMPARE(preview->toPlainText(), shown);
}

// Tab goes through the Devices page as it is laid out: the connection kinds from top
// to bottom, the buttons beside them, the devices row by row, then About.
void TstLiveWindow::tabOnDevicesFollowsTheLayout()
{
    startWindow({});
    openDemoDevice();
    QTest::mouseClick(m_live->deviceControl()->buttons().first(), Qt::LeftButton); // closes it again
    // Opening the device has brought the data page to the front, so the window has to be taken
    // back.
    m_live->tabs()->setCurrentIndex(0);
    m_live->mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_live->mainWindow()));

    Orvand::ConnectionControlWidget *connections = m_live->connectionControl();
    QList<QWidget *> expected;
    const QList<Orvand::StatusCheckBox *> kinds = connections->checkBoxes();
    QCOMPARE(kinds.size(), 4);
    for (Orvand::StatusCheckBox *kind : kinds)
        expected.append(kind);
    expected << connections->resetButton() << connections->searchButton() << connections->findAutomaticallyBox();
    // A closed device stays in the list, which gives the page a device button to walk over.
    const QList<Orvand::StatusPushButton *> devices = m_live->deviceControl()->buttons();
    QCOMPARE(devices.size(), 1);
    for (Orvand::StatusPushButton *device : devices)
        expected.append(device);
    expected.append(m_live->aboutButton());
    const QList<QWidget *> chain = tabChain(m_live->tabs()->tabBar());
    // The whole chain is compared, so a control too many, one missing or two exchanged all fail,
    // and the message shows both lists.
    QVERIFY2(chain == expected, qPrintable(describe(chain) + QStringLiteral("\n expected: ") + describe(expected)));
}

// A geometry saved on a larger screen opens within this one, which the offscreen
// platform makes 800 by 600 pixels large.
void TstLiveWindow::windowSavedOnALargerScreenFitsThisOne()
{
    // Written before the window is made, since it reads them at its start. Both the size of 1280
    // by 800 and the place at 1500, 900 lie outside the small screen.
    QSettings().setValue(QStringLiteral("TelvixLive/size"), QSize(1280, 800));
    QSettings().setValue(QStringLiteral("TelvixLive/position"), QPoint(1500, 900));
    startWindow({});
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.width() < 1280, "the offscreen screen is expected to be small");
    // With the frame, because a title bar outside the screen would leave nothing to drag the
    // window by.
    const QRect window = m_live->mainWindow()->frameGeometry();
    QVERIFY2(available.contains(window), qPrintable(QStringLiteral("window %1,%2 %3x%4")
                                                       .arg(window.x())
                                                       .arg(window.y())
                                                       .arg(window.width())
                                                       .arg(window.height())));
    // What the user changes from here on is kept as before.
    m_live->onAboutToQuit();
    // The size stored at the end is the fitted one and has replaced the 1280 by 800 from before.
    QCOMPARE(QSettings().value(QStringLiteral("TelvixLive/size")).toSize(), m_live->mainWindow()->size());
}

// Devices keep being added while the window is open: however many there are, the window
// keeps to a small screen's 480 pixels of height, and the keyboard reaches each device,
// the list scrolling to it.
void TstLiveWindow::manyDevicesFitTheSmallestWindow()
{
    startWindow({});
    m_live->tabs()->setCurrentIndex(0);
    // The devices differ in serial number, 10001 to 10024, and in address, and are handed directly
    // to the list without a search.
    Orvand::SearchResultList devices;
    for (int number = 1; number <= 24; ++number) {
        Orvand::SearchResult device;
        device.name = QStringLiteral("Meter");
        device.serialNumber = QString::number(10000 + number);
        device.address = QStringLiteral("/dev/ttyUSB%1").arg(number);
        devices.append(device);
    }
    m_live->deviceControl()->setDeviceButtons(devices);
    QMainWindow *window = m_live->mainWindow();
    window->resize(640, 480);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A list that demanded room for all its buttons would force the window to be higher than the
    // 480 pixels asked for.
    QTRY_COMPARE(window->height(), 480);

    const QList<Orvand::StatusPushButton *> buttons = m_live->deviceControl()->buttons();
    QCOMPARE(buttons.size(), devices.size());
    // Squeezed, a button would cut its three lines.
    QTRY_VERIFY2(buttons.last()->height() >= buttons.last()->sizeHint().height(),
                 qPrintable(QStringLiteral("%1 pixels high for %2")
                                .arg(buttons.last()->height())
                                .arg(buttons.last()->sizeHint().height())));
    // Once more after the buttons have got their full height, which must come from scrolling and
    // not from a taller window.
    QCOMPARE(window->height(), 480);
    buttons.first()->setFocus(Qt::TabFocusReason);
    // Each round checks the button that has the focus and then presses Tab, so the order of the
    // buttons is checked along with their visibility.
    for (Orvand::StatusPushButton *button : buttons) {
        QTRY_VERIFY(button->hasFocus());
        // In the window's coordinates, which change as the list scrolls to the focused button.
        const QRect shown = QRect(button->mapTo(window, QPoint(0, 0)), button->size());
        QVERIFY2(QRect(0, 0, window->width(), 480).contains(shown), qPrintable(button->text().simplified()));
        QCOMPARE(button->height(), buttons.last()->height());
        // The button sits on the list's content widget, and that in turn on the viewport of the
        // scroll area. A button inserted at another depth would need a different path here.
        QWidget *viewport = button->parentWidget()->parentWidget();
        // Inside the window is not enough: a button half scrolled out would lie there too, cut off
        // at the edge of the list.
        QVERIFY(QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size()).contains(shown));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// This form of the macro creates a QApplication, which the widgets need and which startWindow()
// passes on as qApp.
QTEST_MAIN(TstLiveWindow)
#include "tst_livewindow.moc"
