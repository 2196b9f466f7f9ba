// Deleting and writing the customer data of a memory card in either layout.
#include "customerdatabaseconvertersdcard.h"

#include "cardfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Telvix {

namespace {

// The pointers lead into the customer list given to devInfoEntries, so an entry is usable only
// while that list exists and stays unchanged.
struct DevInfoEntry
{
    const Customer *customer;
    const Fireplace *fireplace;
    const Address *address; // the address the name was taken from
    QString name;
};

// Removes a folder with its content. A link is removed itself: what it points to
// may lie outside the card.
bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QString backupName(int number)
{
    return QStringLiteral("MEMORY%1").arg(number, 2, 10, QLatin1Char('0'));
}

// One entry for each fireplace, so a customer without any gets no folder. Name, customer ID and
// fireplace number are compared as text without regard to case, so number 10 comes before 9; equal
// entries keep the list's order.
QList<DevInfoEntry> devInfoEntries(const QVector<Customer> &customers)
{
    QList<DevInfoEntry> entries;
    for (const Customer &customer : customers) {
        for (const Fireplace &fireplace : customer.fireplaces) {
            // The name alone decides here, and the street in dirInfoText follows it: a fireplace
            // with a street but no name gets the customer's name and street. tableLine decides
            // differently.
            const bool ownName = !fireplace.address.name.isEmpty();
            const Address *address = ownName ? &fireplace.address : &customer.address;
            entries.append({&customer, &fireplace, address, address->name});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const DevInfoEntry &a, const DevInfoEntry &b) {
        const auto key = [](const DevInfoEntry &e) {
            return std::make_tuple(e.name.toLower(), e.customer->customerId.toLower(),
                                   e.fireplace->fireplaceNumber.toLower());
        };
        return key(a) < key(b);
    });
    return entries;
}

// Members Adler, Becker and Cramer in group 1 give 01_AD-CR before sanitizing. The first member
// sets both ends, since no prefix is smaller than the empty string that smallest starts with.
QString groupFolderName(int group, const QList<DevInfoEntry> &members)
{
    QString smallest;
    QString largest;
    for (int i = 0; i < members.size(); ++i) {
        const QString prefix = members.at(i).name.left(2).toUpper();
        if (i == 0 || prefix < smallest)
            smallest = prefix;
        if (i == 0 || prefix > largest)
            largest = prefix;
    }
    return CustomerDatabaseConverterSdCard::sanitizeFolderName(
        QStringLiteral("%1_%2-%3").arg(group, 2, 10, QLatin1Char('0')).arg(smallest, largest));
}

// The lines carry no labels, so an empty value still gets its line, and a line break inside a
// value would shift those after it.
QString dirInfoText(const DevInfoEntry &entry)
{
    const QStringList lines = {entry.customer->customerId, entry.fireplace->fireplaceNumber, entry.name,
                               entry.address->street};
    QStringList single;
    for (const QString &line : lines)
        single.append(singleLine(line));
    return single.join(QLatin1Char('\n'));
}

// One DATABASE.CSV value: the table knows no quoting, so a separator or a line
// break inside a value would split the instrument's line.
QString tableValue(const QString &text)
{
    QString value = singleLine(text);
    value.replace(QLatin1Char(';'), QLatin1Char(','));
    return value;
}

// An empty column becomes one space. Two empty parts from joined arrive as a lone space, which
// trims to nothing and ends up the same way.
QString trimmedColumn(const QString &text)
{
    const QString column = tableValue(text).trimmed();
    return column.isEmpty() ? QStringLiteral(" ") : column;
}

QString joined(const QString &a, const QString &b)
{
    return a + QLatin1Char(' ') + b;
}

// A name, street or city of its own makes the fireplace's address count as a whole; gaps in it are
// not filled from the customer's address. A blank name becomes the customer ID or, if that is
// blank too, AutoName_0007 for n = 7.
QString tableLine(int n, const Customer &customer, const Fireplace &fireplace)
{
    const Address &own = fireplace.address;
    const bool ownAddress = !own.name.isEmpty() || !own.street.isEmpty() || !own.city.isEmpty();
    const Address &address = ownAddress ? own : customer.address;
    QString name = address.name;
    if (name.trimmed().isEmpty()) {
        name = customer.customerId.trimmed().isEmpty() ? QStringLiteral("AutoName_%1").arg(n, 4, 10, QLatin1Char('0'))
                                                       : customer.customerId;
    }
    const QStringList columns = {
        tableValue(name),
        trimmedColumn(customer.customerId),
        trimmedColumn(fireplace.fireplaceNumber),
        trimmedColumn(address.street),
        trimmedColumn(joined(address.postcode, address.city)),
        trimmedColumn(joined(fireplace.installPlace, fireplace.fireplaceId)),
        trimmedColumn(joined(fireplace.boilerManufacturer, fireplace.boilerType)),
        trimmedColumn(joined(fireplace.burnerManufacturer, fireplace.burnerType)),
    };
    return columns.join(QLatin1Char(';')) + QLatin1Char('\n');
}

// The limit includes the tilde: with 10, Schornsteine becomes Schornste~, while a line of exactly
// 10 characters stays whole.
QString addressLine(const QString &text, int maximumLength)
{
    const QString line = singleLine(text);
    if (line.size() > maximumLength)
        return line.left(maximumLength - 1) + QLatin1Char('~');
    return line;
}

} // namespace

// The list in memory is cleared only once the deletions have succeeded. After a failure it is
// still there, though part of the card's data may be gone already.
bool CustomerDatabaseConverterSdCard::deleteCustomerData()
{
    if (m_rootPath.isEmpty() || !QFileInfo(m_rootPath).isDir() || !m_changes.watch(m_rootPath))
        return false;
    if (m_devInfoMarker && !deleteDevInfoData())
        return false;
    if (m_databaseMarker && !deleteDatabaseData())
        return false;
    customers.clear();
    return true;
}

bool CustomerDatabaseConverterSdCard::deleteDevInfoData()
{
    const QDir root(m_rootPath);
    const QFileInfoList folders = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        if (!removeTree(folder.filePath()))
            return false;
    }
    // A report goes only together with the text file of the same base name; a lone .htm file
    // stays. completeBaseName cuts just the last suffix, so a.b.htm pairs with a.b.txt.
    const QFileInfoList reports = root.entryInfoList({QStringLiteral("*.htm")}, QDir::Files);
    for (const QFileInfo &report : reports) {
        const QString base = report.path() + QLatin1Char('/') + report.completeBaseName();
        for (const QString &suffix : {QStringLiteral(".txt"), QStringLiteral(".TXT")}) {
            const QFileInfo text(base + suffix);
            if (!text.exists() || text.isDir())
                continue;
            if (!QFile::remove(report.filePath()) || !QFile::remove(text.filePath()))
                return false;
            // Where both spellings exist, a second round would try to remove the report again and
            // fail.
            break;
        }
    }
    return true;
}

// Moves MEMORY into the numbered backups, oldest first so that each target is free when it is
// needed. A folder moves only if the next newer one exists to take its place, so a gap absorbs the
// shift: with MEMORY, MEMORY01 and MEMORY03, and backupCount at least 3, 03 stays, 01 becomes 02
// and MEMORY becomes 01.
bool CustomerDatabaseConverterSdCard::deleteDatabaseData()
{
    const QDir root(m_rootPath);
    const auto exists = [&root](const QString &name) { return QFileInfo::exists(root.filePath(name)); };
    for (int k = backupCount; k >= 1; --k) {
        const QString folder = backupName(k);
        const QString newer = k == 1 ? QStringLiteral("MEMORY") : backupName(k - 1);
        if (!exists(folder) || !exists(newer))
            continue;
        const bool done = k == backupCount ? removeTree(root.filePath(folder))
                                           : QDir(m_rootPath).rename(folder, backupName(k + 1));
        if (!done)
            return false;
    }
    return QDir(m_rootPath).rename(QStringLiteral("MEMORY"), backupName(1));
}

// If both markers are set, only the DevInfo layout is written; with neither, nothing is written
// and the result is false.
bool CustomerDatabaseConverterSdCard::save()
{
    if (m_rootPath.isEmpty() || !QFileInfo(m_rootPath).isDir() || !m_changes.watch(m_rootPath))
        return false;
    bool written = false;
    if (m_devInfoMarker)
        written = writeDevInfoCard();
    else if (m_databaseMarker)
        written = writeDatabaseCard();
    return written && m_changes.sync();
}

// Member numbers start at 1 in each group: a third member Becker gets 03_BECKE before sanitizing.
// The number keeps members with the same name apart. Folders already on the card are not removed
// here; deleteDevInfoData does that.
bool CustomerDatabaseConverterSdCard::writeDevInfoCard()
{
    const QList<DevInfoEntry> entries = devInfoEntries(customers);
    const QDir root(m_rootPath);
    for (int start = 0; start < entries.size(); start += devInfoGroupSize) {
        const QList<DevInfoEntry> members = entries.mid(start, devInfoGroupSize);
        const QString group = groupFolderName(start / devInfoGroupSize + 1, members);
        for (int m = 0; m < members.size(); ++m) {
            const DevInfoEntry &entry = members.at(m);
            const QString folder = group + QLatin1Char('/')
                + sanitizeFolderName(QStringLiteral("%1_%2").arg(m + 1, 2, 10, QLatin1Char('0'))
                                         .arg(entry.name.left(5).toUpper()));
            if (!writeDirInfo(m_rootPath, folder, *entry.customer, *entry.fireplace))
                return false;
            if (!writeLatin1File(root.filePath(folder + QLatin1String("/DirInfo.TXT")), dirInfoText(entry)))
                return false;
        }
    }
    return true;
}

bool CustomerDatabaseConverterSdCard::writeDatabaseCard()
{
    const QDir root(m_rootPath);
    if (!root.mkpath(QStringLiteral("MEMORY")))
        return false;
    QFile table(root.filePath(QStringLiteral("MEMORY/DATABASE.CSV")));
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    writeLatin1File(root.filePath(QStringLiteral("MEMORY/DBHEADER.CSV")),
                    QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8\n")
                        .arg(tr("Name"), tr("Customer ID"), tr("Fireplace Number"), tr("Street"), tr("City"),
                             tr("Install Place"), tr("Boiler Type"), tr("Burner Type")));
    if (!writeAddressFile())
        return false;
    int n = 0;
    for (const Customer &customer : qAsConst(customers)) {
        for (const Fireplace &fireplace : customer.fireplaces) {
            if (n >= databaseTableSize)
                break;
            if (!writeDirInfo(m_rootPath, QStringLiteral("MEMORY/%1").arg(n, 4, 10, QLatin1Char('0')), customer,
                              fireplace))
                return false;
            table.write(toLatin1WithReplacement(tableLine(n, customer, fireplace)));
            ++n;
        }
    }
    // Fills the table to the same number of lines however many fireplaces there are; seven
    // separators make eight empty columns, as many as tableLine writes.
    for (; n < databaseTableSize; ++n)
        table.write(";;;;;;;\n");
    for (int mem = 1; mem <= databaseMemLines; ++mem)
        table.write(QStringLiteral("MEM_%1;;;;;;;\n").arg(mem, 2, 10, QLatin1Char('0')).toLatin1());
    table.close();
    return table.error() == QFileDevice::NoError;
}

// Empty values leave no line, and a postcode without a city counts as empty. If no line remains,
// an existing ADDRESS.TXT is removed, so that it does not go on showing an old address.
bool CustomerDatabaseConverterSdCard::writeAddressFile()
{
    const Address &t = tester;
    QStringList lines;
    const QString cityLine = t.city.isEmpty() ? QString() : t.postcode + QLatin1Char(' ') + t.city;
    for (const QString &text : {t.name, t.company, t.street, cityLine, t.telephone, t.email}) {
        if (!text.isEmpty())
            lines.append(addressLine(text, addressLineLength));
    }
    const QString path = QDir(m_rootPath).filePath(QStringLiteral("ADDRESS.TXT"));
    if (lines.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    return writeLatin1File(path, lines.join(QLatin1Char('\n')));
}

} // namespace Telvix
