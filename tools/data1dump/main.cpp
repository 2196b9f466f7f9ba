// Prints the data set and the ZIV single-result document of DATA1 answer files.
#include "data1parser.h"
#include "dataconverterziv.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace Telvix;

namespace {

// The set is a hash without a useful order of its own; sortedByIndex() gives the rows one that can
// be compared between runs.
void printDataSet(QTextStream &out, const DataMultiHash &set)
{
    out << "id;name;value;unit;application;average\n";
    const QList<DataItem> items = sortedByIndex(set);
    for (const DataItem &item : items) {
        out << item.id << ';' << item.name << ';' << item.value << ';' << unitText(item.unit) << ';'
            << applicationName(item.measurementApplication) << ';' << item.averageSeconds << "s\n";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Parses DATA1 answer files and prints their data set and ZIV document."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("DATA1 answer files"));
    parser.process(app);
    if (parser.positionalArguments().isEmpty())
        parser.showHelp(2);

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    // Loaded once and shared by all files.
    DataDescriptionTable table;
    table.load();
    // One unreadable file makes the exit status 1, but the remaining files are still printed.
    int status = 0;
    const QStringList files = parser.positionalArguments();
    for (const QString &fileName : files) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << fileName << ": " << file.errorString() << '\n';
            status = 1;
            continue;
        }
        // A new parser, model and converter for each file keep one answer from influencing the
        // next.
        const DataMultiHash set = Data1Parser().parse(file.readAll(), data1Request(), table, nullptr, QString());
        out << "== " << fileName << " (" << set.size() << " items)\n";
        printDataSet(out, set);
        const StructuredDataModel model(set);
        DataConverterZiv converter;
        // The converter is handed a pointer, so the model has to live until convertedData() has
        // returned; both are locals of the same loop pass.
        converter.setDataSource(&model);
        out << converter.convertedData() << '\n';
    }
    return status;
}
