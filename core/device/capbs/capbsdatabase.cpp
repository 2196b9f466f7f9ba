/*
 * Builds the table of probe types by running a text of SQL statements into a private in-memory
 * SQLite database and reading the result back through joined queries. loadCapbsDatabase owns the
 * connection, runStatements fills the database, and readTypes starts each description from the
 * defaults and overwrites what the database supplies. A failure therefore leaves defaults or an
 * empty table and raises no error. Status texts are stored untranslated and go through the
 * catalogue only when CapbsSensorStatusDescription looks one up.
 */
#include "capbsdatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

// Q_INIT_RESOURCE must be expanded outside any namespace, which is why this wrapper stands at
// global scope. Qt needs the call when resources are linked in from a static library.
static void initCapbsResources()
{
    Q_INIT_RESOURCE(capbs);
}

namespace Telvix {

const QString capbsDatabaseResourcePath = QStringLiteral(":/core/device/capbs/supporting/CAPBs_Database.sql");

namespace {

const char *const statusContext = "Telvix::CapbsSensorStatusDescription";

// The type-specific texts come from the database and are translated at run time;
// listed here so that the catalogues carry them.
[[maybe_unused]] const char *const databaseStatusTexts[] = {
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Busy"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Sensor Error"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Undefined State"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Poisoned"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Sensor Off"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Calibrating"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Zeroing"),
    QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Tilt Angle Error"),
};

const QString typesQuery = QStringLiteral(
    "SELECT TypeID, Description, BigEndian FROM \"CAPBs Types\"");
const QString mainApplicationQuery = QStringLiteral(
    "SELECT \"CAPBs R8800Apps\".Enum FROM \"CAPBs R8800Apps\" "
    "INNER JOIN \"CAPBs DeviceR8800Apps\" "
    "ON \"CAPBs R8800Apps\".R8800AppID = \"CAPBs DeviceR8800Apps\".R8800AppID "
    "WHERE \"CAPBs DeviceR8800Apps\".TypeID = :typeId AND \"CAPBs DeviceR8800Apps\".MainApp = 1");
// fillValues reads the columns by position: 1 is the slot, 2 the name, 3 the unit, 4 the data ID
// and 5 the visibility, so their order must not change. The inner joins drop a value whose unit
// has no row in the units table.
const QString valuesQuery = QStringLiteral(
    "SELECT \"CAPBs Values\".ValueIndex, \"CAPBs Values\".ValueSubIndex, "
    "\"CAPBs DeviceValues\".DescriptionShort, \"CAPBs Units\".Enum AS UnitEnum, "
    "\"CAPBs DeviceValues\".Data1ID, \"CAPBs DeviceValues\".Visibility "
    "FROM \"CAPBs DeviceValues\" "
    "INNER JOIN \"CAPBs Values\" ON \"CAPBs DeviceValues\".ValueID = \"CAPBs Values\".ValueID "
    "INNER JOIN \"CAPBs Units\" ON \"CAPBs DeviceValues\".UnitID = \"CAPBs Units\".UnitID "
    "WHERE \"CAPBs DeviceValues\".TypeID = :typeId AND \"CAPBs Values\".ValueIndex = 0");
// MAX without GROUP BY yields one row even when no range matches, and that row holds NULL.
// decimalPlaces must therefore test the value and not just whether a row came.
const QString decimalPlacesQuery = QStringLiteral(
    "SELECT MAX(\"CAPBs Ranges\".DecimalPlaces) AS DecimalPlaces FROM \"CAPBs DeviceRanges\" "
    "INNER JOIN \"CAPBs Values\" ON \"CAPBs DeviceRanges\".ValueID = \"CAPBs Values\".ValueID "
    "INNER JOIN \"CAPBs Ranges\" ON \"CAPBs DeviceRanges\".RangeID = \"CAPBs Ranges\".RangeID "
    "WHERE \"CAPBs DeviceRanges\".TypeID = :typeId AND \"CAPBs Values\".ValueIndex = 0 "
    "AND \"CAPBs Values\".ValueSubIndex = :valueSubIndex");
const QString errorsQuery = QStringLiteral(
    "SELECT ErrorID, Description FROM \"CAPBs DeviceErrors\" WHERE TypeID = :typeId");

constexpr int defaultDecimalPlaces = 2;

// A statement that fails is skipped; what it would have added is simply missing.
void runStatements(QSqlDatabase &database, const QString &sqlFileName)
{
    QFile file(sqlFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Each line has to hold a whole statement: one broken over two lines would reach SQLite as two
    // fragments.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.trimmed().isEmpty() || line.startsWith("--"))
            continue;
        QSqlQuery statement(database);
        statement.exec(QString::fromUtf8(line));
    }
}

// -1 when the value is not a whole number.
int intOrMinusOne(const QVariant &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // A NULL column can convert to 0 with ok set, so isNull is tested too; otherwise a missing ID
    // would pass as 0.
    return ok && !value.isNull() ? number : -1;
}

R8800MeasurementApplication mainApplication(QSqlQuery &query, const QString &typeId)
{
    query.bindValue(QStringLiteral(":typeId"), typeId);
    if (!query.exec() || !query.next())
        return ApplicationUnknown;
    return applicationFromText(query.value(0).toString());
}

int decimalPlaces(QSqlQuery &query, const QString &typeId, int subIndex)
{
    query.bindValue(QStringLiteral(":typeId"), typeId);
    query.bindValue(QStringLiteral(":valueSubIndex"), subIndex);
    if (!query.exec() || !query.next())
        return defaultDecimalPlaces;
    // No matching range gives NULL, hence -1, hence 2 places; a stored 0 is kept and shows whole
    // numbers.
    const int places = intOrMinusOne(query.value(0));
    return places >= 0 ? places : defaultDecimalPlaces;
}

// The parameter valuesQuery hides the SQL text constant of the same name. type.typeId must be set
// before the call because it is bound here. Slots without a row keep the caller's defaults.
void fillValues(CapbsTypeDescription &type, QSqlQuery &valuesQuery, QSqlQuery &decimalsQuery)
{
    valuesQuery.bindValue(QStringLiteral(":typeId"), type.typeId);
    if (!valuesQuery.exec())
        return;
    while (valuesQuery.next()) {
        const int subIndex = intOrMinusOne(valuesQuery.value(1));
        if (subIndex < 0 || subIndex >= int(type.values.size()))
            continue;
        CapbsValueDescription &value = type.values[std::size_t(subIndex)];
        value.name = valuesQuery.value(2).toString();
        const int unit = intOrMinusOne(valuesQuery.value(3));
        value.unit = unit >= 0 && unit < UnitUnknown ? MeasurementUnit(unit) : UnitUnknown;
        value.data1Id = intOrMinusOne(valuesQuery.value(4));
        // This only switches visibility on. If a slot has two rows, the later one replaces name
        // and unit, but a 1 in either row makes the slot visible.
        if (valuesQuery.value(5).toString() == QLatin1String("1"))
            value.visible = true;
        value.decimalPlaces = decimalPlaces(decimalsQuery, type.typeId, subIndex);
    }
}

// The returned pointer is not null even when the query fails; it then holds an empty hash. For a
// repeated code the later row wins.
QSharedPointer<const CapbsStatusTexts> typeErrors(QSqlQuery &query, const QString &typeId)
{
    CapbsStatusTexts errors;
    query.bindValue(QStringLiteral(":typeId"), typeId);
    if (query.exec()) {
        while (query.next()) {
            const int code = intOrMinusOne(query.value(0));
            if (code >= 0)
                errors.insert(code, query.value(1).toString());
        }
    }
    return QSharedPointer<const CapbsStatusTexts>::create(errors);
}

CapbsTypeTable readTypes(QSqlDatabase &database)
{
    // The other queries run while types is still being stepped through, and decimals runs inside
    // the loop over values. Each needs its own QSqlQuery, since a new exec on a shared one would
    // discard the rows not yet read.
    QSqlQuery types(database);
    QSqlQuery application(database);
    QSqlQuery values(database);
    QSqlQuery decimals(database);
    QSqlQuery errors(database);
    application.prepare(mainApplicationQuery);
    values.prepare(valuesQuery);
    decimals.prepare(decimalPlacesQuery);
    errors.prepare(errorsQuery);

    CapbsTypeTable table;
    if (!types.exec(typesQuery))
        return table;
    while (types.next()) {
        CapbsTypeDescription type = defaultCapbsTypeDescription();
        type.typeId = types.value(0).toString();
        type.name = QStringLiteral("CAPBs ") + types.value(1).toString();
        // NULL or text that is not a number also converts to 0 and so means little endian.
        type.byteOrder = types.value(2).toInt() == 0 ? QDataStream::LittleEndian : QDataStream::BigEndian;
        type.measurementApplication = mainApplication(application, type.typeId);
        fillValues(type, values, decimals);
        type.errors = typeErrors(errors, type.typeId);
        table.insert(type.typeId, type);
    }
    return table;
}

} // namespace

CapbsTypeTable loadCapbsDatabase(const QString &sqlFileName)
{
    initCapbsResources();
    const QLatin1String driver("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return CapbsTypeTable();
    // Every load gets a connection of its own and drops it when done: devices load
    // their own copy, possibly in different threads, and a shared default
    // connection would be replaced under a load that is still running.
    static QAtomicInt loadNumber;
    // fetchAndAddOrdered returns the number before the addition, so the first load gets 0 and the
    // next 1, even from two threads at once.
    const QString connectionName =
        QStringLiteral("Telvix::loadCapbsDatabase %1").arg(loadNumber.fetchAndAddOrdered(1));
    CapbsTypeTable table;
    {
        // The inner block destroys this handle before removeDatabase runs, because Qt requires
        // that nothing still uses a connection being removed. The in-memory data goes with the
        // connection, so table is filled before close and declared outside the block.
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, connectionName);
        database.setDatabaseName(QStringLiteral(":memory:"));
        if (database.open()) {
            runStatements(database, sqlFileName);
            table = readTypes(database);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return table;
}

CapbsTypeDescription defaultCapbsTypeDescription()
{
    CapbsTypeDescription type;
    type.name = QCoreApplication::translate("Telvix::R8800MeasurementApplication", "Unknown");
    const QString unknownValue = QCoreApplication::translate("Telvix::DeviceDataType", "Unknown");
    for (CapbsValueDescription &value : type.values)
        value.name = unknownValue;
    type.errors = QSharedPointer<const CapbsStatusTexts>::create();
    return type;
}

// QT_TRANSLATE_NOOP expands to its second argument alone, so QStringLiteral sees a plain literal
// while the text is still collected for the catalogues. The stored text is the lookup key for the
// later translation.
CommonCapbsSensorStatusDescription::CommonCapbsSensorStatusDescription()
{
    m_texts = {
        {0, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "No Data"))},
        {1, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Data OK"))},
        {4, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "AD Converter Error"))},
        {6, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Communication Error"))},
        {8, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Cable Defect"))},
        {10, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Cable Shortened"))},
        {12, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Value Missing"))},
        {14, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Warmup"))},
        {16, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Overflow"))},
        {18, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Underflow"))},
        {20, QStringLiteral(QT_TRANSLATE_NOOP("Telvix::CapbsSensorStatusDescription", "Out of Range"))},
    };
}

QSharedPointer<const CommonCapbsSensorStatusDescription> CommonCapbsSensorStatusDescription::instance()
{
    // A local static is initialised once even when several threads arrive together. The private
    // constructor is out of reach of QSharedPointer::create, hence the plain new.
    static const QSharedPointer<const CommonCapbsSensorStatusDescription> common(
        new CommonCapbsSensorStatusDescription);
    return common;
}

// Code 16 gives "Overflow" unless the type has its own text for 16. Code 17 has no common text, so
// it gives "Error 17" if the type lacks it too. typeErrors may be null.
QString CapbsSensorStatusDescription(const QSharedPointer<const CapbsStatusTexts> &typeErrors, int code)
{
    const CapbsStatusTexts &common = CommonCapbsSensorStatusDescription::instance()->texts();
    QString text;
    if (typeErrors && typeErrors->contains(code))
        text = typeErrors->value(code);
    else if (common.contains(code))
        text = common.value(code);
    else
        return QCoreApplication::translate("Telvix::CapbsSensorStatusDescription", "Error %1").arg(code);
    return QCoreApplication::translate(statusContext, text.toUtf8().constData());
}

} // namespace Telvix
