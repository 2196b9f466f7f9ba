#include "dataitem.h"

#include <algorithm>

namespace Telvix {

bool operator==(const DataItem &a, const DataItem &b)
{
    return a.id == b.id && a.dataType == b.dataType
        && a.measurementApplication == b.measurementApplication && a.index == b.index
        && a.value == b.value && a.name == b.name && a.unit == b.unit
        && a.averageSeconds == b.averageSeconds && a.scaleMin == b.scaleMin
        && a.scaleMax == b.scaleMax && a.valueMin == b.valueMin && a.valueMax == b.valueMax
        && a.connection == b.connection && a.address == b.address;
}

DataMultiHash unite(const DataMultiHash &a, const DataMultiHash &b)
{
    DataMultiHash result = a;
    const QList<int> ids = b.uniqueKeys();
    for (int id : ids) {
        const QList<DataItem> items = b.values(id); // newest first
        // Inserting oldest first leaves b's newest item in front of everything.
        for (auto it = items.crbegin(); it != items.crend(); ++it)
            result.insert(id, *it);
    }
    return result;
}

QList<DataItem> sortedByIndex(const DataMultiHash &set)
{
    QList<DataItem> items = set.values();
    // Items of one line (derived ones share the line of their source) go by id: the
    // hash's order changes from one process to the next. Items of one id keep theirs.
    std::stable_sort(items.begin(), items.end(), [](const DataItem &x, const DataItem &y) {
        return x.index < y.index || (x.index == y.index && x.id < y.id);
    });
    return items;
}

} // namespace Telvix
