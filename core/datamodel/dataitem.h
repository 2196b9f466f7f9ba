#pragma once

#include "vocabulary.h"

#include <QList>
#include <QMetaType>
#include <QVector>
#include <QObject>
#include <QSharedData>
#include <QString>

#include <array>
#include <iterator>
#include <utility>
#include <vector>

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

} // namespace Telvix

// Items are moved in memory as a whole when the set grows or is sorted: every member
// (numbers, a pointer, implicitly shared texts) stays valid at its new address.
Q_DECLARE_TYPEINFO(Telvix::DataItem, Q_MOVABLE_TYPE);

namespace Telvix {

struct DataSetEntry
{
    DataSetEntry(int entryKey, const DataItem &item) : key(entryKey), value(item) {}
    // Builds the item in its place from what make returns.
    template<typename Make, typename = decltype(std::declval<Make &>()())>
    DataSetEntry(int entryKey, Make &&make) : key(entryKey), value(make()) {}

    int key = 0;
    DataItem value;
};

// The data set of one answer: several items per id, each id's items newest first
// (insert puts a new item before the older ones of its key). It reads like
// QMultiHash<int, DataItem>, but keeps its items in one block ordered by key: a set
// is built for every answer and read a few dozen times, and one block costs one
// allocation where a hash costs one per item; copies share the block and its index
// until written, and a copy counts one reference.
// Iteration goes by ascending key, each key's items newest first.
class DataMultiHash
{
    template<typename Entry, typename Item>
    class Iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using difference_type = qptrdiff;
        using value_type = DataItem;
        using pointer = Item *;
        using reference = Item &;

        Iterator() = default;
        explicit Iterator(Entry *entry) : m_entry(entry) {}
        // A mutable iterator also reads as a constant one.
        template<typename OtherEntry, typename OtherItem>
        Iterator(const Iterator<OtherEntry, OtherItem> &other) : m_entry(other.entry()) {}

        int key() const { return m_entry->key; }
        Item &value() const { return m_entry->value; }
        Item &operator*() const { return m_entry->value; }
        Item *operator->() const { return &m_entry->value; }
        Iterator &operator++() { ++m_entry; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++m_entry; return old; }
        Iterator &operator--() { --m_entry; return *this; }
        Iterator operator--(int) { Iterator old = *this; --m_entry; return old; }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_entry == b.m_entry; }
        friend bool operator!=(const Iterator &a, const Iterator &b) { return a.m_entry != b.m_entry; }
        Entry *entry() const { return m_entry; }

    private:
        Entry *m_entry = nullptr;
    };

public:
    using key_type = int;
    using mapped_type = DataItem;
    using value_type = DataItem;
    using size_type = int;
    using iterator = Iterator<DataSetEntry, DataItem>;
    using const_iterator = Iterator<const DataSetEntry, const DataItem>;

    DataMultiHash() = default;

    int size() const { return d ? int(d->entries.size()) : 0; }
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }
    void clear() { d = QSharedDataPointer<Data>(); }
    void reserve(int size);

    // Adds an item after all others, built in its place from what make returns; for
    // building a set in its order: key at least the last key, each key's newest first.
    template<typename Make>
    void appendInOrder(int key, Make &&make)
    {
        Data &set = data();
        Q_ASSERT(set.entries.empty() || set.entries.back().key <= key);
        set.entries.emplace_back(key, std::forward<Make>(make));
        indexAppended(set);
    }

    int count(int key) const;
    bool contains(int key) const { return constFind(key) != constEnd(); }
    // The newest item of key, or defaultValue.
    DataItem value(int key, const DataItem &defaultValue = DataItem()) const;
    QList<DataItem> values() const;
    QList<DataItem> values(int key) const;
    QList<int> keys() const;
    QList<int> uniqueKeys() const;

    iterator insert(int key, const DataItem &item);
    // Replaces the newest item of key, or inserts item when key has none.
    iterator replace(int key, const DataItem &item);
    int remove(int key);
    iterator erase(const_iterator position);

    // The newest item of key, or the end.
    iterator find(int key);
    const_iterator find(int key) const { return constFind(key); }
    // Inline, as readers look up a few dozen ids for every answer.
    const_iterator constFind(int key) const
    {
        const int position = firstOf(key);
        return position < 0 ? constEnd() : const_iterator(constEntries() + position);
    }

    iterator begin() { return iterator(entries()); }
    iterator end() { return iterator(entries() + size()); }
    const_iterator begin() const { return constBegin(); }
    const_iterator end() const { return constEnd(); }
    const_iterator cbegin() const { return constBegin(); }
    const_iterator cend() const { return constEnd(); }
    const_iterator constBegin() const { return const_iterator(constEntries()); }
    const_iterator constEnd() const { return const_iterator(d ? d->entries.data() + d->entries.size() : nullptr); }

    // Equal when both hold the same items under the same keys, each key's in the same order.
    friend bool operator==(const DataMultiHash &a, const DataMultiHash &b);
    friend bool operator!=(const DataMultiHash &a, const DataMultiHash &b) { return !(a == b); }

private:
    friend DataMultiHash unite(const DataMultiHash &a, const DataMultiHash &b);

    static constexpr int indexedKeyLimit = 256;
    static constexpr quint16 noKey = 0xFFFF;

    struct Data : QSharedData
    {
        Data() { firstByKey.fill(noKey); }
        Data(const Data &other) = default;
        // Leaves the entries' room to the next set its thread reserves.
        ~Data();

        std::vector<DataSetEntry> entries;
        // Where the items of each small key start (noKey where it has none), kept with
        // every change: readers look up dozens of ids per answer, most of them small
        // and many absent. Not used for sets too large to index this way.
        std::array<quint16, indexedKeyLimit> firstByKey;
        // Whether the set is small enough for firstByKey, kept with every change: a
        // lookup asking the size would divide by the item's size every time.
        bool indexed = true;
    };

    // The set's own data, made or unshared first.
    Data &data()
    {
        if (!d)
            d = new Data;
        return *d;
    }
    DataSetEntry *entries() { return d ? d->entries.data() : nullptr; }
    const DataSetEntry *constEntries() const { return d ? d->entries.data() : nullptr; }
    static bool fitsIndex(const Data &set) { return set.entries.size() < noKey; }
    void indexAppended(Data &set)
    {
        const int last = int(set.entries.size()) - 1;
        const int key = set.entries.back().key;
        set.indexed = fitsIndex(set);
        if (last < noKey && key >= 0 && key < indexedKeyLimit && set.firstByKey[size_t(key)] == noKey)
            set.firstByKey[size_t(key)] = quint16(last);
    }

    // Where key's items start, or would start.
    int lowerBound(int key) const;
    // Where key's items start, or -1.
    int firstOf(int key) const
    {
        if (key >= 0 && key < indexedKeyLimit && d && d->indexed) {
            const quint16 first = d->firstByKey[size_t(key)];
            return first == noKey ? -1 : int(first);
        }
        return searchFirstOf(key);
    }
    int searchFirstOf(int key) const;
    void rebuildIndex();

    // Null for a set that never held an item.
    QSharedDataPointer<Data> d;
};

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
    const auto end = set.constEnd();
    for (auto it = set.constFind(id); it != end && it.key() == id; ++it)
        take(it.value());
}

} // namespace Telvix

Q_DECLARE_METATYPE(Telvix::DataItem)
Q_DECLARE_METATYPE(Telvix::DataMultiHash)
