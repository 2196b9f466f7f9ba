/*
 * Runs one command against a memory card or the live-data program and answers it with an XML
 * result file and an exit code. run() picks the command; the card commands open the result, look
 * for a card with findMemoryCard, pass data between the card's database and the report's, and end
 * in closeResult or finishWithError. The report is written in a fixed order: transmission id where
 * the command has one, version, instrument, customers, transmission state, error text. Because the
 * result is opened first, later failures reach the office software in that file and not just on
 * stderr.
 */
#include "telvixziv.h"

#include "consoleoutput.h"
#include "customerdatabaseconvertersdcard.h"
#include "customerdatabaseconverterzivdata.h"
#include "organization.h"
#include "removabledrives.h"
#include "replacedfilecache.h"
#include "transmissionidstamp.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <thread>

using Telvix::CustomerDatabaseConverterSdCard;
using Telvix::CustomerDatabaseConverterZivData;
using Telvix::writeUtf8;

namespace TelvixApplication {

void TelvixZiv::setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Telvix ZIV"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2017.8.1.1"));
    QCoreApplication::setOrganizationName(Telvix::organizationName());
    QCoreApplication::setOrganizationDomain(Telvix::organizationDomain());
}

// Reads the name, version and domain back from QCoreApplication, so setApplicationIdentity has to
// run first.
void TelvixZiv::printBanner()
{
    writeUtf8(stdout, QCoreApplication::applicationName() + QLatin1Char(' ')
                          + QCoreApplication::applicationVersion() + QLatin1String("\r\n")
                          + QStringLiteral("Copyright (c) 2017 Orvand GmbH. All rights reserved.")
                          + QLatin1String("\r\n")
                          + QStringLiteral("Orvand GmbH, support: https://%1").arg(QCoreApplication::organizationDomain())
                          + QLatin1String("\n\n"));
}

// Returns the chosen command's exit code. When several options are given, the order of the checks
// below decides: information, save, read, single.
int TelvixZiv::run(QCoreApplication &application)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("?"), QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Displays this help."));
    const QCommandLineOption info(QStringLiteral("I"), tr("Gets information about data saved on removable disk."));
    const QCommandLineOption save(QStringLiteral("S"), tr("Saves given data to removable disk."),
                                  QStringLiteral("PcToInstrument.xml"));
    const QCommandLineOption read(
        QStringLiteral("R"),
        tr("Reads data from removable disk. (Parameter \"TransmissionInfo.xml\" is optional.)"),
        QStringLiteral("TransmissionInfo.xml"));
    const QCommandLineOption single(QStringLiteral("O"),
                                    tr("Gets one single measurement from instrument. (Calls external program. "
                                       "Parameter \"SingleStart.xml\" is needed, but [currently] not evaluated.)"),
                                    QStringLiteral("SingleStart.xml"));
    // Help is declared as an ordinary option instead of through addHelpOption, so process() does
    // not print it and exit; the text goes out through writeUtf8 below.
    parser.addOptions({help, info, save, read, single});
    parser.addPositionalArgument(QStringLiteral("<Result.xml>"), tr("Filename for saving results of operation."));
    // Ends the program itself with an error message on an unknown option or a missing option
    // value, so the code below sees only a command line that parsed.
    parser.process(application);
    if (parser.isSet(help)) {
        writeUtf8(stdout, parser.helpText());
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    // The read option always takes a value, so with a single file name the parser gives that name
    // to the option: "-R Result.xml" leaves no positional argument and its value is the result
    // file. With "-R TransmissionInfo.xml Result.xml" the value is the input and the positional
    // argument the result, which is handled further down.
    if (positional.isEmpty() && parser.isSet(read))
        return runInstrumentToPc(parser.value(read), QString());
    if (positional.size() == 1) {
        const QString &result = positional.first();
        if (parser.isSet(info))
            return runInstrumentInfo(result);
        if (parser.isSet(save))
            return runPcToInstrument(result, parser.value(save));
        if (parser.isSet(read))
            return runInstrumentToPc(result, parser.value(read));
        if (parser.isSet(single))
            return runSingleStart(result, parser.value(single));
    }
    // Reached with no command, with more than one positional argument, or with a result file
    // missing for a command other than read. The help text is the same as for the help option, but
    // the exit code is 1.
    writeUtf8(stdout, parser.helpText());
    return 1;
}

int TelvixZiv::runInstrumentInfo(const QString &resultFile)
{
    CustomerDatabaseConverterZivData report;
    if (!report.openOutput(resultFile, QStringLiteral("InstrumentInfo")))
        return printError(report.errorString());
    // Written before the card is looked for, so a result that reports a missing card has the
    // version too.
    report.writeVersion();
    CustomerDatabaseConverterSdCard card;
    if (!findMemoryCard(card, report))
        return finishWithError(report, report.errorString());
    report.database() = card.database();
    report.writeInstrument();
    report.writeTransmissionState(true);
    report.writeErrorText();
    return closeResult(report);
}

// The result is opened before the input is read, so an unreadable input still gets an answer, with
// an empty transmission id. The id has to come from the input, which is why it is not written
// until readFile has returned.
int TelvixZiv::runPcToInstrument(const QString &resultFile, const QString &inputFile)
{
    CustomerDatabaseConverterZivData report;
    if (!report.openOutput(resultFile, QStringLiteral("TransmissionResult")))
        return printError(report.errorString());
    CustomerDatabaseConverterZivData reader;
    if (!reader.readFile(inputFile, QStringLiteral("PcToInstrument"))) {
        report.writeTransmissionId(QString());
        report.writeVersion();
        return finishWithError(report, reader.errorString());
    }
    report.writeTransmissionId(reader.transmissionId());
    report.writeVersion();
    return storeCustomers(report, reader);
}

// Replaces the customer data on the card with the reader's, then loads the card afresh to check
// what arrived. Expects a report with its id and version written but not yet its instrument, since
// finishWithError and the success path both write that.
int TelvixZiv::storeCustomers(CustomerDatabaseConverterZivData &report, const CustomerDatabaseConverterZivData &reader)
{
    CustomerDatabaseConverterSdCard card;
    if (!findMemoryCard(card, report))
        return finishWithError(report, report.errorString());
    // Both options are required because the steps below replace the card's data and merge nothing.
    // The check comes before the first change, so a refused request leaves the card as it was.
    if (!reader.deleteCustomers() || !reader.deleteMeasurements()) {
        return finishWithError(report, tr("Obligatory options \"DeleteCustomers\" and \"DeleteMeasurements\" "
                                          "are not set. Writing data cancelled."));
    }
    if (!card.deleteCustomerData())
        return finishWithError(report, tr("Deleting customer data failed."));
    card.database() = reader.database();
    if (!card.save()) {
        // The save may have failed because the card was pulled out, so it is looked for once more,
        // just to add that to the message. The error string findMemoryCard leaves in the report is
        // not used here.
        CustomerDatabaseConverterSdCard again;
        QString message = tr("Writing data failed.");
        if (!findMemoryCard(again, report))
            message += QLatin1Char(' ') + tr("Memory card not readable.");
        return finishWithError(report, message);
    }
    // A fresh converter is filled from the drive, so the comparison and the report rest on what
    // can be read back and not on what was held in memory for saving.
    CustomerDatabaseConverterSdCard written;
    if (!findMemoryCard(written, report))
        return finishWithError(report, tr("Reading written data failed."));
    report.database() = written.database();
    // Compares numbers of fireplaces, not their contents: 12 in the input and 11 read back is a
    // failure, while 12 and 12 passes whatever the fields hold.
    if (written.fireplaceCount() != reader.fireplaceCount())
        return finishWithError(report, tr("Written data are incomplete."));
    report.writeInstrument();
    report.writeTransmissionState(true);
    return closeResult(report);
}

// Only the TransmissionId of the input file is taken; a missing or broken file leaves it empty.
QString TelvixZiv::writeHeaderOf(CustomerDatabaseConverterZivData &report, const QString &inputFile)
{
    CustomerDatabaseConverterZivData reader;
    reader.readFile(inputFile);
    report.writeTransmissionId(reader.transmissionId());
    report.writeVersion();
    return reader.transmissionId();
}

// Copies the card's content into the result. The transmission info file is optional: with an empty
// or unreadable name writeHeaderOf writes an empty id and the command goes on.
int TelvixZiv::runInstrumentToPc(const QString &resultFile, const QString &transmissionInfoFile)
{
    CustomerDatabaseConverterZivData report;
    if (!report.openOutput(resultFile, QStringLiteral("InstrumentToPc")))
        return printError(report.errorString());
    // A result runs to tens of megabytes, and so did the one it replaces.
    const Telvix::ReplacedFileCacheRelease replacedResult(resultFile);
    writeHeaderOf(report, transmissionInfoFile);
    CustomerDatabaseConverterSdCard card;
    if (!findMemoryCard(card, report))
        return finishWithError(report, report.errorString());
    // Moved, not shared: the measurements are let go of as they are written.
    report.database() = std::move(card.database());
    report.writeInstrument();
    // Has to be asked before writeCustomers, which lets go of the measurements while writing them.
    const bool hasMeasurements = report.measurementCount() > 0;
    report.writeCustomers();
    report.writeTransmissionState(true);
    // A card without measurements is still a success: the transmission state is true and the exit
    // code 0, and just the error text tells the user why nothing came.
    if (!hasMeasurements)
        report.writeErrorText(tr("No measurement data on memory card."));
    else
        report.writeErrorText();
    // Let go of on another thread while the result is synced: a full card's thousand
    // customers otherwise took half a millisecond after the sync.
    Telvix::CustomerDatabase written = std::move(report.database());
    std::thread release([&written] { written = Telvix::CustomerDatabase(); });
    const int code = closeResult(report);
    // The thread works on a local variable by reference, so it must have ended before this
    // function returns; destroying a std::thread that was not joined would also end the program.
    release.join();
    return code;
}

// Leaves a complete failure result on disk before starting the live-data program, which then
// replaces it if the user saves. If nothing is saved, that file remains the answer and the exit
// code is still 0, so the transmission state in the file tells the two outcomes apart.
int TelvixZiv::runSingleStart(const QString &resultFile, const QString &singleStartFile)
{
    CustomerDatabaseConverterZivData report;
    if (!report.openOutput(resultFile, QStringLiteral("SingleResult")))
        return printError(report.errorString());
    const QString transmissionId = writeHeaderOf(report, singleStartFile);
    const QString program = externalProgramPath();
    if (!QFileInfo::exists(program))
        return finishWithError(report, tr("External application %1 not found.").arg(program));
    // The live-data program replaces this result only when the user saves a measurement.
    report.writeInstrument();
    report.writeTransmissionState(false);
    report.writeErrorText(tr("No data saved by external application."));
    // Closed before the program starts, since that program writes to the same path.
    if (!report.closeOutput())
        return printError(report.errorString());
    // Passed as a list, so a result path with spaces stays one argument without quoting.
    const QStringList arguments = {QStringLiteral("--outputformat"), QStringLiteral("ZIV"),
                                   QStringLiteral("--outputfile"), resultFile};
    // QProcess::execute answers -2 for a program that could not be started at all; a
    // crash (-1) or any exit code still means the user had the program.
    constexpr int notStarted = -2;
    // Blocks until the live-data program has ended, so the stamping below works on the file it
    // left.
    if (QProcess::execute(program, arguments) == notStarted)
        return printError(tr("External application %1 could not be started.").arg(program));
    // The live-data program does not know the id; the office software matches its
    // answer by it, so an answer without it is no answer.
    if (!Telvix::stampTransmissionId(resultFile, transmissionId))
        return finishWithoutTransmissionId(resultFile, transmissionId);
    return 0;
}

int TelvixZiv::finishWithoutTransmissionId(const QString &resultFile, const QString &transmissionId)
{
    const QString message = tr("The TransmissionId could not be written to the result file %1.").arg(resultFile);
    CustomerDatabaseConverterZivData report;
    if (!report.openOutput(resultFile, QStringLiteral("SingleResult")))
        return printError(message);
    report.writeTransmissionId(transmissionId);
    report.writeVersion();
    return finishWithError(report, message);
}

// Returns the failure exit code, so that callers can report and leave in one statement.
int TelvixZiv::printError(const QString &message)
{
    writeUtf8(stderr, message + QLatin1Char('\n'));
    return 1;
}

// Completes a started result as a failure and repeats the message on stderr. Call it before the
// instrument is written, because it writes the instrument itself. With no output open, only stderr
// gets the message. The outcome of closing is not looked at, as the exit code is 1 either way.
int TelvixZiv::finishWithError(CustomerDatabaseConverterZivData &report, const QString &message)
{
    if (report.isOutputOpen()) {
        report.writeInstrument();
        report.writeTransmissionState(false);
        report.writeErrorText(message);
        report.closeOutput();
    }
    return printError(message);
}

// Tries the drives in the order listed and stops at the first that loads, which is then left in
// card. On failure the report's error string tells having no removable drive from having drives
// but none with a loadable card.
bool TelvixZiv::findMemoryCard(CustomerDatabaseConverterSdCard &card, CustomerDatabaseConverterZivData &report)
{
    const QStringList candidates = Telvix::removableDrives();
    for (const QString &candidate : candidates) {
        // Clears what a failed attempt on the previous drive may have left, so data of two drives
        // cannot mix.
        card.reset();
        if (card.loadCard(candidate))
            return true;
    }
    report.setErrorString(candidates.isEmpty()
                              ? tr("No memory card found.")
                              : tr("No initialized memory card found. Please initialize memory card in "
                                   "measurement device first."));
    return false;
}

QString TelvixZiv::externalProgramPath()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("/Telvix_live.exe");
#else
    const QString name = QStringLiteral("/Telvix_live");
#endif
    return QCoreApplication::applicationDirPath() + name;
}

int TelvixZiv::closeResult(CustomerDatabaseConverterZivData &report)
{
    // The result file is the only answer the office software gets; a failed close is a failure.
    if (!report.closeOutput())
        return printError(report.errorString());
    return 0;
}

} // namespace TelvixApplication
