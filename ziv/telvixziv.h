#pragma once

#include <QCoreApplication>
#include <QString>

namespace Telvix {
class CustomerDatabaseConverterSdCard;
class CustomerDatabaseConverterZivData;
} // namespace Telvix

namespace TelvixApplication {

// The console side of the ZIV interface: one command per run, each ending with a
// result file and an exit code (0 success, 1 failure).
class TelvixZiv
{
    Q_DECLARE_TR_FUNCTIONS(TelvixApplication::TelvixZiv)

public:
    static void setApplicationIdentity();
    static void printBanner();

    // Parses the command line of the running application and runs the chosen command.
    int run(QCoreApplication &application);

    int runInstrumentInfo(const QString &resultFile);
    int runPcToInstrument(const QString &resultFile, const QString &inputFile);
    int runInstrumentToPc(const QString &resultFile, const QString &transmissionInfoFile);
    int runSingleStart(const QString &resultFile, const QString &singleStartFile);

    static int printError(const QString &message);
    static int finishWithError(Telvix::CustomerDatabaseConverterZivData &report, const QString &message);
    static bool findMemoryCard(Telvix::CustomerDatabaseConverterSdCard &card,
                               Telvix::CustomerDatabaseConverterZivData &report);
    // The live-data program, expected next to this one.
    static QString externalProgramPath();

private:
    // Returns the input file's TransmissionId.
    static QString writeHeaderOf(Telvix::CustomerDatabaseConverterZivData &report, const QString &inputFile);
    static int closeResult(Telvix::CustomerDatabaseConverterZivData &report);
    // Replaces what the live-data program saved with a failure result that says why.
    static int finishWithoutTransmissionId(const QString &resultFile, const QString &transmissionId);
    int storeCustomers(Telvix::CustomerDatabaseConverterZivData &report,
                       const Telvix::CustomerDatabaseConverterZivData &reader);
};

} // namespace TelvixApplication
