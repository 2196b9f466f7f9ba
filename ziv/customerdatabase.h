#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <set>

namespace Telvix {

struct Address
{
    QString name;
    QString company;
    QString street;
    QString postcode;
    QString city;
    QString country;
    QString telephone;
    QString fax;
    QString email;
};

// The DATA1 records of a fireplace's stored measurement reports, in card order, as
// their ISO 8859-1 bytes: the records are read and converted in that encoding. A
// full card holds tens of thousands of them, so they share one buffer a fireplace
// instead of paying for an array of their own each.
class MeasurementRecords
{
public:
    class const_iterator
    {
    public:
        const_iterator(const MeasurementRecords *records, int index) : m_records(records), m_index(index) {}
        QByteArray operator*() const { return m_records->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

    private:
        const MeasurementRecords *m_records;
        int m_index;
    };

    MeasurementRecords() = default;
    MeasurementRecords(std::initializer_list<QByteArray> records);

    void append(const QByteArray &record);
    void reserve(int count, int bytes = 0)
    {
        m_ends.reserve(count);
        m_bytes.reserve(bytes);
    }
    // Gives back the room left for further records.
    void squeeze();

    int size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    int byteSize() const { return m_bytes.size(); }
    QByteArray at(int index) const;
    // The same record copied into record, in its room where that suffices and the
    // room is its own: for going through many records with one buffer.
    void copyTo(int index, QByteArray &record) const;
    QByteArray first() const { return at(0); }
    QList<QByteArray> toList() const;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    bool operator==(const MeasurementRecords &other) const
    {
        return m_ends == other.m_ends && m_bytes == other.m_bytes;
    }
    bool operator!=(const MeasurementRecords &other) const { return !(*this == other); }

private:
    QByteArray m_bytes;   // all records, one after the other
    QVector<int> m_ends;  // where each record ends in m_bytes
};

struct Fireplace
{
    QString fireplaceNumber;
    QString fireplaceId;
    QString requiredMeasurements;
    Address address;
    QString installPlace;
    QString fuelId;
    QString boilerManufacturer;
    QString boilerType;
    QString boilerYear;
    QString boilerPower;
    QString burnerManufacturer;
    QString burnerType;
    QString burnerYear;
    QString installationType;
    QString burnerDesign;
    QString fireplaceType;
    QString airDuct;
    MeasurementRecords measurements;
};

struct Customer
{
    QString customerId;
    Address address;
    QVector<Fireplace> fireplaces;
};

// What moves between a memory card and a ZIV file. Both converters derive from it,
// so assigning one converter's database to another copies exactly these fields.
class CustomerDatabase
{
public:
    void clear();

    int fireplaceCount() const;
    int measurementCount() const;

    CustomerDatabase &database() { return *this; }
    const CustomerDatabase &database() const { return *this; }

    QVector<Customer> customers;
    Address tester;
    bool instrumentInfoIncomplete = true;
    bool devInfoCard = false;
    bool databaseCard = false;
    std::set<QString> serialNumbers;
    std::set<QString> instrumentTypes;
    std::set<QString> manufacturers;
    QString lastMeasurementDate; // "yyyy-MM-dd" or empty
};

} // namespace Telvix
