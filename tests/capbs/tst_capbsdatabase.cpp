// The probe capability database: the loaded table type by type, the status
// texts, the default record and how the loader copes with a damaged SQL text.

#include "capbsdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>

using namespace Telvix;

namespace {

// "-" stands for a slot the type leaves at the default record.
QString describeSlots(const CapbsTypeDescription &type)
{
    QStringList described;
    for (const CapbsValueDescription &value : type.values) {
        // All five fields have to match the default for a slot to print as "-". The Lookup slot of
        // 110 (0/0/hidden/2) differs by name alone and is still spelled out. The name is compared
        // with the English "Unknown", so this works only while no translator is installed.
        const bool untouched = value.name == QLatin1String("Unknown") && value.unit == UnitUnknown
            && value.data1Id == -1 && !value.visible && value.decimalPlaces == 2;
        described << (untouched ? QStringLiteral("-")
                            : QStringLiteral("%1/%2/%3/%4/%5")
                                  .arg(value.name)
                                  .arg(value.unit)
                                  .arg(value.data1Id)
                                  .arg(value.visible ? QStringLiteral("shown") : QStringLiteral("hidden"))
                                  .arg(value.decimalPlaces));
    }
    return described.join(QStringLiteral("; "));
}

// Renders the type's own status texts as "code text" pairs, such as "128 Busy, 130 Sensor Error"
// for 110, or "none" when it has none. The errors pointer is dereferenced unchecked, so it must
// not be null; the default record meets that with an empty container.
QString describeStatus(const CapbsTypeDescription &type)
{
    QList<int> codes = type.errors->keys();
    if (codes.isEmpty())
        return QStringLiteral("none");
    // Sorting by code keeps the result independent of the order in which the container returns its
    // keys.
    std::sort(codes.begin(), codes.end());
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code) + QLatin1Char(' ') + type.errors->value(code);
    return texts.join(QStringLiteral(", "));
}

// Joins byte order, application number, slots and status with " | ", the same separator
// loadedTable() uses to build its expected text. The application prints as a number, so 110 starts
// with "little 21". Any byte order other than BigEndian reads as "little".
QString describe(const CapbsTypeDescription &type)
{
    return QStringLiteral("%1 %2 | %3 | %4")
        .arg(type.byteOrder == QDataStream::BigEndian ? QStringLiteral("big") : QStringLiteral("little"))
        .arg(type.measurementApplication)
        .arg(describeSlots(type), describeStatus(type));
}

// Returns an empty array when the resource can't be opened; the caller has to check for that.
QByteArray shippedSql()
{
    QFile file(capbsDatabaseResourcePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs initTestCase() before the other slots and calls a test function once for each row
// of its _data slot. The tests share the table loaded at the start and only read it.
class TestCapbsDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadedTable_data();
    void loadedTable();
    void typeNamesComeFromTheDescriptions();
    void defaultRecord();
    void statusText_data();
    void statusText();
    void textsAreTranslated();
    void failingStatementsAreSkipped();
    void missingSqlTextGivesEmptyTable();

private:
    // Filled once in initTestCase(). It also serves as the reference that the table from the
    // damaged SQL text is compared with.
    CapbsTypeTable m_table;
};

void TestCapbsDatabase::initTestCase()
{
    m_table = loadCapbsDatabase();
    // The loader reports a missing SQL text only through an empty table. Failing here keeps Qt
    // Test from running the other tests on it.
    QVERIFY(!m_table.isEmpty());
}

// Slots as name/unit/DATA1 id/visibility/decimal places. Among them: 320 takes the
// largest of its ranges with 1, 2 and 1 decimals; 410's Pitot factor has no range
// and keeps 2; the rows of value index 1 (333 and 130 slot 1) never show up.
void TestCapbsDatabase::loadedTable_data()
{
    // QFETCH in loadedTable() looks the columns up by these names and types, so both places must
    // change together. Each row is named after its type id, which allows a single type to be run
    // by itself.
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<QString>("orderAndApplication");
    QTest::addColumn<QString>("valueSlots");
    QTest::addColumn<QString>("status");
    QTest::newRow("110") << "110" << "little 21" << "CH4/2/193/shown/0; Lookup/0/0/hidden/2; -; -" << "128 Busy, 130 Sensor Error";
    QTest::newRow("120") << "120" << "little 39" << "CO2/2/32/shown/0; Resistance/0/0/hidden/2; TVOC/38/196/shown/0; -" << "128 Undefined State, 130 Poisoned, 132 Sensor Off, 134 Calibrating";
    QTest::newRow("130") << "130" << "little 19" << "CO/2/27/shown/0; -; -; -" << "none";
    QTest::newRow("210") << "210" << "little 16" << "Temperature/8/5/shown/1; -; -; -" << "none";
    QTest::newRow("211") << "211" << "little 16" << "Temperature/8/5/shown/1; Temperature/8/7/shown/1; -; -" << "none";
    QTest::newRow("220") << "220" << "little 16" << "Temperature/8/5/shown/1; -; -; -" << "none";
    QTest::newRow("230") << "230" << "little 16" << "Temperature/8/5/shown/1; -; -; -" << "none";
    QTest::newRow("235") << "235" << "little 16" << "Temperature/8/5/shown/1; -; -; -" << "none";
    QTest::newRow("240") << "240" << "little 16" << "Temperature/8/5/shown/1; -; -; -" << "none";
    QTest::newRow("250") << "250" << "little 16" << "Temperature/8/5/shown/1; -; -; -" << "none";
    QTest::newRow("280") << "280" << "little 40" << "Relative humidity/1/21/shown/1; Temperature/8/5/shown/1; Dew point/8/24/shown/1; -" << "none";
    QTest::newRow("310") << "310" << "little 14" << "Pressure/11/12/shown/3; -; -; -" << "130 Zeroing";
    QTest::newRow("320") << "320" << "little 14" << "Pressure/11/12/shown/2; -; -; -" << "130 Zeroing";
    QTest::newRow("322") << "322" << "little 14" << "Pressure/11/12/shown/2; -; -; -" << "130 Zeroing";
    QTest::newRow("333") << "333" << "little 14" << "Pressure/11/12/shown/1; -; Barometer/11/12/shown/0; -" << "130 Zeroing";
    QTest::newRow("335") << "335" << "little 14" << "Pressure/11/12/shown/1; -; Barometer/11/12/shown/0; -" << "130 Zeroing";
    QTest::newRow("340") << "340" << "little 14" << "Pressure/11/12/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("341") << "341" << "little 14" << "Pressure/11/12/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("342") << "342" << "little 14" << "Pressure/11/12/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("360") << "360" << "little 14" << "Pressure/11/12/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("361") << "361" << "little 14" << "Pressure/11/12/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("362") << "362" << "little 14" << "Pressure/11/12/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("370") << "370" << "little 14" << "Pressure/13/14/shown/1; -; -; -" << "130 Zeroing";
    QTest::newRow("410") << "410" << "little 14" << "Pressure/11/12/shown/4; Temperature/8/5/shown/1; Barometer/11/12/shown/0; Pitot factor/0/0/shown/2" << "130 Zeroing";
    // The only big-endian type in the table. Its first slot is hidden yet has 1 decimal place, so
    // visibility doesn't decide the precision.
    QTest::newRow("420") << "420" << "big 4" << "Height/21/188/hidden/1; Volume flow/31/161/shown/1; Temperature/8/5/shown/1; Temperature/8/7/hidden/2" << "130 Tilt Angle Error";
}

void TestCapbsDatabase::loadedTable()
{
    QFETCH(QString, typeId);
    QFETCH(QString, orderAndApplication);
    QFETCH(QString, valueSlots);
    QFETCH(QString, status);
    // value() would return a default-constructed record for a missing id, so presence is checked
    // before anything is read from it.
    QVERIFY(m_table.contains(typeId));
    const CapbsTypeDescription type = m_table.value(typeId);
    // The key and the id inside the record must agree: failingStatementsAreSkipped() uses the
    // record's id to look up types in the other table.
    QCOMPARE(type.typeId, typeId);
    QCOMPARE(describe(type), orderAndApplication + QStringLiteral(" | ") + valueSlots + QStringLiteral(" | ") + status);
}

void TestCapbsDatabase::typeNamesComeFromTheDescriptions()
{
    // Matches the 25 rows of loadedTable_data(). Those rows find a missing type but not an
    // additional one; this count does.
    QCOMPARE(m_table.size(), 25);
    QStringList names;
    for (const CapbsTypeDescription &type : qAsConst(m_table)) {
        QVERIFY2(type.name.startsWith(QLatin1String("CAPBs ")), qPrintable(type.name));
        // The prefix "CAPBs " is 6 characters long, so a longer name has some text after it.
        QVERIFY(type.name.size() > 6);
        names << type.name;
    }
    // Two types sharing a name would bring the count down to 24.
    names.removeDuplicates();
    QCOMPARE(names.size(), 25);
}

void TestCapbsDatabase::defaultRecord()
{
    const CapbsTypeDescription type = defaultCapbsTypeDescription();
    QVERIFY(type.typeId.isEmpty());
    QCOMPARE(type.name, QStringLiteral("Unknown"));
    QCOMPARE(type.measurementApplication, ApplicationUnknown);
    QCOMPARE(type.byteOrder, QDataStream::LittleEndian);
    QCOMPARE(describeSlots(type), QStringLiteral("-; -; -; -"));
    // The pointer must be set even without any texts, because describeStatus() dereferences it.
    QVERIFY(type.errors);
    QVERIFY(type.errors->isEmpty());
}

void TestCapbsDatabase::statusText_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Code 130 appears with three types and three texts here, so a type's own texts must not leak
    // into another type.
    QTest::newRow("own text of 310") << "310" << 130 << "Zeroing";
    QTest::newRow("same code, other text on 110") << "110" << 130 << "Sensor Error";
    QTest::newRow("own text of 420") << "420" << 130 << "Tilt Angle Error";
    // 280 has no texts of its own and 130 is no common code, which leaves the generic "Error" text
    // with the number.
    QTest::newRow("code without own text on 280") << "280" << 130 << "Error 130";
    QTest::newRow("valid value") << "120" << 1 << "Data OK";
    QTest::newRow("no data") << "130" << 0 << "No Data";
    QTest::newRow("common text") << "120" << 16 << "Overflow";
    // The empty id isn't in the table, so statusText() uses the default record and its empty
    // container; the common texts must still be found.
    QTest::newRow("common text, unknown type") << "" << 4 << "AD Converter Error";
    QTest::newRow("unknown code") << "310" << 99 << "Error 99";
    // 5 is 4 + 1, and both of those have a common text. Expecting "Error 5" pins down that codes
    // are matched whole, not taken apart as bit flags.
    QTest::newRow("odd code between common ones") << "310" << 5 << "Error 5";
}

void TestCapbsDatabase::statusText()
{
    QFETCH(QString, typeId);
    QFETCH(int, code);
    QFETCH(QString, text);
    const CapbsTypeDescription type = m_table.value(typeId, defaultCapbsTypeDescription());
    QCOMPARE(CapbsSensorStatusDescription(type.errors, code), text);
}

void TestCapbsDatabase::textsAreTranslated()
{
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(TELVIX_GERMAN_QM)));
    QCoreApplication::installTranslator(&german);
    // The table was loaded before the translator was installed, yet German texts are expected
    // below. The status texts therefore have to be translated at lookup, not stored translated at
    // load time.
    const CapbsTypeDescription pressure = m_table.value(QStringLiteral("310"));
    const QString ownText = CapbsSensorStatusDescription(pressure.errors, 130);
    const QString commonText = CapbsSensorStatusDescription(pressure.errors, 16);
    const QString unknownCode = CapbsSensorStatusDescription(pressure.errors, 99);
    // Built while the translator is active, since the names are stored in the record when it is
    // created.
    const CapbsTypeDescription unknownType = defaultCapbsTypeDescription();
    // The strings collected above keep their language, so the comparisons can wait until the
    // translator is gone.
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(ownText, QStringLiteral("Nullpunktabgleich"));
    QCOMPARE(commonText, QStringLiteral("Überlauf"));
    QCOMPARE(unknownCode, QStringLiteral("Fehler 99"));
    QCOMPARE(unknownType.name, QStringLiteral("Unbekannt"));
    QCOMPARE(unknownType.values[0].name, QStringLiteral("Unbekannt"));
}

// A failing statement costs exactly what it would have added.
void TestCapbsDatabase::failingStatementsAreSkipped()
{
    QByteArray sql = shippedSql();
    QVERIFY(!sql.isEmpty());
    const QByteArray busyRow = "VALUES (1, '110', 128, 'Busy');";
    // replace() silently does nothing when the text isn't found. This check shows at once that the
    // row in the SQL text has changed its wording.
    QVERIFY(sql.contains(busyRow));
    // Drops the closing parenthesis but keeps the semicolon, so the damage ends with this
    // statement.
    sql.replace(busyRow, "VALUES (1, '110', 128, 'Busy';");
    // The bad statements go in right at the start, so the whole table has to load after them. They
    // cover a syntax error, an empty line, a comment and an insert into a table that doesn't
    // exist.
    sql.replace("BEGIN TRANSACTION;\n",
                "BEGIN TRANSACTION;\nthis is no statement;\n\n-- a comment\n"
                "INSERT INTO \"CAPBs Nowhere\" VALUES (1);\n");
    // A second row for type 310 violates the unique type id and must not replace the first.
    sql.replace("COMMIT TRANSACTION;",
                "INSERT INTO \"CAPBs Types\" (ID, TypeID, Description, BigEndian) "
                "VALUES (26, '310', 'Replacement', 1);\nCOMMIT TRANSACTION;");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("damaged.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sql);
    // Closing flushes the buffered text, so the loader, which opens the file by name, sees all of
    // it.
    file.close();

    const CapbsTypeTable damaged = loadCapbsDatabase(file.fileName());
    // Had the second row for 310 been accepted, the comparisons below would show it: the name
    // would be "Replacement" and the byte order "big".
    QCOMPARE(damaged.size(), m_table.size());
    for (const CapbsTypeDescription &type : qAsConst(m_table)) {
        const CapbsTypeDescription loaded = damaged.value(type.typeId);
        QCOMPARE(loaded.name, type.name);
        // Only the Busy row was broken, so 110 loses code 128 and keeps 130.
        if (type.typeId == QLatin1String("110"))
            QCOMPARE(describeStatus(loaded), QStringLiteral("130 Sensor Error"));
        else
            QCOMPARE(describe(loaded), describe(type));
    }
}

void TestCapbsDatabase::missingSqlTextGivesEmptyTable()
{
    QVERIFY(loadCapbsDatabase(QStringLiteral(":/no/such/file.sql")).isEmpty());
}

// Creates a QCoreApplication, which installing a translator needs, without requiring a display.
QTEST_GUILESS_MAIN(TestCapbsDatabase)
#include "tst_capbsdatabase.moc"
