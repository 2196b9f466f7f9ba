// Prints the probe capability database as the program loads it, or the text of
// one status code, so that a change to the SQL text can be checked at a glance.
#include "capbsdatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

using namespace Telvix;

namespace {

// Writes one type as tab-separated rows that begin with their kind: a type row, a slot row for
// each value in slot order, then the status rows. type.errors is dereferenced without a test, so
// it has to point to a table.
void printType(QTextStream &out, const CapbsTypeDescription &type)
{
    const QLatin1Char tab('\t');
    out << "type" << tab << type.typeId << tab
        << (type.byteOrder == QDataStream::BigEndian ? "big" : "little") << tab
        << type.measurementApplication << '\n';
    for (int slot = 0; slot < int(type.values.size()); ++slot) {
        const CapbsValueDescription &value = type.values[std::size_t(slot)];
        out << "slot" << tab << type.typeId << tab << slot << tab << value.name << tab << value.unit << tab
            << value.data1Id << tab << (value.visible ? "shown" : "hidden") << tab << value.decimalPlaces
            << '\n';
    }
    // Sorted so that two dumps can be compared line by line, whatever order keys() gives.
    QList<int> codes = type.errors->keys();
    std::sort(codes.begin(), codes.end());
    for (int code : codes)
        out << "status" << tab << type.typeId << tab << code << tab << type.errors->value(code) << '\n';
}

// Returns the exit status: 2 after a usage message, otherwise 0. A type id that is not in the
// table still gets a line, since the default description stands in for it.
int printStatus(QTextStream &out, const CapbsTypeTable &table, const QStringList &arguments)
{
    bool ok = false;
    // ok stays false when the count is not two, because toInt() is not reached then; one test
    // below covers a wrong count and a code that is no number.
    const int code = arguments.size() == 2 ? arguments.at(1).toInt(&ok) : 0;
    if (!ok) {
        QTextStream(stderr) << "usage: capbsdump --status <typeId> <code>\n";
        return 2;
    }
    const CapbsTypeDescription type = table.value(arguments.at(0), defaultCapbsTypeDescription());
    out << CapbsSensorStatusDescription(type.errors, code) << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the probe capability database, tab-separated, types in ascending order."));
    parser.addHelpOption();
    const QCommandLineOption statusOption(QStringLiteral("status"),
                                          QStringLiteral("Print only the text of status <code> of <typeId>."));
    parser.addOption(statusOption);
    parser.addPositionalArgument(QStringLiteral("typeId code"), QStringLiteral("with --status"),
                                 QStringLiteral("[typeId code]"));
    parser.process(app);

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    const CapbsTypeTable table = loadCapbsDatabase();
    // The positional arguments belong to --status; without it they are a usage error, and
    // showHelp(2) ends the process there.
    if (parser.isSet(statusOption))
        return printStatus(out, table, parser.positionalArguments());
    if (!parser.positionalArguments().isEmpty())
        parser.showHelp(2);
    if (table.isEmpty()) {
        QTextStream(stderr) << "capbsdump: the database could not be loaded (is the Qt SQLite driver installed?)\n";
        return 1;
    }
    // The ids are sorted as text, not as numbers, so "10" would come before "9".
    QStringList typeIds = table.keys();
    std::sort(typeIds.begin(), typeIds.end());
    for (const QString &typeId : typeIds)
        printType(out, table.value(typeId));
    return 0;
}
