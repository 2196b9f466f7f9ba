#include "datadescription.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstring>

static void initDataModelResources()
{
    Q_INIT_RESOURCE(datamodel);
}

namespace Telvix {

const QString DataDescriptionTable::resourcePath =
    QStringLiteral(":/core/datamodel/supporting/datadescription.csv");
const QString DataDescriptionTable::deviceResourcePath =
    QStringLiteral(":/core/device/r8800/supporting/Data1Description.csv");

namespace {

double realField(const QList<QByteArray> &fields, int number)
{
    if (fields.size() < number)
        return 0;
    bool ok = false;
    const double value = fields.at(number - 1).toDouble(&ok);
    return ok ? value : 0;
}

QString textField(const QList<QByteArray> &fields, int number)
{
    return fields.size() < number ? QString() : QString::fromUtf8(fields.at(number - 1));
}

DataDescription parseRow(const QByteArray &line)
{
    const QList<QByteArray> fields = line.trimmed().split(',');
    DataDescription row;
    bool ok = false;
    row.id = fields.at(0).toInt(&ok);
    if (!ok)
        row.id = 0;
    row.dataType = fields.size() < 5 ? DataTypeUnknown
                                     : dataTypeFromCategory(QString::fromLatin1(fields.at(4)));
    row.name = textField(fields, 3);
    row.unit = textField(fields, 4);
    // Every parsed item needs the code; reading it once per row keeps text lookups out of parsing.
    row.unitCode = unitFromText(row.unit);
    row.scaleMax = realField(fields, 8);
    row.scaleMin = realField(fields, 9);
    row.valueMax = realField(fields, 10);
    row.valueMin = realField(fields, 11);
    return row;
}

// A copy of text that is never freed and, like a literal, counts no references: the
// names of the shipped table are copied into every parsed item, and counting on them
// cost a locked instruction per copy and per release, contended across threads.
// The storage is static, so the texts neither leak nor die before their last copy.
QString permanentText(const QString &text)
{
    alignas(QStringData) static char storage[64 * 1024];
    static int used = 0;
    const int offset = int(sizeof(QStringData));
    const int bytes = (offset + (text.size() + 1) * int(sizeof(ushort)) + 7) & ~7;
    if (used + bytes > int(sizeof(storage)))
        return text;
    const QArrayData header = Q_STATIC_STRING_DATA_HEADER_INITIALIZER_WITH_OFFSET(text.size(), offset);
    char *const block = storage + used;
    used += bytes;
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + offset, text.utf16(), size_t(text.size() + 1) * sizeof(ushort));
    return QString(QStringDataPtr{reinterpret_cast<QStringData *>(block)});
}

DataDescriptionTable::Rows withPermanentNames(DataDescriptionTable::Rows rows)
{
    for (DataDescription &row : rows.byIndex)
        row.name = permanentText(row.name);
    for (DataDescription &row : rows.others)
        row.name = permanentText(row.name);
    return rows;
}

// Ids below this limit are looked up by index; parsing looks up every item's id.
constexpr int indexedIdLimit = 1024;

bool isIndexed(int id)
{
    return id >= 0 && id < indexedIdLimit;
}

void insertRow(DataDescriptionTable::Rows &rows, const DataDescription &row)
{
    if (!isIndexed(row.id)) {
        rows.count += rows.others.contains(row.id) ? 0 : 1;
        rows.others.insert(row.id, row);
        return;
    }
    if (rows.byIndex.size() <= row.id)
        rows.byIndex.resize(row.id + 1);
    rows.count += rows.byIndex.at(row.id).id == row.id ? 0 : 1;
    rows.byIndex[row.id] = row;
}

DataDescriptionTable::Rows readRows(const QString &fileName, bool *ok)
{
    DataDescriptionTable::Rows rows;
    QFile file(fileName);
    *ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!*ok)
        return rows;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.trimmed().isEmpty() && file.atEnd())
            break;
        insertRow(rows, parseRow(line));
    }
    return rows;
}

} // namespace

bool DataDescriptionTable::loadFile(const QString &fileName)
{
    bool ok = false;
    m_rows = readRows(fileName, &ok);
    return ok;
}

void DataDescriptionTable::load()
{
    // Every instrument object loads the table; the rows are read once. Their names
    // count no references, so threads share them without contending.
    static const bool resourcesRegistered = (initDataModelResources(), true);
    Q_UNUSED(resourcesRegistered)
    static const Rows shipped = [] {
        bool ok = false;
        return withPermanentNames(readRows(resourcePath, &ok));
    }();
    m_rows = shipped;
}

const DataDescription &DataDescriptionTable::otherDescription(int id) const
{
    static const DataDescription defaultRow;
    if (isIndexed(id)) {
        if (id < m_rows.byIndex.size() && m_rows.byIndex.at(id).id == id)
            return m_rows.byIndex.at(id);
        return defaultRow;
    }
    const auto row = m_rows.others.constFind(id);
    return row == m_rows.others.constEnd() ? defaultRow : *row;
}

bool DataDescriptionTable::contains(int id) const
{
    if (isIndexed(id))
        return id < m_rows.byIndex.size() && m_rows.byIndex.at(id).id == id;
    return m_rows.others.contains(id);
}

int DataDescriptionTable::size() const
{
    return m_rows.count;
}

} // namespace Telvix
