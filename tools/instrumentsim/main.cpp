// A simulated instrument on a pseudo-terminal: prints the port's path on the first line
// of standard output and answers "DATA1" until it is stopped. Point the serial
// connection at the printed path.
#include "answersource.h"
#include "instrumentsimulator.h"
#include "simulatorsupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

using Telvix::Data1Dialect;

// The result of parseArguments(). A non-empty error means that the other fields may be incomplete
// and must not be used.
struct Parsed
{
    InstrumentSimulator::Options options;
    QStringList files;
    QString linkPath;
    bool generate = false;
    bool twoInstruments = false;
    QString error;
};

// Reads and checks the command line without opening anything. Help and unknown options end the
// process inside process(); other mistakes come back in the error field. A bad generation or
// number returns at once, while the later checks all run and the last one that fails sets the
// message.
Parsed parseArguments(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated measuring instrument on a pseudo-terminal. Prints the port's path, then\n"
        "answers every \"DATA1\" request until it is stopped."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("generation"),
         QStringLiteral("Instrument generation: current (default), crlf (older, CR LF lines) or lf "
                        "(oldest, LF lines ended by NUL)."),
         QStringLiteral("name"), QStringLiteral("current")},
        {QStringLiteral("file"),
         QStringLiteral("Answer with this DATA1 file; repeat for several answers in turn. Default for the "
                        "current generation: one recorded instrument, its two measurement programs in turn."),
         QStringLiteral("path")},
        {QStringLiteral("two-instruments"),
         QStringLiteral("Answer in turn as two recorded current-generation instruments of different types.")},
        {QStringLiteral("generate"),
         QStringLiteral("Answer with fresh values each time (default for the crlf and lf generations).")},
        {QStringLiteral("pieces"), QStringLiteral("Send each answer in this many pieces (default 1)."),
         QStringLiteral("count")},
        {QStringLiteral("pause"), QStringLiteral("Pause between two pieces (default 100)."),
         QStringLiteral("ms")},
        {QStringLiteral("delay"), QStringLiteral("Answer this late."), QStringLiteral("ms")},
        {QStringLiteral("garbage"), QStringLiteral("Answer with bytes that never form an answer.")},
        {QStringLiteral("incomplete"), QStringLiteral("Leave out the last bytes of each answer.")},
        {QStringLiteral("silent"), QStringLiteral("Do not answer at all.")},
        {QStringLiteral("fault-count"),
         QStringLiteral("Apply --delay and the fault to this many requests only, then answer "
                        "properly (default: all)."),
         QStringLiteral("count")},
        {QStringLiteral("exit-after"),
         QStringLiteral("Close the port after this many answers, like an unplugged adapter."),
         QStringLiteral("count")},
        {QStringLiteral("link"),
         QStringLiteral("Also reach the port under this path, a symbolic link that a restarted simulator "
                        "takes over (name it in TELVIX_SERIAL_PORTS)."),
         QStringLiteral("path")},
        {QStringLiteral("quiet"), QStringLiteral("Do not log requests and answers on standard error.")},
    });
    parser.process(app);

    Parsed parsed;
    InstrumentSimulator::Options &options = parsed.options;
    if (!AnswerSource::generationFromName(parser.value(QStringLiteral("generation")), options.generation)) {
        parsed.error = QStringLiteral("--generation must be current, crlf or lf");
        return parsed;
    }
    if (!readNumber(parser, QStringLiteral("pieces"), 1, options.pieces, parsed.error)
        || !readNumber(parser, QStringLiteral("pause"), 0, options.pauseMs, parsed.error)
        || !readNumber(parser, QStringLiteral("delay"), 0, options.delayMs, parsed.error)
        || !readNumber(parser, QStringLiteral("fault-count"), 0, options.faultCount, parsed.error)
        || !readNumber(parser, QStringLiteral("exit-after"), 0, options.exitAfter, parsed.error))
        return parsed;

    // Counting the faults lets the check below reject a combination; the assignment alone would
    // silently keep the last one in the list.
    int faults = 0;
    const QList<QPair<QString, InstrumentSimulator::Fault>> faultOptions = {
        {QStringLiteral("garbage"), InstrumentSimulator::Fault::Garbage},
        {QStringLiteral("incomplete"), InstrumentSimulator::Fault::Incomplete},
        {QStringLiteral("silent"), InstrumentSimulator::Fault::Silent},
    };
    for (const auto &fault : faultOptions) {
        if (parser.isSet(fault.first)) {
            options.fault = fault.second;
            ++faults;
        }
    }
    if (faults > 1)
        parsed.error = QStringLiteral("choose one of --garbage, --incomplete and --silent");
    parsed.files = parser.values(QStringLiteral("file"));
    parsed.generate = parser.isSet(QStringLiteral("generate"));
    parsed.twoInstruments = parser.isSet(QStringLiteral("two-instruments"));
    // At most one source of answers may be named. Naming none is fine, because prepareAnswers()
    // then picks a default for the generation.
    if (int(parsed.generate) + int(!parsed.files.isEmpty()) + int(parsed.twoInstruments) > 1)
        parsed.error = QStringLiteral("choose one of --file, --generate and --two-instruments");
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    parsed.linkPath = parser.value(QStringLiteral("link"));
    // A missing --link and an empty one both give an empty path; isSet() tells them apart.
    if (parser.isSet(QStringLiteral("link")) && parsed.linkPath.isEmpty())
        parsed.error = QStringLiteral("--link needs a path");
    return parsed;
}

// Chooses where the answers come from. Files take precedence and work for every generation, then
// comes the generator, then the recordings. On false the reason is in answers.errorString().
bool prepareAnswers(const Parsed &parsed, AnswerSource &answers)
{
    if (!parsed.files.isEmpty())
        return answers.loadFiles(parsed.files);
    // The recorded answers come from a current instrument; an older generation would not
    // be recognised by them, so it makes up its own.
    if (parsed.generate || parsed.options.generation != Data1Dialect::Current) {
        answers.useGenerator();
        return true;
    }
    return parsed.twoInstruments ? answers.loadRecordedAnswers() : answers.loadRecordedInstrument();
}

// The link and its port, for removing the link when the simulator is stopped by a signal.
char linkPathForSignal[4096] = {};
// Both paths are kept in fixed arrays because a signal handler may not allocate memory, which
// working with a QString could do.
char portPathForSignal[4096] = {};

// Only a link that still leads to this simulator's port is removed: a simulator started
// meanwhile may have taken it over.
void removeOwnLink()
{
    // readlink() does not end its result with NUL; the zeroed buffer and the byte held back do
    // that. It returns -1 when the path is missing or is not a link, and then nothing is removed.
    char target[sizeof portPathForSignal] = {};
    const ssize_t length = ::readlink(linkPathForSignal, target, sizeof target - 1);
    if (length > 0 && std::strcmp(target, portPathForSignal) == 0)
        ::unlink(linkPathForSignal);
}

// Runs as a signal handler, so it keeps to plain system calls and a string comparison. _exit()
// leaves without destructors or exit handlers, which could otherwise run in the middle of
// interrupted code.
void leaveOnSignal(int)
{
    removeOwnLink();
    ::_exit(0);
}

// Points the link at the port. A link left behind by a simulator that was killed is
// taken over; anything else at that path is left alone.
bool makeLink(const QString &linkPath, const QString &portPath, QString &error)
{
    // The link test has to come first: exists() follows a link and is false when its target is
    // gone, which is the usual state of a link left by a killed simulator.
    const QFileInfo existing(linkPath);
    if (existing.isSymLink()) {
        // This removes the link itself and not its target. It is needed because QFile::link() does
        // not replace an existing name.
        QFile::remove(linkPath);
    } else if (existing.exists()) {
        error = QStringLiteral("%1: exists and is not a symbolic link").arg(linkPath);
        return false;
    }
    if (!QFile::link(portPath, linkPath)) {
        error = QStringLiteral("%1: cannot make the link").arg(linkPath);
        return false;
    }
    // strncpy() adds no NUL when the source fills the space, but the arrays start zeroed and their
    // last byte is not written, so both stay terminated.
    std::strncpy(linkPathForSignal, QFile::encodeName(linkPath).constData(), sizeof linkPathForSignal - 1);
    std::strncpy(portPathForSignal, QFile::encodeName(portPath).constData(), sizeof portPathForSignal - 1);
    // Installed after both paths are stored, so the handler finds them complete. Without --link
    // this is not reached and the signals keep their default effect.
    std::signal(SIGINT, leaveOnSignal);
    std::signal(SIGTERM, leaveOnSignal);
    return true;
}

} // namespace

// Exits with 2 when the arguments or answers are unusable, with 1 when the terminal or the link
// cannot be made, and otherwise with the status of the event loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("instrumentsim"));
    QTextStream err(stderr);

    const Parsed parsed = parseArguments(app);
    if (!parsed.error.isEmpty()) {
        err << parsed.error << Qt::endl;
        return 2;
    }
    AnswerSource answers(parsed.options.generation);
    if (!prepareAnswers(parsed, answers)) {
        err << answers.errorString() << Qt::endl;
        return 2;
    }
    // The simulator keeps a pointer to the answers, so they are declared first and outlive it.
    InstrumentSimulator simulator(&answers, parsed.options);
    if (!simulator.start()) {
        err << "Cannot open a pseudo-terminal: " << simulator.errorString() << Qt::endl;
        return 1;
    }
    // Queued, so the simulator's handler that emits finished() returns before the application is
    // told to quit.
    QObject::connect(&simulator, &InstrumentSimulator::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QString linkError;
    // The link is made before the port's path is printed, so a program that waits for that line
    // can already use the link.
    if (!parsed.linkPath.isEmpty() && !makeLink(parsed.linkPath, simulator.portPath(), linkError)) {
        err << linkError << Qt::endl;
        return 1;
    }
    // Standard output carries just this line, and everything else goes to standard error. Qt::endl
    // flushes it, so a reader on a pipe gets it at once and not when the simulator ends.
    QTextStream(stdout) << simulator.portPath() << Qt::endl;
    // What answers there, said once even when quiet: which instrument a program finds.
    for (const QString &identity : answers.identities())
        err << "Instrument: " << identity << Qt::endl;
    if (!parsed.options.quiet) {
        err << "Simulating a " << AnswerSource::generationName(parsed.options.generation)
            << " generation instrument on " << simulator.portPath() << Qt::endl;
        if (!parsed.linkPath.isEmpty())
            err << "Also reachable as " << parsed.linkPath << Qt::endl;
    }
    // The loop ends through finished(). A stop by SIGINT or SIGTERM with a link does not come back
    // here, which is why leaveOnSignal() removes the link as well.
    const int status = app.exec();
    if (!parsed.linkPath.isEmpty())
        removeOwnLink();
    return status;
}
