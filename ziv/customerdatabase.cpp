/*
 * Packs a fireplace's records end to end in one buffer, with m_ends marking where each stops, and
 * counts fireplaces and measurements by walking the customers anew on each call.
 */
#include "customerdatabase.h"

#include <cstring>

namespace Telvix {

MeasurementRecords::MeasurementRecords(std::initializer_list<QByteArray> records)
{
    for (const QByteArray &record : records)
        append(record);
}

void MeasurementRecords::append(const QByteArray &record)
{
    m_bytes.append(record);
    m_ends.append(m_bytes.size());
}

void MeasurementRecords::squeeze()
{
    m_bytes.squeeze();
    m_ends.squeeze();
}

QByteArray MeasurementRecords::at(int index) const
{
    // A record starts where the one before it ends: with ends 3, 3, 8, index 1 is empty and index
    // 2 is the five bytes from 3.
    const int start = index > 0 ? m_ends.at(index - 1) : 0;
    return m_bytes.mid(start, m_ends.at(index) - start);
}

void MeasurementRecords::copyTo(int index, QByteArray &record) const
{
    const int start = index > 0 ? m_ends.at(index - 1) : 0;
    const int size = m_ends.at(index) - start;
    record.resize(size);
    std::memcpy(record.data(), m_bytes.constData() + start, size_t(size));
}

QList<QByteArray> MeasurementRecords::toList() const
{
    QList<QByteArray> records;
    for (const QByteArray &record : *this)
        records.append(record);
    return records;
}

// Resets only the fields declared in this class, instrumentInfoIncomplete back to true; a derived
// converter's own members keep their values.
void CustomerDatabase::clear()
{
    *this = CustomerDatabase();
}

int CustomerDatabase::fireplaceCount() const
{
    int count = 0;
    for (const Customer &customer : customers)
        count += customer.fireplaces.size();
    return count;
}

int CustomerDatabase::measurementCount() const
{
    int count = 0;
    for (const Customer &customer : customers) {
        for (const Fireplace &fireplace : customer.fireplaces)
            count += fireplace.measurements.size();
    }
    return count;
}

} // namespace Telvix
