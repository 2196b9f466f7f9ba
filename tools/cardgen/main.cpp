// Writes a synthetic memory card: the customer database in the layout this
// program writes, plus the measurement reports an instrument would add, each
// embedding one of the two recorded DATA1 answers with its own date, time and
// serial number.
#include "cardreport.h"
#include "customerdatabaseconvertersdcard.h"
#include "optionnumbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>
#include <QTime>

using namespace Telvix;

namespace {

// The names, streets and towns are UTF-8 text, which pick() decodes.
const char *const surnames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter",
                                "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
                                "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Weiß"};
const char *const streets[] = {"Hauptstraße", "Schulstraße", "Gartenweg", "Bahnhofstraße", "Lindenallee"};
const char *const towns[] = {"Freiburg", "Offenburg", "Lahr", "Emmendingen", "Kehl"};
// Unlike the lists above, these are Latin-1 bytes. report() copies them undecoded into the record,
// and the page around it declares iso-8859-1, so they must not go through pick().
const char *const fuels[] = {"Heiz\xF6l", "Erdgas", "Fl\xFCssiggas"};

// What main() read from the command line and makeCard() works from. The two report counts are
// alternatives: totalReports replaces reportsPerFireplace as soon as it is 0 or more.
struct Options
{
    QString folder;
    bool devInfo = true;
    int fireplaces = 10;
    int reportsPerFireplace = 3;
    int totalReports = -1; // spread over the fireplaces instead of a fixed number each
    int looseReports = 0;
};

// The index wraps around the list, so a caller may simply count upwards; it must not be negative.
QString pick(const char *const *list, int size, int index)
{
    return QString::fromUtf8(list[index % size]);
}

// Builds the same customers for the same count, with nothing random in them. c counts customers
// and made counts fireplaces, and the loop ends at exactly fireplaceCount. For 10, customers 1 to
// 4 have one each, customer 5 has two and customers 6 to 9 have one each. For 5, customer 5 gets
// just one, since a second would exceed the count.
CustomerDatabase syntheticCustomers(int fireplaceCount)
{
    CustomerDatabase database;
    for (int made = 0, c = 0; made < fireplaceCount; ++c) {
        Customer customer;
        customer.customerId = QStringLiteral("K%1").arg(c + 1, 5, 10, QLatin1Char('0'));
        // Steps of 7 through 26 surnames share no factor, so every surname comes up once before
        // the first repeats. The appended number keeps the full names distinct after that.
        customer.address.name = pick(surnames, std::size(surnames), c * 7) + QLatin1Char(' ') + QString::number(c + 1);
        customer.address.street = pick(streets, std::size(streets), c) + QLatin1Char(' ') + QString::number(c % 90 + 1);
        customer.address.postcode = QString::number(77000 + c % 900);
        // Three customers in a row share a town, so the towns come in groups.
        customer.address.city = pick(towns, std::size(towns), c / 3);
        // Every fifth customer has a second fireplace.
        const int own = (c % 5 == 4 && made + 2 <= fireplaceCount) ? 2 : 1;
        for (int f = 0; f < own; ++f, ++made) {
            Fireplace fireplace;
            // The number starts again at 1 for each customer, while the id below runs on through
            // the whole database.
            fireplace.fireplaceNumber = QString::number(f + 1);
            fireplace.fireplaceId = QStringLiteral("F%1").arg(made + 1, 6, 10, QLatin1Char('0'));
            fireplace.installPlace = f == 0 ? QStringLiteral("Keller") : QStringLiteral("Dachgeschoss");
            fireplace.boilerManufacturer = QStringLiteral("Vitola");
            fireplace.boilerType = QStringLiteral("BK %1").arg(20 + made % 30);
            fireplace.burnerType = QStringLiteral("Blue %1").arg(made % 4);
            customer.fireplaces.append(fireplace);
        }
        database.customers.append(customer);
    }
    database.tester.name = QStringLiteral("Bezirksschornsteinfeger Beispiel");
    database.tester.street = QStringLiteral("Kaminweg 3");
    database.tester.postcode = QStringLiteral("77933");
    database.tester.city = QStringLiteral("Lahr");
    return database;
}

// A resource that cannot be opened gives an empty list; the reports made from it then have no
// record lines.
QList<QByteArray> answerLines(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return CardReport::data1Lines(file.readAll());
}

// Makes the report pages from the two recorded answers, which are read once on construction. A
// page depends on its number and the layout flag alone, so the same card can be produced again.
class ReportMaker
{
public:
    explicit ReportMaker(bool devInfo)
        : m_devInfo(devInfo)
        , m_answers{answerLines(QStringLiteral(":/cardgen/measurement_KorontaSTX.txt")),
                    answerLines(QStringLiteral(":/cardgen/measurement_Dust.txt"))}
    {
    }

    // Even numbers use the first recorded answer, odd ones the second. The serial number follows
    // the same split: report 0 carries 01-46-00100 and report 3 carries 02-47-00103.
    QByteArray report(int number) const
    {
        QList<QByteArray> record;
        const QList<QByteArray> &answer = m_answers[number % 2];
        // The dates start again at 1 January 2015 with report 1000.
        const QDate date = QDate(2015, 1, 1).addDays(number % 1000);
        const QByteArray serial = QStringLiteral("%1-%2-%3").arg(number % 2 ? 2 : 1, 2, 10, QLatin1Char('0'))
                                      .arg(46 + number % 2).arg(100 + number % 7, 5, 10, QLatin1Char('0')).toLatin1();
        // Lines are replaced in place by their id and the others are copied, so the record keeps
        // the order of the recorded answer.
        for (const QByteArray &line : answer) {
            const QByteArray id = line.left(line.indexOf(';'));
            // The time is valid for every report number: hours run from 8 to 17 and minutes from
            // 10 to 59, so report 57 gets 15:17:00. The fuel changes in even reports alone, where
            // number / 2 steps through the list: reports 0, 2 and 4 get the three fuels in turn
            // and report 6 starts over.
            if (id == "1")
                record.append("1;" + date.toString(QStringLiteral("dd.MM.yy")).toLatin1());
            else if (id == "2")
                record.append("2;" + QTime(8 + number % 10, 10 + number % 50).toString(QStringLiteral("hh:mm:ss")).toLatin1());
            else if (id == "248")
                record.append("248;" + serial);
            else if (id == "67" && number % 2 == 0)
                record.append("67;" + QByteArray(fuels[(number / 2) % 3]));
            else
                record.append(line);
            if (id == "248" && m_devInfo)
                record.append("244;" + serial);
        }
        return html(record);
    }

private:
    // Puts the record into the page twice: once as the embedded form from CardReport, and once as
    // a table for a person to read. Only the table trims the values, which keeps line ends out of
    // its cells.
    static QByteArray html(const QList<QByteArray> &record)
    {
        // The charset has to match the bytes of the record, which are inserted without conversion.
        QByteArray text = "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=iso-8859-1\"><title>Measurement report</title>"
                          "</head>\r\n<body>\r\n" + CardReport::embeddedRecord(record)
            + "<h1>Measurement report</h1>\r\n<table>\r\n";
        for (const QByteArray &line : record) {
            const int separator = line.indexOf(';');
            text += "<tr><td>" + line.left(separator) + "</td><td>" + line.mid(separator + 1).trimmed()
                + "</td></tr>\r\n";
        }
        return text + "</table>\r\n</body></html>\r\n";
    }

    bool m_devInfo;
    QList<QByteArray> m_answers[2];
};

// Replaces an existing file and needs the parent folder to exist. A short write counts as a
// failure; writing no bytes succeeds and leaves an empty file, as the database marker needs.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists the folders that receive reports. In the devinfo layout they are found on the disk by
// their DirInfo.XML, so this has to run after the card was saved; in the database layout the names
// are computed, starting with MEMORY/0000.
QStringList fireplaceFolders(const Options &options)
{
    QStringList folders;
    if (options.devInfo) {
        QDirIterator walk(options.folder, {QStringLiteral("DirInfo.XML")}, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            folders.append(QFileInfo(walk.next()).path());
        // The directory walk promises no order. Reports are numbered in folder order, so sorting
        // keeps each number in the same folder from run to run.
        folders.sort();
    } else {
        // Fireplaces beyond the size of the database table get no report folder.
        for (int n = 0; n < options.fireplaces && n < CustomerDatabaseConverterSdCard::databaseTableSize; ++n)
            folders.append(options.folder + QStringLiteral("/MEMORY/%1").arg(n, 4, 10, QLatin1Char('0')));
    }
    return folders;
}

// Writes the marker, the customer database and then the reports, in that order. The first failure
// ends it with false, and what was written up to then stays on the disk.
bool makeCard(const Options &options)
{
    // open() is given the folder but not the layout, so the marker file has to be there before it
    // is called.
    const QString marker = options.devInfo ? QStringLiteral("DEVINFO.XML") : QStringLiteral("MEMORY/DATABASE.CSV");
    // Making the marker's parent folder also makes the card root, and MEMORY in the database
    // layout.
    if (!QDir().mkpath(QFileInfo(options.folder + QLatin1Char('/') + marker).path())
        || !writeFile(options.folder + QLatin1Char('/') + marker,
                      options.devInfo ? QByteArray("<?xml version=\"1.0\"?>\r\n<DevInfo/>\r\n") : QByteArray()))
        return false;
    CustomerDatabaseConverterSdCard card;
    if (!card.open(options.folder))
        return false;
    card.database() = syntheticCustomers(options.fireplaces);
    if (!card.save())
        return false;
    const ReportMaker maker(options.devInfo);
    int number = 0;
    const QStringList folders = fireplaceFolders(options);
    for (int f = 0; f < folders.size(); ++f) {
        const QString &folder = folders.at(f);
        int reports = options.reportsPerFireplace;
        // The remainder goes to the first folders, one report each: 10 reports over 4 folders
        // become 3, 3, 2 and 2. The division is reached only inside the loop, so there is at least
        // one folder.
        if (options.totalReports >= 0)
            reports = options.totalReports / folders.size() + (f < options.totalReports % folders.size() ? 1 : 0);
        // number is not reset per folder, so a report number, and with it the file name, occurs
        // once on the card.
        for (int r = 0; r < reports; ++r, ++number) {
            if (!writeFile(QStringLiteral("%1/%2.htm").arg(folder).arg(number, 8, 10, QLatin1Char('0')),
                           maker.report(number)))
                return false;
        }
    }
    // The file names count from L0000000, but the contents go on with the running report number.
    for (int r = 0; r < options.looseReports; ++r, ++number) {
        const QString base = QStringLiteral("%1/L%2").arg(options.folder).arg(r, 7, 10, QLatin1Char('0'));
        if (!writeFile(base + QLatin1String(".htm"), maker.report(number))
            || !writeFile(base + QLatin1String(".txt"), "loose report\r\n"))
            return false;
    }
    return true;
}

// What the card reader makes of a card: reports and the size of their DATA1 records.
int measureCard(const QString &folder)
{
    CustomerDatabaseConverterSdCard card;
    if (!card.loadCard(folder))
        return 1;
    // Summed in 64 bits, so the total may exceed the range of an int.
    qint64 bytes = 0;
    for (const Customer &customer : qAsConst(card.customers)) {
        for (const Fireplace &fireplace : customer.fireplaces) {
            for (const QByteArray &measurement : fireplace.measurements)
                bytes += measurement.size();
        }
    }
    QTextStream(stdout) << "fireplaces " << card.fireplaceCount() << "\nreports " << card.measurementCount()
                        << "\ndata1_bytes " << bytes << '\n';
    return 0;
}

} // namespace

// Exits with 2 for wrong arguments or a folder that is in use, with 1 when writing or measuring
// fails, and otherwise with 0.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a synthetic memory card into an empty folder, or measures one."));
    parser.addHelpOption();
    const QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("devinfo or database"),
                                    QStringLiteral("layout"), QStringLiteral("devinfo"));
    const QCommandLineOption fireplaces(QStringLiteral("fireplaces"), QStringLiteral("number of fireplaces"),
                                        QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption reports(QStringLiteral("reports"), QStringLiteral("reports per fireplace"),
                                     QStringLiteral("M"), QStringLiteral("3"));
    const QCommandLineOption loose(QStringLiteral("loose"), QStringLiteral("loose reports in the root (devinfo)"),
                                   QStringLiteral("K"), QStringLiteral("0"));
    const QCommandLineOption total(QStringLiteral("total-reports"),
                                   QStringLiteral("reports of the whole card, spread over the fireplaces"),
                                   QStringLiteral("R"));
    const QCommandLineOption measure(QStringLiteral("measure"),
                                     QStringLiteral("print the fireplaces, reports and DATA1 bytes of an existing card"));
    parser.addOptions({layout, fireplaces, reports, total, loose, measure});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("card root to create"));
    parser.process(application);
    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    // Measuring needs a filled folder, so it branches off before the check for an empty one; the
    // other options are not looked at.
    if (parser.isSet(measure))
        return measureCard(parser.positionalArguments().first());
    Options options;
    // Made absolute once, since all paths on the card are built by appending to it.
    options.folder = QDir(parser.positionalArguments().first()).absolutePath();
    const QString layoutName = parser.value(layout);
    if (layoutName != QLatin1String("devinfo") && layoutName != QLatin1String("database")) {
        err << "cardgen: --layout is devinfo or database\n";
        return 2;
    }
    options.devInfo = layoutName == QLatin1String("devinfo");
    QString error;
    // The chain stops at the first option that fails, so error describes that one.
    if (!readNumber(parser, fireplaces.names().first(), 0, options.fireplaces, error)
        || !readNumber(parser, reports.names().first(), 0, options.reportsPerFireplace, error)
        || !readNumber(parser, total.names().first(), 0, options.totalReports, error)
        || !readNumber(parser, loose.names().first(), 0, options.looseReports, error)) {
        err << "cardgen: " << error << '\n';
        return 2;
    }
    // Loose reports belong to the devinfo layout; for the other one the option has no effect.
    if (!options.devInfo)
        options.looseReports = 0;
    // A folder that is missing or empty is accepted. Anything else is refused, so an existing card
    // is not written over.
    if (QDir(options.folder).exists() && !QDir(options.folder).isEmpty()) {
        err << "cardgen: " << options.folder << " is not empty\n";
        return 2;
    }
    if (!makeCard(options)) {
        err << "cardgen: writing " << options.folder << " failed\n";
        return 1;
    }
    return 0;
}
