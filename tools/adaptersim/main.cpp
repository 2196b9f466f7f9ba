// A simulated USB radio adapter with Bluetooth Smart instruments in reach. It listens
// on a Unix-domain socket, prints the socket's path on the first line of standard
// output and serves until it is stopped. Point TELVIX_HID_ADAPTER at the path and the
// adapter's access functions use it instead of a hidraw device.
#include "radiomodule.h"
#include "reportlink.h"
#include "simulatorsupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

using Telvix::Data1Dialect;

// Everything the command line decides. A non-empty error means parsing stopped early and later
// fields still have their defaults, so main checks error before it builds anything.
struct Parsed
{
    ReportLink::Options link;
    RadioModule::Options radio;
    QList<SimulatedInstrument> instruments;
    QString socketPath;
    QString error;
};

// Removes the socket when the simulator is stopped by a signal.
char socketPathForSignal[108] = {};

// Runs in signal context, where Qt calls and memory allocation are off limits but unlink and _exit
// are allowed. _exit skips ~ReportLink, so the socket file has to be removed here, using a path
// that main copied beforehand.
void leaveOnSignal(int)
{
    if (socketPathForSignal[0] != '\0')
        ::unlink(socketPathForSignal);
    ::_exit(0);
}

// Returns false on a malformed text; instrument may then be partly filled and has to be dropped.
// index is the position on the command line and decides the address and the signal strength.
bool makeInstrument(const QString &text, int index, SimulatedInstrument &instrument)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(0).contains(QLatin1Char(',')))
        return false;
    instrument.name = parts.at(0);
    // Index 0 gives 008025301000, index 1 gives 008025301111 and index 2 gives 008025301222. The
    // tail keeps its four digits up to index 225. The radio module finds an instrument by
    // comparing this exact text, upper case included.
    instrument.address = QByteArray("00802530") + QByteArray::number(0x1000 + index * 0x111, 16).toUpper();
    // The first three instruments get -48, -55 and -62.
    instrument.signalStrength = -48 - 7 * index;
    if (!AnswerSource::generationFromName(parts.at(1), instrument.generation))
        return false;
    // Copies of the instrument share this one source, so the list in main and the one in the radio
    // module draw on the same sequence of answers.
    instrument.answers = std::make_shared<AnswerSource>(instrument.generation);
    // The recorded answers come from a current instrument; older ones make up their own.
    if (instrument.generation != Data1Dialect::Current || !instrument.answers->loadRecordedAnswers())
        instrument.answers->useGenerator();
    return true;
}

// Declares the options, then spreads their values over the link settings, the radio settings and
// the instruments. It returns at the first bad value, and the socket path is filled in last.
Parsed parseArguments(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated USB radio adapter on a Unix-domain socket. Prints the socket's path, then\n"
        "serves the adapter's reports and the radio module's AT commands until it is stopped.\n"
        "Use it with TELVIX_HID_ADAPTER=<path>."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("socket"), QStringLiteral("Listen on this path (default: a new one in the temporary folder)."),
         QStringLiteral("path")},
        {QStringLiteral("instrument"),
         QStringLiteral("An instrument in reach, as name,generation (generation: current, crlf or lf); "
                        "repeat for several. Default: Meter_12345,current Meter_23456,crlf Meter_34567,lf."),
         QStringLiteral("name,generation")},
        {QStringLiteral("unplug-after"),
         QStringLiteral("Pull the plug (close and remove the socket) after this many input reports."),
         QStringLiteral("count")},
        {QStringLiteral("lose-every"), QStringLiteral("Lose every n-th input report; it is sent again later."),
         QStringLiteral("n")},
        {QStringLiteral("repeat-every"), QStringLiteral("Send every n-th input report twice."), QStringLiteral("n")},
        {QStringLiteral("discovery-delay"), QStringLiteral("A discovery takes this long (default 400)."),
         QStringLiteral("ms")},
        {QStringLiteral("discovery-fails"), QStringLiteral("A discovery ends with ERROR.")},
        {QStringLiteral("no-connect"), QStringLiteral("A connection never comes up.")},
        {QStringLiteral("no-escape"),
         QStringLiteral("The escape from data mode is ignored, so no OK follows it.")},
        {QStringLiteral("no-disconnect-reply"),
         QStringLiteral("\"ATDC\" and \"ATDH\" drop the connection but answer nothing.")},
        {QStringLiteral("repeat-discovery"),
         QStringLiteral("Every device is heard twice, then once more with another signal strength.")},
        {QStringLiteral("cut-answers"), QStringLiteral("Instrument answers stop halfway and never complete.")},
        {QStringLiteral("pieces"), QStringLiteral("Send each instrument answer in this many pieces (default 1)."),
         QStringLiteral("count")},
        {QStringLiteral("pause"), QStringLiteral("Pause between two pieces (default 100)."), QStringLiteral("ms")},
        {QStringLiteral("quiet"), QStringLiteral("Do not log commands and faults on standard error.")},
    });
    // process ends the program itself for --help and for unknown options, so the code below runs
    // only with options declared above.
    parser.process(app);

    Parsed parsed;
    // The chain stops at the first readNumber that returns false. Losing every n-th report with n
    // = 1 would let none through, because resent reports count as well; from n = 2 on, the
    // delivery after a lost one arrives.
    if (!readNumber(parser, QStringLiteral("unplug-after"), 1, parsed.link.unplugAfter, parsed.error)
        || !readNumber(parser, QStringLiteral("lose-every"), 2, parsed.link.loseEvery, parsed.error)
        || !readNumber(parser, QStringLiteral("repeat-every"), 1, parsed.link.repeatEvery, parsed.error)
        || !readNumber(parser, QStringLiteral("discovery-delay"), 0, parsed.radio.discoveryMs, parsed.error)
        || !readNumber(parser, QStringLiteral("pieces"), 1, parsed.radio.pieces, parsed.error)
        || !readNumber(parser, QStringLiteral("pause"), 0, parsed.radio.pauseMs, parsed.error))
        return parsed;
    parsed.radio.discoveryFails = parser.isSet(QStringLiteral("discovery-fails"));
    parsed.radio.neverConnects = parser.isSet(QStringLiteral("no-connect"));
    parsed.radio.ignoresEscape = parser.isSet(QStringLiteral("no-escape"));
    parsed.radio.silentDisconnect = parser.isSet(QStringLiteral("no-disconnect-reply"));
    parsed.radio.repeatsDiscovery = parser.isSet(QStringLiteral("repeat-discovery"));
    parsed.radio.cutsAnswers = parser.isSet(QStringLiteral("cut-answers"));
    // One switch silences both logs; the "In reach" lines that main writes still appear.
    parsed.link.quiet = parsed.radio.quiet = parser.isSet(QStringLiteral("quiet"));

    // Values come in command-line order, which fixes the address and strength of each instrument.
    // Giving the option even once replaces all the default instruments.
    QStringList instruments = parser.values(QStringLiteral("instrument"));
    if (instruments.isEmpty())
        instruments = QStringList{QStringLiteral("Meter_12345,current"), QStringLiteral("Meter_23456,crlf"),
                                  QStringLiteral("Meter_34567,lf")};
    for (int i = 0; i < instruments.size(); ++i) {
        SimulatedInstrument instrument;
        if (!makeInstrument(instruments.at(i), i, instrument)) {
            parsed.error = QStringLiteral("--instrument needs name,generation with generation current, crlf or lf");
            return parsed;
        }
        parsed.instruments.append(instrument);
    }
    // The process id in the default name keeps simulators that run at the same time on separate
    // sockets.
    parsed.socketPath = parser.isSet(QStringLiteral("socket"))
                            ? parser.value(QStringLiteral("socket"))
                            : QDir::temp().filePath(QStringLiteral("adaptersim-%1.socket").arg(app.applicationPid()));
    return parsed;
}

} // namespace

// The exit status is 2 for bad arguments, 1 when the socket cannot be opened and 0 after a
// simulated unplugging or a stop by signal. The socket must be listening before its path is
// printed, because a reader may connect as soon as it sees the line.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("adaptersim"));
    QTextStream err(stderr);

    const Parsed parsed = parseArguments(app);
    if (!parsed.error.isEmpty()) {
        err << parsed.error << Qt::endl;
        return 2;
    }
    ReportLink link(parsed.link);
    RadioModule radio(parsed.instruments, parsed.radio);
    // Neither object knows the other; these two connections carry the bytes. Data reports go from
    // link to radio, and replies and instrument answers go back to link, which packs them into
    // reports.
    QObject::connect(&link, &ReportLink::received, &radio, &RadioModule::receive);
    QObject::connect(&radio, &RadioModule::output, &link, &ReportLink::send);
    // Unplugging is signalled from inside ReportLink::deliver. The queued connection lets that
    // chain of calls return before the event loop quits.
    QObject::connect(&link, &ReportLink::unplugged, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!link.listen(parsed.socketPath)) {
        err << link.errorString() << Qt::endl;
        return 1;
    }
    // Uses the same local encoding as fillAddress. listen has already turned down paths too long
    // for a socket address, and strncpy stops one byte short of the zeroed buffer, so the copy
    // stays terminated.
    const QByteArray encodedPath = parsed.socketPath.toLocal8Bit();
    std::strncpy(socketPathForSignal, encodedPath.constData(), sizeof socketPathForSignal - 1);
    // Installed after the path is copied, because a signal may arrive at once.
    std::signal(SIGINT, leaveOnSignal);
    std::signal(SIGTERM, leaveOnSignal);

    // Qt::endl flushes, so a program reading through a pipe gets the path right away. A connection
    // made before exec runs waits in the socket's backlog.
    QTextStream(stdout) << parsed.socketPath << Qt::endl;
    // Said once even when quiet: which instruments a search finds.
    for (const SimulatedInstrument &instrument : parsed.instruments)
        err << "In reach: " << instrument.name << " at " << instrument.address << " ("
            << AnswerSource::generationName(instrument.generation) << "; "
            << instrument.answers->identities().join(QStringLiteral("; ")) << ")" << Qt::endl;
    return app.exec();
}
