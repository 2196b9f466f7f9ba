/*
 * Binds a parser to a description table loaded at construction, so that callers of read() supply
 * only the answer, its request and its origin.
 */
#include "data1reader.h"

namespace Telvix {

Data1Reader::Data1Reader(const Data1Parser &parser)
    : m_parser(parser)
{
    m_table.load();
}

bool Data1Reader::isMeasurementRequest(const QByteArray &written)
{
    return written == data1Request();
}

DataMultiHash Data1Reader::read(const QByteArray &received, const QByteArray &written,
                                QObject *connection, const QString &address) const
{
    return m_parser.parse(received, written, m_table, connection, address);
}

} // namespace Telvix
