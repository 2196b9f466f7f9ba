#include "dataitem.h"

#include "threadobject.h"

#include <algorithm>

namespace Telvix {

// Set comparison relies on this, so a member left out here would let differing sets compare equal.
// Limits compare exactly, connections by pointer.
bool operator==(const DataItem &a, const DataItem &b)
{
    return a.id == b.id && a.dataType == b.dataType
        && a.measurementApplication == b.measurementApplication && a.index == b.index
        && a.value == b.value && a.name == b.name && a.unit == b.unit
        && a.averageSeconds == b.averageSeconds && a.scaleMin == b.scaleMin
        && a.scaleMax == b.scaleMax && a.valueMin == b.valueMin && a.valueMax == b.valueMax
        && a.connection == b.connection && a.address == b.address;
}

namespace {

// The room of the entries of the set the thread let go of last, for the next set it
// reserves: a set is built for every answer as the one before is let go of, and a
// block of this size taken from the heap each time cost more than what the set's
// reading put into it.
struct SpareEntries
{
    std::vector<DataSetEntry> entries;
};
// Beyond this a set's room goes back to the heap: kept, it would only hold memory.
constexpr size_t spareEntriesCap = 1024;

std::vector<DataSetEntry> *spareEntriesOfThread()
{
    SpareEntries *spare = threadObject<SpareEntries>();
    return spare ? &spare->entries : nullptr;
}

} // namespace

DataMultiHash::Data::~Data()
{
    const size_t room = entries.capacity();
    if (room == 0 || room > spareEntriesCap)
        return;
    std::vector<DataSetEntry> *const spare = spareEntriesOfThread();
    if (spare && spare->capacity() < room) {
        entries.clear();
        spare->swap(entries);
    }
}

void DataMultiHash::reserve(int size)
{
    const size_t wanted = size_t(qMax(size, 0));
    Data &set = data();
    if (set.entries.capacity() < wanted && set.entries.empty()) {
        std::vector<DataSetEntry> *const spare = spareEntriesOfThread();
        if (spare && spare->capacity() >= wanted)
            set.entries.swap(*spare);
    }
    set.entries.reserve(wanted);
}

void DataMultiHash::rebuildIndex()
{
    if (!d)
        return;
    Data &set = data();
    set.firstByKey.fill(noKey);
    set.indexed = fitsIndex(set);
    if (!set.indexed)
        return;
    for (int i = int(set.entries.size()) - 1; i >= 0; --i) {
        const int key = set.entries[size_t(i)].key;
        if (key >= 0 && key < indexedKeyLimit)
            set.firstByKey[size_t(key)] = quint16(i);
    }
}

int DataMultiHash::searchFirstOf(int key) const
{
    // The bound may be the end or a larger key's entry, so both are ruled out, the end first.
    const int position = lowerBound(key);
    return position < size() && constEntries()[position].key == key ? position : -1;
}

// For keys 2, 5, 5, 9 this gives 1 for 5, 3 for the absent 6 and 4 for 10; an empty set gives 0.
int DataMultiHash::lowerBound(int key) const
{
    const DataSetEntry *const first = constEntries();
    const DataSetEntry *const found = std::lower_bound(first, first + size(), key,
                                                       [](const DataSetEntry &entry, int k) { return entry.key < k; });
    return int(found - first);
}

int DataMultiHash::count(int key) const
{
    int n = 0;
    for (auto it = constFind(key); it != constEnd() && it.key() == key; ++it)
        ++n;
    return n;
}

DataItem DataMultiHash::value(int key, const DataItem &defaultValue) const
{
    const auto found = constFind(key);
    return found == constEnd() ? defaultValue : *found;
}

QList<DataItem> DataMultiHash::values() const
{
    QList<DataItem> items;
    items.reserve(size());
    for (auto it = constBegin(); it != constEnd(); ++it)
        items.append(*it);
    return items;
}

QList<DataItem> DataMultiHash::values(int key) const
{
    QList<DataItem> items;
    for (auto it = constFind(key); it != constEnd() && it.key() == key; ++it)
        items.append(*it);
    return items;
}

QList<int> DataMultiHash::keys() const
{
    QList<int> keys;
    keys.reserve(size());
    for (auto it = constBegin(); it != constEnd(); ++it)
        keys.append(it.key());
    return keys;
}

QList<int> DataMultiHash::uniqueKeys() const
{
    QList<int> keys;
    for (auto it = constBegin(); it != constEnd(); ++it) {
        // Equal keys are adjacent, so comparing with the last one found is enough.
        if (keys.isEmpty() || keys.constLast() != it.key())
            keys.append(it.key());
    }
    return keys;
}

DataMultiHash::iterator DataMultiHash::insert(int key, const DataItem &item)
{
    // The position is an index, so it survives the unsharing below. It lies before the key's
    // existing items, which puts the new one first.
    const int position = lowerBound(key);
    Data &set = data();
    set.entries.insert(set.entries.begin() + position, DataSetEntry(key, item));
    rebuildIndex();
    return iterator(entries() + position);
}

DataMultiHash::iterator DataMultiHash::replace(int key, const DataItem &item)
{
    // Key and position stay as they are, so the table needs no rebuild.
    const auto found = find(key);
    if (found == end())
        return insert(key, item);
    *found = item;
    return found;
}

int DataMultiHash::remove(int key)
{
    const int first = lowerBound(key);
    int last = first;
    while (last < size() && constEntries()[last].key == key)
        ++last;
    // Without a match the block stays shared.
    if (last > first) {
        Data &set = data();
        set.entries.erase(set.entries.begin() + first, set.entries.begin() + last);
        rebuildIndex();
    }
    return last - first;
}

DataMultiHash::iterator DataMultiHash::erase(const_iterator position)
{
    // Taken before data(), which may move this set to a new block while position still points into
    // the old one. Position must be an entry of this set, not its end.
    const int index = int(position.entry() - constEntries());
    Data &set = data();
    set.entries.erase(set.entries.begin() + index);
    rebuildIndex();
    return iterator(entries() + index);
}

DataMultiHash::iterator DataMultiHash::find(int key)
{
    const int position = firstOf(key);
    return position < 0 ? end() : iterator(entries() + position);
}

bool operator==(const DataMultiHash &a, const DataMultiHash &b)
{
    // std::equal reads as many entries from b as a has, so sizes must match first.
    if (a.size() != b.size())
        return false;
    return std::equal(a.constEntries(), a.constEntries() + a.size(), b.constEntries(),
                      [](const DataSetEntry &x, const DataSetEntry &y) { return x.key == y.key && x.value == y.value; });
}

DataMultiHash unite(const DataMultiHash &a, const DataMultiHash &b)
{
    if (b.isEmpty())
        return a;
    // Both sets go by key: one merge, b's items of a key before a's.
    DataMultiHash result;
    result.reserve(a.size() + b.size());
    auto x = a.constBegin();
    auto y = b.constBegin();
    while (x != a.constEnd() || y != b.constEnd()) {
        // On equal keys b goes first: a with 1, 4 and b with 4, 6 give a's 1, b's 4, a's 4, b's 6.
        const bool takeB = y != b.constEnd() && (x == a.constEnd() || y.key() <= x.key());
        // A reference, so that ++from advances x or y itself.
        auto &from = takeB ? y : x;
        result.appendInOrder(from.key(), [&from]() -> const DataItem & { return *from; });
        ++from;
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
