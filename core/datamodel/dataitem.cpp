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

DataMultiHash DataMultiHash::fromSortedEntries(QVector<DataSetEntry> &&entries)
{
    Q_ASSERT(std::is_sorted(entries.constBegin(), entries.constEnd(),
                            [](const DataSetEntry &x, const DataSetEntry &y) { return x.key < y.key; }));
    DataMultiHash set;
    set.m_entries = std::move(entries);
    set.rebuildIndex();
    return set;
}

namespace {

constexpr int indexedKeyLimit = 256;
constexpr quint16 noKey = 0xFFFF;

} // namespace

void DataMultiHash::rebuildIndex()
{
    if (m_entries.isEmpty() || m_entries.size() >= noKey) {
        m_firstByKey.clear();
        return;
    }
    m_firstByKey.fill(noKey, indexedKeyLimit);
    quint16 *const first = m_firstByKey.data();
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const int key = m_entries.at(i).key;
        if (key >= 0 && key < indexedKeyLimit)
            first[key] = quint16(i);
    }
}

int DataMultiHash::firstOf(int key) const
{
    if (key >= 0 && key < indexedKeyLimit && !m_firstByKey.isEmpty()) {
        const quint16 first = m_firstByKey.at(key);
        return first == noKey ? -1 : int(first);
    }
    const int position = lowerBound(key);
    return position < m_entries.size() && m_entries.at(position).key == key ? position : -1;
}

int DataMultiHash::lowerBound(int key) const
{
    const auto found = std::lower_bound(m_entries.constBegin(), m_entries.constEnd(), key,
                                        [](const DataSetEntry &entry, int k) { return entry.key < k; });
    return int(found - m_entries.constBegin());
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
    items.reserve(m_entries.size());
    for (const DataSetEntry &entry : m_entries)
        items.append(entry.value);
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
    keys.reserve(m_entries.size());
    for (const DataSetEntry &entry : m_entries)
        keys.append(entry.key);
    return keys;
}

QList<int> DataMultiHash::uniqueKeys() const
{
    QList<int> keys;
    for (const DataSetEntry &entry : m_entries) {
        if (keys.isEmpty() || keys.constLast() != entry.key)
            keys.append(entry.key);
    }
    return keys;
}

DataMultiHash::iterator DataMultiHash::insert(int key, const DataItem &item)
{
    const int position = lowerBound(key);
    m_entries.insert(position, {key, item});
    rebuildIndex();
    return iterator(m_entries.begin() + position);
}

DataMultiHash::iterator DataMultiHash::replace(int key, const DataItem &item)
{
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
    while (last < m_entries.size() && m_entries.at(last).key == key)
        ++last;
    if (last > first) {
        m_entries.remove(first, last - first);
        rebuildIndex();
    }
    return last - first;
}

DataMultiHash::iterator DataMultiHash::erase(const_iterator position)
{
    const int index = int(position.entry() - m_entries.constBegin());
    m_entries.remove(index);
    rebuildIndex();
    return iterator(m_entries.begin() + index);
}

DataMultiHash::iterator DataMultiHash::find(int key)
{
    const int position = firstOf(key);
    return position < 0 ? end() : iterator(m_entries.begin() + position);
}

DataMultiHash::const_iterator DataMultiHash::constFind(int key) const
{
    const int position = firstOf(key);
    return position < 0 ? constEnd() : const_iterator(m_entries.constBegin() + position);
}

bool operator==(const DataMultiHash &a, const DataMultiHash &b)
{
    if (a.m_entries.size() != b.m_entries.size())
        return false;
    return std::equal(a.m_entries.constBegin(), a.m_entries.constEnd(), b.m_entries.constBegin(),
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
        const bool takeB = y != b.constEnd() && (x == a.constEnd() || y.key() <= x.key());
        auto &from = takeB ? y : x;
        result.m_entries.append({from.key(), *from});
        ++from;
    }
    result.rebuildIndex();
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
