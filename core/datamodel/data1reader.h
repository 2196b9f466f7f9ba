#pragma once

#include "data1parser.h"
#include "datadescription.h"
#include "dataitem.h"

#include <QByteArray>
#include <QString>

class QObject;

namespace Telvix {

// Turns the answers to the measurement request into data sets: the one road from a
// DATA1 answer to a data set for both programs. Holds its own description table,
// loaded once; the parser supplies the repairs and must outlive the reader.
class Data1Reader
{
public:
    explicit Data1Reader(const Data1Parser &parser);

    const DataDescriptionTable &descriptionTable() const { return m_table; }

    // Only the answer to exactly "DATA1" holds a data set.
    static bool isMeasurementRequest(const QByteArray &written);
    // The data set of one answer; connection and address are stored in every item.
    DataMultiHash read(const QByteArray &received, const QByteArray &written, QObject *connection,
                       const QString &address) const;

private:
    const Data1Parser &m_parser;
    DataDescriptionTable m_table;
};

} // namespace Telvix
