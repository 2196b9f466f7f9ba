#pragma once

#include "vocabulary.h"

#include <QList>
#include <QMetaType>
#include <QMultiHash>
#include <QObject>
#include <QString>

namespace Telvix {

// One received value with everything the description table says about its id.
struct DataItem
{
    int id = -1; // -1 for derived items
    DeviceDataType dataType = DataTypeUnknown;
    R8800MeasurementApplication measurementApplication = ApplicationUnknown;
    int index = -1; // line number in its answer, counting from 1
    QString value;
    QString name;
    MeasurementUnit unit = UnitUnknown;
    int averageSeconds = 0; // 0, 30, 900, 1800 or -3 (three minutes)
    double scaleMin = 0;
    double scaleMax = 100;
    double valueMin = 0;
    double valueMax = 100;
    QObject *connection = nullptr; // never owned, never dereferenced by the data core
    QString address;
};

bool operator==(const DataItem &a, const DataItem &b);
inline bool operator!=(const DataItem &a, const DataItem &b) { return !(a == b); }

// The data set of one answer: several items per id, each id's items newest first
// (QMultiHash::insert puts a new item before the older ones of its key).
using DataMultiHash = QMultiHash<int, DataItem>;

// A copy of a with all items of b inserted so that b's items of an id keep their
// order and come before a's items of that id.
DataMultiHash unite(const DataMultiHash &a, const DataMultiHash &b);

// All items ordered by line index, then by id; items of equal index all stay present.
QList<DataItem> sortedByIndex(const DataMultiHash &set);

// The items of id, newest first.
inline QList<DataItem> itemsOf(const DataMultiHash &set, int id) { return set.values(id); }

// Calls take with every item of id, newest first, without copying the items.
template<typename Take>
void forEachItemOf(const DataMultiHash &set, int id, Take take)
{
    for (auto it = set.constFind(id); it != set.constEnd() && it.key() == id; ++it)
        take(it.value());
}

} // namespace Telvix

Q_DECLARE_METATYPE(Telvix::DataItem)
Q_DECLARE_METATYPE(Telvix::DataMultiHash)
