#include "customerdatabaseconvertersdcard.h"

#include "cardfiles.h"
#include "cardreport.h"
#include "freedmemory.h"
#include "parallelmap.h"
#include "zivxmlforms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <mutex>

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Telvix {

namespace {

const QString devInfoMarkerFile = QStringLiteral("DEVINFO.XML");
const QString databaseMarkerFile = QStringLiteral("MEMORY/DATABASE.CSV");
const QString dirInfoFileName = QStringLiteral("DirInfo.XML");
// Every report opened and closed takes the process's table of open files for a moment,
// so beyond a handful of threads reading a card they mostly wait for each other: with
// fifteen on fifteen cores a full card took 1.6 times as long, and 3.5 times the CPU
// time, as with six.
constexpr int maximumCardReaders = 6;
const QDate baseDate(1900, 1, 1);

// A legitimate table has 1,000 short lines.
constexpr qint64 maximumTableSize = 4 * 1024 * 1024;

bool hasReportSuffix(const char *name, size_t length)
{
    return length >= 4 && name[length - 4] == '.' && std::tolower(static_cast<unsigned char>(name[length - 3])) == 'h'
        && std::tolower(static_cast<unsigned char>(name[length - 2])) == 't'
        && std::tolower(static_cast<unsigned char>(name[length - 1])) == 'm';
}

// Only plain files: a link could lead off the card, a pipe would block the read.
bool isPlainFile(int folder, const dirent &entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_REG;
    struct stat status;
    return ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

bool isFolder(int parent, const dirent &entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status;
    return ::fstatat(parent, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// What a name in an open folder stands for, a link followed as a path would be.
struct FolderFile
{
    bool exists = false;
    bool isFile = false;
};

FolderFile lookUpFolderFile(int folder, const char *name)
{
    struct stat status;
    if (::fstatat(folder, name, &status, 0) != 0)
        return {};
    return {true, S_ISREG(status.st_mode)};
}

const QByteArray &dirInfoName()
{
    static const QByteArray name = QFile::encodeName(dirInfoFileName);
    return name;
}

struct ReportFile
{
    QString sortKey; // the name as the program shows names; empty while all names are ASCII
    QByteArray name;  // as the file system holds it
};

bool isAscii(const char *text, size_t length)
{
    return std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What one look at a folder tells, listed straight from the system: a card holds
// tens of thousands of report files, and a file object for each costs more than
// reading it.
struct FolderListing
{
    std::vector<ReportFile> reports; // the visible report files in name order
    std::vector<QByteArray> folders; // the visible subfolders, not links, when asked for
    bool namesDirInfo = false;       // an entry has the folder file's name in any case
};

FolderListing listFolder(DIR *listing, bool withFolders)
{
    FolderListing found;
    // Names shown in the order of their texts; ASCII names, as instruments write them,
    // are in that order already by their bytes, without a text made of each.
    bool allAscii = true;
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.')
            continue;
        const size_t length = std::strlen(entry->d_name);
        if (hasReportSuffix(entry->d_name, length) && isPlainFile(::dirfd(listing), *entry)) {
            found.reports.push_back({QString(), QByteArray(entry->d_name, int(length))});
            allAscii = allAscii && isAscii(entry->d_name, length);
            continue;
        }
        if (::strcasecmp(entry->d_name, dirInfoName().constData()) == 0)
            found.namesDirInfo = true;
        if (withFolders && isFolder(::dirfd(listing), *entry))
            found.folders.emplace_back(entry->d_name, int(length));
    }
    if (!allAscii) {
        for (ReportFile &report : found.reports)
            report.sortKey = QFile::decodeName(report.name);
    }
    std::sort(found.reports.begin(), found.reports.end(), [](const ReportFile &a, const ReportFile &b) {
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.name < b.name;
    });
    return found;
}

QString fourDigits(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// Texts that many customers of a card have in common: places, makers, types, fuels.
// Each is kept once and shared by all who have it; a full card held a thousand
// copies of some of them. Names, streets, ids and numbers to call differ from
// customer to customer and are left alone.
class SharedTexts
{
public:
    void share(Customer &customer, Fireplace &fireplace)
    {
        share(customer.address);
        share(fireplace.address);
        for (QString *text : {&fireplace.fireplaceNumber, &fireplace.requiredMeasurements, &fireplace.installPlace,
                              &fireplace.fuelId, &fireplace.boilerManufacturer, &fireplace.boilerType,
                              &fireplace.boilerYear, &fireplace.boilerPower, &fireplace.burnerManufacturer,
                              &fireplace.burnerType, &fireplace.burnerYear, &fireplace.installationType,
                              &fireplace.burnerDesign, &fireplace.fireplaceType, &fireplace.airDuct})
            share(*text);
    }

private:
    void share(Address &address)
    {
        share(address.postcode);
        share(address.city);
        share(address.country);
    }

    void share(QString &text)
    {
        if (text.isEmpty())
            return;
        const auto kept = m_texts.constFind(text);
        if (kept != m_texts.constEnd())
            text = *kept;
        else
            m_texts.insert(text);
    }

    QSet<QString> m_texts;
};

// The last few values a folder's reports held for one item, as their bytes: the
// reports of a folder mostly hold the same few, which their bytes tell without a
// text made of each.
class RecentItemBytes
{
public:
    bool contains(const ReportItemValue &value) const
    {
        return std::any_of(m_bytes, m_bytes + m_count, [&value](const QByteArray &kept) { return value == kept; });
    }
    // Keeps a copy, in place of the oldest once all places are taken.
    void add(const ReportItemValue &value)
    {
        m_bytes[m_next] = QByteArray(value.begin, value.size);
        m_next = (m_next + 1) % places;
        m_count = std::min(m_count + 1, places);
    }

private:
    static constexpr int places = 16;
    QByteArray m_bytes[places];
    int m_count = 0;
    int m_next = 0;
};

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

// What one folder holds, read on any thread and added to the database in card order.
// The customer is made whole where the folder is read, with its one fireplace, and
// moved into the database: a full card's customers are never held twice over, and
// their memory stays with the thread that read them instead of being made anew.
struct CustomerDatabaseConverterSdCard::FolderReports
{
    // A folder belongs to a fireplace when this program wrote its DirInfo.XML or the
    // instrument stored a report of its own in it.
    bool hasInstrumentReport = false;
    bool hasDirInfoFile = false;
    bool hasDirInfo = false; // DirInfo.XML exists, whatever it is
    Customer customer;       // with exactly one fireplace
    QDate newestDate;

    bool belongsToFireplace() const { return hasDirInfoFile || hasInstrumentReport; }
    Fireplace &fireplace() { return customer.fireplaces.first(); }
};

// What all reports of a card tell about its instruments, collected from every
// folder as it is read: sets do not care about the order, and kept per folder
// they held thousands of copies of the same few texts.
struct CustomerDatabaseConverterSdCard::ReportFacts
{
    std::set<QString> serialNumbers;
    std::set<QString> instrumentTypes;
    std::set<QString> manufacturers;
    bool dateRead = false;
    QByteArray lastDateBytes;
    QDate lastDate;
    // What was added to each set lately, as the reports held it.
    RecentItemBytes recentlyAdded[3];
};

struct CustomerDatabaseConverterSdCard::CardFacts : ReportFacts
{
    std::mutex mutex;
    SharedTexts texts;
};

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
    m_lastMeasurementDay = QDate();
    const bool read = m_databaseMarker ? readDatabaseCard() : readDevInfoCard();
    if (m_lastMeasurementDay.isValid())
        lastMeasurementDate = m_lastMeasurementDay.toString(Qt::ISODate);
    // The folders are read on several threads, and what each of them freed stays in
    // its memory pool, between the data kept; what comes next asks for memory on
    // other threads.
    returnFreedMemory();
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
    struct ReadFolder
    {
        QString relativePath;
        FolderReports reports;
    };
    std::vector<ReadFolder> read;
    std::mutex readMutex;
    CardFacts facts;
    // Reading tens of thousands of small files is bound by waiting for each of them.
    // Each folder is listed once, by whichever thread takes it, and its subfolders are
    // taken up as they are found: every reader reads from the start.
    forEachInParallel(QString(), [&](const QString &relative, const auto &add) {
        std::vector<QByteArray> subfolders;
        FolderReports reports =
            readFolder(relative.isEmpty() ? m_rootPath : root.filePath(relative), QByteArrayLiteral("244"), facts,
                       &subfolders);
        for (const QByteArray &name : subfolders) {
            const QString subfolder = QFile::decodeName(name);
            add(relative.isEmpty() ? subfolder : relative + QLatin1Char('/') + subfolder);
        }
        std::lock_guard<std::mutex> lock(readMutex);
        read.push_back({relative.isEmpty() ? QStringLiteral(".") : relative, std::move(reports)});
    }, maximumCardReaders);
    std::sort(read.begin(), read.end(),
              [](const ReadFolder &a, const ReadFolder &b) { return a.relativePath < b.relativePath; });
    takeFacts(facts);
    for (ReadFolder &folder : read) {
        if (!folder.reports.belongsToFireplace())
            continue;
        if (!folder.reports.hasDirInfo)
            folder.reports.customer.customerId = folder.relativePath;
        addFolder(folder.reports);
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
    // Only where the lines are is kept while the folders are read: a line's fields are
    // needed only for a folder without DirInfo.XML, and kept for all lines they cost
    // more than the customers themselves. Taken apart for all lines, twice, they were
    // a few milliseconds of a full card's read on one thread.
    const std::vector<DatabaseLine> lines = databaseLines(table);
    CardFacts facts;
    std::vector<FolderReports> read = mapInParallel<FolderReports>(int(lines.size()), [&](int i) {
        return readFolder(memory + QLatin1Char('/') + fourDigits(lines[size_t(i)].index), QByteArrayLiteral("248"),
                          facts);
    }, maximumCardReaders);
    takeFacts(facts);
    customers.reserve(int(read.size()));
    int autoIdCount = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        FolderReports &folder = read[i];
        if (lines[i].index >= databaseTableSize && folder.fireplace().measurements.isEmpty())
            continue;
        if (!folder.hasDirInfo) {
            fillFromTableLine(databaseLineFields(table, lines[i]), autoIdCount, folder.customer, folder.fireplace());
            facts.texts.share(folder.customer, folder.fireplace());
        }
        addFolder(folder);
    }
    return true;
}

std::vector<CustomerDatabaseConverterSdCard::DatabaseLine>
CustomerDatabaseConverterSdCard::databaseLines(const QString &table)
{
    std::vector<DatabaseLine> lines;
    const QChar *const text = table.constData();
    int lineStart = 0;
    for (int index = 0; lineStart <= table.size(); ++index) {
        int lineEnd = table.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = table.size();
        // Trimming takes only blanks, so the separators are counted in the line as it
        // is, and the first field is there when anything but blanks comes before the
        // first separator.
        int separators = 0;
        bool firstField = false;
        for (int i = lineStart; i < lineEnd; ++i) {
            if (text[i] == QLatin1Char(';'))
                ++separators;
            else if (separators == 0 && !text[i].isSpace())
                firstField = true;
        }
        if (separators == 7 && firstField)
            lines.push_back({index, lineStart, lineEnd - lineStart});
        lineStart = lineEnd + 1;
    }
    return lines;
}

QStringList CustomerDatabaseConverterSdCard::databaseLineFields(const QString &table, const DatabaseLine &line)
{
    QStringList fields = table.mid(line.start, line.length).trimmed().split(QLatin1Char(';'));
    for (QString &field : fields)
        field = field.trimmed();
    return fields;
}

void CustomerDatabaseConverterSdCard::forEachDatabaseLine(
    const QString &table, const std::function<void(int index, const QStringList &fields)> &take)
{
    for (const DatabaseLine &line : databaseLines(table))
        take(line.index, databaseLineFields(table, line));
}

CustomerDatabaseConverterSdCard::FolderReports
CustomerDatabaseConverterSdCard::readFolder(const QString &path, const QByteArray &serialNumberId,
                                            CardFacts &facts, std::vector<QByteArray> *subfolders)
{
    FolderReports folder;
    Fireplace fireplace;
    FolderFile dirInfo;
    bool dirInfoRead = false;
    QByteArray bytes; // one buffer for all reports of the folder and its DirInfo.XML
    if (DIR *listing = ::opendir(QFile::encodeName(path).constData())) {
        FolderListing listed = listFolder(listing, subfolders);
        if (subfolders)
            *subfolders = std::move(listed.folders);
        // The facts of one folder are mostly the same few texts: collected here, they
        // are added to the card's under one lock.
        ReportFacts folderFacts;
        bool roomReserved = false;
        const std::vector<ReportFile> &reports = listed.reports;
        fireplace.measurements.reserve(int(reports.size()));
        for (const ReportFile &file : reports) {
            if (!readCardFileAt(::dirfd(listing), file.name.constData(), bytes))
                continue;
            const int marker = findBytes(bytes, CardReport::makerItem.constData(), CardReport::makerItem.size());
            if (marker >= 0)
                folder.hasInstrumentReport = true;
            if (marker > 0)
                readReport(bytes, serialNumberId, folder, fireplace, folderFacts);
            // Room for all records, judged by the first: grown a record at a time, they
            // would be copied over and over. What is left over goes back below.
            if (fireplace.measurements.size() == 1 && !roomReserved) {
                const int room = 2 * int(reports.size()) * fireplace.measurements.first().size();
                fireplace.measurements.reserve(int(reports.size()), room);
                roomReserved = true;
            }
        }
        fireplace.measurements.squeeze();
        {
            std::lock_guard<std::mutex> lock(facts.mutex);
            facts.serialNumbers.insert(folderFacts.serialNumbers.begin(), folderFacts.serialNumbers.end());
            facts.instrumentTypes.insert(folderFacts.instrumentTypes.begin(), folderFacts.instrumentTypes.end());
            facts.manufacturers.insert(folderFacts.manufacturers.begin(), folderFacts.manufacturers.end());
        }
        // Looked up by name only where the listing shows one: the name may stand for a
        // link, and on a card's file system for another case. Looked up in the open
        // folder, not by its path again.
        if (listed.namesDirInfo) {
            dirInfo = lookUpFolderFile(::dirfd(listing), dirInfoName().constData());
            dirInfoRead = dirInfo.isFile
                && readCardFileAt(::dirfd(listing), dirInfoName().constData(), bytes, maximumXmlInputSize,
                                  LinkHandling::Followed);
        }
        ::closedir(listing);
    } else {
        const QFileInfo file(path + QLatin1Char('/') + dirInfoFileName);
        dirInfo = {file.exists(), file.isFile()};
        dirInfoRead = dirInfo.isFile && readCardFile(file, bytes, maximumXmlInputSize);
    }
    folder.hasDirInfoFile = dirInfo.isFile;
    folder.hasDirInfo = dirInfo.exists;
    if (dirInfoRead && readDirInfo(bytes, folder.customer, fireplace)) {
        std::lock_guard<std::mutex> lock(facts.mutex);
        facts.texts.share(folder.customer, fireplace);
    }
    folder.customer.fireplaces.reserve(1);
    folder.customer.fireplaces.append(std::move(fireplace));
    return folder;
}

void CustomerDatabaseConverterSdCard::readReport(const QByteArray &report, const QByteArray &serialNumberId,
                                                 FolderReports &folder, Fireplace &fireplace, ReportFacts &facts)
{
    ReportItem items[] = {serialNumberId.constData(), "241", "240", "1"};
    findItems(report, items, int(std::size(items)));
    std::set<QString> *const sets[] = {&facts.serialNumbers, &facts.instrumentTypes, &facts.manufacturers};
    for (size_t i = 0; i < std::size(sets); ++i) {
        // A missing item and an empty one are the same text to the set.
        if (facts.recentlyAdded[i].contains(items[i].value))
            continue;
        sets[i]->insert(items[i].value.text());
        facts.recentlyAdded[i].add(items[i].value);
    }
    // The reports of a folder mostly share their date: it is parsed once for all.
    const ReportItemValue &dateText = items[3].value;
    if (!facts.dateRead || !(dateText == facts.lastDateBytes)) {
        facts.lastDateBytes = QByteArray(dateText.begin, dateText.size);
        facts.lastDate = parseCardDate(dateText.text());
        facts.dateRead = true;
    }
    const QDate date = facts.lastDate;
    if (date.isValid() && (!folder.newestDate.isValid() || date > folder.newestDate))
        folder.newestDate = date;
    // One buffer a thread for all records: each is copied into its fireplace's.
    thread_local QByteArray data1;
    extractData1(report, data1);
    fireplace.measurements.append(data1);
}

void CustomerDatabaseConverterSdCard::takeFacts(CardFacts &facts)
{
    serialNumbers.insert(facts.serialNumbers.begin(), facts.serialNumbers.end());
    instrumentTypes.insert(facts.instrumentTypes.begin(), facts.instrumentTypes.end());
    manufacturers.insert(facts.manufacturers.begin(), facts.manufacturers.end());
}

void CustomerDatabaseConverterSdCard::addFolder(FolderReports &folder)
{
    if (folder.newestDate.isValid() && folder.newestDate > m_newestDate)
        m_newestDate = folder.newestDate;
    // Made a text once all folders are in, not for each of a card's thousand folders
    // on the one thread that adds them.
    if (!folder.fireplace().measurements.isEmpty() && m_newestDate.year() > 1900)
        m_lastMeasurementDay = m_newestDate;
    customers.append(std::move(folder.customer));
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
