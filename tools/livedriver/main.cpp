// Drives the live-data chain without windows: connection manager, data model and
// converter manager, as the windowed program wires them.
#include "connectionmodelmanager.h"
#include "datamodelconvertermanager.h"
#include "livecatalogues.h"
#include "livedriver.h"
#include "livestructureddatamodel.h"
#include "optionnumbers.h"
#include "organization.h"
#include "protocoloutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

// A protocol's fonts need the GUI application, which needs no display offscreen.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    // The raw arguments are scanned because the application's type must be settled before the
    // parser can run. Only a prefix is compared: the first 10 characters of "--protocol=out.pdf"
    // equal "--protocol", so the form with an attached value matches as well as the bare option.
    for (int index = 1; index < argc; ++index) {
        if (std::strncmp(argv[index], "--protocol", 10) == 0 || std::strncmp(argv[index], "-protocol", 9) == 0) {
            // A platform already chosen in the environment is kept. The variable has to be set
            // before QGuiApplication is constructed, which is when Qt reads it.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

// Returns 2 when the format, a number or the connection name is not accepted, before the event
// loop starts. After a run it returns the loop's own status if that is not 0, then the driver's
// exit code, then the protocol's status.
int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setOrganizationName(Orvand::defaultOrganizationName);
    QCoreApplication::setApplicationName(QStringLiteral("livedriver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Searches, opens and polls a device with \"DATA1\" and prints every answer in the chosen format."));
    parser.addHelpOption();
    const QString format = QStringLiteral("format");
    const QString seconds = QStringLiteral("seconds");
    const QString interval = QStringLiteral("interval");
    const QString connection = QStringLiteral("connection");
    const QString address = QStringLiteral("address");
    const QString quiet = QStringLiteral("quiet");
    const QString protocol = QStringLiteral("protocol");
    const QString customer = QStringLiteral("customer");
    const QString follow = QStringLiteral("follow");
    parser.addOptions({
        {format, QStringLiteral("Output format: DATA1, CSV or ZIV (default DATA1)."), QStringLiteral("name"),
         QStringLiteral("DATA1")},
        {seconds, QStringLiteral("How long to poll (default 10)."), QStringLiteral("seconds"), QStringLiteral("10")},
        {interval, QStringLiteral("Request interval (default 500)."), QStringLiteral("ms"), QStringLiteral("500")},
        {connection, QStringLiteral("Connection kind by name (default: Demo Connection)."), QStringLiteral("name"),
         QStringLiteral("Demo Connection")},
        {address, QStringLiteral("Device address (default: the first device found)."), QStringLiteral("address")},
        {quiet, QStringLiteral("Print only progress and the timing summary.")},
        {protocol,
         QStringLiteral("At the end, write the measurement protocol of the last data set, with the trend of "
                        "the answers polled, as PDF (language and fields as in Telvix live)."),
         QStringLiteral("file")},
        {customer, QStringLiteral("The customer's name in the protocol (default: as in Telvix live)."),
         QStringLiteral("text")},
        {follow,
         QStringLiteral("Wait for the device (the given address, or the first device found) even when it "
                        "appears only later, and reopen it whenever it comes back; print \"found: ADDRESS\" "
                        "and \"lost: ADDRESS\" on standard error. --seconds is then the whole run.")},
    });
    // On --help or an unknown option process() prints its text and exits the program, so nothing
    // below runs in those cases.
    parser.process(app);

    // Each object is built on the one before it, and locals are destroyed in reverse, so the
    // manager outlives the model and the model outlives the converters.
    Orvand::ConnectionModelManager connections;
    Orvand::StructuredDataModel model(&connections);
    Orvand::DataModelConverterManager converters(&model);
    if (!converters.setConverterByName(parser.value(format))) {
        QTextStream(stderr) << "Unknown format; known: " << converters.converterNames() << Qt::endl;
        return 2;
    }

    LiveDriver::Options options;
    // Without --connection this is "Demo Connection" and not empty, so the driver looks for that
    // name and does not fall back to the first connection.
    options.connectionName = parser.value(connection);
    options.address = parser.value(address);
    options.seconds = 10;
    options.intervalMs = 500;
    QString error;
    // The || stops at the first number that fails, so error then tells of that one and the
    // interval is not read after a bad --seconds.
    if (!readNumber(parser, seconds, 1, options.seconds, error)
        || !readNumber(parser, interval, 1, options.intervalMs, error)) {
        QTextStream(stderr) << "livedriver: " << error << Qt::endl;
        return 2;
    }
    options.quiet = parser.isSet(quiet);

    std::unique_ptr<ProtocolOutput> protocolOutput;
    if (parser.isSet(protocol)) {
        // After the connections are named: --connection takes the names untranslated.
        Orvand::installLiveCatalogues(&app, QString());
        const QSettings liveSettings(Telvix::organizationName(), QStringLiteral("Telvix live"));
        Orvand::ProtocolFields fields = Orvand::ProtocolFields::stored(liveSettings);
        // A given name replaces the stored one for this run only; the settings are const and are
        // not written back.
        if (parser.isSet(customer))
            fields.customerName = parser.value(customer);
        // Created before the driver starts, so that it is already listening to the model when the
        // first answer arrives.
        protocolOutput = std::make_unique<ProtocolOutput>(&model, fields);
    }
    int protocolStatus = 0;
    options.follow = parser.isSet(follow);
    LiveDriver driver(&connections, &converters, options);
    // Queued, so the handler runs from the event loop, after the driver's emitting function has
    // returned; a quit() called before exec() would have no effect. The captured locals live until
    // main() returns, beyond the loop that runs the handler.
    QObject::connect(&driver, &LiveDriver::finished, &app, [&] {
        QString error;
        // The driver also emits finished() when it gives up, so a protocol is tried then too; with
        // no data set collected, write() fails and the status becomes 1.
        if (protocolOutput && !protocolOutput->write(parser.value(protocol), &error)) {
            QTextStream(stderr) << "livedriver: protocol " << parser.value(protocol) << ": " << error << Qt::endl;
            protocolStatus = 1;
        }
        QCoreApplication::quit();
    }, Qt::QueuedConnection);
    if (!driver.start()) {
        QTextStream(stderr) << "Unknown connection: " << options.connectionName << Qt::endl;
        return 2;
    }
    const int status = app.exec();
    // Called before the status is looked at, so it runs however the loop ended, while the model
    // and converters still exist.
    connections.onAboutToQuit();
    if (status != 0)
        return status;
    // For example, a driver code of 0 with an unwritable protocol file gives 1.
    return driver.exitCode() != 0 ? driver.exitCode() : protocolStatus;
}
