// The output chain's logic: format choice, generated file names, saving with and
// without dialog, the remembered choices, the preview and the clipboard.
#include "datamodelconvertermanager.h"
#include "livestructureddatamodel.h"
#include "outputclipboard.h"
#include "outputpreview.h"
#include "recorders.h"
#include "testsettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <memory>

namespace {


// Stands in for a visible preview by collecting the texts, so a test can check both what was shown
// and how often. Q_OBJECT in a .cpp file is why the generated .moc file is included at the very
// end.
class RecordingPreview : public Orvand::OutputPreview
{
    Q_OBJECT

public:
    using OutputPreview::OutputPreview;
    void showPreviewText(const QString &text) override { shown.append(text); }
    QStringList shown;
};

// A file that can't be opened reads as "<missing>" rather than as empty bytes, so a comparison
// tells an absent file from an empty one.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An absent key gives an invalid QVariant, which converts to false, 0 or an empty string. Tests
// that a choice was not stored therefore ask QSettings().contains() instead of comparing a value.
QVariant setting(const QString &key)
{
    return QSettings().value(key);
}

} // namespace

// Every test function, and every data row of one, runs between its own init() and cleanup(), with
// a new model, converter manager and folder. The tests feed answers in with receive(), drive a
// chooser, preview or clipboard object built on that pair, and check the recorded calls, the
// signals, the files and the stored settings.
class TstOutputChain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void generatedFileName_data();
    void generatedFileName();
    void saveWithDialogWritesTheChosenFile();
    void cancelledDialogWritesNothing();
    void withoutDataNothingIsWritten_data();
    void withoutDataNothingIsWritten();
    void failedSaveIsReportedAndNotRemembered_data();
    void failedSaveIsReportedAndNotRemembered();
    void fixedFileIsWrittenWithoutDialog_data();
    void fixedFileIsWrittenWithoutDialog();
    void writtenTextIsUtf8WithItsOwnLineEnds();
    void autogenerateSwitchedByTheUser();
    void autogenerateFromTheProgramIsNotRemembered();
    void formatChooserOffersAndRemembers();
    void storedFormatOutsideTheListIsIgnored();
    void previewPausesAndCatchesUp();
    void clipboardGetsTheConvertedText();

private:
    void receive(const QString &answer);
    std::unique_ptr<RecordingFileChooser> makeFileChooser();

    std::unique_ptr<TestSettings> m_settings;
    // Replacing the object in init() also deletes the previous test's folder with its files, as
    // QTemporaryDir removes its directory when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_converters, which is built on it, so that the implicit destruction in
    // reverse order also drops the converters first.
    std::unique_ptr<Orvand::StructuredDataModel> m_model;
    std::unique_ptr<Orvand::DataModelConverterManager> m_converters;
};

void TstOutputChain::initTestCase()
{
    // A default-constructed QSettings picks its store by these two names, so they have to be set
    // before the first one is created.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvand Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_outputchain"));
    m_settings = std::make_unique<TestSettings>();
}

void TstOutputChain::init()
{
    // Choosers read stored choices when they are constructed, and several tests require a key to
    // be absent; choices left by the previous test or row would change both.
    TestSettings::clear();
    m_dir = std::make_unique<QTemporaryDir>();
    // On failure QVERIFY returns from init() at once, and QtTest then skips the test function, so
    // no test runs without a model.
    QVERIFY(m_dir->isValid());
    // No connection manager is behind the model; the answers come from receive() alone.
    m_model = std::make_unique<Orvand::StructuredDataModel>(nullptr);
    m_converters = std::make_unique<Orvand::DataModelConverterManager>(m_model.get());
}

void TstOutputChain::cleanup()
{
    // The converters were built on a plain pointer to the model, so they go first.
    m_converters.reset();
    m_model.reset();
}

// Hands the answer to the model's slot as a reply to DATA1, with no connection and an empty
// address. An empty answer leaves the generated name without a moment, as the "no data" row shows.
void TstOutputChain::receive(const QString &answer)
{
    m_model->onReceivedDataChanged(answer, nullptr, QString(), QStringLiteral("DATA1"));
}

// Settings to be restored must be written before this call, since the chooser takes them over
// while it is constructed. The caller owns the result, and as a local variable it is gone before
// cleanup() destroys the model it points to.
std::unique_ptr<RecordingFileChooser> TstOutputChain::makeFileChooser()
{
    return std::make_unique<RecordingFileChooser>(m_converters.get(), m_model.get());
}

void TstOutputChain::generatedFileName_data()
{
    // QtTest builds the rows before init() has made the folder for them, so paths carry %DIR%,
    // which the test function replaces.
    QTest::addColumn<QString>("fileOrPath");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");

    const QString moment = "1;30.06.15\r\n2;17:13:15\r\n";
    QTest::newRow("directory") << "%DIR%" << "" << "" << moment << "%DIR%/measurement_20150630_171315.txt";
    // Only the directory part is used: both "earlier" and its extension "csv" are dropped in
    // favour of the defaults "measurement" and "txt".
    QTest::newRow("file name gives its directory")
        << "%DIR%/earlier.csv" << "" << "" << moment << "%DIR%/measurement_20150630_171315.txt";
    // The folder "gone" is never created. Composing a name does not require that the directory
    // exists; only saving does.
    QTest::newRow("missing directory still counts")
        << "%DIR%/gone/earlier.csv" << "" << "" << moment << "%DIR%/gone/measurement_20150630_171315.txt";
    QTest::newRow("base name and extension")
        << "%DIR%" << "probe" << "xml" << moment << "%DIR%/probe_20150630_171315.xml";
    QTest::newRow("date without time is midnight")
        << "%DIR%" << "" << "" << "1;30.06.15\r\n" << "%DIR%/measurement_20150630_000000.txt";
    // Without a date the whole stamp is left out, together with its underscore.
    QTest::newRow("time without date gives no moment")
        << "%DIR%" << "" << "" << "2;17:13:15\r\n" << "%DIR%/measurement.txt";
    QTest::newRow("no data") << "%DIR%" << "" << "" << "" << "%DIR%/measurement.txt";
    // One answer with two moments: the later record, 01.07.15 at 08:00:00, supplies the stamp, not
    // the first.
    QTest::newRow("newest record counts")
        << "%DIR%" << "" << "" << moment + "115;14\r\n1;01.07.15\r\n2;08:00:00\r\n"
        << "%DIR%/measurement_20150701_080000.txt";
}

void TstOutputChain::generatedFileName()
{
    QFETCH(QString, fileOrPath);
    QFETCH(QString, baseName);
    QFETCH(QString, extension);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    const QString dir = m_dir->path();
    receive(answer);
    auto chooser = makeFileChooser();
    // QFETCH made local copies, so replacing in place leaves the row's data alone.
    chooser->setFileOrPath(fileOrPath.replace(QStringLiteral("%DIR%"), dir), false);
    chooser->setBaseName(baseName);
    chooser->setExtension(extension);
    QCOMPARE(chooser->generatedFileName(), expected.replace(QStringLiteral("%DIR%"), dir));
}

void TstOutputChain::saveWithDialogWritesTheChosenFile()
{
    receive(QStringLiteral("1;30.06.15\r\n2;17:13:15\r\n"));
    auto chooser = makeFileChooser();
    // The second argument says whether the choice is remembered: true writes it to the settings,
    // false changes this chooser only.
    chooser->setFileOrPath(m_dir->path(), true);
    // The recording chooser returns this name instead of opening a dialog, and notes the proposed
    // name in proposals.
    chooser->dialogAnswer = m_dir->filePath(QStringLiteral("chosen.txt"));
    QSignalSpy ongoing(chooser.get(), &Orvand::OutputFileChooser::ongoingUserAction);
    QSignalSpy logged(chooser.get(), &Orvand::OutputFileChooser::statusMessageChanged);

    chooser->saveToFileRequested();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().first().toString(), QStringLiteral("Saved DATA1 data to %1").arg(chooser->dialogAnswer));
    // The proposal is the generated name, as generating is on when nothing is stored; the file
    // written is still the one the dialog returned.
    QCOMPARE(chooser->proposals, QStringList{m_dir->filePath(QStringLiteral("measurement_20150630_171315.txt"))});
    QCOMPARE(readAll(chooser->dialogAnswer), QByteArray("1;30.06.15\r\n2;17:13:15\r\n"));
    QVERIFY(chooser->messages.isEmpty());
    QCOMPARE(chooser->fileOrPath(), chooser->dialogAnswer);
    QCOMPARE(setting(QStringLiteral("OutputFileChooser/fileOrPath")).toString(), chooser->dialogAnswer);
    // The signal brackets the save, true at the start and false at the end. The tests for a
    // cancelled, an empty and a failed save expect the same two emissions, so a listener is not
    // left in the busy state.
    QCOMPARE(ongoing.size(), 2);
    QCOMPARE(ongoing.at(0).at(0).toBool(), true);
    QCOMPARE(ongoing.at(1).at(0).toBool(), false);

    // Without generated names the dialog starts at the last file.
    chooser->setAutogenerate(false, false);
    chooser->saveToFileRequested();
    QCOMPARE(chooser->proposals.last(), chooser->dialogAnswer);
}

void TstOutputChain::cancelledDialogWritesNothing()
{
    // dialogAnswer stays unset in this test, which is how the recording chooser plays a cancelled
    // dialog.
    receive(QStringLiteral("1;30.06.15\r\n"));
    auto chooser = makeFileChooser();
    chooser->setFileOrPath(m_dir->path(), false);
    QSignalSpy ongoing(chooser.get(), &Orvand::OutputFileChooser::ongoingUserAction);
    QSignalSpy logged(chooser.get(), &Orvand::OutputFileChooser::statusMessageChanged);
    chooser->saveToFileRequested();
    QCOMPARE(chooser->proposals.size(), 1);
    QVERIFY(chooser->messages.isEmpty());
    QVERIFY(logged.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    // Cancelling keeps the earlier path, and neither a message nor a log line appears.
    QCOMPARE(chooser->fileOrPath(), m_dir->path());
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/fileOrPath")));
    QCOMPARE(ongoing.size(), 2);
}

void TstOutputChain::withoutDataNothingIsWritten_data()
{
    QTest::addColumn<bool>("usereditable");
    QTest::addColumn<int>("format");
    // The format is an index into the manager's list: 0 is DATA1, 1 is CSV, 2 is ZIV.
    QTest::newRow("dialog, DATA1") << true << 0;
    QTest::newRow("fixed file, ZIV") << false << 2; // an empty ZIV result would say STATE_OK
}

void TstOutputChain::withoutDataNothingIsWritten()
{
    QFETCH(bool, usereditable);
    QFETCH(int, format);
    QVERIFY(m_converters->setConverterIndex(format));
    // Data arrive first and are then dropped by the close action, so this covers a model that has
    // been emptied, not just one that never had data.
    receive(QStringLiteral("1;30.06.15\r\n"));
    m_model->onCurrentActionChanged(Orvand::ConnectionModel::ActionClose);
    QVERIFY(!m_converters->hasData());
    auto chooser = makeFileChooser();
    const QString target = m_dir->filePath(QStringLiteral("result.xml"));
    chooser->setFileOrPath(target, false);
    chooser->setAutogenerate(false, false);
    chooser->setUsereditable(usereditable);
    // With a valid answer ready, a dialog opened by mistake would lead to a written file, and the
    // checks on proposals and on the folder would both notice.
    chooser->dialogAnswer = target;
    QSignalSpy ongoing(chooser.get(), &Orvand::OutputFileChooser::ongoingUserAction);
    QSignalSpy logged(chooser.get(), &Orvand::OutputFileChooser::statusMessageChanged);

    chooser->saveToFileRequested();
    QVERIFY(chooser->proposals.isEmpty());
    QCOMPARE(chooser->messages, QStringList{"information|There are no data to save.|"});
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().first().toString(), QStringLiteral("Nothing saved: there are no data"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(ongoing.size(), 2);
}

void TstOutputChain::failedSaveIsReportedAndNotRemembered_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing directory") << "%DIR%/gone/result.txt";
    QTest::newRow("target is a directory") << "%DIR%";
}

void TstOutputChain::failedSaveIsReportedAndNotRemembered()
{
    QFETCH(QString, target);
    target.replace(QStringLiteral("%DIR%"), m_dir->path());
    receive(QStringLiteral("1;30.06.15\r\n"));
    auto chooser = makeFileChooser();
    // No path is set beforehand, so the empty fileOrPath() checked at the end means that the
    // failed target was not taken over.
    chooser->dialogAnswer = target;
    QSignalSpy ongoing(chooser.get(), &Orvand::OutputFileChooser::ongoingUserAction);
    QSignalSpy logged(chooser.get(), &Orvand::OutputFileChooser::statusMessageChanged);
    chooser->saveToFileRequested();
    QCOMPARE(chooser->messages, QStringList{QStringLiteral("critical|Can't write to file %1.|").arg(target)});
    // The log says why, in the system's words.
    QCOMPARE(logged.size(), 1);
    const QString line = logged.first().first().toString();
    // The reason after the colon depends on the system and its language, so only the fixed start
    // is compared, plus that something follows it.
    const QString start = QStringLiteral("Saving DATA1 data to %1 failed: ").arg(QFileInfo(target).absoluteFilePath());
    QVERIFY2(line.startsWith(start) && line.size() > start.size(), qPrintable(line));
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/fileOrPath")));
    QVERIFY(chooser->fileOrPath().isEmpty());
    QCOMPARE(ongoing.size(), 2);
}

void TstOutputChain::fixedFileIsWrittenWithoutDialog_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << false << "information|Saving data succeeded.|";
    QTest::newRow("debug names the file") << true << "information|Saving data to file %FILE% succeeded.|";
}

void TstOutputChain::fixedFileIsWrittenWithoutDialog()
{
    QFETCH(bool, debug);
    QFETCH(QString, message);
    QVERIFY(m_converters->setConverterByName(QStringLiteral("ZIV")));
    receive(QStringLiteral("240;Orvand GmbH\r\n1;30.06.15\r\n2;17:13:15\r\n"));
    const QString target = m_dir->filePath(QStringLiteral("single.xml"));
    {
        // If the save did not truncate the file, the tail of these 100000 bytes would remain and
        // the comparison with the converted text would fail. The inner scope closes the file, and
        // so flushes it, before the chooser writes.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x')); // much longer than the document
    }
    auto chooser = makeFileChooser();
    chooser->setFileOrPath(target, false);
    chooser->setUsereditable(false);
    chooser->setAutogenerate(false, false);
    chooser->setDebugMode(debug);
    QSignalSpy logged(chooser.get(), &Orvand::OutputFileChooser::statusMessageChanged);

    chooser->saveToFileRequested();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().first().toString(), QStringLiteral("Saved ZIV data to %1").arg(target));
    QVERIFY(chooser->proposals.isEmpty());
    QCOMPARE(chooser->messages, QStringList{message.replace(QStringLiteral("%FILE%"), target)});
    QCOMPARE(readAll(target), m_converters->convertedData().toUtf8());
    QVERIFY(readAll(target).startsWith("<?xml"));
    // Nothing else, such as a temporary or backup file, may stay beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("single.xml")});
    // A fixed file is not a choice of the user, so unlike a name picked in the dialog it is not
    // stored.
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/fileOrPath")));
}

void TstOutputChain::writtenTextIsUtf8WithItsOwnLineEnds()
{
    receive(QStringLiteral("67;H\u00e4cksel\r\n5;-1.5\r\n"));
    auto chooser = makeFileChooser();
    chooser->setUsereditable(false);
    chooser->setFileOrPath(m_dir->path(), false);
    chooser->saveToFileRequested();
    // No dialog, but generating is still on: the name is built in the given folder, and without a
    // date in the answer it is plain "measurement.txt".
    const QString written = m_dir->filePath(QStringLiteral("measurement.txt"));
    QCOMPARE(chooser->messages, QStringList{QStringLiteral("information|Saving data succeeded.|")});
    // U+00E4 is the two bytes C3 A4 in UTF-8. The literal is split because a hex escape takes in
    // all hex digits that follow, and the "c" of "cksel" is one. The line ends must stay \r\n on
    // every platform, without translation.
    QCOMPARE(readAll(written), QByteArray("67;H\xc3\xa4" "cksel\r\n5;-1.5\r\n"));

    // An empty fixed name cannot be written.
    chooser->messages.clear();
    chooser->setAutogenerate(false, false);
    // With generating off, the empty name is used as it is, and the save ends in the error
    // message.
    chooser->setFileOrPath(QString(), false);
    chooser->saveToFileRequested();
    QCOMPARE(chooser->messages.size(), 1);
    QVERIFY(chooser->messages.first().startsWith(QLatin1String("critical|Can't write to file ")));
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/fileOrPath")));
}

void TstOutputChain::autogenerateSwitchedByTheUser()
{
    const QString file = m_dir->filePath(QStringLiteral("earlier.csv"));
    QSettings().setValue(QStringLiteral("OutputFileChooser/fileOrPath"), file);
    auto chooser = makeFileChooser();
    QCOMPARE(chooser->fileOrPath(), file);
    QVERIFY(chooser->autogenerate());

    // Switched off by the user (second argument true), the path falls back from the file to its
    // directory, and both values are stored.
    chooser->setAutogenerate(false, true);
    QCOMPARE(chooser->fileOrPath(), m_dir->path());
    QCOMPARE(setting(QStringLiteral("OutputFileChooser/fileOrPath")).toString(), m_dir->path());
    QCOMPARE(setting(QStringLiteral("OutputFileChooser/autogenerate")).toBool(), false);

    chooser->setFileOrPath(file, true);
    // Switching on leaves the path alone: the file name stays.
    chooser->setAutogenerate(true, true);
    QCOMPARE(chooser->fileOrPath(), file);
    QCOMPARE(setting(QStringLiteral("OutputFileChooser/autogenerate")).toBool(), true);

    // A directory stays as it is.
    chooser->setFileOrPath(m_dir->path(), true);
    chooser->setAutogenerate(false, true);
    QCOMPARE(chooser->fileOrPath(), m_dir->path());

    // A second chooser sees only what was stored, so it proves that the last state survives a
    // restart.
    auto restored = makeFileChooser();
    QVERIFY(!restored->autogenerate());
    QCOMPARE(restored->fileOrPath(), m_dir->path());
}

void TstOutputChain::autogenerateFromTheProgramIsNotRemembered()
{
    auto chooser = makeFileChooser();
    chooser->setFileOrPath(m_dir->filePath(QStringLiteral("x.txt")), false);
    // The omitted second argument means the program made the change: the file name is kept, where
    // a switch by the user would cut it to the directory, and nothing is stored.
    chooser->setAutogenerate(false);
    QVERIFY(!chooser->autogenerate());
    QCOMPARE(chooser->fileOrPath(), m_dir->filePath(QStringLiteral("x.txt")));
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/autogenerate")));
    QVERIFY(!QSettings().contains(QStringLiteral("OutputFileChooser/fileOrPath")));
}

void TstOutputChain::formatChooserOffersAndRemembers()
{
    QSettings().setValue(QStringLiteral("OutputFormatChooser/outputFormat"), 1);
    RecordingFormatChooser chooser(m_converters.get());
    // The order of this list defines the indexes used for the stored value and by
    // setConverterIndex().
    QCOMPARE(chooser.formats, (QStringList{"DATA1|Orvand proprietary", "CSV|comma-separated values",
                                           "ZIV|german association of chimney sweeps"}));
    QCOMPARE(m_converters->currentIndex(), 1);
    QCOMPARE(chooser.currentIndex, 1);

    // The choice goes from the chooser to the manager, and the chooser's own index follows.
    chooser.onOutputFormatChangedFromGui(2);
    QCOMPARE(m_converters->currentIndex(), 2);
    QCOMPARE(chooser.currentIndex, 2);
    QCOMPARE(setting(QStringLiteral("OutputFormatChooser/outputFormat")).toInt(), 2);

    // A choice of the program shows but is not remembered.
    m_converters->setConverterByName(QStringLiteral("data1"));
    // The name was given as "data1" and still selects DATA1, so the lookup ignores case.
    QCOMPARE(chooser.currentIndex, 0);
    QCOMPARE(setting(QStringLiteral("OutputFormatChooser/outputFormat")).toInt(), 2);
}

void TstOutputChain::storedFormatOutsideTheListIsIgnored()
{
    // Three formats give the valid indexes 0 to 2; with 7 the manager stays at its first format.
    QSettings().setValue(QStringLiteral("OutputFormatChooser/outputFormat"), 7);
    RecordingFormatChooser chooser(m_converters.get());
    QCOMPARE(m_converters->currentIndex(), 0);
    QCOMPARE(chooser.currentIndex, 0);
}

void TstOutputChain::previewPausesAndCatchesUp()
{
    RecordingPreview preview(m_converters.get());
    receive(QStringLiteral("5;1.5\r\n"));
    QCOMPARE(preview.shown, QStringList{"5;1.5\r\n"});

    preview.setPreviewActive(false);
    // Two answers arrive during the pause, but resuming shows only the latest, so the count goes
    // from 1 to 2 and not to 3.
    receive(QStringLiteral("5;2.5\r\n"));
    receive(QStringLiteral("5;3.5\r\n"));
    QCOMPARE(preview.shown.size(), 1);

    preview.setPreviewActive(true);
    QCOMPARE(preview.shown.last(), QStringLiteral("5;3.5\r\n"));
    QCOMPARE(preview.shown.size(), 2);
}

void TstOutputChain::clipboardGetsTheConvertedText()
{
    Orvand::OutputClipboard clipboard(m_converters.get());
    QSignalSpy logged(&clipboard, &Orvand::OutputClipboard::statusMessageChanged);
    // Known content makes it visible that a copy without data leaves the clipboard untouched
    // instead of clearing it.
    QGuiApplication::clipboard()->setText(QStringLiteral("something older"));
    clipboard.copyCurrentConvertedDataToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("something older")); // no data, no output
    QVERIFY(logged.isEmpty());

    receive(QStringLiteral("5;1.5\r\n"));
    // The copy uses the format current at the moment of the call: as CSV, the line "5;1.5" gains a
    // section and a label before its value.
    m_converters->setConverterIndex(1);
    clipboard.copyCurrentConvertedDataToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), m_converters->convertedData());
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QLatin1String("5;Measurement;Temperature 1;1.5;")));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().first().toString(), QStringLiteral("Copied CSV data to the clipboard"));
}

// The clipboard needs a GUI application object, which the guiless variant of this macro would not
// create.
QTEST_MAIN(TstOutputChain)
#include "tst_outputchain.moc"
