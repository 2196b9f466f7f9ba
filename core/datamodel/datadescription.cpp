#include "datadescription.h"

#include <QByteArray>
#include <QFile>
#include <QList>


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
    // Every instrument object loads the table; the rows are read once per thread and
    // shared there. Shared across threads, every parsed item's copy of a name would
    // count references on the same memory from every core, which costs more than
    // the parsing in a conversion on several threads.
    static const bool resourcesRegistered = (initDataModelResources(), true);
    Q_UNUSED(resourcesRegistered)
    static thread_local const Rows shipped = [] {
        bool ok = false;
        return readRows(resourcePath, &ok);
    }();
    m_rows = shipped;
}

const DataDescription &DataDescriptionTable::description(int id) const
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
