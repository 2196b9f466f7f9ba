// Measures what the trend page costs in the real window: fills its history with a
// recorded hour of answers, then lets answers arrive every 500 ms (from the demo
// instrument or a serial port opened through the window's own controls, or synthetic
// answers with many measured values) and prints the CPU time and memory the process
// used. It can also take the screenshot of the page for the documentation, in any
// language.
//   QT_QPA_PLATFORM=offscreen trendload --prefill 7200 --items 15 --source synthetic
//   QT_QPA_PLATFORM=offscreen trendload --port /dev/pts/3 --seconds 90
//   QT_QPA_PLATFORM=offscreen trendload --seconds 170 --language de
//       --catalogues build/live/translations --screenshot docs/telvix_live_trend_de.png
#include "connectioncontrolwidget.h"
#include "connectionmodelmanager.h"
#include "devicecontrolwidget.h"
#include "livestructureddatamodel.h"
#include "optionnumbers.h"
#include "statusforwidgets.h"
#include "telvixlivewidget.h"
#include "trendviewwidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <functional>

namespace {

// Measured values of a combustion and pressure measurement.
const QList<int> measuredIds = {12, 5, 7, 26, 27, 24, 36, 9, 21, 32, 42, 33, 28, 11, 13, 22, 37, 38, 39, 40};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QString syntheticAnswer(int items, int counter)
{
    QString text = QStringLiteral("240;Orvand GmbH\r\n115;14\r\n4;1\r\n");
    for (int index = 0; index < items && index < measuredIds.size(); ++index) {
        const double value = 20 + index * 3 + 5 * std::sin(counter * 0.01 + index);
        text += QStringLiteral("%1;%2\r\n").arg(measuredIds.at(index)).arg(value, 0, 'f', 2);
    }
    return text;
}

// From the process's start, as the kernel counts it (in its clock ticks).
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    // The command name in brackets may hold blanks; the start time is field 22.
    const QByteArray fields = stat.readAll();
    const QList<QByteArray> afterName = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    const double started = afterName.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    return uptime.readAll().split(' ').first().toDouble() - started;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Searches with the one connection of that class, as a user ticks it, and opens the
// device whose button names address (any device when address is empty).
bool openDevice(TelvixLiveWidget &live, const char *connectionClass, const QString &address)
{
    QString kindName;
    for (const Orvand::ConnectionModel *connection : live.connectionManager()->connections()) {
        if (QLatin1String(connection->metaObject()->className()) == QLatin1String(connectionClass))
            kindName = connection->name();
    }
    const QList<Orvand::StatusCheckBox *> kinds = live.connectionControl()->checkBoxes();
    for (Orvand::StatusCheckBox *kind : kinds) {
        if (kind->isChecked() != (kind->text() == kindName))
            kind->click();
    }
    live.connectionControl()->searchButton()->click();
    QPushButton *device = nullptr;
    const bool found = waitFor(
        [&] {
            for (QPushButton *button : live.deviceControl()->buttons()) {
                if (address.isEmpty() || button->text().split(QStringLiteral("\r\n")).contains(address))
                    device = button;
            }
            return device != nullptr;
        },
        15000);
    if (!found)
        return false;
    device->click();
    return waitFor([&] { return live.connectionManager()->isRepeatedWriteActive(); }, 15000);
}

// The program's catalogues as built, and Qt's own, for language.
void installCatalogues(QApplication &app, const QString &folder, const QString &language)
{
    const QStringList names = {QStringLiteral("OrvandCore"), QStringLiteral("OrvandUi"), QStringLiteral("Telvix_live")};
    for (const QString &name : names) {
        auto *translator = new QTranslator(&app);
        if (translator->load(name + QLatin1Char('.') + language, folder))
            QCoreApplication::installTranslator(translator);
    }
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

} // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Load test of Telvix live's trend page."));
    parser.addHelpOption();
    const QString prefill = QStringLiteral("prefill");
    const QString items = QStringLiteral("items");
    const QString seconds = QStringLiteral("seconds");
    const QString source = QStringLiteral("source");
    const QString port = QStringLiteral("port");
    const QString page = QStringLiteral("page");
    const QString language = QStringLiteral("language");
    const QString catalogues = QStringLiteral("catalogues");
    const QString screenshot = QStringLiteral("screenshot");
    parser.addOptions({
        {prefill, QStringLiteral("Answers recorded before the measurement, 500 ms apart (default 0)."),
         QStringLiteral("answers"), QStringLiteral("0")},
        {items, QStringLiteral("Measured values per synthetic answer (default 15)."), QStringLiteral("count"),
         QStringLiteral("15")},
        {seconds, QStringLiteral("How long to measure (default 30)."), QStringLiteral("seconds"), QStringLiteral("30")},
        {source, QStringLiteral("demo or synthetic (default demo)."), QStringLiteral("source"), QStringLiteral("demo")},
        {port, QStringLiteral("Polls the instrument on this serial port instead, e.g. instrumentsim's pseudo-terminal."),
         QStringLiteral("path")},
        {page, QStringLiteral("trend or data: the page shown (default trend)."), QStringLiteral("page"),
         QStringLiteral("trend")},
        {language, QStringLiteral("Language of the window, e.g. de (default: English)."), QStringLiteral("language")},
        {catalogues, QStringLiteral("Folder of the built catalogues (build/live/translations)."),
         QStringLiteral("folder")},
        {screenshot, QStringLiteral("Saves a picture of the window at the end."), QStringLiteral("file")},
    });
    // Read before the window system is reached, so that --help and a wrong option are
    // answered without a display too.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "trendload: " << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        const QCoreApplication console(argc, argv); // the help text names the program
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    int prefillAnswers = 0;
    int itemCount = 15;
    int measureSeconds = 30;
    QString error;
    if (!readNumber(parser, prefill, 0, prefillAnswers, error) || !readNumber(parser, items, 1, itemCount, error)
        || !readNumber(parser, seconds, 1, measureSeconds, error)) {
        err << "trendload: " << error << Qt::endl;
        return 2;
    }
    for (const auto &choice : {std::make_pair(source, QStringList{QStringLiteral("demo"), QStringLiteral("synthetic")}),
                               std::make_pair(page, QStringList{QStringLiteral("trend"), QStringLiteral("data")})}) {
        if (!choice.second.contains(parser.value(choice.first))) {
            err << "trendload: --" << choice.first << " is " << choice.second.join(QStringLiteral(" or "))
                << Qt::endl;
            return 2;
        }
    }

    QApplication app(argc, argv);
    // Keep the user's settings out of it.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    const QString portPath = parser.value(port);
    const bool serial = !portPath.isEmpty();
    const bool demo = !serial && parser.value(source) == QLatin1String("demo");
    // The search offers a pseudo-terminal only when it is named here.
    if (serial)
        qputenv("TELVIX_SERIAL_PORTS", QFile::encodeName(portPath));

    QTextStream out(stdout);
    if (parser.isSet(language))
        installCatalogues(app, parser.value(catalogues), parser.value(language));
    TelvixLiveWidget live(&app, {QStringLiteral("trendload")});
    // Every connection resets itself at start, which clears the trend page: wait for it.
    int resets = 0;
    QObject::connect(live.connectionManager(), &Orvand::ConnectionModelManager::errorChanged,
                     [&](Orvand::ConnectionModel::ErrorType, Orvand::ConnectionModel::ActionType action) {
                         resets += action == Orvand::ConnectionModel::ActionReset ? 1 : 0;
                     });
    live.resizeWindow(QSize(1024, 768));
    live.showWindow();
    waitFor([&] { return live.mainWindow()->windowHandle() && live.mainWindow()->windowHandle()->isExposed(); },
            15000);
    const double shownAfter = secondsSinceProcessStart();
    Orvand::TrendViewWidget *trend = live.trendView();
    const double startRss = residentMegabytes();

    if (!waitFor([&] { return resets >= live.connectionManager()->connections().size(); }, 15000)) {
        out << "The connections did not reset." << Qt::endl;
        return 1;
    }
    if (demo && !openDevice(live, "Orvand::ConnectionDemo", QString())) {
        out << "The demo device could not be opened." << Qt::endl;
        return 1;
    }
    if (serial && !openDevice(live, "Orvand::ConnectionSerial", portPath)) {
        out << "The serial port " << portPath << " could not be opened." << Qt::endl;
        return 1;
    }

    // A scratch model parses the answers; the window's model only sees live ones.
    Orvand::StructuredDataModel scratch(nullptr);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer fillClock;
    fillClock.start();
    const double fillCpu = cpuSeconds();
    for (int answer = 0; answer < prefillAnswers; ++answer) {
        scratch.onReceivedDataChanged(syntheticAnswer(itemCount, answer), nullptr, QString(), QStringLiteral("DATA1"));
        trend->recordAnswer(scratch.sortedByIndex(), now - qint64(prefillAnswers - answer) * 500);
    }
    const double filledRss = residentMegabytes();

    live.tabs()->setCurrentIndex(parser.value(page) == QLatin1String("data") ? live.dataPageIndex()
                                                                            : live.tabs()->indexOf(trend->widget()));
    QCoreApplication::processEvents();
    const double shownRss = residentMegabytes();
    out << "prefill: " << prefillAnswers << " answers x " << itemCount << " values in " << fillClock.elapsed()
        << " ms wall, " << qRound((cpuSeconds() - fillCpu) * 1000) << " ms CPU (recorded while the page is hidden)"
        << Qt::endl;
    out << "window shown " << qRound(shownAfter * 1000) << " ms after the process started" << Qt::endl;
    out << "RSS: start " << startRss << " MB, after prefill " << filledRss << " MB, page shown " << shownRss << " MB"
        << Qt::endl;

    int answers = 0;
    QObject::connect(live.dataModel(), &Orvand::PlainDataModel::dataChanged, [&] { ++answers; });
    QTimer synthetic;
    int counter = prefillAnswers;
    QObject::connect(&synthetic, &QTimer::timeout, [&] {
        live.dataModel()->onReceivedDataChanged(syntheticAnswer(itemCount, counter++), nullptr, QString(),
                                                QStringLiteral("DATA1"));
    });
    if (!demo && !serial)
        synthetic.start(500);
    // The first answer of each of the instrument's two measurement programs builds the
    // cells and plots they need, once: what polling costs is measured after them.
    const int firstAnswers = demo || serial ? 2 : 0;
    const double firstCpu = cpuSeconds();
    if (!waitFor([&] { return answers >= firstAnswers; }, 15000)) {
        out << "No answers arrived." << Qt::endl;
        return 1;
    }
    out << "first " << firstAnswers << " answers: " << qRound((cpuSeconds() - firstCpu) * 1000) << " ms CPU"
        << Qt::endl;
    answers = 0;

    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    QTimer::singleShot(measureSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpuStart;
    const double elapsed = wall.elapsed() / 1000.0;
    int points = 0;
    for (int quantity = 0; quantity < trend->plotCount(); ++quantity)
        points += trend->plottedPointCount(quantity);
    out << "measured " << elapsed << " s: " << answers << " answers, CPU " << cpu << " s = "
        << QString::number(100 * cpu / elapsed, 'f', 2) << " % of one core, "
        << QString::number(answers > 0 ? 1000 * cpu / answers : 0.0, 'f', 1) << " ms per answer, "
        << trend->plotCount() << " plots with " << points << " points, RSS " << residentMegabytes() << " MB"
        << Qt::endl;
    if (parser.isSet(screenshot) && !live.mainWindow()->grab().save(parser.value(screenshot))) {
        out << "The screenshot could not be saved." << Qt::endl;
        return 1;
    }
    live.connectionManager()->onAboutToQuit();
    return 0;
}
