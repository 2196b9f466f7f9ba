#pragma once

// The value record of a probe's Capbs value characteristic: four 32-bit floats
// (value slots 0 to 3), four status bytes (1 = valid, otherwise a sensor status)
// and two extra bytes, in the byte order of the probe's type. The one home of the
// layout for the probe device, the simulated probe and the tests.

#include <QByteArray>
#include <QDataStream>

#include <array>

namespace Telvix {

struct CapbsValueRecord
{
    static constexpr int size = 22;
    static constexpr int slotCount = 4;

    std::array<float, slotCount> values{};
    std::array<quint8, slotCount> status{};
    quint8 extra1 = 0;
    quint8 extra2 = 0;

    QByteArray encode(QDataStream::ByteOrder byteOrder) const
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setByteOrder(byteOrder);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        for (float value : values)
            stream << value;
        for (quint8 code : status)
            stream << code;
        stream << extra1 << extra2;
        return bytes;
    }

    // A short record reads as zeros where its bytes are missing; bytes beyond the
    // record are ignored.
    static CapbsValueRecord decode(const QByteArray &bytes, QDataStream::ByteOrder byteOrder)
    {
        QByteArray padded = bytes.left(size);
        padded.append(QByteArray(size - padded.size(), '\0'));
        QDataStream stream(padded);
        stream.setByteOrder(byteOrder);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        CapbsValueRecord record;
        for (float &value : record.values)
            stream >> value;
        for (quint8 &code : record.status)
            stream >> code;
        stream >> record.extra1 >> record.extra2;
        return record;
    }
};

} // namespace Telvix
