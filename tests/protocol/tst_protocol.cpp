// The measurement protocol as the user gets it: a PDF, read back with poppler-utils.
#include "livestructureddatamodel.h"
#include "protocol.h"
#include "protocoldata.h"
#include "protocoldocument.h"
#include "testsettings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Built from a local date and time, so converting it back to local time gives 09:30 in whichever
// zone the test runs.
const qint64 trendStart = QDateTime(QDate(2026, 3, 12), QTime(9, 30)).toMSecsSinceEpoch();

// The ß, the umlauts and the two-line addresses are there on purpose: they have to survive layout,
// font embedding and text extraction.
Orvand::ProtocolFields fixedFields()
{
    Orvand::ProtocolFields fields;
    fields.companyName = QStringLiteral("Schornsteinfegerei Kehrwoche");
    fields.companyAddress = QStringLiteral("Rußweg 3\n70173 Stuttgart");
    fields.companyPhone = QStringLiteral("0711 123456");
    fields.companyEmail = QStringLiteral("info@kehrwoche.example");
    fields.customerName = QStringLiteral("Jürgen Öhler");
    fields.customerAddress = QStringLiteral("Gartenstraße 5\n70180 Stuttgart");
    fields.siteName = QStringLiteral("Heizraum Keller");
    fields.siteAddress = QStringLiteral("Gartenstraße 5a");
    fields.appliance = QStringLiteral("Öl-Brennwertkessel 24 kW");
    fields.note = QStringLiteral("Abgasweg gereinigt; Messung nach 10 min Betrieb.");
    return fields;
}

// The print time and version fixed, so that the text is the same on every run.
Orvand::ProtocolContent fixedContent(const Telvix::DataMultiHash &data, const Orvand::TrendRecorder *trend = nullptr)
{
    // Without a recorder, trend is null and the content is collected from the data alone. The two
    // assignments have to come after collect(), because they overwrite what it returned.
    Orvand::ProtocolContent content = Orvand::ProtocolCollector::collect(data, fixedFields(), trend);
    content.printedAt = QDateTime(QDate(2026, 3, 12), QTime(10, 45));
    content.programVersion = QStringLiteral("9.9.9");
    return content;
}

struct Tool
{
    // Stays -1 when the program could not start, ran out of time or crashed, so a comparison with
    // 0 covers those cases too.
    int exitCode = -1;
    QString out;
};

Tool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Tool result;
    // waitForFinished() is also false when the program never started. The result then goes back
    // with -1 and empty output.
    if (!process.waitForFinished(60000))
        return result;
    // QProcess gives no meaningful exit code after a crash, hence the look at exitStatus() first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// pdftotext ends a page with a form feed, so two pages arrive as "a\fb\f" and split into three
// pieces, the last of them blank and dropped here. If the tool fails, its empty output splits into
// one blank piece, which is dropped as well: callers then get an empty list.
QStringList pagesOf(const QString &pdfFile)
{
    const Tool text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    QStringList pages = text.out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Stands in for the user: the questions are answered at once from the members below, and what
// would appear on screen is collected in lists for the test to inspect. No dialog opens, so the
// calls return without an event loop.
class StubProtocol : public Orvand::Protocol
{
public:
    using Protocol::Protocol;
    // Runs inside askFields(), that is, after the protocol was asked for and before the form is
    // accepted. When left empty it is skipped.
    std::function<void()> whileAsking;
    QList<Orvand::ProtocolContent> previews;
    QString saveName;
    QStringList criticals;

    bool askFields(Orvand::ProtocolFields &fields, bool) override
    {
        if (whileAsking)
            whileAsking();
        // Only the customer's name is changed; the other fields go back as they came in. Returning
        // true counts as accepting the form.
        fields.customerName = QStringLiteral("Frau Beispiel");
        return true;
    }
    void showPreview(const Orvand::ProtocolContent &content) override { previews.append(content); }
    QString askSaveFileName(const QString &) override { return saveName; }
    void showCritical(const QString &text, const QString &) override { criticals.append(text); }
    void setAvailable(bool) override {}
};

} // namespace

class TestProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase() once before the other slots, and cleanup() after each test
    // function and each data row.
    void initTestCase();
    void cleanup();
    void textIsTheExpectedOne_data();
    void textIsTheExpectedOne();
    void paperFollowsTheLocale();
    void hourOfTrendSpansPagesWithoutSplitting();
    void unwritableFileLeavesNothingAndIsLogged();
    void previewKeepsTheDataAskedFor();
    void livedriverWritesTheProtocolInTheSystemLanguage();

private:
    void useLanguage(const QString &language);

    QTemporaryDir m_settings;
    // Shared by the test functions for their PDFs. The rows of textIsTheExpectedOne() write the
    // same file name one after the other.
    QTemporaryDir m_work;
    // installTranslator() does not take ownership, so this list keeps the translators alive for as
    // long as they are installed.
    QList<std::shared_ptr<QTranslator>> m_translators;
};

// When a check fails here, Qt Test does not run the test functions. A missing tool is therefore
// reported once, by name, and not as a puzzling mismatch in each test.
void TestProtocol::initTestCase()
{
    QVERIFY(isolateSettings(m_settings));
    QVERIFY(m_work.isValid());
    for (const char *tool : {"pdftotext", "pdffonts", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing: install poppler-utils").arg(QLatin1String(tool))));
    }
}

// Runs after a failed row too, so German texts and number formats don't leak into the tests that
// expect English wording such as "Page 1 of 4".
void TestProtocol::cleanup()
{
    useLanguage(QStringLiteral("en"));
}

// Switches the default locale and the installed catalogues together. The old translators go first,
// so repeated calls don't stack up. Whatever is not "de" gets no catalogue and shows the
// untranslated source texts.
void TestProtocol::useLanguage(const QString &language)
{
    for (const auto &translator : qAsConst(m_translators))
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    if (language == QLatin1String("de")) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const char *name : {"OrvandCore.de.qm", "OrvandUi.de.qm"}) {
            auto translator = std::make_shared<QTranslator>();
            QVERIFY(translator->load(QStringLiteral(TELVIX_CATALOGUE_DIR "/") + QLatin1String(name)));
            QCoreApplication::installTranslator(translator.get());
            m_translators.append(translator);
        }
    } else {
        // The United Kingdom and not the United States, because American paper is Letter and
        // textIsTheExpectedOne() asks for A4 in both languages.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
}

// Three rows for each of two languages, six in all. The data column both selects the data set and
// forms the name of the expected file.
void TestProtocol::textIsTheExpectedOne_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("trend");
    for (const char *language : {"en", "de"}) {
        QTest::addRow("demo, %s", language) << QString::fromLatin1(language) << QStringLiteral("dust") << false;
        QTest::addRow("serial with two programs and trend, %s", language)
            << QString::fromLatin1(language) << QStringLiteral("flue gas") << true;
        QTest::addRow("probe, %s", language) << QString::fromLatin1(language) << QStringLiteral("probe") << false;
    }
}

void TestProtocol::textIsTheExpectedOne()
{
    QFETCH(QString, language);
    QFETCH(QString, data);
    QFETCH(bool, trend);
    useLanguage(language);
    // Whatever is neither "dust" nor "probe" takes the last branch; among the rows above that is
    // "flue gas".
    const Telvix::DataMultiHash set = data == QLatin1String("dust")   ? parsedAnswer("measurement_Dust.txt")
                                      : data == QLatin1String("probe") ? probeDataSet()
                                                                       : parsedAnswer("measurement_KorontaSTX.txt");
    Orvand::TrendRecorder recorder;
    // 120 answers 500 ms apart make one minute of trend, the last one 59.5 s after the start.
    if (trend)
        recordTrend(recorder, {set}, trendStart, 120);
    const QString file = m_work.filePath(QStringLiteral("protocol.pdf"));
    QString error;
    QVERIFY2(Orvand::ProtocolDocument(fixedContent(set, trend ? &recorder : nullptr)).writePdf(file, &error),
             qPrintable(error));

    // Every font travels with the file: "°C", "m³" and umlauts print everywhere.
    const Tool fonts = runTool(QStringLiteral("pdffonts"), {file});
    QCOMPARE(fonts.exitCode, 0);
    // The first two lines of pdffonts are the column titles and a row of dashes.
    const QStringList fontLines = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fontLines.isEmpty());
    for (const QString &line : fontLines) {
        // name type encoding emb sub uni object ID
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        // Counted from the end, because a type such as "CID TrueType" contains a space and shifts
        // the columns from the left. In "Name CID TrueType Identity-H yes yes yes 12 0" there are
        // 9 pieces, and index 9 - 5 = 4 is the "emb" column.
        QVERIFY2(columns.size() >= 6 && columns.at(columns.size() - 5) == QLatin1String("yes"), qPrintable(line));
    }
    const Tool info = runTool(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.out.contains(QStringLiteral("(A4)")), qPrintable(info.out));

    // Joined with the form feed again, so that the places where pages break are part of the
    // compared text.
    const QString text = pagesOf(file).join(QLatin1Char('\f'));
    // "flue gas" in German gives flue_gas_de.txt. The replacement works on a copy, as replace()
    // changes the string it is called on.
    const QString expectedFile = QStringLiteral(PROTOCOL_EXPECTED_DIR "/%1_%2.txt")
                                     .arg(QString(data).replace(QLatin1Char(' '), QLatin1Char('_')), language);
    // Set to 1, this rewrites the expected file before it is read below, so the row then compares
    // the text with itself. The inner block closes the file, which flushes it before the reading
    // starts.
    if (qEnvironmentVariableIntValue("TELVIX_WRITE_EXPECTED") == 1) {
        QFile out(expectedFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QFile in(expectedFile);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(expectedFile));
    const QStringList expectedLines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Line by line, so that a failure names the first line that changed.
    for (int i = 0; i < qMin(lines.size(), expectedLines.size()); ++i)
        QVERIFY2(lines.at(i) == expectedLines.at(i),
                 qPrintable(QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(lines.at(i))));
    // The loop stops at the shorter of the two texts; this catches lines added or missing at the
    // end.
    QCOMPARE(lines.size(), expectedLines.size());
}

void TestProtocol::paperFollowsTheLocale()
{
    QCOMPARE(Orvand::ProtocolDocument::defaultPageSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(),
             QPageSize::Letter);
    QCOMPARE(Orvand::ProtocolDocument::defaultPageSize(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(),
             QPageSize::A4);
    QCOMPARE(Orvand::ProtocolDocument::defaultPageSize(QLocale(QLocale::German, QLocale::Germany)).id(),
             QPageSize::A4);
}

void TestProtocol::hourOfTrendSpansPagesWithoutSplitting()
{
    // The serial instrument's answers in turn, three programs, an hour of answers.
    const Telvix::DataMultiHash set = parsedAnswer("measurement_KorontaSTX.txt");
    Orvand::TrendRecorder recorder;
    // The two sets alternate: even answers come from the dust set, odd ones from the other, so
    // each set is recorded once a second.
    recordTrend(recorder, {parsedAnswer("measurement_Dust.txt"), set}, trendStart,
                Orvand::TrendRecorder::defaultMaxAnswers);
    const Orvand::ProtocolContent content = fixedContent(set, &recorder);
    QCOMPARE(content.charts.size(), 23);
    const QString file = m_work.filePath(QStringLiteral("long.pdf"));
    QVERIFY(Orvand::ProtocolDocument(content).writePdf(file));

    const QStringList pages = pagesOf(file);
    // With fewer pages the checks on page breaks below would have little to look at.
    QVERIFY(pages.size() >= 4);
    const QString all = pages.join(QLatin1Char('\n'));
    for (int page = 0; page < pages.size(); ++page) {
        // The footer is the last line of every page: nothing runs into or under it.
        QStringList lines = pages.at(page).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Lines holding only spaces pass SkipEmptyParts, so they are taken off here until the last
        // one with text is reached.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())),
                 qPrintable(lines.last()));
        QVERIFY(lines.last().contains(QStringLiteral("Telvix live 9.9.9")));
    }
    // Every row whole on one line of one page, every chart once, the signatures last.
    for (const Orvand::ProtocolSection &section : content.sections) {
        // The three parts must stand on a single line, with at least one space between them; a
        // name wrapped onto a second line does not match. They are escaped because names and units
        // may hold characters with a meaning in a pattern, and MultilineOption lets ^ and $ match
        // at each line.
        for (const Orvand::ProtocolRow &row : section.rows) {
            const QRegularExpression line(QStringLiteral("^ *%1 +%2( +%3)? *$")
                                              .arg(QRegularExpression::escape(row.name),
                                                   QRegularExpression::escape(row.value),
                                                   QRegularExpression::escape(row.unit)),
                                          QRegularExpression::MultilineOption);
            QVERIFY2(line.match(all).hasMatch(), qPrintable(row.name));
        }
    }
    for (const Orvand::ProtocolChart &chart : content.charts) {
        const QString title = chart.unit.isEmpty() ? chart.name : QStringLiteral("%1 [%2]").arg(chart.name, chart.unit);
        QVERIFY2(all.contains(title), qPrintable(title));
    }
    QVERIFY(pages.last().contains(QStringLiteral("Date, signature of the customer")));
}

void TestProtocol::unwritableFileLeavesNothingAndIsLogged()
{
    Orvand::StructuredDataModel model(nullptr);
    model.onReceivedDataChanged(QString::fromLatin1(demoAnswer("measurement_Dust.txt")), nullptr, QString(),
                                QStringLiteral("DATA1"));
    StubProtocol protocol(&model, nullptr);
    QSignalSpy log(&protocol, &Orvand::Protocol::statusLine);
    // Taken once and used for both attempts, so only the target path differs between the failure
    // and the success.
    const Orvand::ProtocolContent content = protocol.snapshot(fixedFields());

    // A folder that is a file: no folder to write into, for root as for anyone.
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    QFile blocker(notAFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    protocol.saveName = notAFolder + QStringLiteral("/protocol.pdf");
    protocol.savePdfRequested(content);
    QCOMPARE(protocol.criticals.size(), 1);
    QVERIFY(protocol.criticals.first().contains(QStringLiteral("protocol.pdf")));
    QVERIFY(!protocol.errorString().isEmpty());
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().first().toString().contains(QStringLiteral("Can't write the protocol")));
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // show up.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file")});

    // The file written is whole, the folder holds nothing else, and the log says where.
    protocol.saveName = folder.filePath(QStringLiteral("written"));
    protocol.savePdfRequested(content);
    // Still one message, the one from the failed attempt: success goes to the log only.
    QCOMPARE(protocol.criticals.size(), 1);
    QCOMPARE(log.size(), 2);
    QVERIFY(log.last().first().toString().contains(folder.filePath(QStringLiteral("written.pdf"))));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("file"), QStringLiteral("written.pdf")}));
    QVERIFY(!pagesOf(folder.filePath(QStringLiteral("written.pdf"))).isEmpty());
}

void TestProtocol::previewKeepsTheDataAskedFor()
{
    Orvand::StructuredDataModel model(nullptr);
    const auto answer = [&model](const char *file) {
        model.onReceivedDataChanged(QString::fromLatin1(demoAnswer(file)), nullptr, QString(), QStringLiteral("DATA1"));
    };
    answer("measurement_Dust.txt");
    StubProtocol protocol(&model, nullptr);
    // Another answer while the form is open, and then the device gone.
    protocol.whileAsking = [&] {
        answer("measurement_KorontaSTX.txt");
        model.onCurrentActionChanged(Orvand::ConnectionModel::ActionClose);
    };
    // The stub answers within this call, so the model has already changed and been closed when the
    // preview is shown. The preview must still name the instrument of the first answer.
    protocol.protocolRequested();
    QCOMPARE(protocol.previews.size(), 1);
    const Orvand::ProtocolContent &shown = protocol.previews.first();
    QVERIFY2(shown.instrument.contains(QStringLiteral("VIRESCO STe")), qPrintable(shown.instrument));
    QCOMPARE(shown.fields.customerName, QStringLiteral("Frau Beispiel"));
    // The customer is remembered for the next protocol.
    QCOMPARE(Orvand::ProtocolFields::stored().customerName, QStringLiteral("Frau Beispiel"));
}

void TestProtocol::livedriverWritesTheProtocolInTheSystemLanguage()
{
    QTemporaryDir config;
    {
        // The block ends the life of the QSettings object, whose destructor writes the file; the
        // driver must find it complete when it starts.
        QSettings live(config.filePath(QStringLiteral("Orvand GmbH/Telvix live.conf")), QSettings::IniFormat);
        live.setValue(QStringLiteral("Protocol/companyName"), QStringLiteral("Kaminkehrer Kübler"));
        live.setValue(QStringLiteral("Protocol/siteName"), QStringLiteral("Heizraum"));
    }
    const QString file = m_work.filePath(QStringLiteral("driver.pdf"));
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the language does not
    // depend on the machine running the test.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(LIVEDRIVER_PATH),
                 {QStringLiteral("--seconds"), QStringLiteral("3"), QStringLiteral("--quiet"), QStringLiteral("--protocol"),
                  file, QStringLiteral("--customer"), QStringLiteral("Familie Müller")});
    QVERIFY(driver.waitForFinished(120000));
    QVERIFY2(driver.exitCode() == 0, driver.readAllStandardError().constData());
    const QString text = pagesOf(file).join(QLatin1Char('\f'));
    // The texts come by different routes: the company and the site from the settings file, the
    // customer from the command line, the rest from the German catalogues.
    for (const char *expected : {"Messprotokoll", "Kaminkehrer Kübler", "Familie Müller", "Heizraum", "Seite 1 von",
                                 "Verlauf"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // A file that cannot be written fails the run, with the reason.
    driver.start(QStringLiteral(LIVEDRIVER_PATH), {QStringLiteral("--seconds"), QStringLiteral("1"),
                                                   QStringLiteral("--quiet"), QStringLiteral("--protocol"),
                                                   m_work.filePath(QStringLiteral("missing/driver.pdf"))});
    // The same QProcess is started again and keeps the environment set above. The folder "missing"
    // is never created, so the path cannot be opened.
    QVERIFY(driver.waitForFinished(120000));
    QCOMPARE(driver.exitCode(), 1);
    QVERIFY(driver.readAllStandardError().contains("missing/driver.pdf"));
}

// Creates the application object before the tests run; translators and text layout depend on it.
QTEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
