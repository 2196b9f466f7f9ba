/*
 * Recognises, unpacks and builds the frames around DATA1 answers. A reader calls isFrameComplete()
 * first and hands the length it yields to framePayload(); frameAnswer() is the sending side.
 */
#include "data1framing.h"

namespace Telvix {

namespace {

QByteArray lengthBytes(int length)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char((length >> 8) & 0xFF);
    bytes[1] = char(length & 0xFF);
    return bytes;
}

QByteArray checkBytes(const QByteArray &payload)
{
    quint32 sum = 0;
    for (const char byte : payload)
        sum += quint8(byte);
    return QByteArray::number(sum, 16).toUpper().rightJustified(8, '0');
}

} // namespace

bool isFrameComplete(const QByteArray &buffer, Data1Dialect dialect, quint16 &length)
{
    if (dialect == Data1Dialect::LegacyLf) {
        length = quint16(buffer.size());
        return buffer.size() >= 2 && buffer.size() <= 0xFFFF && buffer.endsWith(QByteArrayLiteral("\n\0"));
    }
    if (buffer.size() <= 2)
        return false;
    // Without the quint8 casts, bytes from 0x80 up could turn negative. 0x01 0x2C gives 300,
    // complete once 310 bytes are there.
    length = quint16((quint8(buffer.at(0)) << 8) | quint8(buffer.at(1)));
    return int(length) + frameOverhead <= buffer.size();
}

QByteArray framePayload(const QByteArray &buffer, quint16 length)
{
    // For LegacyLf length counts the whole buffer, two more than remain; mid() stops at the end.
    return buffer.mid(2, length);
}

QByteArray frameAnswer(const QByteArray &text, Data1Dialect generation)
{
    if (generation == Data1Dialect::LegacyLf) {
        QByteArray body = text;
        if (!body.endsWith('\n'))
            body += '\n';
        body += '\0';
        return lengthBytes(body.size()) + body;
    }
    return lengthBytes(text.size()) + text + checkBytes(text);
}

} // namespace Telvix
