// Data sets, the typed accessors over them and the fuel table.
#include "fueltable.h"
#include "structureddatamodel.h"

#include <QtTest>

#include <map>

using namespace Telvix;

namespace {

// Builds an item from the fields the tests vary. The defaults stand for no position in the answer
// and no known application; name and unit keep what DataItem starts with.
DataItem item(int id, const QString &value, int index = -1,
              R8800MeasurementApplication application = ApplicationUnknown)
{
    DataItem result;
    result.id = id;
    result.value = value;
    result.index = index;
    result.measurementApplication = application;
    return result;
}

// Turns items into texts such as "248=B2", so a failed comparison shows id and value. Index, unit
// and application are not part of it and need checks of their own. The id is filled in first, so a
// percent sign in a value is not taken for a placeholder.
QStringList describe(const QList<DataItem> &items)
{
    QStringList texts;
    for (const DataItem &i : items)
        texts.append(QStringLiteral("%1=%2").arg(i.id).arg(i.value));
    return texts;
}

using Accessor = QList<DataItem> (StructuredDataModel::*)() const;

// Maps names to member function pointers, which lets a data row carry a plain QString and the test
// fetch the function by it. An accessor with another signature, such as one returning texts or
// dates, cannot be listed here.
const std::map<QString, Accessor> &accessors()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::map<QString, Accessor> map = {
        {QStringLiteral("coMax"), &StructuredDataModel::coMax},
        {QStringLiteral("diameter"), &StructuredDataModel::diameter},
        {QStringLiteral("measurementTime"), &StructuredDataModel::measurementTime},
        {QStringLiteral("o2Reference"), &StructuredDataModel::o2Reference},
        {QStringLiteral("oilResidue"), &StructuredDataModel::oilResidue},
        {QStringLiteral("oilPressure"), &StructuredDataModel::oilPressure},
        {QStringLiteral("power"), &StructuredDataModel::power},
        {QStringLiteral("smokeNumber1"), &StructuredDataModel::smokeNumber1},
        {QStringLiteral("smokeNumber2"), &StructuredDataModel::smokeNumber2},
        {QStringLiteral("smokeNumber3"), &StructuredDataModel::smokeNumber3},
        {QStringLiteral("temperatureBoiler"), &StructuredDataModel::temperatureBoiler},
        {QStringLiteral("volume"), &StructuredDataModel::volume},
        {QStringLiteral("co"), &StructuredDataModel::co},
        {QStringLiteral("coAnnularGap"), &StructuredDataModel::coAnnularGap},
        {QStringLiteral("coCrossSection"), &StructuredDataModel::coCrossSection},
        {QStringLiteral("coEmissionReferenced"), &StructuredDataModel::coEmissionReferenced},
        {QStringLiteral("co2"), &StructuredDataModel::co2},
        {QStringLiteral("dewPoint"), &StructuredDataModel::dewPoint},
        {QStringLiteral("draftAnnularGap"), &StructuredDataModel::draftAnnularGap},
        {QStringLiteral("dust"), &StructuredDataModel::dust},
        {QStringLiteral("dustEmissionReferenced"), &StructuredDataModel::dustEmissionReferenced},
        {QStringLiteral("efficiency"), &StructuredDataModel::efficiency},
        {QStringLiteral("excessAir"), &StructuredDataModel::excessAir},
        {QStringLiteral("h2"), &StructuredDataModel::h2},
        {QStringLiteral("losses"), &StructuredDataModel::losses},
        {QStringLiteral("no"), &StructuredDataModel::no},
        {QStringLiteral("noReferenced"), &StructuredDataModel::noReferenced},
        {QStringLiteral("no2"), &StructuredDataModel::no2},
        {QStringLiteral("no2Referenced"), &StructuredDataModel::no2Referenced},
        {QStringLiteral("nox"), &StructuredDataModel::nox},
        {QStringLiteral("noxReferenced"), &StructuredDataModel::noxReferenced},
        {QStringLiteral("o2"), &StructuredDataModel::o2},
        {QStringLiteral("o2AnnularGap"), &StructuredDataModel::o2AnnularGap},
        {QStringLiteral("pressure"), &StructuredDataModel::pressure},
        {QStringLiteral("pressureMax"), &StructuredDataModel::pressureMax},
        {QStringLiteral("pressureMin"), &StructuredDataModel::pressureMin},
        {QStringLiteral("so2"), &StructuredDataModel::so2},
        {QStringLiteral("so2Referenced"), &StructuredDataModel::so2Referenced},
        {QStringLiteral("temperature1"), &StructuredDataModel::temperature1},
        {QStringLiteral("temperature1Max"), &StructuredDataModel::temperature1Max},
        {QStringLiteral("temperature1Min"), &StructuredDataModel::temperature1Min},
        {QStringLiteral("temperature2"), &StructuredDataModel::temperature2},
        {QStringLiteral("temperature2Max"), &StructuredDataModel::temperature2Max},
        {QStringLiteral("temperature2Min"), &StructuredDataModel::temperature2Min},
        {QStringLiteral("temperature3"), &StructuredDataModel::temperature3},
        {QStringLiteral("temperatureAirAnnularGap"), &StructuredDataModel::temperatureAirAnnularGap},
        {QStringLiteral("volumeFlow"), &StructuredDataModel::volumeFlow},
    };
    return map;
}

} // namespace

// Slots run in the order declared; those ending in _data only supply the rows of the slot named
// before the ending.
class TestStructuredDataModel : public QObject
{
    Q_OBJECT

private slots:
    void newestFirstAndUnite();
    void editedSetFindsItsItems();
    void setTooLargeForIndexFindsItems();
    void setsBuiltAfterOthersHoldOnlyTheirItems();
    void sortedByIndexKeepsEqualIndexes();
    void itemLists_data();
    void itemLists();
    void textAccessors();
    void datesAndTimes();
    void coReferencedSplit();
    void measurementDateIsoText_data();
    void measurementDateIsoText();
    void o2AnnularGapDifference_data();
    void o2AnnularGapDifference();
    void fuels_data();
    void fuels();
    void fuelLookupUpperCasesAsQt();
};

void TestStructuredDataModel::newestFirstAndUnite()
{
    DataMultiHash device;
    device.insert(248, item(248, QStringLiteral("A")));
    device.insert(242, item(242, QStringLiteral("1.0")));
    DataMultiHash measurement;
    measurement.insert(248, item(248, QStringLiteral("B1")));
    measurement.insert(248, item(248, QStringLiteral("B2")));
    // Items with the same id are listed newest first, the opposite of the order of insertion. The
    // model's single-text accessors rely on this to return the latest value.
    QCOMPARE(describe(measurement.values(248)), (QStringList{"248=B2", "248=B1"}));

    // The second operand counts as the newer one: its items come before the first operand's for
    // the same id. Swapping the arguments would make the device's "A" the serial number.
    const DataMultiHash united = unite(device, measurement);
    QCOMPARE(describe(united.values(248)), (QStringList{"248=B2", "248=B1", "248=A"}));
    QCOMPARE(StructuredDataModel(united).serialNumber(), QStringLiteral("B2"));
    // The measurement has no item 242, so the device's version shows through.
    QCOMPARE(StructuredDataModel(united).firmwareVersion(), QStringLiteral("1.0"));
    QCOMPARE(device.size(), 2); // the operands stay as they were
}

// Lookups must follow every change, for small ids, large and negative ones, and a
// copy must keep what it had.
void TestStructuredDataModel::editedSetFindsItsItems()
{
    DataMultiHash set;
    // The value is the set's size before the insertion, so it tells the order: 7 gets "0", 300
    // "1", -2 "2", the second 7 "3" and 1 "4".
    for (const int id : {7, 300, -2, 7, 1})
        set.insert(id, item(id, QString::number(set.size())));
    // Taken before the changes; the checks at the end show that editing the one set does not reach
    // the other.
    const DataMultiHash before = set;
    QCOMPARE(describe(set.values(7)), (QStringList{"7=3", "7=0"}));
    QCOMPARE(set.value(300).value, QStringLiteral("1"));
    QCOMPARE(set.value(-2).value, QStringLiteral("2"));

    QCOMPARE(set.remove(1), 1);
    // The iterator points to the newest item of the id, so "3" goes and the older "0" stays.
    set.erase(set.constFind(7));
    // Unlike insert, this puts the new item in the place of the old one instead of adding a
    // second.
    set.replace(300, item(300, QStringLiteral("x")));
    // Comes after the removals, so it has to find its place among positions that have already
    // moved.
    set.insert(2, item(2, QStringLiteral("y")));
    QVERIFY(!set.contains(1));
    QCOMPARE(describe(set.values(7)), (QStringList{"7=0"}));
    QCOMPARE(set.value(300).value, QStringLiteral("x"));
    QCOMPARE(set.value(2).value, QStringLiteral("y"));
    QCOMPARE(set.value(-2).value, QStringLiteral("2"));
    // Keys come in ascending numeric order with the negative one first, and 7 is listed once.
    QCOMPARE(set.uniqueKeys(), (QList<int>{-2, 2, 7, 300}));

    QCOMPARE(describe(before.values(7)), (QStringList{"7=3", "7=0"}));
    QCOMPARE(before.value(1).value, QStringLiteral("4"));
    QVERIFY(before != set);
    // After clearing, a lookup must not find an item through positions remembered from before.
    set.clear();
    QVERIFY(!set.contains(7));
}

// A set reserves the room its thread's last set let go of: what it holds must be its
// own items only, whether the room came from a smaller, a larger or a shared set.
void TestStructuredDataModel::setsBuiltAfterOthersHoldOnlyTheirItems()
{
    // Builds a set with the keys 0 to count - 1, all with the same value. The keys are handed to
    // appendInOrder in ascending order, and the item comes from a function rather than as a
    // finished object.
    const auto build = [](int count, const QString &value) {
        DataMultiHash set;
        set.reserve(count);
        for (int key = 0; key < count; ++key)
            set.appendInOrder(key, [&] { return item(key, value); });
        return set;
    };
    // The sizes go up and down, so that room let go by one set is offered to smaller and to larger
    // ones.
    const QList<int> counts{40, 3, 40, 2000, 64, 1};
    DataMultiHash kept;
    for (int round = 0; round < counts.size(); ++round) {
        const QString value = QString::number(round);
        {
            // Five items larger than the set built next and filled with "other", so anything left
            // over would show as a wrong value or an extra key. It is destroyed at the end of this
            // block, before the next set is built.
            DataMultiHash letGo = build(counts.at(round) + 5, QStringLiteral("other"));
            // In this round the copy keeps the content in use when the original goes, so its room
            // must not be handed on and overwritten.
            if (round == 2)
                kept = letGo;
        }
        const DataMultiHash set = build(counts.at(round), value);
        QCOMPARE(set.size(), counts.at(round));
        QCOMPARE(set.uniqueKeys().size(), counts.at(round));
        QCOMPARE(set.value(counts.at(round) - 1).value, value);
        // The set let go just before did hold this key, its keys running up to count + 4, so a
        // leftover entry would be found here.
        QVERIFY(!set.contains(counts.at(round)));
    }
    // Round 2 has a count of 40, plus 5 makes 45 items with 44 as the last key. They must still be
    // there after the sets built in the later rounds.
    QCOMPARE(kept.size(), 45);
    QCOMPARE(kept.value(44).value, QStringLiteral("other"));
}

// Past 65,534 items positions no longer fit the small ids' index; lookups must then
// search, and use the index again once the set is small enough.
void TestStructuredDataModel::setTooLargeForIndexFindsItems()
{
    // 0xFFFF is 65,535, one item more than the index can cover.
    constexpr int beyondIndex = 0xFFFF;
    DataMultiHash set;
    set.reserve(beyondIndex + 1);
    for (int i = 0; i < beyondIndex; ++i)
        set.appendInOrder(1, [] { return item(1, QStringLiteral("old")); });
    // Item 2 lands at position 65,535 counted from zero, behind all items of id 1, where a
    // position cut to fewer bits would point to a wrong item.
    set.appendInOrder(2, [] { return item(2, QStringLiteral("last")); });
    QCOMPARE(set.value(2).value, QStringLiteral("last"));
    QCOMPARE(set.count(1), beyondIndex);
    // The smallest id goes to the front and shifts the items behind it while the set is too large
    // for the index.
    set.insert(0, item(0, QStringLiteral("first")));
    QCOMPARE(set.value(0).value, QStringLiteral("first"));
    QCOMPARE(set.value(2).value, QStringLiteral("last"));

    // Leaves two items, so the same set goes back from searching to the index, and its positions
    // must be those after the removal.
    QCOMPARE(set.remove(1), beyondIndex);
    QVERIFY(!set.contains(1));
    QCOMPARE(set.uniqueKeys(), (QList<int>{0, 2}));
    QCOMPARE(set.value(2).value, QStringLiteral("last"));
}

// The indexes are 3, 1, 2 and 3, spread over ids so that neither id order nor insertion order
// gives the sorted result. Items that share an index must both survive.
void TestStructuredDataModel::sortedByIndexKeepsEqualIndexes()
{
    DataMultiHash set;
    set.insert(5, item(5, QStringLiteral("a"), 3));
    set.insert(1, item(1, QStringLiteral("b"), 1));
    set.insert(5, item(5, QStringLiteral("c"), 2));
    set.insert(240, item(240, QStringLiteral("d"), 3));
    const QList<DataItem> sorted = sortedByIndex(set);
    QCOMPARE(sorted.size(), 4);
    QCOMPARE(sorted.at(0).value, QStringLiteral("b"));
    QCOMPARE(sorted.at(1).value, QStringLiteral("c"));
    QStringList last = {sorted.at(2).value, sorted.at(3).value};
    // The order between two items of equal index is left open, so their values are sorted before
    // they are compared.
    last.sort();
    QCOMPARE(last, (QStringList{"a", "d"}));
}

// States for each accessor the ids it must read and the order of their results. The list is
// written out here independently of the model, so a changed id in the model shows up as a failure.
void TestStructuredDataModel::itemLists_data()
{
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QList<int>>("ids");
    const std::map<QString, QList<int>> table = {
        {QStringLiteral("coMax"), {83}}, {QStringLiteral("diameter"), {125, 126, 127, 128}},
        {QStringLiteral("measurementTime"), {210}}, {QStringLiteral("o2Reference"), {66}},
        {QStringLiteral("oilResidue"), {78}}, {QStringLiteral("oilPressure"), {195}},
        {QStringLiteral("power"), {129}}, {QStringLiteral("smokeNumber1"), {75}},
        {QStringLiteral("smokeNumber2"), {76}}, {QStringLiteral("smokeNumber3"), {77}},
        {QStringLiteral("temperatureBoiler"), {81}}, {QStringLiteral("volume"), {170}},
        {QStringLiteral("co"), {27, 28, 29, 30, 31}}, {QStringLiteral("coAnnularGap"), {147}},
        {QStringLiteral("coCrossSection"), {118}}, {QStringLiteral("coEmissionReferenced"), {61, 112, 134}},
        {QStringLiteral("co2"), {32, 33, 34, 35, 36}}, {QStringLiteral("dewPoint"), {24}},
        {QStringLiteral("draftAnnularGap"), {148}}, {QStringLiteral("dust"), {152}},
        {QStringLiteral("dustEmissionReferenced"), {150}}, {QStringLiteral("efficiency"), {62}},
        {QStringLiteral("excessAir"), {65}}, {QStringLiteral("h2"), {37, 38, 39, 40, 41}},
        {QStringLiteral("losses"), {64}}, {QStringLiteral("no"), {42, 43, 44, 45}},
        {QStringLiteral("noReferenced"), {59, 137, 138, 139}}, {QStringLiteral("no2"), {50, 51, 52, 53}},
        {QStringLiteral("no2Referenced"), {166, 167, 168, 169}}, {QStringLiteral("nox"), {46, 47, 48, 49}},
        {QStringLiteral("noxReferenced"), {60, 143, 144, 145}}, {QStringLiteral("o2"), {26}},
        {QStringLiteral("o2AnnularGap"), {146}},
        {QStringLiteral("pressure"), {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {QStringLiteral("pressureMax"), {102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
        {QStringLiteral("pressureMin"), {92, 93, 94, 95, 96, 97, 98, 99, 100, 101}},
        {QStringLiteral("so2"), {54, 55, 56, 57}}, {QStringLiteral("so2Referenced"), {119, 140, 141, 142}},
        {QStringLiteral("temperature1"), {5}}, {QStringLiteral("temperature1Max"), {86}},
        {QStringLiteral("temperature1Min"), {84}}, {QStringLiteral("temperature2"), {7}},
        {QStringLiteral("temperature2Max"), {90}}, {QStringLiteral("temperature2Min"), {88}},
        {QStringLiteral("temperature3"), {120}}, {QStringLiteral("temperatureAirAnnularGap"), {149}},
        {QStringLiteral("volumeFlow"), {117, 130, 133, 160, 161, 162, 163, 164, 165}},
    };
    // Catches an accessor added to one of the two maps but not to the other.
    QCOMPARE(table.size(), accessors().size());
    for (const auto &row : table)
        QTest::newRow(row.first.toLatin1().constData()) << row.first << row.second;
}

void TestStructuredDataModel::itemLists()
{
    QFETCH(QString, accessor);
    QFETCH(QList<int>, ids);
    // Two items for every id of the table: the older "o", the newer "n".
    DataMultiHash set;
    // Fills the whole range of ids, not just the expected ones, so an accessor that reads one id
    // too many fails as well.
    for (int id = 1; id <= 263; ++id) {
        set.insert(id, item(id, QStringLiteral("o")));
        set.insert(id, item(id, QStringLiteral("n")));
    }
    QStringList expected;
    // The ids follow the row's order, and within an id the newer item comes first: coMax gives
    // "83=n" and then "83=o".
    for (int id : qAsConst(ids))
        expected << QStringLiteral("%1=n").arg(id) << QStringLiteral("%1=o").arg(id);
    const StructuredDataModel model(set);
    // Calls the accessor through its pointer on the filled model. The line after it does the same
    // on a model without a set, which must give an empty list.
    QCOMPARE(describe((model.*accessors().at(accessor))()), expected);
    QVERIFY((StructuredDataModel().*accessors().at(accessor))().isEmpty());
}

// Each id gets an older "old" and a newer item whose value is the id itself, so one comparison
// shows both that the right id is read and that the latest value wins.
void TestStructuredDataModel::textAccessors()
{
    DataMultiHash set;
    const QList<int> ids = {240, 241, 242, 243, 248};
    for (int id : ids) {
        set.insert(id, item(id, QStringLiteral("old")));
        set.insert(id, item(id, QString::number(id)));
    }
    const StructuredDataModel model(set);
    QCOMPARE(model.manufacturer(), QStringLiteral("240"));
    QCOMPARE(model.deviceType(), QStringLiteral("241"));
    QCOMPARE(model.firmwareVersion(), QStringLiteral("242"));
    QCOMPARE(model.firmwareReleaseDate(), QStringLiteral("243"));
    QCOMPARE(model.serialNumber(), QStringLiteral("248"));
    QVERIFY(StructuredDataModel().serialNumber().isEmpty());
}

// Readable and unreadable texts are mixed to show that the typed lists keep one entry per item. An
// entry that cannot be read keeps its place as an invalid value and is not dropped.
void TestStructuredDataModel::datesAndTimes()
{
    DataMultiHash set;
    set.insert(1, item(1, QStringLiteral("30.06.15")));
    set.insert(1, item(1, QStringLiteral("01.07.15")));
    set.insert(1, item(1, QStringLiteral("1.07.15")));
    set.insert(1, item(1, QStringLiteral("29.02.00"))); // 1900 was no leap year
    set.insert(2, item(2, QStringLiteral("16:54:50")));
    set.insert(2, item(2, QStringLiteral("24:00:00")));
    set.insert(2, item(2, QStringLiteral("7:05:00")));
    set.insert(115, item(115, QStringLiteral("20")));
    set.insert(115, item(115, QStringLiteral("x")));
    set.insert(67, item(67, QStringLiteral("Holz")));
    set.insert(67, item(67, QStringLiteral("Erdgas")));
    const StructuredDataModel model(set);
    // Newest first: the leap day and the one-digit day are invalid, then follow 1 July and 30 June
    // 2015.
    QCOMPARE(model.dates(), (QList<QDate>{QDate(), QDate(), QDate(2015, 7, 1), QDate(2015, 6, 30)}));
    // "7:05:00" lacks a digit in the hour and "24:00:00" is past the last hour, so both are
    // invalid.
    QCOMPARE(model.times(), (QList<QTime>{QTime(), QTime(), QTime(16, 54, 50)}));
    // The text "x" is no number and becomes ApplicationUnknown, while 20 becomes
    // ApplicationBImSchV.
    QCOMPARE(model.measurementApplications(),
             (QList<R8800MeasurementApplication>{ApplicationUnknown, ApplicationBImSchV}));
    QCOMPARE(model.fuels(), (QStringList{"Erdgas", "Holz"}));
}

// Item 132 can be listed by either of two accessors, depending on what else the set holds. The
// same two items are therefore looked at before and after others are added.
void TestStructuredDataModel::coReferencedSplit()
{
    DataMultiHash set;
    set.insert(132, item(132, QStringLiteral("10a"), -1, ApplicationFluegas));
    set.insert(132, item(132, QStringLiteral("23"), -1, ApplicationO2Co));
    // With nothing but 132 in the set, both items count as the referenced CO and the mg/kWh list
    // is empty.
    QCOMPARE(describe(StructuredDataModel(set).coReferenced()), (QStringList{"132=23", "132=10a"}));
    QVERIFY(StructuredDataModel(set).coReferencedMgKwh().isEmpty());

    set.insert(58, item(58, QStringLiteral("ppm10"), -1, ApplicationFluegas));
    set.insert(136, item(136, QStringLiteral("mj"), -1, ApplicationBImSchV));
    const StructuredDataModel model(set);
    // Now 58 and 136 come first. The 132 measured under ApplicationFluegas, the application of the
    // new 58, has moved to the mg/kWh list, while the one under ApplicationO2Co, which has no 58,
    // stays here.
    QCOMPARE(describe(model.coReferenced()), (QStringList{"58=ppm10", "136=mj", "132=23"}));
    QCOMPARE(describe(model.coReferencedMgKwh()), (QStringList{"132=10a"}));
}

// The ZIV Date element reads the ISO text straight from the value; it must be the
// measurement date's, and nothing where that is invalid.
void TestStructuredDataModel::measurementDateIsoText_data()
{
    // Each row has the device's text and the ISO text it must give, or a null string where the
    // text is no valid date.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("measurement") << "30.06.15" << "2015-06-30";
    QTest::newRow("first of the century") << "01.01.00" << "2000-01-01";
    // All two-digit years belong to the 2000s, so 99 means 2099 and not 1999.
    QTest::newRow("last of the century") << "31.12.99" << "2099-12-31";
    QTest::newRow("leap day") << "29.02.04" << "2004-02-29";
    // The two digits are first read as a year of the 1900s and then moved on by a century, so 29
    // February must exist in the earlier year: 1904 had one, which is why "29.02.04" above works,
    // but 1900 had none.
    QTest::newRow("no leap day in 1900") << "29.02.00" << QString();
    QTest::newRow("no such day") << "31.04.15" << QString();
    QTest::newRow("day zero") << "00.01.15" << QString();
    // The form is fixed at two digits for each part; a shorter day or a longer year is refused
    // instead of being guessed at.
    QTest::newRow("one-digit day") << "1.07.15" << QString();
    QTest::newRow("long year") << "30.06.2015" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestStructuredDataModel::measurementDateIsoText()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The namespace has to be written out because inside this class the bare name means the test
    // slot.
    QCOMPARE(Telvix::measurementDateIsoText(value), expected);
    // QString treats a null and an empty string as equal, so the comparison above cannot tell them
    // apart and null is asked for separately.
    QCOMPARE(Telvix::measurementDateIsoText(value).isNull(), expected.isNull());
    // Takes the longer way, through a QDate and Qt's formatting, and expects the same text, so the
    // two functions cannot drift apart unnoticed.
    const QDate date = measurementDate(value);
    QCOMPARE(date.isValid() ? date.toString(Qt::ISODate) : QString(), expected);
}

// The difference is 21 minus the value, given with one decimal. Values are listed oldest first as
// they are inserted, results newest first as the model returns them, so the two columns run in
// opposite directions.
void TestStructuredDataModel::o2AnnularGapDifference_data()
{
    QTest::addColumn<QStringList>("values"); // oldest first
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one") << QStringList{"7.9"} << QStringList{"13.1"};
    // Read from the right: 21 - 20.5 = 0.5, 21 - 21 = 0.0, and 21 - 18.96 = 2.04, which is rounded
    // to 2.0.
    QTest::newRow("rounding") << QStringList{"20.5", "21", "18.96"} << QStringList{"2.0", "0.0", "0.5"};
    // A value above 21 is not cut off at zero; the result turns negative.
    QTest::newRow("above air") << QStringList{"21.5"} << QStringList{"-0.5"};
    // Leading zeros are read as usual, minus zero gives a plain 21.0, and 21 - (-1.5) = 22.5.
    QTest::newRow("signs and zeros") << QStringList{"-1.5", "007.9", "-0"} << QStringList{"21.0", "13.1", "22.5"};
    // Long values and exponents must be calculated correctly too: "1e1" is ten and gives 11.0, and
    // the long one gives -12345657.9.
    QTest::newRow("long and exponent") << QStringList{"12345678.9", "1e1"} << QStringList{"11.0", "-12345657.9"};
    // A single unreadable value empties the whole list, so the valid 7.9 gets no difference
    // either.
    QTest::newRow("one not a number") << QStringList{"7.9", "----"} << QStringList{};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestStructuredDataModel::o2AnnularGapDifference()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    DataMultiHash set;
    for (const QString &value : qAsConst(values)) {
        // Name, unit and application are filled in because the derived item takes them over from
        // the measured one.
        DataItem gap = item(146, value, 4, ApplicationO2Co);
        gap.name = QStringLiteral("O2 annular gap");
        gap.unit = UnitVolPercent;
        set.insert(146, gap);
    }
    const QList<DataItem> difference = StructuredDataModel(set).o2AnnularGapDifference();
    QStringList texts;
    for (const DataItem &i : difference) {
        // A computed item has no id of its own in the device's data, so it carries -1 instead of
        // 146 and is recognised by its name, the old one with " difference" added.
        QCOMPARE(i.id, -1);
        QCOMPARE(i.name, QStringLiteral("O2 annular gap difference"));
        QCOMPARE(int(i.unit), int(UnitVolPercent));
        QCOMPARE(int(i.measurementApplication), int(ApplicationO2Co));
        texts.append(i.value);
    }
    QCOMPARE(texts, expected);
}

// Rows give a fuel text as a device sends it and the entry it must find. An empty fuelId stands
// for a text the table does not know, and the other columns are then empty as well.
void TestStructuredDataModel::fuels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fuelId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("aggregate");
    QTest::addColumn<QString>("co2Max");
    QTest::newRow("Heizöl") << QStringLiteral("Heiz\u00F6l") << "FUEL_LIGHT_OIL" << QStringLiteral("Heiz\u00F6l")
                            << "AGGR_LIQUID" << "15.4";
    // Several spellings and languages lead to one entry, and the name returned is the table's, not
    // the text that was looked up.
    QTest::newRow("EL in mixed case") << QStringLiteral("heiz\u00D6l eL") << "FUEL_LIGHT_OIL"
                                      << QStringLiteral("Heiz\u00F6l") << "AGGR_LIQUID" << "15.4";
    // Apart from case the text must match exactly: a hyphen for a blank, a doubled blank or a
    // blank at the end means not found.
    QTest::newRow("EL with hyphen") << QStringLiteral("Heiz\u00F6l-EL") << "" << "" << "" << "";
    QTest::newRow("No. 2 oil") << "No. 2 Oil" << "FUEL_LIGHT_OIL" << QStringLiteral("Heiz\u00F6l") << "AGGR_LIQUID"
                               << "15.4";
    QTest::newRow("natural gas") << "Natural Gas" << "FUEL_NAT_GAS" << "Erdgas" << "AGGR_GAS" << "11.8";
    QTest::newRow("natural gas, two blanks") << "Natural  Gas" << "" << "" << "" << "";
    QTest::newRow("Flüssiggas") << QStringLiteral("fl\u00FCssiggas") << "FUEL_PROPANE" << QStringLiteral("Fl\u00FCssiggas")
                                << "AGGR_GAS" << "14.1";
    // Upper-casing turns the sharp s into "SS", so this spelling becomes the same text as the one
    // with a double s.
    QTest::newRow("Flüssiggas with sharp s") << QStringLiteral("Fl\u00FC\u00DFiggas") << "FUEL_PROPANE"
                                             << QStringLiteral("Fl\u00FCssiggas") << "AGGR_GAS" << "14.1";
    // Several fuels share FUEL_OTHER, among them this oil, the test gas and coke, so the id alone
    // does not tell which was found; name and aggregate do.
    QTest::newRow("oil L") << "oil l" << "FUEL_OTHER" << QStringLiteral("Heiz\u00F6l L") << "AGGR_LIQUID" << "15.8";
    // The CO2 maximum is kept as text, hence "16" without a decimal here and "16.4" in the next
    // row.
    QTest::newRow("No.6 oil") << "no.6 oil" << "FUEL_OTHER" << QStringLiteral("Heiz\u00F6l M") << "AGGR_LIQUID" << "16";
    QTest::newRow("No.4 oil") << "NO.4 OIL" << "FUEL_HEAVY_OIL" << QStringLiteral("Heiz\u00F6l S") << "AGGR_LIQUID"
                              << "16.4";
    QTest::newRow("No. 4 oil with blank") << "NO. 4 OIL" << "" << "" << "" << "";
    QTest::newRow("pellets") << "Pellets" << "FUEL_PELLETS" << "Pellets" << "AGGR_SOLID_BIO" << "20.3";
    QTest::newRow("testgas") << "Testgas" << "FUEL_OTHER" << "Testgas" << "AGGR_GAS" << "0";
    QTest::newRow("wood") << "wood(17%)" << "FUEL_WOOD" << "Holz" << "AGGR_SOLID_BIO" << "20.4";
    QTest::newRow("Holz with blank") << "Holz " << "" << "" << "" << "";
    QTest::newRow("briquette") << "Briquette" << "FUEL_BRIQUETTES" << "Brikett" << "AGGR_SOLID_FOSSILE" << "17.2";
    QTest::newRow("brown coal") << "Braunkohle" << "FUEL_BROWN_COAL" << "Braunkohle" << "AGGR_SOLID_FOSSILE"
                                << "17.2";
    QTest::newRow("hard coal") << "hard coal" << "FUEL_HARD_COAL" << "Steinkohle" << "AGGR_SOLID_FOSSILE" << "18.5";
    QTest::newRow("coke") << "Coke" << "FUEL_OTHER" << "Koks" << "AGGR_SOLID_FOSSILE" << "18.5";
    QTest::newRow("empty") << "" << "" << "" << "" << "";
}

void TestStructuredDataModel::fuels()
{
    QFETCH(QString, text);
    QFETCH(QString, fuelId);
    QFETCH(QString, name);
    QFETCH(QString, aggregate);
    QFETCH(QString, co2Max);
    const FuelDescription fuel = lookupFuel(text);
    // The flag and the id must agree: a fuel is found exactly when the row expects an id.
    QCOMPARE(fuel.found, !fuelId.isEmpty());
    QCOMPARE(fuel.fuelId, fuelId);
    QCOMPARE(fuel.name, name);
    QCOMPARE(fuel.aggregate, aggregate);
    QCOMPARE(fuel.co2Max, co2Max);
}

// Fuel names of ISO 8859-1 letters are upper-cased without QString::toUpper: with
// any such character in any place, a name must find what its upper case finds.
void TestStructuredDataModel::fuelLookupUpperCasesAsQt()
{
    const QStringList names = {QStringLiteral(u"heiz\u00F6l el"), QStringLiteral(u"fl\u00FCssiggas"),
                               QStringLiteral("no.6 oil"), QStringLiteral("wood(17%)")};
    for (const QString &name : names) {
        // Makes sure the unchanged name is in the table. Otherwise both sides of the comparison
        // below could be false throughout and the loop would prove nothing.
        QVERIFY(lookupFuel(name).found);
        for (int at = 0; at < name.size(); ++at) {
            // Replaces one character by each of 1 to 255 in turn, starting from a fresh copy of
            // the name: for the nine characters of the first name that makes 9 * 255 = 2295 texts.
            for (ushort u = 1; u < 0x100; ++u) {
                QString text = name;
                text[at] = QChar(u);
                // The critical characters are those whose upper case leaves ISO 8859-1 or changes
                // the length: U+00FF becomes U+0178, U+00B5 becomes U+039C and the sharp s becomes
                // two letters.
                QCOMPARE(lookupFuel(text).found, lookupFuel(text.toUpper()).found);
            }
        }
    }
}

// Provides a main() without a GUI. The moc output must follow the class, because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestStructuredDataModel)
#include "tst_structureddatamodel.moc"
