// A simulated instrument on a pseudo-terminal: prints the port's path on the first line
// of standard output and answers "DATA1" until it is stopped. Point the serial
// connection at the printed path.
#include "answersource.h"
#include "instrumentsimulator.h"
#include "simulatorsupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

using Telvix::Data1Dialect;

struct Parsed
{
    InstrumentSimulator::Options options;
    QStringList files;
    bool generate = false;
    QString error;
};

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
                        "current generation: the two recorded answers."),
         QStringLiteral("path")},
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
    if (parsed.generate && !parsed.files.isEmpty())
        parsed.error = QStringLiteral("choose either --file or --generate");
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    return parsed;
}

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
    return answers.loadRecordedAnswers();
}

} // namespace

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
    InstrumentSimulator simulator(&answers, parsed.options);
    if (!simulator.start()) {
        err << "Cannot open a pseudo-terminal: " << simulator.errorString() << Qt::endl;
        return 1;
    }
    QObject::connect(&simulator, &InstrumentSimulator::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QTextStream(stdout) << simulator.portPath() << Qt::endl;
    if (!parsed.options.quiet)
        err << "Simulating a " << AnswerSource::generationName(parsed.options.generation)
            << " generation instrument on " << simulator.portPath() << Qt::endl;
    return app.exec();
}
