#include "customerdatabaseconvertersdcard.h"

#include "cardfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Telvix {

namespace {

const QString reportMarker = QStringLiteral("240;Orvand");
const QString devInfoMarkerFile = QStringLiteral("DEVINFO.XML");
const QString databaseMarkerFile = QStringLiteral("MEMORY/DATABASE.CSV");
const QString dirInfoFileName = QStringLiteral("DirInfo.XML");
const QDate baseDate(1900, 1, 1);

// A legitimate table has 1,000 short lines.
constexpr qint64 maximumTableSize = 4 * 1024 * 1024;

QFileInfoList reportFiles(const QString &folder)
{
    // Only plain files: a link could lead off the card, a pipe would block the read.
    return QDir(folder).entryInfoList({QStringLiteral("*.htm")}, QDir::Files | QDir::NoSymLinks,
                                      QDir::Name);
}

bool isReportFile(const QFileInfo &file)
{
    return file.suffix().toUpper() == QLatin1String("HTM");
}

// A folder belongs to a fireplace when this program wrote its DirInfo.XML or the
// instrument stored a report of its own in it.
bool isFireplaceFolder(const QString &folder)
{
    if (QFileInfo(folder + QLatin1Char('/') + dirInfoFileName).isFile())
        return true;
    const QFileInfoList reports = reportFiles(folder);
    for (const QFileInfo &report : reports) {
        QString text;
        if (isReportFile(report) && readLatin1File(report, text) && text.contains(reportMarker))
            return true;
    }
    return false;
}

QString fourDigits(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

void fillFromTableLine(const QStringList &fields, int &autoIdCount, Customer &customer, Fireplace &fireplace)
{
    customer.customerId = fields.at(1);
    if (customer.customerId.isEmpty())
        customer.customerId = QStringLiteral("AutoCuID_%1").arg(++autoIdCount, 3, 10, QLatin1Char('0'));
    fireplace.fireplaceNumber = fields.at(2);
    fireplace.address.name = fields.at(0);
    fireplace.address.street = fields.at(3);
    fireplace.address.city = fields.at(4);
    fireplace.installPlace = fields.at(5);
    fireplace.boilerType = fields.at(6);
    fireplace.burnerType = fields.at(7);
}

} // namespace

void CustomerDatabaseConverterSdCard::reset()
{
    clear();
    m_rootPath.clear();
    m_devInfoMarker = false;
    m_databaseMarker = false;
}

bool CustomerDatabaseConverterSdCard::open(const QString &path)
{
    m_rootPath = QDir(path).absolutePath();
    const QDir root(m_rootPath);
    m_databaseMarker = QFileInfo::exists(root.filePath(databaseMarkerFile));
    m_devInfoMarker = !m_databaseMarker && QFileInfo::exists(root.filePath(devInfoMarkerFile));
    databaseCard = m_databaseMarker;
    devInfoCard = m_devInfoMarker;
    return m_databaseMarker || m_devInfoMarker;
}

bool CustomerDatabaseConverterSdCard::loadCard(const QString &path)
{
    clear();
    if (!open(path))
        return false;
    m_newestDate = baseDate;
    const bool read = m_databaseMarker ? readDatabaseCard() : readDevInfoCard();
    // Unreadable files are skipped, so a card pulled or failing half-way through
    // would pass for a card with less on it. Its marker is gone with it.
    const QString marker = m_databaseMarker ? databaseMarkerFile : devInfoMarkerFile;
    if (!read || !QFileInfo::exists(QDir(m_rootPath).filePath(marker))) {
        clear();
        return false;
    }
    instrumentInfoIncomplete = false;
    return true;
}

bool CustomerDatabaseConverterSdCard::readDevInfoCard()
{
    const QDir root(m_rootPath);
    if (!root.exists())
        return false;
    QStringList folders;
    if (isFireplaceFolder(m_rootPath))
        folders.append(QStringLiteral("."));
    QDirIterator walk(m_rootPath, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString folder = walk.next();
        if (isFireplaceFolder(folder))
            folders.append(root.relativeFilePath(folder));
    }
    std::sort(folders.begin(), folders.end());
    for (const QString &folder : qAsConst(folders)) {
        const QString path = root.filePath(folder);
        Customer customer;
        Fireplace fireplace;
        readReports(path, QStringLiteral("244"), fireplace);
        const QString dirInfo = path + QLatin1Char('/') + dirInfoFileName;
        if (QFileInfo::exists(dirInfo))
            readDirInfo(dirInfo, customer, fireplace);
        else
            customer.customerId = folder;
        customer.fireplaces.append(fireplace);
        addCustomer(customer);
    }
    return true;
}

bool CustomerDatabaseConverterSdCard::readDatabaseCard()
{
    const QString tablePath = QDir(m_rootPath).filePath(databaseMarkerFile);
    QString table;
    if (QFileInfo(tablePath).size() > maximumTableSize || !readLatin1File(tablePath, table))
        return false;
    const QString memory = QDir(m_rootPath).filePath(QStringLiteral("MEMORY"));
    int autoIdCount = 0;
    forEachDatabaseLine(table, [&](int index, const QStringList &fields) {
        const QString folder = memory + QLatin1Char('/') + fourDigits(index);
        Customer customer;
        Fireplace fireplace;
        readReports(folder, QStringLiteral("248"), fireplace);
        if (index >= databaseTableSize && fireplace.measurements.isEmpty())
            return;
        const QString dirInfo = folder + QLatin1Char('/') + dirInfoFileName;
        if (QFileInfo::exists(dirInfo))
            readDirInfo(dirInfo, customer, fireplace);
        else
            fillFromTableLine(fields, autoIdCount, customer, fireplace);
        customer.fireplaces.append(fireplace);
        addCustomer(customer);
    });
    return true;
}

void CustomerDatabaseConverterSdCard::forEachDatabaseLine(
    const QString &table, const std::function<void(int index, const QStringList &fields)> &take)
{
    int lineStart = 0;
    for (int index = 0; lineStart <= table.size(); ++index) {
        int lineEnd = table.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = table.size();
        const QString line = table.mid(lineStart, lineEnd - lineStart).trimmed();
        lineStart = lineEnd + 1;
        if (line.count(QLatin1Char(';')) != 7)
            continue;
        QStringList fields = line.split(QLatin1Char(';'));
        for (QString &field : fields)
            field = field.trimmed();
        if (!fields.first().isEmpty())
            take(index, fields);
    }
}

void CustomerDatabaseConverterSdCard::readReports(const QString &folder, const QString &serialNumberId,
                                                  Fireplace &fireplace)
{
    const QFileInfoList reports = reportFiles(folder);
    for (const QFileInfo &report : reports) {
        QString text;
        if (isReportFile(report) && readLatin1File(report, text) && text.indexOf(reportMarker) > 0)
            readReport(text, serialNumberId, fireplace);
    }
}

void CustomerDatabaseConverterSdCard::readReport(const QString &text, const QString &serialNumberId,
                                                 Fireplace &fireplace)
{
    serialNumbers.insert(extractItem(text, serialNumberId));
    instrumentTypes.insert(extractItem(text, QStringLiteral("241")));
    manufacturers.insert(extractItem(text, QStringLiteral("240")));
    const QDate date = parseCardDate(extractItem(text, QStringLiteral("1")));
    if (date.isValid() && date > m_newestDate)
        m_newestDate = date;
    QString data1;
    extractData1(text, data1);
    fireplace.measurements.append(data1.toLatin1());
}

void CustomerDatabaseConverterSdCard::addCustomer(const Customer &customer)
{
    customers.append(customer);
    if (!customer.fireplaces.isEmpty() && !customer.fireplaces.first().measurements.isEmpty()
        && m_newestDate.year() > 1900)
        lastMeasurementDate = m_newestDate.toString(Qt::ISODate);
}

QString CustomerDatabaseConverterSdCard::sanitizeFolderName(const QString &text)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-_~");
    QString name = text;
    for (QChar &c : name) {
        if (!alphabet.contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

} // namespace Telvix
