// Drives the live-data chain without windows: connection manager, data model and
// converter manager, as the windowed program wires them.
#include "connectionmodelmanager.h"
#include "datamodelconvertermanager.h"
#include "livedriver.h"
#include "livestructureddatamodel.h"
#include "optionnumbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
        {follow,
         QStringLiteral("Wait for the device (the given address, or the first device found) even when it "
                        "appears only later, and reopen it whenever it comes back; print \"found: ADDRESS\" "
                        "and \"lost: ADDRESS\" on standard error. --seconds is then the whole run.")},
    });
    parser.process(app);

    Orvand::ConnectionModelManager connections;
    Orvand::StructuredDataModel model(&connections);
    Orvand::DataModelConverterManager converters(&model);
    if (!converters.setConverterByName(parser.value(format))) {
        QTextStream(stderr) << "Unknown format; known: " << converters.converterNames() << Qt::endl;
        return 2;
    }

    LiveDriver::Options options;
    options.connectionName = parser.value(connection);
    options.address = parser.value(address);
    options.seconds = 10;
    options.intervalMs = 500;
    QString error;
    if (!readNumber(parser, seconds, 1, options.seconds, error)
        || !readNumber(parser, interval, 1, options.intervalMs, error)) {
        QTextStream(stderr) << "livedriver: " << error << Qt::endl;
        return 2;
    }
    options.quiet = parser.isSet(quiet);
    options.follow = parser.isSet(follow);
    LiveDriver driver(&connections, &converters, options);
    QObject::connect(&driver, &LiveDriver::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!driver.start()) {
        QTextStream(stderr) << "Unknown connection: " << options.connectionName << Qt::endl;
        return 2;
    }
    const int status = app.exec();
    connections.onAboutToQuit();
    return status == 0 ? driver.exitCode() : status;
}
